#pragma once

#include "DrawSurface.h"

#include <cstdint>
#include <string>

// A colour (0x00BBGGRR) as SVG and Graphviz write it: "#rrggbb".
std::string HexColour(std::uint32_t bgr);

// A drawing surface that writes SVG markup, without a window system: the state diagram in the HTML
// report is drawn on it. Texts stay in code page 1251 (the page's own) with & < > " escaped; their
// widths are estimated from the font's height, as there is no font to measure, and they are drawn
// without a background.
class CSvgSurface final : public IDrawSurface {
public:
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Ellipse(int left, int top, int right, int bottom) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Polygon(const std::vector<CPoint>& points) override;
    void TextOut(int x, int y, const std::string& text) override;
    void TextOutUp(int x, int y, const std::string& text) override;

    CPen SelectPen(const CPen& pen) override;
    CBrush SelectBrush(const CBrush& brush) override;
    CFontDesc SelectFont(const CFontDesc& font) override;
    CTextMetrics GetTextMetrics() override;
    int TextWidth(const std::string& text) override;

    // The drawing as one <svg> element of the given size, without line breaks.
    std::string Svg(int width, int height);

private:
    void EndPath();
    int EmPixels() const;

    std::string m_strBody;
    std::string m_strPath; // the lines drawn since the last move, as path data
    CPoint m_Current;
    CPen m_Pen;
    CBrush m_Brush;
    CFontDesc m_Font;
};
