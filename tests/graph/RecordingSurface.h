#pragma once

#include "DrawSurface.h"

#include <functional>
#include <string>
#include <vector>

// A drawing surface that writes down every call as a line of text ("line 150 450", "text 130 452 0.1",
// "pen 0 1 0", ...) and answers text metrics from a rule: by default a font's height is its requested
// height (16 for the default 0) and its average character width is 6.
class CRecordingSurface final : public IDrawSurface {
public:
    void MoveTo(int x, int y) override { Add("move " + Xy(x, y)); }
    void LineTo(int x, int y) override { Add("line " + Xy(x, y)); }
    void Ellipse(int l, int t, int r, int b) override { Add("ellipse " + Xy(l, t) + " " + Xy(r, b)); }
    void Rectangle(int l, int t, int r, int b) override { Add("rect " + Xy(l, t) + " " + Xy(r, b)); }
    void Polygon(const std::vector<CPoint>& points) override {
        std::string op = "polygon";
        for (const CPoint& p : points)
            op += " " + Xy(p.x, p.y);
        Add(op);
    }
    void TextOut(int x, int y, const std::string& text) override { Add("text " + Xy(x, y) + " " + text); }
    void TextOutUp(int x, int y, const std::string& text) override { Add("textup " + Xy(x, y) + " " + text); }

    CPen SelectPen(const CPen& pen) override {
        Add("pen " + std::to_string(pen.m_nStyle) + " " + std::to_string(pen.m_nWidth) + " " +
            std::to_string(pen.m_crColor));
        CPen old = m_Pen;
        m_Pen = pen;
        return old;
    }
    CBrush SelectBrush(const CBrush& brush) override {
        Add("brush " + std::to_string(brush.m_crColor));
        CBrush old = m_Brush;
        m_Brush = brush;
        return old;
    }
    CFontDesc SelectFont(const CFontDesc& font) override {
        Add("font " + std::to_string(font.m_nHeight));
        m_Fonts.push_back(font);
        CFontDesc old = m_Font;
        m_Font = font;
        return old;
    }
    CTextMetrics GetTextMetrics() override {
        if (m_Metrics)
            return m_Metrics(m_Font);
        return {m_Font.m_nHeight > 0 ? m_Font.m_nHeight : 16, 6};
    }
    int TextWidth(const std::string& text) override {
        return m_Width ? m_Width(text) : IDrawSurface::TextWidth(text);
    }

    // The recorded calls whose text starts with one of `kinds` (e.g. {"move", "line"}).
    std::vector<std::string> Only(std::initializer_list<std::string> kinds) const {
        std::vector<std::string> out;
        for (const std::string& op : m_Ops)
            for (const std::string& kind : kinds)
                if (op.compare(0, kind.size() + 1, kind + " ") == 0)
                    out.push_back(op);
        return out;
    }

    std::function<CTextMetrics(const CFontDesc&)> m_Metrics;
    // Widths of texts; unset, each character counts at the average width.
    std::function<int(const std::string&)> m_Width;
    std::vector<std::string> m_Ops;
    std::vector<CFontDesc> m_Fonts; // every font selected, in order
    CPen m_Pen;
    CBrush m_Brush;
    CFontDesc m_Font;

private:
    static std::string Xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
    void Add(std::string op) { m_Ops.push_back(std::move(op)); }
};
