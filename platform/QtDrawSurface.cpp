#include "QtDrawSurface.h"

#include "AxisSettings.h"
#include "Cp1251.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

QColor ToQColor(std::uint32_t color) {
    return QColor(int(RedOf(color)), int(GreenOf(color)), int(BlueOf(color)));
}

// The dash patterns of classic 1-pixel raster pens, in pixels; wider pens scale them.
QList<qreal> DashPattern(int style) {
    switch (style) {
    case PEN_DASH:
        return {18, 6};
    case PEN_DOT:
        return {3, 3};
    case PEN_DASHDOT:
        return {9, 6, 3, 6};
    case PEN_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

// Weights of a-z and space in the older definition of a font's average character width.
constexpr int kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                    56, 56, 17, 4,  49, 56, 71, 31, 10, 18, 3,  18, 2};
constexpr int kSpaceWeight = 166;

// A font's ascent, descent and average character width per pixel of its em, measured at a large size
// where hinting does not matter; the font's design units scale linearly from there.
struct CEmMetrics {
    double m_dAscent = 0.9;
    double m_dDescent = 0.2;
    double m_dAveCharWidth = 0.4;
};
CEmMetrics MeasureEm(const QFont& font) {
    constexpr int kSize = 2048;
    QFont big(font);
    big.setPixelSize(kSize);
    const QFontMetricsF metrics(big);
    double sum = kSpaceWeight * metrics.horizontalAdvance(QLatin1Char(' '));
    for (int i = 0; i < 26; ++i)
        sum += kLetterWeights[i] * metrics.horizontalAdvance(QLatin1Char(char('a' + i)));
    return {metrics.ascent() / kSize, metrics.descent() / kSize, sum / 1000.0 / kSize};
}

constexpr int kDefaultEmPixels = 16; // a font of height 0: 12 points at 96 dpi

} // namespace

QFont CQtDrawSurface::ResolveFont(const CFontDesc& desc, CTextMetrics* metrics, int* ascent) {
    QFont font(desc.m_strFace == "Times New Roman" ? QStringLiteral("Liberation Serif")
                                                  : QString::fromUtf8(Cp1251ToUtf8(desc.m_strFace)));
    if ((desc.m_nPitchAndFamily & 0xF0) == 0x10)
        font.setStyleHint(QFont::Serif);
    font.setWeight(QFont::Weight(std::clamp(desc.m_nWeight == 0 ? 400 : desc.m_nWeight, 1, 1000)));
    font.setItalic(desc.m_bItalic);
    font.setKerning(false);

    // Outline fonts are realised at a whole number of pixels per em: the one whose cell comes nearest
    // to the height asked for. The metrics are those of that size, each rounded as such fonts report
    // them, so that "height 15" gives a cell of 15 and an average width of 6 on Times' metrics.
    const CEmMetrics perEm = MeasureEm(font);
    long em = kDefaultEmPixels;
    if (desc.m_nHeight > 0)
        em = std::lround(desc.m_nHeight / (perEm.m_dAscent + perEm.m_dDescent));
    else if (desc.m_nHeight < 0)
        em = -long(desc.m_nHeight);
    em = std::clamp(em, 1L, 10000L);
    font.setPixelSize(int(em));

    const int up = int(std::lround(double(em) * perEm.m_dAscent));
    const int down = int(std::lround(double(em) * perEm.m_dDescent));
    if (metrics) {
        metrics->m_nHeight = up + down;
        metrics->m_nAveCharWidth = int(std::lround(double(em) * perEm.m_dAveCharWidth));
    }
    if (ascent)
        *ascent = up;
    return font;
}

CQtDrawSurface::CQtDrawSurface(QPainter& painter) : m_Painter(painter) {
    m_Painter.setRenderHint(QPainter::Antialiasing, false);
    m_Painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_QFont = ResolveFont(m_Font, &m_Metrics, &m_nAscent);
    ApplyShapePen();
    m_Painter.setBrush(ToQColor(m_Brush.m_crColor));
}

void CQtDrawSurface::MoveTo(int x, int y) {
    m_Current = QPoint(x, y);
}

void CQtDrawSurface::LineTo(int x, int y) {
    const QPoint from = m_Current;
    const QPoint to(x, y);
    m_Current = to;
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const int n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0)
        return; // a line to its own start paints nothing

    const bool solid = DashPattern(m_Pen.m_nStyle).isEmpty();
    const int width = std::max(1, m_Pen.m_nWidth);
    QPen pen(ToQColor(m_Pen.m_crColor));
    pen.setWidth(width);
    pen.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    if (!solid)
        pen.setDashPattern(DashPattern(m_Pen.m_nStyle));
    if (width == 1) {
        // Stop one pixel short: the last pixel of the line is its end point, which stays unpainted.
        pen.setCapStyle(solid ? Qt::SquareCap : Qt::FlatCap);
        m_Painter.setPen(pen);
        const QPoint last(from.x() + int(std::lround(double(dx) * (n - 1) / n)),
                          from.y() + int(std::lround(double(dy) * (n - 1) / n)));
        if (last == from)
            m_Painter.drawPoint(from);
        else
            m_Painter.drawLine(from, last);
    } else {
        pen.setCapStyle(solid ? Qt::RoundCap : Qt::FlatCap);
        m_Painter.setPen(pen);
        m_Painter.drawLine(from, to);
    }
    ApplyShapePen();
}

void CQtDrawSurface::ApplyShapePen() {
    QPen pen(ToQColor(m_Pen.m_crColor));
    pen.setWidth(std::max(1, m_Pen.m_nWidth));
    pen.setJoinStyle(Qt::MiterJoin);
    if (!DashPattern(m_Pen.m_nStyle).isEmpty())
        pen.setDashPattern(DashPattern(m_Pen.m_nStyle));
    m_Painter.setPen(pen);
}

void CQtDrawSurface::Ellipse(int left, int top, int right, int bottom) {
    if (right - left < 2 || bottom - top < 2)
        return;
    m_Painter.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
}

void CQtDrawSurface::Rectangle(int left, int top, int right, int bottom) {
    if (right - left < 2 || bottom - top < 2)
        return;
    m_Painter.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
}

void CQtDrawSurface::Polygon(const std::vector<CPoint>& points) {
    QPolygon polygon;
    for (const CPoint& p : points)
        polygon << QPoint(p.x, p.y);
    m_Painter.drawPolygon(polygon);
}

void CQtDrawSurface::TextOut(int x, int y, const std::string& text) {
    const QString shown = QString::fromUtf8(Cp1251ToUtf8(text));
    m_Painter.save();
    m_Painter.setFont(m_QFont);
    const QFontMetrics fm(m_QFont, m_Painter.device());
    // Opaque white background over the text's cell, then black text on it, baseline below the top.
    m_Painter.fillRect(QRect(x, y, fm.horizontalAdvance(shown), m_Metrics.m_nHeight), Qt::white);
    m_Painter.setPen(Qt::black);
    m_Painter.drawText(QPoint(x, y + m_nAscent), shown);
    m_Painter.restore();
}

int CQtDrawSurface::TextWidth(const std::string& text) {
    return QFontMetrics(m_QFont, m_Painter.device()).horizontalAdvance(QString::fromUtf8(Cp1251ToUtf8(text)));
}

void CQtDrawSurface::TextOutUp(int x, int y, const std::string& text) {
    m_Painter.save();
    m_Painter.translate(x, y);
    m_Painter.rotate(-90);
    TextOut(0, 0, text);
    m_Painter.restore();
}

CPen CQtDrawSurface::SelectPen(const CPen& pen) {
    const CPen old = m_Pen;
    m_Pen = pen;
    ApplyShapePen();
    return old;
}

CBrush CQtDrawSurface::SelectBrush(const CBrush& brush) {
    const CBrush old = m_Brush;
    m_Brush = brush;
    m_Painter.setBrush(ToQColor(m_Brush.m_crColor));
    return old;
}

CFontDesc CQtDrawSurface::SelectFont(const CFontDesc& font) {
    const CFontDesc old = m_Font;
    m_Font = font;
    m_QFont = ResolveFont(m_Font, &m_Metrics, &m_nAscent);
    return old;
}
