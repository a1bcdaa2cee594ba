/*
 * Runs the logic of the elements window on an in-memory cell table. A saving test fills the table
 * from the project's model, edits cells as a user would, calls Save and then compares the model,
 * m_bVarEntered and the recorded messages. Fill has to come before the edits, because Save takes
 * names and values from the table. Row 0 is the header, so element i stands in row i + 1. Save
 * goes down the rows and stops at the first refusal without undoing the rows before it. The sink
 * is never passed to Save: constructing it beforehand is enough to collect the messages.
 */
#include "entry/ElementsLogic.h"

#include "Project.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

namespace {

// A project whose elements are named and valued as given.
void WithElements(CProject& project, std::vector<std::pair<std::string, float>> elements) {
    CModel& model = project.GetModel();
    // The count is set first so that the indices used in the loop exist.
    model.SetElementCount(static_cast<std::uint16_t>(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // ASSERT_TRUE needs a function returning void, and its failure leaves just this helper:
        // the calling test goes on with the elements set so far.
        ASSERT_TRUE(model.GetElement(static_cast<int>(i))->SetName(elements[i].first));
        model.GetElement(static_cast<int>(i))->SetValue(elements[i].second);
    }
}

// The index counts elements from 0, one less than the grid row.
std::string NameOf(CProject& project, int i) {
    return project.GetModel().GetElement(i)->GetName();
}
float ValueOf(CProject& project, int i) {
    return project.GetModel().GetElement(i)->GetValue();
}

} // namespace

TEST(ElementsLogic, FillShowsEveryElement) {
    CProject project;
    WithElements(project, {{"la", 1.5f}, {"mu", 0.0f}});
    CMemoryCellTable grid;
    CElementsLogic::Fill(grid, project.GetModel());
    EXPECT_EQ(grid.GetHeaderRowCount(), 1);
    ASSERT_EQ(grid.GetGridRowCount(), 3);
    ASSERT_EQ(grid.GetGridColumnCount(), 2);
    EXPECT_EQ(grid.GetCellText(0, 0), std::string(CP("Элемент")));
    EXPECT_EQ(grid.GetCellText(0, 1), std::string(CP("Значение")));
    EXPECT_EQ(grid.GetCellText(1, 0), "la");
    EXPECT_EQ(grid.GetCellText(1, 1), "1.5000");
    EXPECT_EQ(grid.GetCellText(2, 0), "mu");
    EXPECT_EQ(grid.GetCellText(2, 1), "0.0000");
}

TEST(ElementsLogic, WindowHeightStopsGrowingAtFiveElements) {
    // (min(E, 5) + 2) x (h0 + 3) + n + b + 3 with h0 = 20, n = 30, b = 26.
    EXPECT_EQ(CElementsLogic::WindowHeight(0, 20, 30, 26), 2 * 23 + 59);
    // With h0 = 20 a row takes 23 and the fixed part is 30 + 26 + 3 = 59. Three elements give 5 x
    // 23 + 59 = 174; five and nine both give 7 x 23 + 59 = 220.
    EXPECT_EQ(CElementsLogic::WindowHeight(3, 20, 30, 26), 5 * 23 + 59);
    EXPECT_EQ(CElementsLogic::WindowHeight(5, 20, 30, 26), 7 * 23 + 59);
    EXPECT_EQ(CElementsLogic::WindowHeight(9, 20, 30, 26), 7 * 23 + 59);
}

TEST(ElementsLogic, SaveWritesEveryRowAndClearsTheSweepSettingsFlag) {
    CProject project;
    WithElements(project, {{"a", 1.0f}, {"b", 2.0f}, {"c", 3.0f}});
    // Set by hand, so that the last check can see a successful Save clear it.
    project.m_bVarEntered = true;
    CMemoryCellTable grid;
    CElementsLogic::Fill(grid, project.GetModel());
    grid.Edit(1, 0, "Lambda");
    grid.Edit(1, 1, "12abc"); // a numeric beginning counts
    grid.Edit(2, 1, "");      // the empty text is 0
    grid.Edit(3, 0, "e5");    // row 3 keeps "c" otherwise: an unchanged name matches only itself
    CRecordingSink sink;
    EXPECT_TRUE(CElementsLogic::Save(grid, project));
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(NameOf(project, 0), "Lambda");
    EXPECT_EQ(ValueOf(project, 0), 12.0f);
    EXPECT_EQ(NameOf(project, 1), "b");
    EXPECT_EQ(ValueOf(project, 1), 0.0f);
    EXPECT_EQ(NameOf(project, 2), "e5");
    EXPECT_FALSE(project.m_bVarEntered);
}

// The name of a row is stored before its value is looked at. A refused name therefore leaves
// element 1 as "b" = 2, while a refused value leaves it half changed: "y" with the old 2.
TEST(ElementsLogic, EachFailureShowsItsMessageAndLeavesWhatWasWritten) {
    struct CCase {
        const char* m_strName1; // row 2's texts; row 1 always becomes "x" = 7
        const char* m_strValue1;
        std::string m_strMessage;
        std::string m_strNameAfter; // element 1 after the failed save
        float m_fValueAfter;
    };
    // These endings follow the line that names the row. The message for a name already in use has
    // no such ending and does not give the row.
    const std::string nameRule(CP("\nДопускаются латинские буквы и цифры; имя не начинается с числа."));
    const std::string notANumber(CP("\nЭто не число: введите, например, 2.5 или 2,5."));
    const std::string negative(CP("\nЗначение элемента не может быть отрицательным."));
    // The first case is a duplicate just because row 1 has been renamed to "x" by then: a name is
    // compared with the model as written so far. Note that "-0" is refused as no number, but "-1"
    // as negative.
    const CCase cases[] = {
        {"x", "1", std::string(CP("Элемент с именем x уже существует!")), "b", 2.0f},
        // A refusal names the element by its row (from 1) and quotes what it read there.
        {"1a", "1", std::string(CP("Ошибка при задании имени элемента 2: «1a»")) + nameRule, "b", 2.0f},
        {"a_b", "1", std::string(CP("Ошибка при задании имени элемента 2: «a_b»")) + nameRule, "b", 2.0f},
        {"", "1", std::string(CP("Ошибка при задании имени элемента 2: «»")) + nameRule, "b", 2.0f},
        {"y", "-0", std::string(CP("Ошибка при задании значения элемента 2 (y): «-0»")) + notANumber, "y", 2.0f},
        {"y", "abc", std::string(CP("Ошибка при задании значения элемента 2 (y): «abc»")) + notANumber, "y",
         2.0f},
        {"y", "-1", std::string(CP("Ошибка при задании значения элемента 2 (y): «-1»")) + negative, "y", 2.0f},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_strName1) + " / " + c.m_strValue1);
        CProject project;
        WithElements(project, {{"a", 1.0f}, {"b", 2.0f}, {"c", 3.0f}});
        project.m_bVarEntered = true;
        CMemoryCellTable grid;
        CElementsLogic::Fill(grid, project.GetModel());
        grid.Edit(1, 0, "x");
        grid.Edit(1, 1, "7");
        grid.Edit(2, 0, c.m_strName1);
        grid.Edit(2, 1, c.m_strValue1);
        grid.Edit(3, 0, "z");
        CRecordingSink sink;
        EXPECT_FALSE(CElementsLogic::Save(grid, project));
        // An ASSERT, since the next lines read the first message and must not run on an empty
        // list.
        ASSERT_EQ(sink.m_Messages.size(), 1u);
        EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Error);
        EXPECT_EQ(sink.m_Messages[0].second, c.m_strMessage);
        EXPECT_EQ(NameOf(project, 0), "x");
        EXPECT_EQ(ValueOf(project, 0), 7.0f);
        EXPECT_EQ(NameOf(project, 1), c.m_strNameAfter);
        EXPECT_EQ(ValueOf(project, 1), c.m_fValueAfter);
        EXPECT_EQ(NameOf(project, 2), "c"); // rows after the failing one are not reached
        // The flag is cleared by a complete save, so it survives one that stopped halfway.
        EXPECT_TRUE(project.m_bVarEntered);
    }
}

TEST(ElementsLogic, SwappingTwoNamesFailsOnTheFirst) {
    CProject project;
    WithElements(project, {{"a", 1.0f}, {"b", 2.0f}});
    CMemoryCellTable grid;
    CElementsLogic::Fill(grid, project.GetModel());
    grid.Edit(1, 0, "b");
    grid.Edit(2, 0, "a");
    CRecordingSink sink;
    // When row 1 is checked, the second element is still called "b" in the model, although the
    // grid already shows "a" for it. Two names therefore cannot be exchanged in one save.
    EXPECT_FALSE(CElementsLogic::Save(grid, project));
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{std::string(CP("Элемент с именем b уже существует!"))});
    EXPECT_EQ(NameOf(project, 0), "a");
}

TEST(ElementsLogic, NameRulesAsTheWindowSeesThem) {
    // A leading zero does not count as the beginning of a number: "00" and "0a" pass where "12"
    // and "1a" below are refused.
    for (const char* name : {"0", "00", "0a", "e5", "mu2"}) {
        CProject project;
        WithElements(project, {{"a", 1.0f}});
        CMemoryCellTable grid;
        CElementsLogic::Fill(grid, project.GetModel());
        grid.Edit(1, 0, name);
        CRecordingSink sink;
        EXPECT_TRUE(CElementsLogic::Save(grid, project)) << name;
        EXPECT_EQ(NameOf(project, 0), name);
    }
    for (const char* name : {"1a", "12", "a_b", ""}) {
        CProject project;
        WithElements(project, {{"a", 1.0f}});
        CMemoryCellTable grid;
        CElementsLogic::Fill(grid, project.GetModel());
        grid.Edit(1, 0, name);
        CRecordingSink sink;
        EXPECT_FALSE(CElementsLogic::Save(grid, project)) << name;
    }
}

TEST(ElementsLogic, NoElementsSavesAtOnce) {
    CProject project;
    project.GetModel().SetElementCount(0);
    project.m_bVarEntered = true;
    CMemoryCellTable grid;
    CElementsLogic::Fill(grid, project.GetModel());
    // Just the header row is left.
    EXPECT_EQ(grid.GetGridRowCount(), 1);
    CRecordingSink sink;
    EXPECT_TRUE(CElementsLogic::Save(grid, project));
    // With no row to refuse, saving succeeds and clears the flag as usual.
    EXPECT_FALSE(project.m_bVarEntered);
}
