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

// The axis options on the command line show in every format; an element that is not varied is a
// command line error.
TEST(CliPlot, AxisOptionsShowInTheImages) {
    CTempDir dir;
    const std::string plain = (dir / "plain.png").string();
    ASSERT_EQ(RunPlot({"plot", kExample, "-o", plain}), kExitOk);
    const std::vector<std::string> options = {"--x-element", "la", "--x-title", "Интенсивность", "--y-title",
                                              "Вероятность", "--log-y", "--y-from-zero"};
    for (const char* ext : {"bmp", "gif", "jpg", "png", "tif", "svg", "pdf"}) {
        std::vector<std::string> args = {"plot", kExample, "-o", (dir / (std::string("opts.") + ext)).string()};
        args.insert(args.end(), options.begin(), options.end());
        ASSERT_EQ(RunPlot(args), kExitOk) << ext;
        EXPECT_GT(std::filesystem::file_size(dir / (std::string("opts.") + ext)), 1000u) << ext;
    }
    // The X title stands centred below the X labels, where the classic picture has nothing between
    // its one-digit step labels.
    const QImage before(QString::fromStdString(plain));
    const QImage after(QString::fromStdString((dir / "opts.png").string()));
    ASSERT_EQ(before.size(), after.size());
    auto darkIn = [](const QImage& image, QRect area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const QRect titleArea(300, 543, 70, 15);
    EXPECT_EQ(darkIn(before, titleArea), 0);
    EXPECT_GT(darkIn(after, titleArea), 20);

    std::string err;
    EXPECT_EQ(RunPlot({"plot", kExample, "-o", (dir / "p.png").string(), "--x-element", "nosuch"}, &err), kExitUsage);
    EXPECT_NE(err.find("nosuch"), std::string::npos);
}
