#include "Cli.h"

#include "StorageTestUtil.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <sstream>

namespace {

int RunPlot(const std::vector<std::string>& args, std::string* err = nullptr) {
    std::ostringstream out, errors;
    CCliIo io{out, errors};
    const int status = RunCli(args, io);
    if (err)
        *err = errors.str();
    return status;
}

const std::string kExample = std::string(QUANVEL_EXAMPLES) + "/mmck.qvl";

} // namespace

TEST(CliPlot, EveryFormatReadsBackAtTheAskedSize) {
    CTempDir dir;
    for (const char* ext : {"png", "bmp", "jpg", "tif", "gif"}) {
        const std::string out = (dir / (std::string("plot.") + ext)).string();
        ASSERT_EQ(RunPlot({"plot", kExample, "-o", out, "--size", "640x480"}), kExitOk) << ext;
        QImageReader reader(QString::fromStdString(out));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << ext << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(640, 480)) << ext;
    }
    for (const char* ext : {"svg", "pdf"}) {
        const std::string out = (dir / (std::string("plot.") + ext)).string();
        ASSERT_EQ(RunPlot({"plot", kExample, "-o", out}), kExitOk) << ext;
        EXPECT_GT(std::filesystem::file_size(out), 1000u) << ext;
    }
    // The default size, and a plot that is not blank: the curves put colour on white.
    const std::string png = (dir / "default.png").string();
    ASSERT_EQ(RunPlot({"plot", kExample, "-o", png}), kExitOk);
    const QImage image(QString::fromStdString(png));
    EXPECT_EQ(image.size(), QSize(800, 600));
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    EXPECT_GT(coloured, 200);
}

TEST(CliPlot, FailuresAndUsage) {
    CTempDir dir;
    std::string err;
    EXPECT_EQ(RunPlot({"plot", kExample, "-o", (dir / "plot.xyz").string()}, &err), kExitFile);
    EXPECT_EQ(err, "Не найден кодер для выбранного типа файлов!\n");
    EXPECT_EQ(RunPlot({"plot", kExample}), kExitUsage);
    for (const char* size : {"0x10", "10", "x10", "10x", "-5x5", "99999x2", "10x10x"})
        EXPECT_EQ(RunPlot({"plot", kExample, "-o", (dir / "p.png").string(), "--size", size}), kExitUsage) << size;
    EXPECT_EQ(RunPlot({"plot", (dir / "missing.qvl").string(), "-o", (dir / "p.png").string()}), kExitFile);
}
