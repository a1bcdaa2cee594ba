#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A point and a rectangle in pixels of a drawing surface; y grows downwards.
struct CPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Line types of a pen (the positions of the line-type list).
enum EPenStyle : int {
    PEN_SOLID = 0,
    PEN_DASH = 1,
    PEN_DOT = 2,
    PEN_DASHDOT = 3,
    PEN_DASHDOTDOT = 4,
};

struct CPen {
    int m_nStyle = PEN_SOLID;
    int m_nWidth = 1;            // pixels
    std::uint32_t m_crColor = 0; // 0x00BBGGRR
    friend bool operator==(const CPen&, const CPen&) = default;
};

struct CBrush {
    std::uint32_t m_crColor = 0x00FFFFFF; // solid fill
    friend bool operator==(const CBrush&, const CBrush&) = default;
};

// A font as the plot asks for it. A positive height is the cell height (ascent + descent) in pixels,
// a negative one the em height; 0 lets the surface pick its default.
struct CFontDesc {
    std::string m_strFace;
    int m_nHeight = 0;
    int m_nWeight = 400;
    bool m_bItalic = false;
    std::uint8_t m_nQuality = 0;
    std::uint8_t m_nPitchAndFamily = 0;
    std::uint8_t m_nCharSet = 0;
    friend bool operator==(const CFontDesc&, const CFontDesc&) = default;
};

struct CTextMetrics {
    int m_nHeight = 0;       // ascent + descent of the selected font
    int m_nAveCharWidth = 0; // the weighted average of a-z and space
};

// The 2-D drawing operations the plot uses. Defaults of a fresh surface: a solid black pen 1 pixel wide,
// a white brush, black text on an opaque white background anchored at its top-left corner.
class IDrawSurface {
public:
    virtual ~IDrawSurface() = default;

    virtual void MoveTo(int x, int y) = 0;
    // A line from the current point to (x, y) with the current pen; (x, y) itself is not painted and
    // becomes the current point.
    virtual void LineTo(int x, int y) = 0;
    // The shapes inside the corners (left, top) and (right, bottom), the right and bottom edges
    // excluded, outlined with the current pen and filled with the current brush.
    virtual void Ellipse(int left, int top, int right, int bottom) = 0;
    virtual void Rectangle(int left, int top, int right, int bottom) = 0;
    // A closed polygon, outlined with the current pen and filled with the current brush.
    virtual void Polygon(const std::vector<CPoint>& points) = 0;
    // Text in code page 1251 with its top-left corner at (x, y).
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // The same text turned a quarter turn counter-clockwise, reading upwards: (x, y) is the bottom-left
    // corner of its turned cell, which reaches a cell height to the right of x and upwards from y.
    virtual void TextOutUp(int x, int y, const std::string& text) = 0;

    // Each select makes the object current and returns the one it replaces.
    virtual CPen SelectPen(const CPen& pen) = 0;
    virtual CBrush SelectBrush(const CBrush& brush) = 0;
    virtual CFontDesc SelectFont(const CFontDesc& font) = 0;
    // Metrics of the current font.
    virtual CTextMetrics GetTextMetrics() = 0;
    // The width in pixels of the text in the current font. A surface that cannot measure text counts
    // every character at the font's average width.
    virtual int TextWidth(const std::string& text) {
        return int(text.size()) * GetTextMetrics().m_nAveCharWidth;
    }
};

// Selects a pen, brush or font for the lifetime of the guard and puts the previous one back.
class CPenSelection {
public:
    CPenSelection(IDrawSurface& surface, const CPen& pen) : m_Surface(surface), m_Old(surface.SelectPen(pen)) {}
    ~CPenSelection() { m_Surface.SelectPen(m_Old); }
    CPenSelection(const CPenSelection&) = delete;
    CPenSelection& operator=(const CPenSelection&) = delete;

private:
    IDrawSurface& m_Surface;
    CPen m_Old;
};

class CBrushSelection {
public:
    CBrushSelection(IDrawSurface& surface, const CBrush& brush)
        : m_Surface(surface), m_Old(surface.SelectBrush(brush)) {}
    ~CBrushSelection() { m_Surface.SelectBrush(m_Old); }
    CBrushSelection(const CBrushSelection&) = delete;
    CBrushSelection& operator=(const CBrushSelection&) = delete;

private:
    IDrawSurface& m_Surface;
    CBrush m_Old;
};

class CFontSelection {
public:
    CFontSelection(IDrawSurface& surface, const CFontDesc& font)
        : m_Surface(surface), m_Old(surface.SelectFont(font)) {}
    ~CFontSelection() { m_Surface.SelectFont(m_Old); }
    CFontSelection(const CFontSelection&) = delete;
    CFontSelection& operator=(const CFontSelection&) = delete;
    // Replaces the font selected by this guard; the one before the guard is still restored at the end.
    void Reselect(const CFontDesc& font) { m_Surface.SelectFont(font); }

private:
    IDrawSurface& m_Surface;
    CFontDesc m_Old;
};
