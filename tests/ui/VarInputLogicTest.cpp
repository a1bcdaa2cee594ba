/*
 * Checks how the variation settings travel between a project and the grid in which they are typed.
 * Open first matches the project's settings to its elements and writes them into a grid, the tests
 * then type with Edit, and Confirm reads the cells back into the same project. Confirm returns
 * false on the first bad cell and reports it through the recording sink, which is therefore
 * created before the call. The number of steps and the entered flag change when everything is
 * accepted, while settings of rows already read stay stored after a refusal.
 */
#include "results/VarInputLogic.h"

#include "Project.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

namespace {

// A step that is no number names the element, as the window counts them, and the text.
std::string StepNotANumber(unsigned element, const std::string& text) {
    // The element number counts from 0, so grid row 1 is reported as element 0. The hint follows
    // the filled-in pattern directly, as one message.
    return FillIn(CVarInputLogic::kStepNotANumber, {std::to_string(element), text}) +
           std::string(uitexts::kNotANumberHint);
}
std::string BadInitial(unsigned j) {
    return FillIn(CVarInputLogic::kBadInitial, j);
}
std::string BadStep(unsigned j) {
    return FillIn(CVarInputLogic::kBadStep, j);
}
// Shared by the counts 0 and 2001, an empty cell and a number too long to hold.
const std::string kRange2000 =
    std::string(CP("Значение количества шагов должно лежать в интервале от 1 до 2000"));

// Elements a = 1, b = 2, ... as many as values are given.
void WithElements(CProject& project, std::vector<float> values) {
    // Names are single letters counted up from 'a', so the list has to stay within 26 values to
    // give letters.
    CModel& model = project.GetModel();
    model.SetElementCount(static_cast<std::uint16_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        model.GetElement(static_cast<int>(i))->SetName(std::string(1, char('a' + i)));
        model.GetElement(static_cast<int>(i))->SetValue(values[i]);
    }
}

} // namespace

// An element without a setting yet gets its current value as both saved and initial value, and
// step 0, so confirming untouched cells would vary nothing.
TEST(VarInputLogic, OpeningMakesSettingsAndFillsTheGrid) {
    CProject project;
    WithElements(project, {1.5f, 2.0f});
    project.m_nSteps = 7;
    CMemoryCellTable grid;
    ASSERT_TRUE(CVarInputLogic::Open(grid, project));
    // The count is asserted before the settings are indexed, since a shorter vector would make the
    // reads below undefined.
    ASSERT_EQ(project.VarSettingCount(), 2);
    EXPECT_EQ((*project.m_pVarSettings)[0].m_fSaved, 1.5f);
    EXPECT_EQ((*project.m_pVarSettings)[0].m_fInitial, 1.5f);
    EXPECT_EQ((*project.m_pVarSettings)[0].m_fStep, 0.0f);

    EXPECT_EQ(grid.GetHeaderRowCount(), 1);
    // Four rows are the header, one for each of the two elements, and the steps row at the end.
    ASSERT_EQ(grid.GetGridRowCount(), 4);
    ASSERT_EQ(grid.GetGridColumnCount(), 3);
    const std::vector<std::vector<std::string>> expected = {
        {std::string(CP("Элемент")), std::string(CP("Нач. Значение")), std::string(CP("Шаг"))},
        {"a", "1.5000", "0.0000"},
        {"b", "2.0000", "0.0000"},
        {std::string(CP("Количество шагов")), "7", ""},
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid.GetCellText(r, c), expected[r][c]) << r << ',' << c;
    // Column 0 holds labels below the header, so none of these rows lets its name be typed over.
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(grid.GetCellFlags(r, 0) & CELL_READONLY, CELL_READONLY);
    EXPECT_EQ(grid.GetCellFlags(1, 1) & CELL_READONLY, 0u);
    EXPECT_EQ(grid.GetCellFlags(3, 1) & CELL_READONLY, 0u);
    // The steps row has a single value, in column 1. Its step column has no meaning and is locked
    // and grey.
    EXPECT_EQ(grid.GetCellFlags(3, 2) & CELL_READONLY, CELL_READONLY);
    EXPECT_EQ(grid.GetCellBackground(3, 2), 0xC8C8C8u);
}

// One project is opened three times with a changing element count, so each stage starts from the
// settings the previous one left.
TEST(VarInputLogic, OpeningBringsTheSettingsIntoStepWithTheElements) {
    CProject project;
    WithElements(project, {1.0f, 2.0f});
    // The fields are saved value, initial value and step. The saved 9 matches neither element,
    // which makes its replacement visible.
    project.m_pVarSettings = std::vector<CVarSetting>{{9.0f, 0.5f, 0.25f}, {9.0f, 3.0f, -0.5f}};

    // Same count: only the saved values follow the elements.
    CMemoryCellTable grid;
    ASSERT_TRUE(CVarInputLogic::Open(grid, project));
    EXPECT_EQ((*project.m_pVarSettings)[1].m_fSaved, 2.0f);
    EXPECT_EQ((*project.m_pVarSettings)[1].m_fInitial, 3.0f);
    EXPECT_EQ((*project.m_pVarSettings)[1].m_fStep, -0.5f);

    // Grown to three: the first two keep theirs, the third starts at its value with step 0.
    project.GetModel().SetElementCount(3);
    project.GetModel().GetElement(2)->SetValue(4.0f);
    // Changing an existing element as well shows that growing refreshes its saved value to 6 while
    // the typed initial value 0.5 survives.
    project.GetModel().GetElement(0)->SetValue(6.0f);
    CMemoryCellTable grown;
    ASSERT_TRUE(CVarInputLogic::Open(grown, project));
    ASSERT_EQ(project.VarSettingCount(), 3);
    // The reference is taken after Open, because bringing the settings to a new size may move or
    // replace the vector's contents.
    const std::vector<CVarSetting>& s = *project.m_pVarSettings;
    EXPECT_EQ(s[0].m_fSaved, 6.0f);
    EXPECT_EQ(s[0].m_fInitial, 0.5f);
    EXPECT_EQ(s[0].m_fStep, 0.25f);
    EXPECT_EQ(s[1].m_fInitial, 3.0f);
    EXPECT_EQ(s[2].m_fSaved, 4.0f);
    EXPECT_EQ(s[2].m_fInitial, 4.0f);
    EXPECT_EQ(s[2].m_fStep, 0.0f);
    EXPECT_EQ(grown.GetCellText(1, 1), "0.5000");
    EXPECT_EQ(grown.GetCellText(3, 1), "4.0000");
    EXPECT_EQ(grown.GetCellText(3, 2), "0.0000");

    // Shrunk to one: the first keeps its setting.
    project.GetModel().SetElementCount(1);
    CMemoryCellTable shrunk;
    ASSERT_TRUE(CVarInputLogic::Open(shrunk, project));
    ASSERT_EQ(project.VarSettingCount(), 1);
    EXPECT_EQ((*project.m_pVarSettings)[0].m_fStep, 0.25f);
    // Header, one element and the steps row.
    EXPECT_EQ(shrunk.GetGridRowCount(), 3);
}

// The steps row directly follows the elements, so with none it moves up to row 1, and the number
// of steps can still be confirmed.
TEST(VarInputLogic, NoElementsLeavesTheStepsRowOnly) {
    CProject project;
    project.GetModel().SetElementCount(0);
    CMemoryCellTable grid;
    ASSERT_TRUE(CVarInputLogic::Open(grid, project));
    ASSERT_EQ(grid.GetGridRowCount(), 2);
    EXPECT_EQ(grid.GetCellText(1, 0), std::string(CP("Количество шагов")));
    grid.Edit(1, 1, "12");
    CRecordingSink sink;
    EXPECT_TRUE(CVarInputLogic::Confirm(grid, project));
    EXPECT_EQ(project.m_nSteps, 12);
    EXPECT_TRUE(project.m_bVarEntered);
}

// Two elements; each case types row 1's initial value and step, row 2's step and the number of steps,
// with the number of steps in force before the confirmation.
TEST(VarInputLogic, ConfirmationChecksInOrder) {
    struct CCase {
        const char* m_strInitial0;
        const char* m_strStep0;
        const char* m_strStep1;
        const char* m_strSteps;
        std::uint16_t m_nStepsInForce;
        std::string m_strMessage; // empty: accepted
    };
    // A negative step is tested against the number of steps in force before the confirmation, not
    // the one being typed: with -0.3, typing 10 passes while 3 is in force, though 1 - 3 would be
    // below 0. For the count itself, an empty cell or a huge number gives the range message,
    // whereas a letter, a sign or a leading space gives the other one.
    const CCase cases[] = {
        {"1", "0", "0", "5", 5, ""},
        {"-1", "0", "0", "5", 5, BadInitial(0)},
        {"abc", "0", "0", "5", 5,
         std::string(CP("Ошибка при задании начального значения 0-го элемента: «abc»\n"
                        "Это не число: введите, например, 2.5 или 2,5."))},
        {"1", "x", "0", "5", 5, StepNotANumber(0, "x")},
        {"1", "-0", "0", "5", 5, StepNotANumber(0, "-0")},
        {"1", "0", "y", "5", 5, StepNotANumber(1, "y")},
        {"1", "-0.3", "0", "5", 5, BadStep(0)}, // 1 - 1.5 < 0
        {"1", "-0.3", "0", "10", 3, ""},        // 1 - 0.9 >= 0 with the 3 steps in force
        {"1", "-0.2", "0", "5", 5, ""},         // reaches exactly 0
        {"1", "0", "-1", "5", 5, BadStep(1)},   // the second element is reported as 1
        {"1", "0", "0", "0", 5, kRange2000},
        {"1", "0", "0", "2001", 5, kRange2000},
        {"1", "0", "0", "", 5, kRange2000},
        {"1", "0", "0", "99999999999999999999", 5, kRange2000},
        {"1", "0", "0", "12a", 5, std::string(CP("Ошибка при задании количества шагов"))},
        {"1", "0", "0", "-5", 5, std::string(CP("Ошибка при задании количества шагов"))},
        {"1", "0", "0", " 5", 5, std::string(CP("Ошибка при задании количества шагов"))},
        {"1", "0", "0", "2000", 5, ""},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_strInitial0) + " | " + c.m_strStep0 + " | " + c.m_strStep1 + " | " +
                     c.m_strSteps + " | " + std::to_string(c.m_nStepsInForce));
        // Each case needs its own project, since Confirm writes into it even when it refuses.
        CProject project;
        WithElements(project, {1.0f, 2.0f});
        project.m_nSteps = c.m_nStepsInForce;
        CMemoryCellTable grid;
        ASSERT_TRUE(CVarInputLogic::Open(grid, project));
        grid.Edit(1, 1, c.m_strInitial0);
        grid.Edit(1, 2, c.m_strStep0);
        grid.Edit(2, 2, c.m_strStep1);
        grid.Edit(3, 1, c.m_strSteps);
        CRecordingSink sink;
        const bool accepted = CVarInputLogic::Confirm(grid, project);
        if (c.m_strMessage.empty()) {
            EXPECT_TRUE(accepted);
            EXPECT_TRUE(sink.m_Messages.empty());
            // std::stoi is reached for accepted cases alone, whose step texts are plain numbers; a
            // refused text such as the twenty-digit one would make it throw.
            EXPECT_EQ(project.m_nSteps, std::stoi(c.m_strSteps));
            EXPECT_TRUE(project.m_bVarEntered);
        } else {
            EXPECT_FALSE(accepted);
            // Comparing the whole list also proves that checking stops at the first error, with no
            // second message.
            EXPECT_EQ(sink.Texts(), std::vector<std::string>{c.m_strMessage});
            EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Error);
            EXPECT_EQ(project.m_nSteps, c.m_nStepsInForce);
            EXPECT_FALSE(project.m_bVarEntered);
        }
    }
}

// Rows are stored as they are read and nothing is rolled back. Row 1 is complete, row 2 has its
// initial value stored before its step is refused.
TEST(VarInputLogic, AFailedConfirmationKeepsWhatItStored) {
    CProject project;
    WithElements(project, {1.0f, 2.0f, 3.0f});
    CMemoryCellTable grid;
    ASSERT_TRUE(CVarInputLogic::Open(grid, project));
    grid.Edit(1, 1, "1,5"); // a decimal comma reads as the point
    grid.Edit(1, 2, "0.5");
    grid.Edit(2, 1, "4");
    grid.Edit(2, 2, "-1"); // 4 - 5 < 0
    grid.Edit(3, 1, "8");
    CRecordingSink sink;
    EXPECT_FALSE(CVarInputLogic::Confirm(grid, project));
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{BadStep(1)});
    // Read after the refusal, so these are the values left in the project.
    const std::vector<CVarSetting>& s = *project.m_pVarSettings;
    EXPECT_EQ(s[0].m_fInitial, 1.5f);
    EXPECT_EQ(s[0].m_fStep, 0.5f);
    EXPECT_EQ(s[1].m_fInitial, 4.0f); // the failing row's initial value is stored
    // The step is checked before it is stored, so the refused -1 leaves the 0 set by Open.
    EXPECT_EQ(s[1].m_fStep, 0.0f);
    EXPECT_EQ(s[2].m_fInitial, 3.0f); // later rows are not reached
}

// The first argument counts elements; the header and steps rows are added to it, giving 2, 5 and
// 11 rows here. Rows are capped at 5, one more row height of 23 is added, and 56 is the sum of the
// other two arguments, 30 + 26. Three and nine elements therefore give the same height.
TEST(VarInputLogic, WindowHeightStopsGrowingAtFiveRows) {
    EXPECT_EQ(CVarInputLogic::WindowHeight(0, 30, 26), 23 * 3 + 56);
    EXPECT_EQ(CVarInputLogic::WindowHeight(3, 30, 26), 23 * 6 + 56);
    EXPECT_EQ(CVarInputLogic::WindowHeight(9, 30, 26), 23 * 6 + 56);
}
