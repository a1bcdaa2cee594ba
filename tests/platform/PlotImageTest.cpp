/*
 * Draws two small projects through RenderPlot and RenderPlotToFile, then checks single pixels,
 * message counts and files read back. SmallProject and QueueProject fill a project directly,
 * CTestAxes owns the axis state a render works on, and the tests compare the result with positions
 * worked out from the layout. Qt's own readers decode the bitmap and SVG output, while GIF goes
 * through giflib by way of CGifBuffer, ReadGifBytes and DecodeGif. Graph colours are written as
 * 0x00BBGGRR but pixels read as 0xRRGGBB, so red and blue swap places between the setup and the
 * expectations.
 */
#include "ImageEncoders.h"
#include "PlotImage.h"
#include "Project.h"
#include "RecordingSink.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Storage behind the CAxes a render receives. Rendering writes to it: m_dLabelWidth starts at 0
// and is read back as 20 after a plot. The object therefore has to outlive the render, and a
// second render with it starts from the axes the first one left.
struct CTestAxes {
    CAxisSettings m_Y = CAxisSettings::DefaultY();
    CAxisSettings m_X = CAxisSettings::DefaultX();
    double m_dLabelWidth = 0.0;
    CAxes Axes() { return {m_Y, m_X, m_dLabelWidth}; }
};

// A graph given kBlue shows up in the image as 0x0000FF, because QRgb keeps red in the high byte.
// Green sits in the middle byte and reads the same both ways.
constexpr std::uint32_t kBlue = 0xFF0000;  // 0x00BBGGRR
constexpr std::uint32_t kGreen = 0x00FF00;

// Line style and width stay 0 unless the caller changes them afterwards, as the mean graph in
// QueueProject does. Marker size 8 is what the pixel test relies on: a square from 146 to 153 is 8
// pixels wide.
std::unique_ptr<CGraph> Graph(const std::string& name, std::uint32_t line, std::uint32_t marker, unsigned type) {
    auto graph = std::make_unique<CGraph>();
    graph->SetGraphName(name);
    graph->SetLineColor(line);
    graph->SetLineStyle(0);
    graph->SetLineWidth(0);
    graph->SetMarkerType(type);
    graph->SetMarkerColor(marker);
    graph->SetMarkerSize(8);
    return graph;
}

// The plot of five values 0.12, 0.5, 0.87, 0.3, 0.2 over five steps, one square-marked graph p0.
void SmallProject(CProject& project) {
    // Steps count from 1 in the plot and from 0 here, so values[1] = 0.5 is the marker at step 2.
    const float values[] = {0.12f, 0.5f, 0.87f, 0.3f, 0.2f};
    // Three rows by five steps, of which just row 0 is filled, the row behind p0. The second
    // dimension has to agree with m_nSteps below.
    project.m_pVarResults = std::make_unique<CVarResults>(3, 5);
    for (unsigned s = 0; s < 5; ++s)
        project.m_pVarResults->At(0, s) = values[s];
    project.m_nSteps = 5;
    // Both flags are set by hand because no sweep is run here. The results above stand in for what
    // RunSweep would have produced.
    project.m_bVarEntered = true;
    project.m_bVarDone = true;
    project.AddGraph(Graph("p0", kBlue, kGreen, 1));
}

// Drops the alpha byte, which is 0xFF in an opaque image, so that expectations can be written as
// plain 0xRRGGBB.
QRgb Rgb(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

// An M/M/1/4 queue (states 0..4) with arrivals la swept from 0.25 by 0.25 over 10 steps and service
// mu = 1; graphs p0, p4 and the mean number in the system L.
void QueueProject(CProject& project) {
    // The model has to be complete before RunSweep, and the sweep has to succeed before m_bVarDone
    // is set and the graphs are added.
    CModel& model = project.GetModel();
    model.SetSize(5);
    model.SetElementCount(2);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(0.5f);
    model.GetElement(1)->SetName("mu");
    model.GetElement(1)->SetValue(1.0f);
    // Element 0 (la) goes one state up and element 1 (mu) one state down. The bound i + 1 < 5
    // stops at i = 3, whose pair of cells joins states 3 and 4, so nothing is written outside the
    // 5 x 5 matrix.
    for (std::uint16_t i = 0; i + 1 < 5; ++i) {
        model.SetCellElement(i, std::uint16_t(i + 1), 0);
        model.SetCellElement(std::uint16_t(i + 1), i, 1);
    }
    project.SetCharCount(1);
    project.GetCharacteristic(0)->SetStoredName("L");
    // The mean weighs each state by its number; p0 is left out because its weight is 0.
    project.GetCharacteristic(0)->SetFormula("p1+2*p2+3*p3+4*p4");
    project.m_bCharsComputed = true;
    // One entry per model element, in element order. The last two numbers are start and increment:
    // la runs 0.25, 0.5, ... 2.5 over the ten steps, and mu stays at 1.0 because its increment is
    // 0.
    project.m_pVarSettings = std::vector<CVarSetting>{{0.5f, 0.25f, 0.25f}, {1.0f, 1.0f, 0.0f}};
    project.m_nSteps = 10;
    project.m_bVarEntered = true;
    // ASSERT_NE returns from the enclosing function without a value, so this helper has to be void
    // and takes the project by reference.
    ASSERT_NE(project.RunSweep(), nullptr);
    project.m_bVarDone = true;
    project.AddGraph(Graph("p0", 0x7F0000, 0xFF0000, 0));
    project.AddGraph(Graph("p4", 0x00007F, 0x0000FF, 1));
    // This graph plots a characteristic instead of a state probability. It points at the project's
    // own characteristic, so SetCharCount must come before it.
    auto mean = Graph("", 0x007F00, 0x00FF00, 2);
    mean->SetCharacteristic(project.GetCharacteristic(0));
    mean->SetLineWidth(1);
    mean->SetLineStyle(1);
    project.AddGraph(std::move(mean));
}

} // namespace

// Steps lie 100 pixels apart: step 1 at x = 50, step 2 at 150, step 3 at 250, step 5 at 450. Most
// checks come in pairs, a painted pixel and its unpainted neighbour, so a shift of one pixel fails
// the test.
TEST(RenderPlot, AxesCurveAndMarkersAtTheirPixels) {
    CProject project;
    SmallProject(project);
    CTestAxes axes;
    // The five-step plot of the graph tests, its rectangle moved to x = 0: the Y axis at 30 + 20, X from 50 to 450.
    const QImage image = RenderPlot(project, 600, 500, axes.Axes());
    // Asserted first, because the pixel reads below are valid only inside an image of this size.
    ASSERT_EQ(image.size(), QSize(600, 500));
    // The render stored the measured label width here. The Y axis position of 50 depends on it, so
    // a font change that alters the width moves the x positions below as well.
    EXPECT_EQ(axes.m_dLabelWidth, 20.0);

    EXPECT_EQ(Rgb(image, 50, 100), 0u);         // Y axis
    EXPECT_EQ(Rgb(image, 50, 25), 0u);          // its top
    EXPECT_EQ(Rgb(image, 50, 24), 0xFFFFFFu);
    EXPECT_EQ(Rgb(image, 300, 450), 0u);        // X axis
    EXPECT_EQ(Rgb(image, 449, 450), 0u);        // ... to 450, not painted: the tick there is
    EXPECT_EQ(Rgb(image, 451, 450), 0xFFFFFFu);
    EXPECT_EQ(Rgb(image, 150, 448), 0u);        // tick at step 2 from 453 up to 447, end unpainted
    EXPECT_EQ(Rgb(image, 150, 447), 0xFFFFFFu);
    EXPECT_EQ(Rgb(image, 150, 453), 0u);
    EXPECT_EQ(Rgb(image, 47, 402), 0u);         // Y tick from 47 to 53, end unpainted
    EXPECT_EQ(Rgb(image, 53, 402), 0xFFFFFFu);

    // The square marker of step 2 at (150, 213): black outline from 146 to 153, green inside.
    EXPECT_EQ(Rgb(image, 150, 213), 0x00FF00u);
    // Eight columns, 146 to 153, and eight rows, 209 to 216, belong to the marker. Column 154 is
    // the first one outside.
    EXPECT_EQ(Rgb(image, 146, 213), 0u);
    EXPECT_EQ(Rgb(image, 153, 213), 0u);
    EXPECT_EQ(Rgb(image, 154, 213), 0xFFFFFFu);
    EXPECT_EQ(Rgb(image, 150, 209), 0u);
    EXPECT_EQ(Rgb(image, 150, 216), 0u);
    // The line from step 2 to step 3 in blue, half way: (200, 126).
    int blue = 0;
    // The marker of step 3 lies 174 pixels higher, at y = 39, so half way is 213 - 87 = 126. The
    // band of 13 rows around it leaves room for rounding without reaching other blue parts.
    for (int y = 120; y < 133; ++y)
        blue += Rgb(image, 200, y) == 0x0000FFu;
    EXPECT_EQ(blue, 2); // a 100 x 174 line: one or two pixels per column

    // The legend: line from 474 to 504 at y 32 with its marker at 489, the name from 507.
    EXPECT_EQ(Rgb(image, 476, 32), 0x0000FFu);
    // Same marker shape as on the curve, centred on 489: its outline starts 4 pixels to the left,
    // at 485.
    EXPECT_EQ(Rgb(image, 489, 32), 0x00FF00u);
    EXPECT_EQ(Rgb(image, 485, 32), 0u);
    int dark = 0;
    // Glyph pixels depend on font rendering, so dark pixels are counted in a box instead of being
    // compared one by one.
    for (int y = 25; y < 40; ++y)
        for (int x = 507; x < 530; ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10); // "p0"

    // Without a sweep entered the plot area is white.
    project.m_bVarEntered = false;
    // The results, the graph and m_bVarDone are still in place, so clearing m_bVarEntered is
    // enough to suppress the drawing. ASSERT in the loop stops at the first wrong pixel instead of
    // reporting up to 3000.
    const QImage blank = RenderPlot(project, 60, 50, axes.Axes());
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(Rgb(blank, x, y), 0xFFFFFFu);
    // A zero width gives a null image; RenderPlotToFile turns the same input into a message, as
    // FailuresAreReported checks.
    EXPECT_TRUE(RenderPlot(project, 0, 50, axes.Axes()).isNull());
}

// Lower case and upper case extensions match but the mixed "Png" does not, so the comparison is
// case-sensitive. A dot in a folder name does not count: "dir.png/Graph0" has no extension.
TEST(ImageEncoders, FirstWhoseExtensionTextContainsTheExtension) {
    const struct {
        const char* file;
        const char* encoder; // null: none
    } cases[] = {
        {"graph.png", "PNG"}, {"Graph0.PNG", "PNG"}, {"a.TIF", "TIFF"},   {"a.TIFF", "TIFF"},
        {"a.tif", "TIFF"},    {"a.bmp", "BMP"},      {"a.JPG", "JPEG"},   {"a.jpeg", "JPEG"},
        {"a.GIF", "GIF"},     {"a.svg", "SVG"},      {"a.PDF", "PDF"},    {"x.y.z.Png", nullptr},
        {"a.xyz", nullptr},   {"Graph0", nullptr},   {"dir.png/Graph0", nullptr},
    };
    for (const auto& c : cases) {
        const CImageEncoder* encoder = FindImageEncoder(FileExtension(c.file));
        // A missing encoder is compared as the text "none", which avoids building a string from a
        // null pointer and keeps the failure output readable.
        EXPECT_EQ(encoder ? encoder->m_strName : std::string("none"), c.encoder ? c.encoder : "none") << c.file;
    }
    std::vector<std::string> names;
    for (const CImageEncoder& e : ImageEncoders())
        names.push_back(e.m_strName);
    // The order is part of the check, since the search takes the first encoder that matches.
    EXPECT_EQ(names, (std::vector<std::string>{"BMP", "GIF", "JPEG", "PNG", "TIFF", "SVG", "PDF"}));
}

namespace {

// A GIF file held in memory plus the position of the next unread byte. m_nAt never exceeds the
// size, so the subtraction in ReadGifBytes cannot wrap around.
struct CGifBuffer {
    std::string m_Bytes;
    std::size_t m_nAt = 0;
};

// Input callback for giflib, which asks for n bytes and takes a smaller count as the end of data.
// With 10 bytes left and 16 asked for, it copies 10 and returns 10; the next call returns 0.
int ReadGifBytes(GifFileType* gif, GifByteType* out, int n) {
    auto* buffer = static_cast<CGifBuffer*>(gif->UserData);
    const std::size_t count = std::min(std::size_t(n), buffer->m_Bytes.size() - buffer->m_nAt);
    std::memcpy(out, buffer->m_Bytes.data() + buffer->m_nAt, count);
    buffer->m_nAt += count;
    return int(count);
}

// The colour of pixel (x, y) of a GIF file as giflib decodes it, and the image's size.
bool DecodeGif(const std::string& path, int x, int y, QSize& size, QRgb& colour, int& paletteSize) {
    std::ifstream in(path, std::ios::binary);
    // giflib keeps the address of this buffer in UserData, so it has to live until DGifCloseFile.
    // A file that cannot be opened leaves it empty, and DGifOpen then fails on the header.
    CGifBuffer buffer{std::string(std::istreambuf_iterator<char>(in), {}), 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&buffer, ReadGifBytes, &error);
    if (!gif)
        return false;
    // DGifSlurp reads the whole file into SavedImages. On failure the output parameters are left
    // as the caller set them, so callers assert the result before using them.
    bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1;
    if (ok) {
        size = QSize(gif->SWidth, gif->SHeight);
        // A GIF may carry its colour table for the whole file or for a single image; the global
        // one is preferred when present.
        const ColorMapObject* map = gif->SColorMap ? gif->SColorMap : gif->SavedImages[0].ImageDesc.ColorMap;
        // Pixels are stored row by row as palette indexes. Using the screen width as the row
        // length presumes that the single image fills the screen.
        const GifByteType index = gif->SavedImages[0].RasterBits[y * gif->SWidth + x];
        const GifColorType c = map->Colors[index];
        colour = qRgb(c.Red, c.Green, c.Blue) & 0xFFFFFF;
        paletteSize = map->ColorCount;
    }
    // Releases the raster and the colour tables, so it comes after the colour has been copied out.
    // It also runs when slurping failed.
    DGifCloseFile(gif, &error);
    return ok;
}

} // namespace

// All formats are checked at the same two spots where possible: the Y axis at (50, 100) and the
// green marker centre at (150, 213).
TEST(ImageEncoders, EveryFormatReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CProject project;
    SmallProject(project);
    CTestAxes axes;
    // Passed to nothing, yet it collects the messages raised while it exists, so it is created
    // before the first file is written.
    CRecordingSink sink;
    const std::string base = dir.path().toStdString() + "/Graph0.";
    for (const char* ext : {"BMP", "png", "TIFF", "tif", "JPG"}) {
        const std::string path = base + ext;
        ASSERT_TRUE(RenderPlotToFile(project, path, 600, 500, axes.Axes())) << ext;
        QImageReader reader(QString::fromStdString(path));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << ext << ": " << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(600, 500)) << ext;
        // JPEG is lossy, so exact colours cannot be expected: the axis only has to be dark and the
        // empty plot area light.
        if (std::string(ext) == "JPG") {
            EXPECT_LT(qGray(image.pixel(50, 100)), 100);
            EXPECT_GT(qGray(image.pixel(300, 300)), 200);
        } else {
            EXPECT_EQ(Rgb(image, 50, 100), 0u) << ext;
            EXPECT_EQ(Rgb(image, 150, 213), 0x00FF00u) << ext;
        }
    }
    EXPECT_EQ(QImageReader(QString::fromStdString(base + "tif")).format(), QByteArray("tiff"));

    ASSERT_TRUE(RenderPlotToFile(project, base + "gif", 600, 500, axes.Axes()));
    QSize size;
    QRgb colour = 0;
    int palette = 0;
    ASSERT_TRUE(DecodeGif(base + "gif", 150, 213, size, colour, palette));
    EXPECT_EQ(size, QSize(600, 500));
    EXPECT_EQ(colour, 0x00FF00u);
    // GIF colour tables hold a power of two entries from 2 to 256. A power of two shares no bit
    // with its predecessor: 4 & 3 is 0, whereas 6 & 5 is 4.
    EXPECT_TRUE(palette >= 2 && palette <= 256 && (palette & (palette - 1)) == 0) << palette;

    ASSERT_TRUE(RenderPlotToFile(project, base + "svg", 600, 500, axes.Axes()));
    QSvgRenderer svg(QString::fromStdString(base + "svg"));
    EXPECT_TRUE(svg.isValid());
    // With a view box of the same size as the target image, the drawing is rendered one to one and
    // the pixel positions of the bitmaps still apply.
    EXPECT_EQ(svg.viewBox(), QRect(0, 0, 600, 500));
    // A new QImage has undefined contents, so it is filled before anything is drawn on it.
    QImage fromSvg(600, 500, QImage::Format_RGB32);
    fromSvg.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&fromSvg);
        svg.render(&painter);
    }
    EXPECT_LT(qGray(fromSvg.pixel(50, 100)), 128); // the Y axis is there
    EXPECT_EQ(Rgb(fromSvg, 150, 213), 0x00FF00u);   // and the marker

    ASSERT_TRUE(RenderPlotToFile(project, base + "pdf", 600, 500, axes.Axes()));
    QFile pdf(QString::fromStdString(base + "pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The PDF is not rendered; its signature and a size beyond a bare header show that a document
    // was written.
    EXPECT_EQ(pdf.read(5), QByteArray("%PDF-"));
    EXPECT_GT(pdf.size(), 1000);

    EXPECT_TRUE(sink.m_Messages.empty());
}

// Red and green encode x and y in steps of 4, so all 4096 pixels differ and have to share 256
// entries. The corner (63, 63) was painted as 252 in red and green, and the tolerance of 40 allows
// for that sharing.
TEST(ImageEncoders, GifOfManyColoursIsQuantised) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/ramp.gif";
    ASSERT_TRUE(WritePicture(path, 64, 64, [](QPainter& painter) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                painter.fillRect(x, y, 1, 1, QColor(x * 4, y * 4, (x + y) * 2));
    }));
    QSize size;
    QRgb colour = 0;
    int palette = 0;
    ASSERT_TRUE(DecodeGif(path, 63, 63, size, colour, palette));
    EXPECT_EQ(palette, 256);
    EXPECT_NEAR(qRed(colour), 252, 40);
    EXPECT_NEAR(qGreen(colour), 252, 40);
}

// A picture with far more than 256 colours (smoothed text in every graph colour, a ramp of shades):
// white and the offered graph colours come back exactly, only the shades are shared.
TEST(ImageEncoders, GifKeepsWhiteAndTheGraphColoursExact) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/many.gif";
    ASSERT_TRUE(WritePicture(path, 300, 200, [](QPainter& painter) {
        // Smoothing mixes the graph colours with white at edges, adding many shades that compete
        // with the exact colours for palette entries.
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setRenderHint(QPainter::Antialiasing, true);
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(18);
        painter.setFont(font);
        for (int i = 0; i < 14; ++i) {
            const std::uint32_t c = g_Palette[std::size_t(i)];
            const QColor colour(int(RedOf(c)), int(GreenOf(c)), int(BlueOf(c)));
            painter.fillRect(4 + 20 * i, 4, 12, 12, colour); // a solid patch of the colour
            painter.setPen(QPen(colour, 1.5));
            painter.drawLine(4 + 20 * i, 30, 30 + 20 * i, 90);
            painter.drawText(4 + 20 * i, 120, QStringLiteral("p%1").arg(i));
        }
        // Column 256 repeats column 0, so the ramp alone holds 256 distinct colours. Together with
        // white and the graph colours that is already too many for one table.
        for (int x = 0; x < 300; ++x)
            painter.fillRect(x, 150, 1, 50, QColor(x % 256, (x * 7) % 256, 200));
    }));
    QSize size;
    QRgb colour = 0;
    int palette = 0;
    // This point lies right of the drawn text and above the ramp, on plain background.
    ASSERT_TRUE(DecodeGif(path, 299, 130, size, colour, palette));
    EXPECT_EQ(palette, 256);
    EXPECT_EQ(colour, 0xFFFFFFu) << std::hex << colour;
    for (int i = 0; i < 14; ++i) {
        // x = 10 + 20 * i is inside patch i, which covers 4 + 20 * i to 15 + 20 * i, and y = 10 is
        // inside its rows 4 to 15. No smoothed edge is sampled.
        ASSERT_TRUE(DecodeGif(path, 10 + 20 * i, 10, size, colour, palette));
        const std::uint32_t c = g_Palette[std::size_t(i)];
        EXPECT_EQ(colour, QRgb(qRgb(int(RedOf(c)), int(GreenOf(c)), int(BlueOf(c))) & 0xFFFFFF)) << i;
    }
    ASSERT_TRUE(DecodeGif(path, 100, 170, size, colour, palette)); // a shade: near its colour
    EXPECT_NEAR(qRed(colour), 100, 24);
    EXPECT_NEAR(qGreen(colour), 700 % 256, 24);
    EXPECT_NEAR(qBlue(colour), 200, 24);
}

// Covers an extension without an encoder, a folder that does not exist for three output kinds, and
// a picture of zero width under a valid name. The message tells these causes apart.
TEST(ImageEncoders, FailuresAreReported) {
    QTemporaryDir dir;
    CProject project;
    SmallProject(project);
    CTestAxes axes;
    const struct {
        std::string path;
        int width;
        std::string message;
    } cases[] = {
        {dir.path().toStdString() + "/graph.xyz", 100, texts::kNoImageEncoder},
        {dir.path().toStdString() + "/graph.Png", 100, texts::kNoImageEncoder},
        {dir.path().toStdString() + "/no/such/folder/graph.png", 100, texts::kImageSaveFailed},
        {dir.path().toStdString() + "/no/such/folder/graph.gif", 100, texts::kImageSaveFailed},
        {dir.path().toStdString() + "/no/such/folder/graph.pdf", 100, texts::kImageSaveFailed},
        {dir.path().toStdString() + "/graph.png", 0, texts::kGraphSaveFailed},
    };
    for (const auto& c : cases) {
        // A fresh sink per case, so that exactly one message can be expected each time.
        CRecordingSink sink;
        EXPECT_FALSE(RenderPlotToFile(project, c.path, c.width, 100, axes.Axes())) << c.path;
        ASSERT_EQ(sink.m_Messages.size(), 1u) << c.path;
        EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Exclamation);
        EXPECT_EQ(sink.m_Messages[0].second, c.message) << c.path;
        // A failed save must not leave an empty or partial file behind.
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path;
    }
}

// Takes a computed sweep through to the files, where the other plots use values typed in. The
// three renders share one CTestAxes, so the axis checks see the state after the last of them.
TEST(RenderPlot, QueueSweepWithThreeGraphs) {
    CProject project;
    QueueProject(project);
    CTestAxes axes;
    QTemporaryDir dir;
    // When the variable is set, the pictures go to that folder and outlive the test; otherwise
    // they vanish with the temporary directory.
    const char* keep = std::getenv("QUANVEL_KEEP_PLOTS"); // a folder to keep the picture in, for a look
    const std::string folder = keep ? std::string(keep) : dir.path().toStdString();
    const std::string path = folder + "/queue.png";
    ASSERT_TRUE(RenderPlotToFile(project, path, 800, 500, axes.Axes()));
    ASSERT_TRUE(RenderPlotToFile(project, folder + "/queue.svg", 800, 500, axes.Axes()));
    ASSERT_TRUE(RenderPlotToFile(project, folder + "/queue.gif", 800, 500, axes.Axes()));
    EXPECT_EQ(project.m_nGraphCount, 3);
    // Values from p4 = 0.003 to L = 3.4: steps of 0.5, and the rounding of the minimum goes one step
    // below its cut 0, so the X axis sits at the level of 0.
    EXPECT_NEAR(axes.m_Y.m_dMin, -0.5, 1e-9);
    EXPECT_NEAR(axes.m_Y.m_dStep, 0.5, 1e-9);
    EXPECT_NEAR(axes.m_Y.m_dMax, 3.5, 1e-9);
    EXPECT_EQ(axes.m_X.m_dMax, 10.0);
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(800, 500));
    // Three legend lines, 30 pixels apart (2 x 15), in their colours.
    const int x = int(0.79 * 800) + 4;
    // The first graph was given 0x7F0000, blue in 0x00BBGGRR order, and so reads as 0x00007F here.
    // The second is the reverse.
    EXPECT_EQ(Rgb(image, x, 32), 0x00007Fu);
    EXPECT_EQ(Rgb(image, x, 62), 0x7F0000u);
    EXPECT_EQ(Rgb(image, x, 92), 0x007F00u);
}
