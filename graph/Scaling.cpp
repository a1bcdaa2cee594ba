#include "Scaling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "NumberText.h"

namespace {

// "%lf" of a value, with a point whatever the locale.
std::string SixDecimals(double value) {
    return FixedText(value, 6);
}

// Doubles of this magnitude and above are whole numbers.
constexpr double kWholeFrom = 4503599627370496.0; // 2^52

// The integer part as the scaling reads it: the "%lf" text up to its point, so that a value a hair
// below an integer counts as that integer. Kept in a double, so that it is right for every finite
// value, also beyond the range of any integer type.
double IntegerPart(double value) {
    if (std::fabs(value) >= kWholeFrom)
        return value;
    std::string text = SixDecimals(value);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.resize(point);
    return double(std::strtoll(text.c_str(), nullptr, 10));
}

// The first multiple of `w` (a whole number, at least 1) at or below the whole number `k`: what
// stepping k down by one until it is a multiple gives, in one step. fmod is exact, so below 2^53 the
// result is the stepped one bit for bit; above, it is the nearest double, never above k.
double DownToMultiple(double k, double w) {
    const double r = std::fmod(k, w);
    if (r == 0)
        return k;
    return r > 0 ? k - r : k - r - w;
}

} // namespace

std::string TrimNumber(double value) {
    std::string text = SixDecimals(value);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    return text;
}

void AutoScaleY(const float* values, std::size_t count, CAxisSettings& axis) {
    // (i) extremes
    bool any = false;
    double ymin = 0.0;
    double ymax = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = values[i];
        if (!std::isfinite(v))
            continue;
        if (!any) {
            ymin = ymax = v;
            any = true;
        } else if (v < ymin) {
            ymin = v;
        } else if (v > ymax) {
            ymax = v;
        }
    }

    if (axis.m_bFromZero && any && ymin > 0)
        ymin = 0.0;

    // (ii) a range too small to divide gets a height of 1 above its minimum
    double t = ymax - ymin;
    bool degenerate = false;
    if (t < 1e-6) {
        if (ymin + 1.0 > ymin) {
            ymax = ymin + 1.0;
            t = 1.0;
            degenerate = true;
        } else {
            // Equal values so large that a height of 1 is lost in rounding: a millionth of the value
            // instead, scaled like any other range.
            t = std::fabs(ymin) * 1e-6;
            ymax = ymin + t;
        }
    }

    // (iii) the decade of the range and the step within it
    double step = 0.0;
    double u = 1.0;
    int digits = 0;
    bool wentDown = false;
    bool wentUp = false;
    bool upperThird = false;
    while (step == 0.0) {
        if (u <= t && t < 2 * u) {
            step = 0.2 * u;
        }
        if (2 * u <= t && t < 5 * u) {
            step = 0.5 * u;
        }
        if (5 * u <= t && t < 10 * u) {
            step = u;
            --digits;
            upperThird = true;
        }
        if (t < u) {
            u = u * 0.1;
            ++digits;
            wentDown = true;
        }
        if (t >= 10 * u) {
            u = u * 10;
            wentUp = true;
        }
    }
    const double unit = u;
    const double oldMax = ymax;

    if (wentDown || !wentUp) {
        // (iv) ranges below 10: round the minimum down to a multiple of the step
        std::string text = SixDecimals(ymin);
        const std::size_t point = text.find('.');
        if (point != std::string::npos) {
            const std::size_t keep = point + 1 + std::size_t(digits + 1 > 0 ? digits + 1 : 0);
            if (keep < text.size())
                text.resize(keep);
        }
        const double cut = DecimalToDouble(text);
        const bool towardZero = std::fabs(cut) < std::fabs(ymin);
        ymin = cut;
        // The minor step comes out as one unit of k in both forms, so k steps down by one.
        double k, w;
        if (upperThird) {
            k = IntegerPart(ymin / unit);
            w = std::trunc(step / unit);
        } else {
            k = IntegerPart(ymin * 10 / unit);
            w = IntegerPart(step * 10 / unit);
        }
        if (towardZero)
            k -= 1;
        if (!(w >= 1))
            w = 1;
        k = DownToMultiple(k, w);
        if (upperThird) {
            ymin = k * unit;
            step = w * unit;
        } else {
            ymin = k * unit * 0.1;
            step = w * unit * 0.1;
        }
    } else {
        // (v) ranges of 10 and more: whole numbers, the minimum never above the smallest value
        double k = IntegerPart(ymin);
        if (ymin < 0 && k > ymin)
            k -= 1;
        double w = std::trunc(step);
        if (!(w >= 1))
            w = 1;
        ymin = DownToMultiple(k, w);
        step = w;
    }

    if (degenerate) {
        ymax = ymin + 1.0;
    } else {
        // The step is at least a fiftieth of the range and the minimum lies within a step or two below
        // the smallest value, so this takes at most about fifty additions.
        ymax = ymin;
        while (ymax < oldMax)
            ymax += step;
    }
    axis.m_dMin = ymin;
    axis.m_dMax = ymax;
    axis.m_dStep = step;
}

void AutoScaleX(unsigned steps, CAxisSettings& axis) {
    axis.m_dMin = 1.0;
    axis.m_dStep = 1.0;
    axis.m_dMax = double(steps);
}

CFontDesc PlotFont(int height) {
    CFontDesc font;
    font.m_strFace = "Times New Roman";
    font.m_nHeight = height;
    font.m_nWeight = 400;
    font.m_bItalic = false;
    font.m_nQuality = 2;          // proof
    font.m_nPitchAndFamily = 0x12; // variable pitch, roman family
    font.m_nCharSet = 0;
    return font;
}

int ToPixel(double value) {
    if (!(value > double(std::numeric_limits<int>::min())))
        return value != value ? 0 : std::numeric_limits<int>::min();
    if (!(value < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

int CPlotLayout::XPixel(double x) const {
    const double xmin = m_Axes.m_X.m_dMin;
    const double xmax = m_Axes.m_X.m_dMax;
    const double fraction = xmax == xmin ? 0.0 : (x - xmin) / (xmax - xmin);
    return ToPixel(m_Rect.left + 0.05 * Width() + m_Rooms.m_nLeft + m_Axes.m_dYLabelWidth +
                   std::fabs(fraction * PlotWidth()));
}

double DecadeScale(double value) {
    if (!(value > 0))
        return std::numeric_limits<double>::quiet_NaN();
    const double exponent = std::log10(value);
    const double decade = std::round(exponent);
    return std::fabs(exponent - decade) < 1e-6 ? decade : exponent;
}

double CPlotLayout::ScaledY(double y) const {
    return m_Axes.m_Y.m_bLog ? DecadeScale(y) : y;
}

int CPlotLayout::YPixelScaled(double s) const {
    const double ymin = ScaledYMin();
    const double ymax = ScaledYMax();
    if (!std::isfinite(s) || !std::isfinite(ymin) || !std::isfinite(ymax))
        return ToPixel(PlotBottom());
    const double fraction = ymax == ymin ? 0.0 : (s - ymin) / (ymax - ymin);
    return ToPixel(0.05 * Bottom() + std::fabs((1 - fraction) * (0.85 * Bottom() - m_Rooms.m_nBottom)));
}

int CPlotLayout::XAxisLevel() const {
    if (!m_Axes.m_Y.m_bLog && m_Axes.m_Y.m_dMin < 0 && 0 <= m_Axes.m_Y.m_dMax)
        return YPixel(0.0);
    return ToPixel(PlotBottom());
}

int LabelFontHeight(const CAxisSettings& axis) {
    if (axis.m_bAutoFont)
        return 15;
    return axis.m_nFontSize > 0 ? axis.m_nFontSize : 16;
}

CTitleRooms TitleRooms(const CAxes& axes, const std::string& xTitle) {
    CTitleRooms rooms;
    if (!axes.m_Y.m_strTitle.empty())
        rooms.m_nLeft = LabelFontHeight(axes.m_Y) + 4;
    if (!xTitle.empty())
        rooms.m_nBottom = LabelFontHeight(axes.m_X) + 4;
    return rooms;
}

std::string Elided(const std::string& text, std::size_t chars) {
    if (text.size() <= chars)
        return text;
    if (chars <= 3)
        return text.substr(0, chars);
    return text.substr(0, chars - 3) + "...";
}

void AutoScaleLogY(const float* values, std::size_t count, CAxisSettings& axis) {
    double lo = 0.0, hi = 0.0;
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = values[i];
        if (!(v > 0) || !std::isfinite(v))
            continue;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    int first = 0, last = 1;
    if (any) {
        first = int(std::floor(DecadeScale(lo)));
        last = std::max(first + 1, int(std::ceil(DecadeScale(hi))));
    }
    axis.m_dMin = std::pow(10.0, first);
    axis.m_dMax = std::pow(10.0, last);
    axis.m_dStep = 10.0;
}

std::string DecadeText(int exponent) {
    if (exponent >= -6 && exponent <= 6)
        return TrimNumber(std::pow(10.0, exponent));
    return "1e" + std::to_string(exponent);
}

std::vector<double> AxisMarks(double min, double max, double step, double pixelsPerStep,
                              const std::function<int(double)>& pixel, const std::function<int(double)>& room) {
    std::vector<double> marks;
    int lastPixel = 0;
    int lastRoom = 0;
    auto keep = [&](double v) {
        marks.push_back(v);
        lastPixel = pixel(v);
        lastRoom = std::max(1, room(v));
    };
    auto clear = [&](double v) { return std::abs(double(pixel(v)) - lastPixel) >= lastRoom; };
    if (pixelsPerStep >= 1) {
        ForEachAxisValue(min, max, step, [&](double v) {
            if (marks.empty() || clear(v))
                keep(v);
        });
        return marks;
    }
    if (!(min <= max))
        return marks;
    keep(min);
    const double retry = std::ceil(1 / pixelsPerStep); // steps to the next pixel
    double i = 0;
    for (;;) {
        double j = i + std::max(1.0, std::floor(lastRoom / pixelsPerStep));
        double v = min + j * step;
        while (v <= max && v > marks.back() && !clear(v)) {
            j += retry;
            v = min + j * step;
        }
        if (!(v <= max && v > marks.back()))
            return marks;
        keep(v);
        i = j;
    }
}

double PixelsPerStep(const CAxisSettings& axis, double length) {
    return length * (0.5 * axis.m_dStep) / (0.5 * axis.m_dMax - 0.5 * axis.m_dMin);
}
