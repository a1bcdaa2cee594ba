#pragma once

#include <array>
#include <cstdint>
#include <string>

// The settings of one plot axis. In automatic mode the range and step are rewritten at every drawing
// with what the scaling chose, so that they always hold the range shown.
struct CAxisSettings {
    bool m_bManual = false;  // false: range computed ("Авто"); true: set by hand ("Вручную")
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    double m_dStep = 0.0;    // major tick step
    bool m_bGrid = false;    // draw grid lines
    bool m_bAutoFont = true; // label font height chosen automatically
    std::uint16_t m_nFontSize = 0; // label font height when not automatic; 0: none chosen

    // Options beyond the classic picture, all off by default (the data file keeps them in a block
    // of their own after the graphs).
    std::string m_strTitle{};     // the axis title (cp1251); empty: none
    bool m_bLog = false;          // Y: logarithmic scale, decades as ticks
    bool m_bFromZero = false;     // Y: the automatic range starts at 0 when no value is negative
    std::string m_strElement{};   // X: labels are this varied element's values; empty: step numbers

    static CAxisSettings DefaultY() { return {false, -5.0, 5.0, 1.0, false, true, 0, {}, false, false, {}}; }
    static CAxisSettings DefaultX() { return {false, 1.0, 5.0, 1.0, false, true, 0, {}, false, false, {}}; }
};

// The program-wide axes of the graph window and the measured width of the Y label column (pixels).
// A project reset leaves them alone; the data file stores them.
extern CAxisSettings g_AxisY;
extern CAxisSettings g_AxisX;
extern double g_dYLabelWidth;

// The three values above, as one unit for code that takes them as a parameter.
struct CAxes {
    CAxisSettings& m_Y;
    CAxisSettings& m_X;
    double& m_dYLabelWidth;
};
inline CAxes GlobalAxes() {
    return {g_AxisY, g_AxisX, g_dYLabelWidth};
}

// Colours are 0x00BBGGRR: red in the lowest byte.
constexpr std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) {
    return std::uint32_t(r) | (std::uint32_t(g) << 8) | (std::uint32_t(b) << 16);
}
constexpr unsigned RedOf(std::uint32_t c) { return c & 0xFF; }
constexpr unsigned GreenOf(std::uint32_t c) { return (c >> 8) & 0xFF; }
constexpr unsigned BlueOf(std::uint32_t c) { return (c >> 16) & 0xFF; }

// The 15 colours offered by both colour lists, by list position.
inline constexpr std::array<std::uint32_t, 15> g_Palette = {
    Rgb(0, 0, 0),     Rgb(0, 0, 127),   Rgb(127, 0, 0),   Rgb(0, 127, 0),     Rgb(0, 0, 255),
    Rgb(0, 127, 127), Rgb(127, 0, 127), Rgb(127, 127, 0), Rgb(127, 127, 127), Rgb(255, 0, 0),
    Rgb(255, 0, 255), Rgb(0, 255, 0),   Rgb(255, 255, 0), Rgb(0, 255, 255),   Rgb(255, 255, 255),
};

// The fixed choice lists; a dialog stores the list position.
inline constexpr unsigned kLineStyleCount = 5;  // solid, dashed, dotted, dash-dot, dash-dot-dot
inline constexpr unsigned kLineWidthCount = 4;  // position k: k + 1 pixels
inline constexpr unsigned kMarkerTypeCount = 4; // filled circle, square, triangle up, triangle down
inline constexpr unsigned kMarkerSizeCount = 36;
inline constexpr unsigned kDefaultMarkerSizePosition = 3;
inline constexpr unsigned kAxisFontSizeCount = 72; // the texts "1" to "72"

// Marker size list: position k is 2k + 2 pixels, shown as that number.
constexpr unsigned MarkerSizeOfPosition(unsigned position) { return 2 * position + 2; }
