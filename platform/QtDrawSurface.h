#pragma once

#include "DrawSurface.h"

#include <QFont>
#include <QPoint>

class QPainter;

// The plot's drawing surface over a QPainter, with the classic raster conventions that the plot's
// layout assumes: no antialiasing of lines and shapes; a 1-pixel line leaves its end point unpainted; the
// right and bottom edges of a rectangle or ellipse are outside it; a positive font height is the
// cell height (ascent + descent) and the average character width is the weighted average of a-z
// and space. "Times New Roman" is drawn with Liberation Serif, which has its metrics.
class CQtDrawSurface final : public IDrawSurface {
public:
    // Draws on `painter`, whose device must stay alive as long as the surface.
    explicit CQtDrawSurface(QPainter& painter);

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
    CTextMetrics GetTextMetrics() override { return m_Metrics; }
    int TextWidth(const std::string& text) override;

    // The Qt font a description is drawn with (its size in device pixels), the metrics it gets and the
    // distance from the top of its cell to the baseline.
    static QFont ResolveFont(const CFontDesc& font, CTextMetrics* metrics = nullptr, int* ascent = nullptr);

private:
    void ApplyShapePen();

    QPainter& m_Painter;
    QPoint m_Current;
    CPen m_Pen;
    CBrush m_Brush;
    CFontDesc m_Font;
    QFont m_QFont;
    CTextMetrics m_Metrics;
    int m_nAscent = 0;
};
