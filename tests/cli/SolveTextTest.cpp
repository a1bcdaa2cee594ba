/*
 * Checks how probabilities are printed, first through ProbabilityText alone and then through a
 * whole run, where the template command writes a queue file and solve prints its states.
 */
#include "CliLoad.h"
#include "CliTestUtil.h"

#include "ProjectFile.h"
#include "StorageTestUtil.h"
#include "Templates.h"

#include <gtest/gtest.h>

namespace {

TEST(SolveText, SmallProbabilitiesInExponentForm) {
    // The form changes between 1e-4 and 9e-5 in magnitude, and both zeros print without a sign.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0.500000"},      {1.0f, "1.000000"},      {1e-4f, "0.000100"},
        {9e-5f, "9.00000e-05"},  {9e-11f, "9.00000e-11"}, {1.23456789e-20f, "1.23457e-20"},
        {1e-45f, "1.40130e-45"}, // the smallest float
        {0.0f, "0.000000"},      {-0.0f, "0.000000"},     {-2e-7f, "-2.00000e-07"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ProbabilityText(value), text) << value;
}

// M/M/1/10 at load 0.1: the tail falls to 9e-11, which six decimals would show as zero.
TEST(SolveText, TheTailOfALightlyLoadedQueue) {
    CTempDir dir;
    const std::string file = (dir / "mm1_10.qvl").string();
    ASSERT_EQ(RunArgs({"template", "mm1k", "--K", "10", "--la", "0.1", "--mu", "1", "-o", file}).m_nStatus,
              kExitOk);
    const CResult r = RunArgs({"solve", file});
    ASSERT_EQ(r.m_nStatus, kExitOk);
    const std::vector<std::string> lines = Lines(r.m_Out);
    // One line for each state from 0 to 10. With pn close to 0.9 * 0.1^n, p3 is 0.0009 and p4 is
    // 9e-5, on either side of the change.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3], "p3 = 0.000900");
    EXPECT_EQ(lines[4], "p4 = 9.00000e-05");
    EXPECT_EQ(lines[10], "p10 = 9.00000e-11");
}

} // namespace
