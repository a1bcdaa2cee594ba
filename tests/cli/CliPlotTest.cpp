/*
 * Runs the `plot` and `report` commands in the test's own process and reads the written pictures
 * and pages back from a temporary folder. Raster files are decoded with Qt and judged by size and
 * pixels, while SVG and PDF files are judged only by their length in bytes. The report test first
 * plots one picture per format into a folder and then checks how the page carries them. The plots
 * come from an example project that already holds a sweep, without which `plot` refuses to draw.
 */
#include "Cli.h"

#include "StorageTestUtil.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <sstream>

using namespace cli;

namespace {

// Runs the command line on string streams and returns the exit status. Standard output is dropped;
// the error text replaces the contents of `err` when a pointer is given.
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
        // The reader is kept as an object rather than loading the QImage directly, so that its
        // error string can explain a failed decode.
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
            // The comparison adds 0 or 1 per pixel. White, black and grey have three equal
            // channels and add nothing; pure red (255, 0, 0) adds 1. Text and axes in shades of
            // grey thus cannot make a plot without curves pass.
            coloured += qRed(p) != qGreen(p) || qGreen(p) != qBlue(p);
        }
    EXPECT_GT(coloured, 200);
}

TEST(CliPlot, FailuresAndUsage) {
    CTempDir dir;
    std::string err;
    // The extension picks the format, and one with no encoder counts as a file error, unlike a
    // missing -o, which is a usage error.
    EXPECT_EQ(RunPlot({"plot", kExample, "-o", (dir / "plot.xyz").string()}, &err), kExitFile);
    EXPECT_EQ(err, "Не найден кодер для выбранного типа файлов!\n");
    EXPECT_EQ(RunPlot({"plot", kExample}), kExitUsage);
    // The cases are a zero side, a missing separator, a missing width, a missing height, a
    // negative number, a width that is refused though it is a plain number, and text after a
    // complete size.
    for (const char* size : {"0x10", "10", "x10", "10x", "-5x5", "99999x2", "10x10x"})
        EXPECT_EQ(RunPlot({"plot", kExample, "-o", (dir / "p.png").string(), "--size", size}), kExitUsage)
            << size;
    EXPECT_EQ(RunPlot({"plot", (dir / "missing.qvl").string(), "-o", (dir / "p.png").string()}), kExitFile);
}

// A work without an accepted sweep has nothing to plot: a computation failure with its message, and no
// picture.
TEST(CliPlot, AWorkWithoutASweepIsNotPlotted) {
    CTempDir dir;
    const std::string work = (dir / "work.qvl").string(), picture = (dir / "p.png").string();
    // The template gives a valid work that has not been swept, so the refusal below is about the
    // results and not about reading the file.
    ASSERT_EQ(RunPlot({"template", "mm1k", "-o", work}), kExitOk);
    std::string err;
    EXPECT_EQ(RunPlot({"plot", work, "-o", picture}, &err), kExitComputation);
    EXPECT_EQ(err, "Нет результатов варьирования: графики строятся по ним\n");
    EXPECT_FALSE(std::filesystem::exists(picture));
}

// The axis options on the command line show in every format; an element that is not varied is a
// command line error.
TEST(CliPlot, AxisOptionsShowInTheImages) {
    CTempDir dir;
    const std::string plain = (dir / "plain.png").string();
    ASSERT_EQ(RunPlot({"plot", kExample, "-o", plain}), kExitOk);
    const std::vector<std::string> options = {"--x-element", "la",          "--x-title", "Интенсивность",
                                              "--y-title",   "Вероятность", "--log-y",   "--y-from-zero"};
    for (const char* ext : {"bmp", "gif", "jpg", "png", "tif", "svg", "pdf"}) {
        std::vector<std::string> args = {"plot", kExample, "-o",
                                         (dir / (std::string("opts.") + ext)).string()};
        // The same options are appended for each format, so only the output name differs between
        // the runs.
        args.insert(args.end(), options.begin(), options.end());
        ASSERT_EQ(RunPlot(args), kExitOk) << ext;
        EXPECT_GT(std::filesystem::file_size(dir / (std::string("opts.") + ext)), 1000u) << ext;
    }
    // The X title stands centred below the X labels, where the classic picture has nothing between
    // its one-digit step labels.
    const QImage before(QString::fromStdString(plain));
    // This picture was left by the loop above, so "png" has to stay in its list of formats.
    const QImage after(QString::fromStdString((dir / "opts.png").string()));
    // The pixel rectangle below means the same place in both pictures only if their sizes agree.
    ASSERT_EQ(before.size(), after.size());
    // Counts the pixels darker than mid-grey. QRect's right() and bottom() are the last pixels
    // inside the area, hence <=: for the area below, x runs from 300 to 369 and y from 543 to 557,
    // which is 1050 pixels.
    auto darkIn = [](const QImage& image, QRect area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    const QRect titleArea(300, 543, 70, 15);
    // The zero count is what gives the next check its meaning: dark pixels found there afterwards
    // must come from the options.
    EXPECT_EQ(darkIn(before, titleArea), 0);
    EXPECT_GT(darkIn(after, titleArea), 20);

    std::string err;
    EXPECT_EQ(RunPlot({"plot", kExample, "-o", (dir / "p.png").string(), "--x-element", "nosuch"}, &err),
              kExitUsage);
    EXPECT_NE(err.find("nosuch"), std::string::npos);
}

namespace {

// The values of every SRC="..." attribute of `page`, in order.
std::vector<std::string> Sources(const std::string& page) {
    std::vector<std::string> sources;
    const std::string marker = "SRC=\"";
    for (std::size_t at = page.find(marker); at != std::string::npos; at = page.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        // The value ends at the next quote, so quotes inside a value are not supported; neither
        // base64 data nor the paths used here contain any.
        sources.push_back(page.substr(start, page.find('"', start) - start));
    }
    return sources;
}

} // namespace

// report --embed: the page carries every picture the graphs folder holds (TIFF as PNG, the others as
// their files' bytes), refers to nothing outside itself and declares its code page.
TEST(CliPlot, EmbeddedReportRefersToNothingOutside) {
    CTempDir dir;
    const std::filesystem::path pictures = dir / "pictures";
    std::filesystem::create_directory(pictures);
    // The order matters: sources[k] is compared with extensions[k] below, so this must be the
    // order in which the page shows the pictures.
    const char* extensions[] = {"jpg", "bmp", "gif", "png", "tiff"};
    for (const char* ext : extensions)
        ASSERT_EQ(RunPlot({"plot", kExample, "-o", (pictures / (std::string("Graph.") + ext)).string(),
                           "--size", "320x240"}),
                  kExitOk)
            << ext;
    const std::string out = (dir / "page.html").string();
    ASSERT_EQ(RunPlot({"report", kExample, "-o", out, "--sections", "matrix,graphs", "--graphs",
                       pictures.string(), "--embed"}),
              kExitOk);
    const std::string page = ReadBytes(out);
    EXPECT_EQ(page.rfind("<HTML><HEAD><META charset=windows-1251><TITLE>", 0), 0u);
    // The folder's path must not appear anywhere in the page, not even as text outside the picture
    // attributes.
    EXPECT_EQ(page.find(pictures.string()), std::string::npos);
    EXPECT_EQ(page.find("HREF"), std::string::npos);
    const std::vector<std::string> sources = Sources(page);
    ASSERT_EQ(sources.size(), std::size(extensions));
    for (std::size_t k = 0; k < sources.size(); ++k) {
        SCOPED_TRACE(extensions[k]);
        const std::string ext = extensions[k];
        // The image type differs from the extension in two cases: "jpg" is declared as "jpeg", and
        // "tiff" as "png" because it is converted.
        const std::string mime = ext == "jpg" ? "jpeg" : ext == "tiff" ? "png" : ext;
        const std::string prefix = "data:image/" + mime + ";base64,";
        ASSERT_EQ(sources[k].rfind(prefix, 0), 0u);
        const QByteArray bytes =
            QByteArray::fromBase64(QByteArray::fromStdString(sources[k].substr(prefix.size())));
        // A converted TIFF has other bytes than its file, so only the pixel comparison below
        // applies to it.
        if (ext != "tiff") {
            EXPECT_EQ(bytes.toStdString(), ReadBytes(pictures / ("Graph." + ext)));
        }
        const QImage embedded = QImage::fromData(bytes);
        const QImage file(QString::fromStdString((pictures / ("Graph." + ext)).string()));
        ASSERT_FALSE(embedded.isNull());
        // QImage's equality also depends on the pixel format. Bringing both pictures to RGB32
        // leaves only size and colours to differ, which matters for the TIFF and the PNG made from
        // it.
        EXPECT_EQ(embedded.convertToFormat(QImage::Format_RGB32), file.convertToFormat(QImage::Format_RGB32));
    }

    // Without --embed the page is the plain one; a TIFF that cannot be decoded stays linked.
    ASSERT_EQ(RunPlot({"report", kExample, "-o", out, "--sections", "graphs", "--graphs", pictures.string()}),
              kExitOk);
    EXPECT_EQ(ReadBytes(out).rfind("<HTML><HEAD><TITLE>", 0), 0u);
    const std::filesystem::path broken = dir / "broken";
    std::filesystem::create_directory(broken);
    // The content cannot be decoded whatever the extension says. The report still succeeds, and
    // its only picture source is the file's full path.
    WriteBytes(broken / "Graph.tiff", "not a picture");
    ASSERT_EQ(RunPlot({"report", kExample, "-o", out, "--sections", "graphs", "--graphs", broken.string(),
                       "--embed"}),
              kExitOk);
    EXPECT_EQ(Sources(ReadBytes(out)), std::vector<std::string>{(broken / "Graph.tiff").string()});
}
