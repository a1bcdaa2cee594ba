/*
 * Checks the automatic Y scaling, the short number texts and the mapping of values to pixels.
 * SteppedRange works a range out by slow unit-by-unit loops, and the random test holds AutoScaleY
 * to it by exact equality, skipping a case when the loops would run too long. Fixed tables cover
 * chosen spans and magnitudes up to the float limit, which such loops cannot reach. The layout
 * test does no scaling: it sets the axes by hand and reads back pixels.
 */
#include "PlotFixture.h"
#include "Scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>

#include "NumberText.h"

namespace {

// The automatic Y range exactly as its steps are written: one unit at a time, in 64-bit integers.
// Serves as the oracle where its loops are short; gives up (none) when a loop would run more than
// `budget` passes.
struct CRange {
    double min, max, step;
};
std::optional<CRange> SteppedRange(double ymin, double ymax, long long budget = 20000) {
    // Rounds to six decimals before dropping the fraction, so a quotient such as 2.9999999997,
    // left by repeated multiplication of u by 0.1, counts as 3 where a plain cast would give 2.
    auto integerPart = [](double v) {
        std::string text = FixedText(v, 6);
        text.resize(text.find('.'));
        return std::strtoll(text.c_str(), nullptr, 10);
    };
    double t = ymax - ymin;
    bool degenerate = false;
    if (t < 1e-6) {
        ymax = ymin + 1.0;
        // Set outright, not as ymax - ymin: adding 1 to a very large minimum can be lost to
        // rounding, and with a span of 0 the search for u below would not end.
        t = 1.0;
        degenerate = true;
    }
    double step = 0, minor = 0, u = 1;
    int d = 0;
    bool down = false, up = false, third = false;
    // Moves u by tens until u <= t < 10u, then takes the step from the leading digit: 1 gives
    // 0.2u, 2 to 4 give 0.5u, 5 to 9 give u. A span of 0.75 brings u to 0.1 and the step to 0.1; a
    // span of 44.3 brings u to 10 and the step to 5.
    while (step == 0.0) {
        if (u <= t && t < 2 * u)
            step = 0.2 * u, minor = 0.1 * u;
        if (2 * u <= t && t < 5 * u)
            step = 0.5 * u, minor = 0.1 * u;
        // The smallest unit here is u, not 0.1u, so the minimum keeps one decimal fewer and the
        // integers below count in u instead of tenths of u.
        if (5 * u <= t && t < 10 * u)
            step = u, minor = u, --d, third = true;
        if (t < u)
            u *= 0.1, ++d, down = true;
        if (t >= 10 * u)
            u *= 10, up = true;
    }
    const double oldMax = ymax;
    long long k, w, m;
    // Spans below 10 have their minimum cut as text: for 0.12 with a span of 0.75, d is 0, one
    // decimal stays and "0.120000" becomes "0.1".
    if (down || !up) {
        std::string text = FixedText(ymin, 6);
        const std::size_t keep = text.find('.') + 1 + std::size_t(d + 1 > 0 ? d + 1 : 0);
        if (keep < text.size())
            text.resize(keep);
        const double cut = DecimalToDouble(text);
        const bool towardZero = std::fabs(cut) < std::fabs(ymin);
        ymin = cut;
        if (third) {
            k = integerPart(ymin / u), w = (long long)(step / u), m = (long long)(minor / u);
        } else {
            k = integerPart(ymin * 10 / u), w = integerPart(step * 10 / u), m = integerPart(minor * 10 / u);
        }
        // When the cut dropped something, one unit comes off for either sign. A negative minimum
        // would otherwise end above the data; a positive one moves down further than it must, 3.25
        // to 3 and then to 2.
        if (towardZero)
            --k;
    } else {
        k = integerPart(ymin);
        // Turns the cut into a floor: -15.5 gives -15, then -16, and the walk below ends at -20
        // for a step of 5.
        if (ymin < 0 && double(k) > ymin)
            --k;
        w = (long long)step;
        m = 1;
    }
    // The remainder has the sign of k, so walking down stops at the multiple below on both sides
    // of zero: with w = 5, 3 goes to 0 and -12 goes to -15.
    for (long long passes = 0; k % w != 0; ++passes) {
        if (passes > budget)
            return std::nullopt;
        k -= m;
    }
    if (down || !up) {
        ymin = third ? double(k) * u : double(k) * u * 0.1;
        step = third ? double(w) * u : double(w) * u * 0.1;
    } else {
        ymin = double(k);
        step = double(w);
    }
    if (degenerate) {
        ymax = ymin + 1.0;
    } else {
        // The rounding gathered by repeated addition is part of the expected maximum, so ymin plus
        // a multiple of step is no substitute. The budget also ends the loop when step is too
        // small to change ymax.
        for (ymax = ymin; ymax < oldMax; ymax += step)
            if (--budget < 0)
                return std::nullopt;
    }
    return CRange{ymin, ymax, step};
}

CAxisSettings Scaled(std::vector<float> values) {
    CAxisSettings axis = CAxisSettings::DefaultY();
    AutoScaleY(values.data(), values.size(), axis);
    return axis;
}

} // namespace

// Differences past the sixth decimal vanish, as for 1.0000004 and 2.5e-7, while the zeros of 10
// and 100 stay because they stand before the decimal point.
TEST(TrimNumber, Texts) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{-5, "-5"}, {0.25, "0.25"}, {10, "10"}, {0, "0"}, {100, "100"}, {0.1 * 3, "0.3"},
                 {1.0000004, "1"}, {-0.0625, "-0.0625"}, {2.5e-7, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(TrimNumber(c.value), c.text) << c.value;
}

TEST(AutoScaleY, RangesAndSteps) {
    const struct {
        std::vector<float> values;
        double min, max, step;
    } cases[] = {
        {{0.12f, 0.87f}, 0, 0.9, 0.1},
        {{3.2f, 47.5f}, 0, 50, 5},
        {{-12.5f, 30}, -15, 30, 5},
        {{-15.5f, 30}, -20, 30, 5},
        {{0.5f, 0.5f, 0.5f}, 0.4, 1.4, 0.2},  // equal values
        {{1, 2.5f}, 1, 2.6, 0.2},             // [1, 2): 0.2
        {{1, 4}, 1, 4, 0.5},                  // [2, 5): 0.5
        {{3.25f, 10}, 2, 10, 1},              // [5, 10): 1
        {{0, 15}, 0, 16, 2},                  // [10, 20): 2
        {{0, 70}, 0, 70, 10},                 // [50, 100): 10
        {{-0.12f, 0.28f}, -0.15, 0.3, 0.05},
        {{0.01f, 0.013f}, 0.01, 0.0135, 0.0005},
    };
    for (const auto& c : cases) {
        CAxisSettings axis = CAxisSettings::DefaultY();
        AutoScaleY(c.values.data(), c.values.size(), axis);
        EXPECT_NEAR(axis.m_dMin, c.min, 1e-9) << c.values.front() << ".." << c.values.back();
        EXPECT_NEAR(axis.m_dMax, c.max, 1e-9) << c.values.front() << ".." << c.values.back();
        EXPECT_NEAR(axis.m_dStep, c.step, 1e-12) << c.values.front() << ".." << c.values.back();
    }
}

TEST(AutoScaleY, ValuesThatAreNotNumbersTakeNoPart) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {std::nanf(""), 0.12f, inf, 0.87f, -inf};
    CAxisSettings axis = CAxisSettings::DefaultY();
    AutoScaleY(values, std::size(values), axis);
    EXPECT_NEAR(axis.m_dMin, 0.0, 1e-12);
    EXPECT_NEAR(axis.m_dMax, 0.9, 1e-12);

    // With no finite value at all the exact range is left open; the axis must only remain
    // drawable.
    const float none[] = {std::nanf(""), inf};
    AutoScaleY(none, std::size(none), axis);
    EXPECT_TRUE(std::isfinite(axis.m_dMin) && std::isfinite(axis.m_dMax) && axis.m_dStep > 0);
}

// Ranges of every decade from 1e-6 to 1e14 (the wide ones with a minimum near zero, where the
// stepping is short), placed from far below zero to far above it: the one-step scaling gives the
// stepped one bit for bit.
TEST(AutoScaleY, SameAsTheSteppedRangeBitForBit) {
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0;
    for (int i = 0; i < 40000; ++i) {
        // Wide ranges keep their minimum within 5000 of zero. A negative one can still exceed the
        // budget: from -100 to a multiple of 50000 takes 49900 passes, so that case is skipped.
        const bool wide = i % 2 == 1;
        const double size = std::pow(10.0, wide ? 4.5 + 9.5 * unit(random) : -6.5 + 11 * unit(random));
        const double offset = wide ? (unit(random) - 0.5) * 10000
                                   : (unit(random) - 0.5) * std::pow(10.0, 4 * unit(random)) * size;
        float a = float(offset), b = float(offset + size * unit(random));
        if (i % 7 == 0)
            b = a; // equal values; beyond 2^53 a height of 1 is lost, which the scaling widens
        if (a == b && std::fabs(a) >= 9007199254740992.0)
            continue;
        const auto expected = SteppedRange(std::min(a, b), std::max(a, b));
        if (!expected)
            continue;
        ++compared;
        const CAxisSettings axis = Scaled({a, b});
        // Exact comparison on purpose: a tolerance would hide a changed order of multiplications
        // or additions.
        ASSERT_EQ(axis.m_dMin, expected->min) << a << " " << b;
        ASSERT_EQ(axis.m_dMax, expected->max) << a << " " << b;
        ASSERT_EQ(axis.m_dStep, expected->step) << a << " " << b;
    }
    // Guards against a test that passes because the oracle gave up on too many cases.
    EXPECT_GT(compared, 30000);
}

// Large values: the range encloses every value with a step of its own decade, whatever the magnitude.
TEST(AutoScaleY, LargeValuesGetTheirOwnDecade) {
    const float big = std::numeric_limits<float>::max();
    const struct {
        std::vector<float> values;
        double min, max, step;
    } cases[] = {
        {{9e9f, 1e11f, 3e11f}, 0, 3e11, 5e10},
        {{1e11f, 1e11f}, 99999997952.0, 99999997952.0 + 1, 0.2},
        {{-3e20f, 1e20f}, -3.5e20, 1.5e20, 5e19},
        {{-big, big}, -4e38, 4e38, 1e38},
        {{big, big}, 3.4028e38, 3.40283e38, 5e31},
        {{-big, -big}, -3.40283e38, -3.4028e38, 5e31},
    };
    for (const auto& c : cases) {
        const CAxisSettings axis = Scaled(c.values);
        const double lo = *std::min_element(c.values.begin(), c.values.end());
        const double hi = *std::max_element(c.values.begin(), c.values.end());
        EXPECT_LE(axis.m_dMin, lo) << lo;
        EXPECT_GE(axis.m_dMax, hi) << hi;
        // The tolerance grows with the value, and 1e-9 serves the limits that are 0. For 1e11 it
        // is about 1e6, far more than the height of 1, so there the enclosure checks and the limit
        // of 60 steps do the real work.
        EXPECT_NEAR(axis.m_dMin, c.min, std::fabs(c.min) * 1e-5 + 1e-9) << lo;
        EXPECT_NEAR(axis.m_dMax, c.max, std::fabs(c.max) * 1e-5 + 1e-9) << hi;
        EXPECT_NEAR(axis.m_dStep, c.step, c.step * 1e-6) << lo;
        EXPECT_LE((axis.m_dMax - axis.m_dMin) / axis.m_dStep, 60) << lo;
    }
}

TEST(PlotLayout, MappingTruncatesAtTheEnd) {
    CTestAxes t;
    t.m_Y = {true, 0, 0.9, 0.1, false, true, 0};
    t.m_X = {true, 1, 5, 1, false, true, 0};
    t.m_dLabelWidth = 20;
    const CPlotLayout layout({100, 0, 700, 500}, t.Axes());
    EXPECT_EQ(layout.XPixel(1), 150);
    EXPECT_EQ(layout.XPixel(5), 550);
    EXPECT_EQ(layout.XPixel(1.3333333), 183); // 33.33 pixels right of the axis
    EXPECT_EQ(layout.YPixel(0), 450);
    EXPECT_EQ(layout.YPixel(0.9), 25);
    // 0.12 lies 56.67 pixels above 450, at 393.33. Truncating the distance first would give 394,
    // so only the final coordinate may be cut.
    EXPECT_EQ(layout.YPixel(0.12f), 393);
    EXPECT_EQ(layout.XAxisLevel(), 450);
    // The layout already exists, so the new limits count only if it reads the axes live. Five
    // units over 425 pixels make 85 each, and the axis moves to the zero level, 3 units below the
    // top.
    t.m_Y.m_dMin = -2;
    t.m_Y.m_dMax = 3;
    EXPECT_EQ(layout.XAxisLevel(), 25 + 3 * 85);
    // An empty range maps onto its minimum rather than dividing by zero.
    t.m_X.m_dMax = 1;
    EXPECT_EQ(layout.XPixel(1), 150);
}
