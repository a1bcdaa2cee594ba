/*
 * Paints lines, rectangles and text through CQtDrawSurface on small images and checks which pixels
 * changed. The surface follows the drawing rules of Windows GDI: a line omits its last pixel, a
 * rectangle omits its right and bottom edges, and a font height means the whole character cell.
 * Most tests go through Paint and then count or probe pixels that are no longer white.
 */
#include "QtDrawSurface.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A white 40 x 40 image painted by `draw` through the surface.
template <class F> QImage Paint(F draw) {
    // 3780 dots per metre is about 96 dpi (3780 x 0.0254 = 96.01). Fixing it keeps font and pen
    // sizes independent of the machine's screen.
    QImage image(40, 40, QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    CQtDrawSurface surface(painter);
    draw(surface);
    // Painting ends before the image is handed back. The surface works on this local painter, so
    // `draw` must not keep a reference to it.
    painter.end();
    return image;
}

// Unpainted means white, so anything drawn in white goes unnoticed here.
bool Painted(const QImage& image, int x, int y) {
    return (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

int PaintedCount(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += Painted(image, x, y);
    return n;
}

} // namespace

// The pixel count is the longer of the two distances: from (2, 20) to (12, 26) it is max(10, 6) =
// 10.
TEST(QtDrawSurface, LinesLeaveTheirEndPointUnpainted) {
    const struct {
        int x1, y1, x2, y2;
        int pixels;
    } cases[] = {
        {2, 5, 12, 5, 10},  // right
        {12, 8, 2, 8, 10},  // left
        {20, 20, 20, 10, 10}, // up
        {30, 2, 30, 9, 7},  // down
        {2, 20, 12, 26, 10}, // shallow diagonal
        {5, 30, 6, 30, 1},  // one pixel long
        {5, 35, 5, 35, 0},  // zero length
    };
    for (const auto& c : cases) {
        const QImage image = Paint([&](IDrawSurface& s) {
            s.MoveTo(c.x1, c.y1);
            s.LineTo(c.x2, c.y2);
        });
        EXPECT_EQ(PaintedCount(image), c.pixels) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        // A line of zero length starts at its own unpainted end, so the check of the start pixel
        // would fail there.
        if (c.pixels > 0) {
            EXPECT_TRUE(Painted(image, c.x1, c.y1));
            EXPECT_FALSE(Painted(image, c.x2, c.y2));
        }
    }
    // The end of one line is the start of the next: a polyline paints each corner once.
    const QImage corner = Paint([](IDrawSurface& s) {
        // The first line paints x = 5 to 14 and the second y = 5 to 14, 20 pixels in all. The
        // corner (15, 5) comes from the second line, and a double or missing corner would change
        // how strokes join.
        s.MoveTo(5, 5);
        s.LineTo(15, 5);
        s.LineTo(15, 15);
    });
    EXPECT_EQ(PaintedCount(corner), 20);
    EXPECT_FALSE(Painted(corner, 15, 15));
}

TEST(QtDrawSurface, ShapesExcludeTheirRightAndBottomEdges) {
    const QImage image = Paint([](IDrawSurface& s) {
        s.SelectBrush(CBrush{0x0000FF}); // red
        // Columns and rows 10 to 17 are painted, 8 x 8 = 64 pixels with the outline included.
        s.Rectangle(10, 10, 18, 18);
    });
    EXPECT_EQ(image.pixel(10, 10) & 0xFFFFFF, 0x000000u); // outline with the default black pen
    EXPECT_EQ(image.pixel(17, 17) & 0xFFFFFF, 0x000000u);
    // The brush value 0x0000FF has red in its low byte, while the image has red in the high byte.
    EXPECT_EQ(image.pixel(14, 14) & 0xFFFFFF, 0xFF0000u); // filled red
    EXPECT_FALSE(Painted(image, 18, 14));
    EXPECT_FALSE(Painted(image, 14, 18));
    EXPECT_EQ(PaintedCount(image), 64);
}

TEST(QtDrawSurface, PensOfTheFiveLineTypes) {
    // On a 30-pixel line: solid paints all, the others leave gaps; wider pens paint more rows.
    std::vector<int> counts;
    for (int style = 0; style < 5; ++style) {
        const QImage image = Paint([&](IDrawSurface& s) {
            s.SelectPen(CPen{style, 1, 0});
            s.MoveTo(2, 10);
            s.LineTo(32, 10);
        });
        counts.push_back(PaintedCount(image));
    }
    EXPECT_EQ(counts[0], 30);
    // The bounds are loose on purpose: they demand some ink and some gaps without fixing a dash
    // pattern.
    for (int style = 1; style < 5; ++style)
        EXPECT_TRUE(counts[style] > 5 && counts[style] < 30) << style << ": " << counts[style];
    for (int width = 2; width <= 4; ++width) {
        const QImage image = Paint([&](IDrawSurface& s) {
            s.SelectPen(CPen{PEN_SOLID, width, 0x00FF00});
            s.MoveTo(5, 20);
            s.LineTo(30, 20);
        });
        int rows = 0;
        // Column 17 is well inside the line, so end caps do not matter, and rows on both sides of
        // y = 20 are counted however the extra width is split.
        for (int y = 10; y < 30; ++y)
            rows += Painted(image, 17, y);
        EXPECT_EQ(rows, width);
        EXPECT_EQ(image.pixel(17, 20) & 0xFFFFFF, 0x00FF00u);
    }
}

TEST(QtDrawSurface, FontHeightIsTheCellAndWidthTheWeightedAverage) {
    QImage image(4, 4, QImage::Format_RGB32);
    // Only the resolution of this image matters; nothing is drawn on it.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    QPainter painter(&image);
    CQtDrawSurface surface(painter);
    CFontDesc font;
    font.m_strFace = "Times New Roman";
    font.m_nHeight = 15;
    font.m_nPitchAndFamily = 0x12;
    surface.SelectFont(font);
    const CTextMetrics metrics = surface.GetTextMetrics();
    EXPECT_EQ(metrics.m_nHeight, 15);
    EXPECT_EQ(metrics.m_nAveCharWidth, 6);
    const QFont resolved = CQtDrawSurface::ResolveFont(font);
    // Needs Liberation Serif installed, as the widths expected here belong to that face.
    EXPECT_EQ(QFontInfo(resolved).family(), QStringLiteral("Liberation Serif"));
    const QFontMetricsF fm(resolved, &image);
    EXPECT_NEAR(fm.ascent() + fm.descent(), 15.0, 1.0);
    font.m_nHeight = 30;
    surface.SelectFont(font);
    // Doubling the height does not double the rounded width: 6 becomes 11, not 12.
    EXPECT_EQ(surface.GetTextMetrics().m_nAveCharWidth, 11); // 27 pixels per em
}

TEST(QtDrawSurface, TextSitsBelowAndRightOfItsAnchorOnWhite) {
    const QImage image = Paint([](IDrawSurface& s) {
        s.SelectBrush(CBrush{0x0000FF});
        // The red ground makes the white text cell visible. Its black outline lies on rows and
        // columns 0 and 39, which the scan below skips.
        s.Rectangle(0, 0, 40, 40); // red ground
        CFontDesc font;
        font.m_strFace = "Times New Roman";
        font.m_nHeight = 15;
        s.SelectFont(font);
        s.TextOut(10, 10, "H");
    });
    // Finds the extent of the dark ink. Red ground has a grey value of only 87, so the scan also
    // tests the red channel to leave it out. If no ink is found, top stays 40 and fails the upper
    // bound of 13.
    int top = 40, left = 40, bottom = -1;
    for (int y = 1; y < 39; ++y)
        for (int x = 1; x < 39; ++x)
            if (qGray(image.pixel(x, y)) < 100 && qRed(image.pixel(x, y)) < 100) {
                top = std::min(top, y);
                left = std::min(left, x);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(top, 10);
    EXPECT_LE(top, 13);
    EXPECT_GE(left, 10);
    EXPECT_LE(bottom, 25);
    // The cell covers rows 10 to 24, so row 25 is the first to show the ground again.
    EXPECT_EQ(image.pixel(10, 24) & 0xFFFFFF, 0xFFFFFFu); // the cell is opaque white
    EXPECT_EQ(image.pixel(10, 25) & 0xFFFFFF, 0xFF0000u); // and 15 pixels high
}
