/*
 * Translates drawing calls into SVG elements appended to one string, in call order, so that later
 * shapes cover earlier ones. Consecutive LineTo calls gather in a pending path, which EndPath
 * writes out before another shape, a move or a pen change. Shapes take their colours from the
 * selected pen and brush, while text sizes and widths are computed from the selected font's
 * height. Svg writes out any pending path and wraps the result.
 */
#include "SvgSurface.h"

#include "MarkupText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

std::string N(int value) {
    return std::to_string(value);
}

} // namespace

// Red is the lowest byte of the input but comes first in the text: 0x00E6BCA3 becomes "#a3bce6".
// The buffer holds exactly the seven characters and the terminator.
std::string HexColour(std::uint32_t bgr) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", unsigned(bgr & 0xFF), unsigned((bgr >> 8) & 0xFF),
                  unsigned((bgr >> 16) & 0xFF));
    return text;
}

// Uses the pen as it is now, so it has to run before the pen changes. Without pending lines it
// writes nothing, which makes it harmless to call before any shape.
void CSvgSurface::EndPath() {
    if (m_strPath.empty())
        return;
    m_strBody += "<path d=\"" + m_strPath + "\" fill=\"none\" stroke=\"" + HexColour(m_Pen.m_crColor) +
                 "\" stroke-width=\"" + N(m_Pen.m_nWidth) + "\"/>";
    m_strPath.clear();
}

void CSvgSurface::MoveTo(int x, int y) {
    EndPath();
    m_Current = {x, y};
}

// An empty path means that this is the first line since the last flush, so it starts at the
// current point: a move to (1, 2) and a line to (5, 6) give "M1 2L5 6". The current point survives
// a flush, so lines can go on after another shape.
void CSvgSurface::LineTo(int x, int y) {
    if (m_strPath.empty())
        m_strPath = "M" + N(m_Current.x) + " " + N(m_Current.y);
    m_strPath += "L" + N(x) + " " + N(y);
    m_Current = {x, y};
}

void CSvgSurface::Ellipse(int left, int top, int right, int bottom) {
    EndPath();
    // Right and bottom are exclusive, so one pixel comes off each extent: bounds 33 to 68 give a
    // radius of 17 around 50. Halves can occur, hence the doubles.
    const double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
    char shape[160];
    std::snprintf(shape, sizeof shape, "<ellipse cx=\"%g\" cy=\"%g\" rx=\"%g\" ry=\"%g\"", left + rx,
                  top + ry, rx, ry);
    m_strBody += std::string(shape) + " fill=\"" + HexColour(m_Brush.m_crColor) + "\" stroke=\"" +
                 HexColour(m_Pen.m_crColor) + "\"/>";
}

void CSvgSurface::Rectangle(int left, int top, int right, int bottom) {
    EndPath();
    m_strBody += "<rect x=\"" + N(left) + "\" y=\"" + N(top) + "\" width=\"" + N(right - left - 1) +
                 "\" height=\"" + N(bottom - top - 1) + "\" fill=\"" + HexColour(m_Brush.m_crColor) +
                 "\" stroke=\"" + HexColour(m_Pen.m_crColor) + "\"/>";
}

void CSvgSurface::Polygon(const std::vector<CPoint>& points) {
    EndPath();
    std::string list;
    for (const CPoint& p : points)
        list += (list.empty() ? "" : " ") + N(p.x) + "," + N(p.y);
    m_strBody += "<polygon points=\"" + list + "\" fill=\"" + HexColour(m_Brush.m_crColor) + "\" stroke=\"" +
                 HexColour(m_Pen.m_crColor) + "\"/>";
}

void CSvgSurface::TextOut(int x, int y, const std::string& text) {
    EndPath();
    // The baseline sits at about four fifths of the cell.
    const int baseline = y + int(std::lround(GetTextMetrics().m_nHeight * 0.8));
    m_strBody += "<text x=\"" + N(x) + "\" y=\"" + N(baseline) + "\" font-size=\"" + N(EmPixels()) + "\">" +
                 markup::Escaped(text) + "</text>";
}

// The cell's left edge is x and the text climbs from y. Turned a quarter left, the baseline
// becomes a vertical line, so its offset is added to x instead of y.
void CSvgSurface::TextOutUp(int x, int y, const std::string& text) {
    EndPath();
    const int baseline = int(std::lround(GetTextMetrics().m_nHeight * 0.8));
    m_strBody += "<text transform=\"translate(" + N(x + baseline) + " " + N(y) +
                 ") rotate(-90)\" font-size=\"" + N(EmPixels()) + "\">" + markup::Escaped(text) + "</text>";
}

// Pending lines belong to the old pen and have to be written before it is replaced. The old pen is
// returned so that the caller can restore it.
CPen CSvgSurface::SelectPen(const CPen& pen) {
    EndPath();
    const CPen old = m_Pen;
    m_Pen = pen;
    return old;
}

// No flush is needed, as a path is written with no fill and does not depend on the brush.
CBrush CSvgSurface::SelectBrush(const CBrush& brush) {
    const CBrush old = m_Brush;
    m_Brush = brush;
    return old;
}

CFontDesc CSvgSurface::SelectFont(const CFontDesc& font) {
    const CFontDesc old = m_Font;
    m_Font = font;
    return old;
}

int CSvgSurface::EmPixels() const {
    // A cell height is about 1.15 em in the usual sans faces.
    const int height = m_Font.m_nHeight > 0 ? m_Font.m_nHeight : 16;
    // A height of 15 gives 13 pixels; a height of zero or less counts as 16 and gives 14. The
    // minimum of 1 keeps the font size positive.
    return std::max(1, int(std::lround(height / 1.15)));
}

CTextMetrics CSvgSurface::GetTextMetrics() {
    const int height = m_Font.m_nHeight > 0 ? m_Font.m_nHeight : 16;
    return {height, int(std::lround(EmPixels() * 0.5))};
}

int CSvgSurface::TextWidth(const std::string& text) {
    // Digits and most letters of a sans face are about 0.56 em wide, a space half that.
    double ems = 0;
    // One byte is one character in a single-byte code page. At 13 pixels per em "a b" is 1.4 em,
    // or 18 pixels.
    for (char c : text)
        ems += c == ' ' ? 0.28 : 0.56;
    return int(std::lround(ems * EmPixels()));
}

// The flush catches lines still pending at the end. The body is kept, so later drawing adds to it.
std::string CSvgSurface::Svg(int width, int height) {
    EndPath();
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + N(width) + "\" height=\"" + N(height) +
           "\" viewBox=\"0 0 " + N(width) + " " + N(height) +
           "\" font-family=\"Liberation Sans, Arial, sans-serif\">" + m_strBody + "</svg>";
}
