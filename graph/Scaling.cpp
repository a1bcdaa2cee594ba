#include "Scaling.h"

#include <cmath>
#include <limits>

#include "NumberText.h"

namespace {

// "%lf" of a value, with a point whatever the locale.
std::string SixDecimals(double value) {
    return FixedText(value, 6);
}

// The integer part as the scaling reads it: the "%lf" text up to its point, so that a value a hair
// below an integer counts as that integer.
long long IntegerPart(double value) {
    std::string text = SixDecimals(value);
    const std::size_t point = text.find('.');
    if (point != std::string::npos)
        text.resize(point);
    return std::strtoll(text.c_str(), nullptr, 10);
}

long long Truncated(double value) {
    if (!(value > double(std::numeric_limits<long long>::min())))
        return value != value ? 0 : std::numeric_limits<long long>::min();
    if (!(value < double(std::numeric_limits<long long>::max())))
        return std::numeric_limits<long long>::max();
    return static_cast<long long>(value);
}

// The first multiple of `w` at or below `k`, stepping down by `m` (m is 1 in practice).
long long DownToMultiple(long long k, long long w, long long m) {
    if (w <= 0)
        w = 1;
    if (m <= 0)
        m = 1;
    while (k % w != 0)
        k -= m;
    return k;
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

    // (ii) a range too small to divide gets a height of 1 above its minimum
    double t = ymax - ymin;
    bool degenerate = false;
    if (t < 1e-6) {
        ymax = ymin + 1.0;
        t = 1.0;
        degenerate = true;
    }

    // (iii) the decade of the range and the step within it
    double step = 0.0;
    double minor = 0.0;
    double u = 1.0;
    int digits = 0;
    bool wentDown = false;
    bool wentUp = false;
    bool upperThird = false;
    while (step == 0.0) {
        if (u <= t && t < 2 * u) {
            step = 0.2 * u;
            minor = 0.1 * u;
        }
        if (2 * u <= t && t < 5 * u) {
            step = 0.5 * u;
            minor = 0.1 * u;
        }
        if (5 * u <= t && t < 10 * u) {
            step = u;
            minor = u;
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
        long long k, w, m;
        if (upperThird) {
            k = IntegerPart(ymin / unit);
            w = Truncated(step / unit);
            m = Truncated(minor / unit);
        } else {
            k = IntegerPart(ymin * 10 / unit);
            w = IntegerPart(step * 10 / unit);
            m = IntegerPart(minor * 10 / unit);
        }
        if (towardZero)
            --k;
        k = DownToMultiple(k, w, m);
        if (w <= 0)
            w = 1;
        if (upperThird) {
            ymin = double(k) * unit;
            step = double(w) * unit;
        } else {
            ymin = double(k) * unit * 0.1;
            step = double(w) * unit * 0.1;
        }
    } else {
        // (v) ranges of 10 and more: whole numbers, the minimum never above the smallest value
        long long k = IntegerPart(ymin);
        if (ymin < 0 && double(k) > ymin)
            --k;
        long long w = Truncated(step);
        if (w <= 0)
            w = 1;
        k = DownToMultiple(k, w, 1);
        ymin = double(k);
        step = double(w);
    }

    if (degenerate) {
        ymax = ymin + 1.0;
    } else {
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
    return ToPixel(m_Rect.left + 0.05 * Width() + m_Axes.m_dYLabelWidth + std::fabs(fraction * PlotWidth()));
}

int CPlotLayout::YPixel(double y) const {
    const double ymin = m_Axes.m_Y.m_dMin;
    const double ymax = m_Axes.m_Y.m_dMax;
    const double fraction = ymax == ymin ? 0.0 : (y - ymin) / (ymax - ymin);
    return ToPixel(0.05 * Bottom() + std::fabs((1 - fraction) * (0.85 * Bottom())));
}

int CPlotLayout::XAxisLevel() const {
    if (m_Axes.m_Y.m_dMin < 0 && 0 <= m_Axes.m_Y.m_dMax)
        return YPixel(0.0);
    return ToPixel(PlotBottom());
}
