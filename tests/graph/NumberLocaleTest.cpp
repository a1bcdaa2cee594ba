#include "Plot.h"
#include "PlotFixture.h"
#include "RecordingSurface.h"
#include "ScopedLocale.h"
#include "Scaling.h"

#include <gtest/gtest.h>

namespace {

// Everything a plot of the given rows records, with the axes as the program starts them.
std::vector<std::string> Plotted(const std::vector<std::vector<float>>& rows, bool manualY) {
    CProject project;
    SetTable(project, rows);
    for (unsigned state = 0; state < rows.size(); ++state)
        project.AddGraph(ProbabilityGraph(state));
    CTestAxes axes;
    if (manualY) {
        axes.m_Y.m_bManual = true;
        axes.m_Y.m_dMin = -0.25;
        axes.m_Y.m_dMax = 4;
        axes.m_Y.m_dStep = 0.25;
    }
    CRecordingSurface surface;
    DrawGraphs(project, surface, CRect{100, 0, 700, 500}, axes.Axes());
    return surface.m_Ops;
}

} // namespace

// A Russian desktop switches the C library to a decimal comma; the axis labels, their trimming and
// the automatic range must not notice.
TEST(NumberLocale, PlotsAreTheSameUnderARussianLocale) {
    const std::vector<std::vector<float>> rows = {{0.12f, 0.5f, 0.87f, 0.3f, 0.2f}, {3.5f, 0.25f, 1, 2, 4}};
    const auto automatic = Plotted(rows, false);
    const auto manual = Plotted(rows, true);
    const double values[] = {-5, 0.25, 0.1 * 3, 1.0000004, -0.0625, 4.0, 0.5};
    std::vector<std::string> trimmed;
    for (double v : values)
        trimmed.push_back(TrimNumber(v));

    CRussianNumericLocale russian;
    EXPECT_EQ(Plotted(rows, false), automatic);
    EXPECT_EQ(Plotted(rows, true), manual);
    for (std::size_t i = 0; i < std::size(values); ++i)
        EXPECT_EQ(TrimNumber(values[i]), trimmed[i]) << values[i];
    const float range[] = {-0.12f, 0.28f};
    CAxisSettings axis = CAxisSettings::DefaultY();
    AutoScaleY(range, 2, axis);
    EXPECT_NEAR(axis.m_dMin, -0.15, 1e-9);
    EXPECT_NEAR(axis.m_dMax, 0.3, 1e-9);
    EXPECT_NEAR(axis.m_dStep, 0.05, 1e-12);
}
