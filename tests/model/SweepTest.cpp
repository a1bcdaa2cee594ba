/*
 * Runs CProject::RunSweep on a two-state chain small enough to check by hand, where p0 = mu / (la
 * + mu) and p1 = la / (la + mu). TwoStateProject ties the rates to la and mu and sets their sweep
 * settings; each test then changes a setting, a formula or the control before running. The results
 * table has a column per step, with the state probabilities in the first rows and the
 * characteristics below them. Whether a sweep completes, fails, throws or is cancelled, the tests
 * expect la back at its own value afterwards.
 */
#include "Project.h"
#include "TwoStateChain.h"

#include <gtest/gtest.h>

namespace {

// N = 2, la tied to (0, 1), mu tied to (1, 0); la sweeps from 1 by 1, mu stays 2.
void TwoStateProject(CProject& project, std::uint16_t steps) {
    BuildTwoStateChain(project, 1.5f, 2.0f);
    // Each setting holds the value to put back, the start and the increment, so step s uses start
    // + s * increment. For la the value put back, 1.5, differs from the start, 1, so a missed
    // restore shows up.
    project.m_pVarSettings = std::vector<CVarSetting>{{1.5f, 1.0f, 1.0f}, {2.0f, 2.0f, 0.0f}};
    project.m_nSteps = steps;
}

} // namespace

TEST(Sweep, TwoStateTableAndRestore) {
    CProject project;
    TwoStateProject(project, 3);
    const CVarResults* table = project.RunSweep();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_nRows, 2);
    ASSERT_EQ(table->m_nSteps, 3);
    // With mu = 2 and la = 1, 2, 3 the denominators la + mu are 3, 4, 5.
    const float p0[] = {2.0f / 3, 2.0f / 4, 2.0f / 5};
    const float p1[] = {1.0f / 3, 2.0f / 4, 3.0f / 5};
    for (int s = 0; s < 3; ++s) {
        EXPECT_NEAR(table->At(0, s), p0[s], 1e-6);
        EXPECT_NEAR(table->At(1, s), p1[s], 1e-6);
    }
    CModel& model = project.GetModel();
    EXPECT_EQ(model.GetElement(0)->GetValue(), 1.5f);
    EXPECT_EQ(model.GetElement(1)->GetValue(), 2.0f);
    // The probabilities belong to the restored la = 1.5, giving 2 / 3.5, and not to the last step,
    // which gave 2 / 5.
    EXPECT_NEAR(model.GetProbabilities()[0], 2.0 / 3.5, 1e-6);
    EXPECT_FALSE(project.m_bVarDone);
}

TEST(Sweep, CharacteristicRowsOnlyWhenComputed) {
    CProject project;
    TwoStateProject(project, 2);
    project.SetCharCount(2);
    project.GetCharacteristic(0)->SetStoredName("A");
    project.GetCharacteristic(0)->SetFormula("la*2");
    project.GetCharacteristic(1)->SetFormula("A+p0");
    project.GetCharacteristic(0)->SetValue(42.0f);
    ASSERT_NE(project.RunSweep(), nullptr);
    EXPECT_EQ(project.m_pVarResults->m_nRows, 2);

    project.m_bCharsComputed = true;
    const CVarResults* table = project.RunSweep();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->m_nRows, 4);
    EXPECT_EQ(table->At(2, 0), 2.0f);
    EXPECT_EQ(table->At(2, 1), 4.0f);
    // B reads the A of the same step, 4, and not the 42 stored before the sweep.
    EXPECT_EQ(table->At(3, 1), 4.0f + table->At(0, 1));
    // The characteristics are back at their values from before the sweep.
    EXPECT_EQ(project.GetCharacteristic(0)->GetValue(), 42.0f);
}

TEST(Sweep, RefusedNegativeKeepsThePreviousStep) {
    CProject project;
    TwoStateProject(project, 5);
    (*project.m_pVarSettings)[0] = {1.5f, 1.0f, -0.4f};
    project.SetCharCount(1);
    project.GetCharacteristic(0)->SetFormula("la");
    project.m_bCharsComputed = true;
    const CVarResults* table = project.RunSweep();
    ASSERT_NE(table, nullptr);
    // la runs 1, 0.6, 0.2 and would then be -0.2, which is refused. The sum is formed in double
    // and narrowed once because the comparisons below are exact.
    const float step2 = static_cast<float>(2.0 * static_cast<double>(-0.4f) + 1.0);
    EXPECT_EQ(table->At(2, 2), step2);
    EXPECT_EQ(table->At(2, 3), step2);
    EXPECT_EQ(table->At(2, 4), step2);
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.5f);
}

TEST(Sweep, FailingSolveKeepsEarlierStepsAndRestores) {
    CProject project;
    TwoStateProject(project, 4);
    (*project.m_pVarSettings)[0] = {1.5f, 2.0f, -1.0f}; // la reaches 0 at step 2
    // The null return reports the failure, while the table stays in the project with the columns
    // finished before it.
    EXPECT_EQ(project.RunSweep(), nullptr);
    ASSERT_NE(project.m_pVarResults, nullptr);
    EXPECT_NEAR(project.m_pVarResults->At(0, 0), 0.5, 1e-6);
    EXPECT_NEAR(project.m_pVarResults->At(0, 1), 2.0 / 3, 1e-6);
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.5f);
}

TEST(Sweep, ArithmeticFailureLeavesAfterTheRestore) {
    CProject project;
    TwoStateProject(project, 3);
    (*project.m_pVarSettings)[0] = {1.5f, 1.0f, 1.0f};
    project.SetCharCount(1);
    project.GetCharacteristic(0)->SetFormula("1/(p0-0.5)"); // p0 = 0.5 at step 1
    project.m_bCharsComputed = true;
    try {
        project.RunSweep();
        FAIL() << "no exception";
    } catch (const CEvalError& e) {
        EXPECT_EQ(e.m_nCode, EVAL_DIVISION_BY_ZERO);
    }
    // These checks run after the catch, so they show the restore and the closing solve happened
    // before the exception left RunSweep.
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.5f);
    EXPECT_NEAR(project.GetModel().GetProbabilities()[0], 2.0 / 3.5, 1e-6);
}

TEST(Sweep, NoSettingsAndSingleStep) {
    CProject project;
    TwoStateProject(project, 1);
    project.m_pVarSettings.reset();
    EXPECT_EQ(project.RunSweep(), nullptr);
    TwoStateProject(project, 1);
    const CVarResults* table = project.RunSweep();
    ASSERT_NE(table, nullptr);
    // A single step uses the start value la = 1, hence 2 / 3; the element's own 1.5 would give 2 /
    // 3.5.
    EXPECT_NEAR(table->At(0, 0), 2.0 / 3, 1e-6);
}

TEST(Sweep, CancelStopsBeforeTheNextStepAndRestores) {
    CProject project;
    TwoStateProject(project, 50);
    std::atomic<bool> cancel{false};
    unsigned seen = 0;
    CSweepControl control;
    control.m_pCancel = &cancel;
    control.m_OnProgress = [&](unsigned done, unsigned total) {
        seen = done;
        EXPECT_EQ(total, 50u);
        if (done == 3)
            cancel = true;
    };
    EXPECT_EQ(project.RunSweep(&control), nullptr);
    // A fourth finished step would have raised this count to 4.
    EXPECT_EQ(seen, 3u);
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.5f);
}
