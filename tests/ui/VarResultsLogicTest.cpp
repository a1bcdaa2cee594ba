/*
 * Exercises the results window's logic against a small chain whose probabilities can be worked out
 * by hand. Build shapes the grid and writes the step headers, LabelRows names the rows and tells
 * whether there is anything to sweep, Run does the sweep on the project, and ShowOutcome writes
 * the values or reports the failure. They run in that order, and the local Open helper chains
 * them. Results and flags pass between the steps through the project, while Accept separately
 * marks the results as accepted.
 */
#include "results/VarResultsLogic.h"
#include "TwoStateChain.h"

#include "Project.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

namespace {

// N = 2, la tied to (0, 1) and mu to (1, 0); la sweeps from 1 by 1, mu stays 2, so p0 = 2 / (2 + la):
// 2/3, 1/2, 2/5, ... The elements' own values are 1.5 and 2, solved.
void TwoStateProject(CProject& project, std::uint16_t steps) {
    // The model's own value 1.5 differs from each value la takes in the usual sweep (1, 2, 3,
    // ...), so a test can tell whether the model got its own value back afterwards.
    BuildTwoStateChain(project, 1.5f, 2.0f);
    CModel& model = project.GetModel();
    // ASSERT_EQ needs a function returning void and on failure leaves only this helper, so the
    // calling test goes on with the settings not yet filled in.
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    project.m_pVarSettings = std::vector<CVarSetting>{{1.5f, 1.0f, 1.0f}, {2.0f, 2.0f, 0.0f}};
    project.m_nSteps = steps;
    project.m_bVarEntered = true;
}

// Stores names and formulas and raises the computed flag without calculating anything. The flag is
// what makes the grid reserve rows for the characteristics.
void WithCharacteristics(CProject& project, std::vector<std::pair<const char*, const char*>> chars) {
    project.SetCharCount(static_cast<std::uint16_t>(chars.size()));
    for (std::size_t q = 0; q < chars.size(); ++q) {
        project.GetCharacteristic(static_cast<unsigned>(q))->SetStoredName(chars[q].first);
        project.GetCharacteristic(static_cast<unsigned>(q))->SetFormula(chars[q].second);
    }
    project.m_bCharsComputed = true;
}

// The whole creation of the window, as it runs without a separate sweep thread.
void Open(CVarResultsLogic& logic, CMemoryCellTable& grid, CProject& project) {
    logic.Build(grid, project);
    // LabelRows returns false when the project has no settings, and then neither the sweep nor the
    // display runs. Run finishes before ShowOutcome starts, because its result is an argument.
    if (logic.LabelRows(grid, project))
        logic.ShowOutcome(grid, project, CVarResultsLogic::Run(project));
}

// Skips the header row and the label column. A grid without value cells also counts as empty, so
// callers check the labels or the shape separately.
bool ValueCellsEmpty(const CMemoryCellTable& grid) {
    for (int r = 1; r < grid.GetGridRowCount(); ++r)
        for (int c = 1; c < grid.GetGridColumnCount(); ++c)
            if (!grid.GetCellText(r, c).empty())
                return false;
    return true;
}

} // namespace

TEST(VarResultsLogic, GridShapeFollowsStatesCharacteristicsAndSteps) {
    CProject project;
    TwoStateProject(project, 5);
    // Three states make the state rows differ in number from the two characteristics. Only the
    // shape and labels are tested, so the changed model is not solved.
    project.GetModel().SetSize(3);
    WithCharacteristics(project, {{"A", "1"}, {"B", "2"}});
    CVarResultsLogic logic;
    CMemoryCellTable grid;
    logic.Build(grid, project);
    ASSERT_TRUE(logic.LabelRows(grid, project));
    EXPECT_EQ(grid.GetHeaderRowCount(), 1);
    // One header, three states and two characteristics give 6 rows; the label column and five
    // steps give 6 columns.
    ASSERT_EQ(grid.GetGridRowCount(), 6);
    ASSERT_EQ(grid.GetGridColumnCount(), 6);
    EXPECT_EQ(grid.GetCellText(0, 0), std::string(CP("Элемент")));
    EXPECT_EQ(grid.GetCellText(0, 1), std::string(CP("Шаг1")));
    EXPECT_EQ(grid.GetCellText(0, 5), std::string(CP("Шаг5")));
    const char* labels[] = {"p0", "p1", "p2", "A", "B"};
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(grid.GetCellText(r, 0), labels[r - 1]);
    // Height is 23 for each grid row plus one more, with both arguments added: 6 rows give 23 * 7
    // + 56.
    EXPECT_EQ(logic.WindowHeight(30, 26), 23 * 7 + 56);

    // Characteristics that were not computed have no rows.
    project.m_bCharsComputed = false;
    // A new logic object and grid are built, so the shape follows the flag as it stands now. The
    // characteristics are still stored in the project, yet only the header and three states
    // remain.
    CVarResultsLogic plain;
    CMemoryCellTable plainGrid;
    plain.Build(plainGrid, project);
    EXPECT_EQ(plainGrid.GetGridRowCount(), 4);
    EXPECT_EQ(plain.WindowHeight(30, 26), 23 * 5 + 56);
}

TEST(VarResultsLogic, WindowHeightStopsGrowingAtTenRows) {
    CProject project;
    // Fourteen states and the header exceed the limit of ten. The grid keeps all 15 rows; only the
    // height is capped, at 23 * (10 + 1) + 56.
    project.GetModel().SetSize(14); // R + 1 = 15
    CVarResultsLogic logic;
    CMemoryCellTable grid;
    logic.Build(grid, project);
    EXPECT_EQ(grid.GetGridRowCount(), 15);
    EXPECT_EQ(logic.WindowHeight(30, 26), 23 * 11 + 56);
}

TEST(VarResultsLogic, ASuccessfulSweepFillsEveryValueCell) {
    CProject project;
    TwoStateProject(project, 3);
    WithCharacteristics(project, {{"Half", "0.125"}, {"Two", "2"}});
    project.m_bVarCharsFailed = true; // cleared by the new sweep
    CVarResultsLogic logic;
    CMemoryCellTable grid;
    CRecordingSink sink;
    Open(logic, grid, project);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_FALSE(project.m_bVarCharsFailed);
    // la takes 1, 2 and 3, so p0 = 2 / (2 + la) gives 2/3, 1/2 and 2/5, and p1 is the rest up to
    // 1. The constant formulas must repeat in each step column. The name "Half" is only a label;
    // its formula is 0.125.
    const std::vector<std::vector<std::string>> expected = {
        {"p0", "0.6667", "0.5000", "0.4000"},
        {"p1", "0.3333", "0.5000", "0.6000"},
        {"Half", "0.1250", "0.1250", "0.1250"},
        {"Two", "2.0000", "2.0000", "2.0000"},
    };
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c <= 3; ++c)
            EXPECT_EQ(grid.GetCellText(r, c), expected[r - 1][c]) << r << ',' << c;
    // The sweep used 1, 2 and 3 for la, and the model must hold its own 1.5 again afterwards.
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.5f);
    EXPECT_FALSE(project.m_bVarDone); // only OK accepts it
}

TEST(VarResultsLogic, FailuresShowTheirMessageAndLeaveTheValuesEmpty) {
    struct CCase {
        const char* m_strFormula;
        CVarSetting m_La; // la's setting
        std::string m_strMessage;
        bool m_bCharsFailed;
    };
    // Steps count from 0 in these cases. In the first, la = 2 at step 1 makes p0 exactly 0.5 and
    // the divisor zero. In the second, la runs 2, 1, 0. Only division by zero has its own message
    // and sets the characteristics flag; the other two share the general message.
    const CCase cases[] = {
        // p0 = 0.5 at step 1
        {"1/(p0-0.5)",
         {1.5f, 1.0f, 1.0f},
         std::string(CP("Произошло деление на ноль при расчете характеристик")),
         true},
        // la reaches 0 at step 2: a zero diagonal
        {"1", {1.5f, 2.0f, -1.0f}, std::string(CP("Ошибка варьирования")), false},
        // a formula that does not parse
        {"1+", {1.5f, 1.0f, 1.0f}, std::string(CP("Ошибка варьирования")), false},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_strFormula);
        CProject project;
        TwoStateProject(project, 4);
        (*project.m_pVarSettings)[0] = c.m_La;
        WithCharacteristics(project, {{"X", c.m_strFormula}});
        CVarResultsLogic logic;
        CMemoryCellTable grid;
        CRecordingSink sink;
        Open(logic, grid, project);
        EXPECT_EQ(sink.Texts(), std::vector<std::string>{c.m_strMessage});
        EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Error);
        EXPECT_EQ(project.m_bVarCharsFailed, c.m_bCharsFailed);
        EXPECT_EQ(grid.GetCellText(1, 0), "p0"); // the labels are written before the sweep
        EXPECT_EQ(grid.GetCellText(3, 0), "X");
        // No partial results are shown. In the first case step 0 works out, since 1 / (2/3 - 0.5)
        // = 6, yet its column stays empty too.
        EXPECT_TRUE(ValueCellsEmpty(grid));
        EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.5f);
        EXPECT_EQ(project.GetModel().GetElement(1)->GetValue(), 2.0f);
    }
}

TEST(VarResultsLogic, NoSettingsShowsHeadersOnlyAndRunsNoSweep) {
    CProject project;
    TwoStateProject(project, 3);
    project.m_pVarSettings.reset();
    // Raised beforehand because a sweep clears it: finding it still set, with no results table,
    // proves that none was started.
    project.m_bVarCharsFailed = true;
    CVarResultsLogic logic;
    CMemoryCellTable grid;
    CRecordingSink sink;
    Open(logic, grid, project);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(grid.GetGridRowCount(), 3);
    EXPECT_EQ(grid.GetCellText(0, 3), std::string(CP("Шаг3")));
    // Build has written the step headers, but the row names come from LabelRows, which writes none
    // without settings.
    EXPECT_EQ(grid.GetCellText(1, 0), "");
    EXPECT_EQ(project.m_pVarResults, nullptr);
    EXPECT_TRUE(project.m_bVarCharsFailed); // no sweep started
}

TEST(VarResultsLogic, OkAcceptsAndCancelLeavesTheFlagWhileTheTableIsReplaced) {
    CProject project;
    TwoStateProject(project, 2);
    {
        CVarResultsLogic logic;
        CMemoryCellTable grid;
        Open(logic, grid, project);
        CVarResultsLogic::Accept(project);
        EXPECT_TRUE(project.m_bVarDone);
    }
    // A different number of steps makes the second table distinguishable from the first, which had
    // 2.
    project.m_nSteps = 4;
    {
        CVarResultsLogic logic;
        CMemoryCellTable grid;
        Open(logic, grid, project);
        // Отмена: nothing to call; the new sweep's table stays, the flag keeps its value.
    }
    EXPECT_TRUE(project.m_bVarDone);
    ASSERT_NE(project.m_pVarResults, nullptr);
    EXPECT_EQ(project.m_pVarResults->m_nSteps, 4);

    // A failed sweep accepted with OK is still accepted.
    (*project.m_pVarSettings)[0] = {1.5f, 2.0f, -1.0f};
    // Lowered so that the final check can only be met by the Accept call below, not by the earlier
    // one.
    project.m_bVarDone = false;
    CVarResultsLogic logic;
    CMemoryCellTable grid;
    CRecordingSink sink;
    Open(logic, grid, project);
    CVarResultsLogic::Accept(project);
    EXPECT_TRUE(project.m_bVarDone);
}

TEST(VarResultsLogic, RunAndShowAreSeparateSteps) {
    CProject project;
    TwoStateProject(project, 50);
    CVarResultsLogic logic;
    CMemoryCellTable grid;
    logic.Build(grid, project);
    ASSERT_TRUE(logic.LabelRows(grid, project));

    // The control holds a pointer to this flag and the callback captures it by reference, so it
    // has to outlive both Run calls.
    std::atomic<bool> cancel{false};
    CSweepControl control;
    control.m_pCancel = &cancel;
    // Cancels from inside the progress callback once two of the 50 steps are reported, which makes
    // the stopping point independent of timing.
    control.m_OnProgress = [&](unsigned done, unsigned) {
        if (done == 2)
            cancel = true;
    };
    CRecordingSink sink;
    const CVarResultsLogic::EOutcome outcome = CVarResultsLogic::Run(project, &control);
    EXPECT_EQ(outcome, CVarResultsLogic::EOutcome::Cancelled);
    EXPECT_TRUE(ValueCellsEmpty(grid)); // running touches no cell
    logic.ShowOutcome(grid, project, outcome);
    EXPECT_TRUE(sink.m_Messages.empty()); // the user stopped it: nothing to report
    EXPECT_TRUE(ValueCellsEmpty(grid));
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.5f);

    // The same control is used again, so the flag has to be lowered or the second run would be
    // cancelled as well.
    cancel = false;
    control.m_OnProgress = nullptr;
    const CVarResultsLogic::EOutcome done = CVarResultsLogic::Run(project, &control);
    EXPECT_EQ(done, CVarResultsLogic::EOutcome::Done);
    EXPECT_TRUE(ValueCellsEmpty(grid));
    logic.ShowOutcome(grid, project, done);
    // Column 50 is the last step, where la = 1 + 49 = 50 and p0 = 2 / 52, about 0.0385.
    EXPECT_EQ(grid.GetCellText(1, 50), FormatResult(2.0f / (2.0f + 50.0f)));
}
