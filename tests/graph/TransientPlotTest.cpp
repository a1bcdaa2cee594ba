#include "RecordingSurface.h"
#include "TransientPlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

bool Has(const std::vector<std::string>& ops, const std::string& op) {
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

// Two curves over 21 time points, one with a stationary value: each curve is drawn in its colour with its
// legend entry, the stationary value as a dashed line of the same colour, and the X labels are times.
TEST(TransientPlot, CurvesLegendDashedLimitAndTimeLabels) {
    std::vector<double> times;
    for (int k = 0; k <= 20; ++k)
        times.push_back(0.5 * k);
    std::vector<transient::SPlotCurve> curves(2);
    curves[0].m_Look = transient::CurveLook(0, "p0");
    curves[1].m_Look = transient::CurveLook(1, "L");
    for (double t : times) {
        curves[0].m_Values.push_back(static_cast<float>(0.5 + 0.5 / (1 + t)));
        curves[1].m_Values.push_back(static_cast<float>(t / 10));
    }
    curves[0].m_bHasLimit = true;
    curves[0].m_fLimit = 0.5f;
    CRecordingSurface surface;
    CAxisSettings y = CAxisSettings::DefaultY(), x = CAxisSettings::DefaultX();
    double width = 0;
    transient::DrawTransientPlot(surface, {0, 0, 640, 480}, times, curves, {y, x, width});
    const std::vector<std::string> pens = surface.Only({"pen"});
    EXPECT_TRUE(Has(pens, "pen 0 1 " + std::to_string(g_Palette[0])));
    EXPECT_TRUE(Has(pens, "pen 0 1 " + std::to_string(g_Palette[1])));
    EXPECT_TRUE(Has(pens, "pen 1 1 " + std::to_string(g_Palette[0])));  // the dashed limit
    EXPECT_FALSE(Has(pens, "pen 1 1 " + std::to_string(g_Palette[1]))); // L has none
    const std::vector<std::string> texts = surface.Only({"text"});
    const auto drawn = [&](const std::string& label) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& op) {
            return op.size() > label.size() &&
                   op.compare(op.size() - label.size() - 1, std::string::npos, " " + label) == 0;
        });
    };
    EXPECT_TRUE(drawn("p0"));
    EXPECT_TRUE(drawn("L"));
    EXPECT_TRUE(drawn("t"));
    EXPECT_TRUE(drawn("10")); // the last time point's label
    EXPECT_TRUE(drawn("5"));
    // Nothing to draw without curves.
    CRecordingSurface empty;
    transient::DrawTransientPlot(empty, {0, 0, 640, 480}, times, {}, {y, x, width});
    EXPECT_TRUE(empty.m_Ops.empty());
}

} // namespace
