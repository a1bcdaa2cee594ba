#include "PlotFixture.h"
#include "Scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

    const float none[] = {std::nanf(""), inf};
    AutoScaleY(none, std::size(none), axis);
    EXPECT_TRUE(std::isfinite(axis.m_dMin) && std::isfinite(axis.m_dMax) && axis.m_dStep > 0);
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
    EXPECT_EQ(layout.YPixel(0.12f), 393);
    EXPECT_EQ(layout.XAxisLevel(), 450);
    t.m_Y.m_dMin = -2;
    t.m_Y.m_dMax = 3;
    EXPECT_EQ(layout.XAxisLevel(), 25 + 3 * 85);
    // An empty range maps onto its minimum rather than dividing by zero.
    t.m_X.m_dMax = 1;
    EXPECT_EQ(layout.XPixel(1), 150);
}
