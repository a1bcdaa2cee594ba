#pragma once

#include "AxisSettings.h"
#include "DrawSurface.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The label text of a value: six decimals, then trailing zeros behind the point and a bare point
// removed (-5, 0.25, 10).
std::string TrimNumber(double value);

// The automatic Y range of `count` values: rewrites the axis's minimum, maximum and major step with
// round numbers that enclose the values. Values that are not finite take no part; with none left the
// range is the one of a single value 0. With m_bFromZero and no negative value the range starts at 0.
void AutoScaleY(const float* values, std::size_t count, CAxisSettings& axis);

// The automatic range of a logarithmic Y axis: from the decade at or below the smallest positive value
// to the decade at or above the largest (at least one decade); step 10. Values at or below 0 take no
// part; without a positive value the range is 1 to 10.
void AutoScaleLogY(const float* values, std::size_t count, CAxisSettings& axis);

// The decimal logarithm of a positive value, taken as a whole decade when the value is one to the
// precision of a float (0.1f is the decade -1); NaN at or below 0.
double DecadeScale(double value);

// The label of a decade 10^exponent: as TrimNumber writes it from 1e-6 to 1e6, "1e<exponent>" beyond.
std::string DecadeText(int exponent);

// The automatic X range: the step numbers 1 to `steps` by 1.
void AutoScaleX(unsigned steps, CAxisSettings& axis);

// The plot's font: "Times New Roman" of the given cell height, normal weight, variable-pitch roman.
CFontDesc PlotFont(int height);

// A double truncated toward zero to a whole pixel, kept within the range of int.
int ToPixel(double value);

// Where things sit inside the drawing rectangle, and the mapping from values to pixels that the axes,
// the curves and the markers share. Reads the axes as they are when asked, so it follows the scaling
// and the measured label column.
// Room that axis titles take from the plot: a column left of the Y labels, a band below the X labels
// (pixels; 0 without a title, which keeps the classic layout).
struct CTitleRooms {
    int m_nLeft = 0;
    int m_nBottom = 0;
};
// The height of an axis's label font as set (the title is drawn in it).
int LabelFontHeight(const CAxisSettings& axis);
// The rooms for the Y title of the axes and the X title `xTitle`.
CTitleRooms TitleRooms(const CAxes& axes, const std::string& xTitle);

class CPlotLayout {
public:
    CPlotLayout(const CRect& rect, const CAxes& axes, const CTitleRooms& rooms = {})
        : m_Rect(rect), m_Axes(axes), m_Rooms(rooms) {}

    double Width() const { return double(m_Rect.right) - double(m_Rect.left); }
    double Bottom() const { return m_Rect.bottom; }
    double LabelColumnLeft() const { return m_Rect.left + 0.05 * Width() + m_Rooms.m_nLeft; }
    double AxisX() const { return m_Rect.left + 0.05 * Width() + m_Rooms.m_nLeft + m_Axes.m_dYLabelWidth; }
    double PlotWidth() const { return 0.7 * Width() - m_Axes.m_dYLabelWidth - m_Rooms.m_nLeft; }
    double PlotRight() const { return m_Rect.left + 0.75 * Width(); }
    double PlotTop() const { return 0.05 * Bottom(); }
    double PlotHeight() const { return 0.85 * Bottom() - m_Rooms.m_nBottom; }
    double PlotBottom() const { return 0.05 * Bottom() + 0.85 * Bottom() - m_Rooms.m_nBottom; }
    double LegendLeft() const { return m_Rect.left + 0.79 * Width(); }
    const CTitleRooms& Rooms() const { return m_Rooms; }

    // Pixels of an X value and of a Y value. An axis whose range is empty (minimum equal to maximum)
    // puts every value at its minimum's pixel. On a logarithmic Y axis a value at or below 0 has no
    // pixel (the plot bottom is answered).
    int XPixel(double x) const;
    int YPixel(double y) const { return YPixelScaled(ScaledY(y)); }
    // The Y axis in its own scale: the value itself, or its decimal logarithm on a logarithmic axis
    // (NaN for values at or below 0), and the pixel of such a scaled value.
    double ScaledY(double y) const;
    double ScaledYMin() const { return ScaledY(m_Axes.m_Y.m_dMin); }
    double ScaledYMax() const { return ScaledY(m_Axes.m_Y.m_dMax); }
    int YPixelScaled(double s) const;
    // The y pixel of the X axis: the level of 0 when Ymin < 0 <= Ymax on a linear axis, otherwise the
    // plot bottom.
    int XAxisLevel() const;

private:
    CRect m_Rect;
    CAxes m_Axes;
    CTitleRooms m_Rooms;
};

// `text` cut to at most `chars` characters, its end replaced by "..." when cut.
std::string Elided(const std::string& text, std::size_t chars);

// Calls `f` for min, min + step, min + 2 step ... (repeated addition) while the value is not above max.
// Stops as well when adding the step no longer moves the value (a step that is 0, negative or lost in
// rounding), so that no setting can keep it going forever. Returns the number of calls.
template <class F> std::size_t ForEachAxisValue(double min, double max, double step, F&& f) {
    std::size_t calls = 0;
    for (double value = min; value <= max;) {
        f(value);
        ++calls;
        const double next = value + step;
        if (!(next > value))
            break;
        value = next;
    }
    return calls;
}

// The values an axis puts a tick and a label at: min, min + step, min + 2 step ... (repeated addition)
// not above max, leaving out each one whose pixel lies less than `room` pixels from the last one kept
// (room(v): the pixels the label of v takes along the axis). `pixelsPerStep` is how far one step moves
// along the axis (see PixelsPerStep). Where no label is left out these are exactly the values of ForEachAxisValue. When a
// step is below one pixel the kept values are found by jumping over the ones that would be left out
// (then as min + i step), so the work is bounded by the axis's pixels, whatever the step.
std::vector<double> AxisMarks(double min, double max, double step, double pixelsPerStep,
                              const std::function<int(double)>& pixel, const std::function<int(double)>& room);

// How many pixels one step of an axis moves along its `length` pixels; safe for ranges whose width
// overflows a double.
double PixelsPerStep(const CAxisSettings& axis, double length);
