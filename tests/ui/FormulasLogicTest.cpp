#include "entry/FormulasLogic.h"

#include "Graph.h"
#include "Project.h"
#include "RecordingSink.h"
#include "Texts.h"

#include <gtest/gtest.h>

namespace {

// The refusal of the name typed in grid row `row` (the characteristic's number, from 1).
std::string BadName(unsigned row, const std::string& name) {
    return FillIn(CFormulasLogic::kBadName, {std::to_string(row), name});
}

// Two characteristics A = "1+1" and B = "A*2", the flags of a finished computation.
struct CFormulasSetup {
    // The count comes first so that characteristics 0 and 1 exist, and Fill comes last so that the
    // grid shows the finished names and formulas. Both flags start as true, otherwise a Save that
    // clears them could not be told from one that leaves them alone.
    CFormulasSetup() {
        project.SetCharCount(2);
        project.GetCharacteristic(0)->SetStoredName("A");
        project.GetCharacteristic(0)->SetFormula("1+1");
        project.GetCharacteristic(1)->SetStoredName("B");
        project.GetCharacteristic(1)->SetFormula("A*2");
        project.m_bCharsComputed = true;
        project.m_bVarDone = true;
        CFormulasLogic::Fill(grid, project);
    }

    CProject project;
    CMemoryCellTable grid;
};

// The setup is a base of its own so that a table-driven test can also build a fresh one for each
// case.
struct CFormulasFixture : ::testing::Test, CFormulasSetup {};

} // namespace

TEST_F(CFormulasFixture, FillShowsNamesAndFormulaTexts) {
    EXPECT_EQ(grid.GetHeaderRowCount(), 1);
    ASSERT_EQ(grid.GetGridRowCount(), 3);
    ASSERT_EQ(grid.GetGridColumnCount(), 2);
    EXPECT_EQ(grid.GetCellText(0, 0), std::string(CP("Характеристика")));
    EXPECT_EQ(grid.GetCellText(0, 1), std::string(CP("Формула")));
    EXPECT_EQ(grid.GetCellText(1, 0), "A");
    EXPECT_EQ(grid.GetCellText(1, 1), "1+1");
    EXPECT_EQ(grid.GetCellText(2, 1), "A*2");
}

TEST_F(CFormulasFixture, SaveStoresTextsAsTypedAndSetsTheFlags) {
    grid.Edit(1, 0, "Load");
    grid.Edit(1, 1, "p0*(1"); // not checked here
    grid.Edit(2, 1, "");      // an empty formula is accepted
    grid.Edit(2, 0, "Wait");
    CRecordingSink sink;
    EXPECT_TRUE(CFormulasLogic::Save(grid, project));
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(project.GetCharacteristic(0)->GetName(), "Load");
    // The stored form ends in '#', so an empty formula is stored as "#" alone; GetFormula gives
    // the text without that mark.
    EXPECT_EQ(project.GetCharacteristic(0)->GetStoredFormula(), "p0*(1#");
    EXPECT_EQ(project.GetCharacteristic(1)->GetName(), "Wait");
    EXPECT_EQ(project.GetCharacteristic(1)->GetStoredFormula(), "#");
    EXPECT_TRUE(project.m_bFormulasEntered);
    EXPECT_FALSE(project.m_bCharsComputed);
    EXPECT_FALSE(project.m_bVarDone);
}

// OK with nothing changed changes nothing: the values computed and the sweep's graphs stay. The first
// OK ever sets the flags all the same; a change of one formula clears them.
TEST_F(CFormulasFixture, SaveWithNothingChangedKeepsTheResults) {
    project.m_bFormulasEntered = true;
    CRecordingSink sink;
    EXPECT_TRUE(CFormulasLogic::Save(grid, project));
    EXPECT_TRUE(project.m_bCharsComputed);
    EXPECT_TRUE(project.m_bVarDone);
    EXPECT_TRUE(sink.m_Messages.empty());

    grid.Edit(2, 1, "A*3");
    EXPECT_TRUE(CFormulasLogic::Save(grid, project));
    EXPECT_FALSE(project.m_bCharsComputed);
    EXPECT_FALSE(project.m_bVarDone);

    CFormulasSetup first; // formulas never entered through the window
    EXPECT_TRUE(CFormulasLogic::Save(first.grid, first.project));
    EXPECT_TRUE(first.project.m_bFormulasEntered);
    EXPECT_FALSE(first.project.m_bCharsComputed);
}

// A changed formula keeps the characteristic's graph for the next sweep; a renamed characteristic
// takes its graph with it.
TEST_F(CFormulasFixture, OnlyARenameRemovesTheGraphs) {
    project.m_bFormulasEntered = true;
    for (unsigned k = 0; k < 2; ++k) {
        auto graph = std::make_unique<CGraph>();
        graph->SetCharacteristic(project.GetCharacteristic(k));
        project.AddGraph(std::move(graph));
    }
    grid.Edit(2, 1, "A*3");
    EXPECT_TRUE(CFormulasLogic::Save(grid, project));
    EXPECT_EQ(project.m_nGraphCount, 2);
    grid.Edit(1, 0, "C");
    EXPECT_TRUE(CFormulasLogic::Save(grid, project));
    ASSERT_EQ(project.m_nGraphCount, 1);
    EXPECT_EQ(project.GetGraph(0)->m_pCharacteristic, project.GetCharacteristic(1));
}

TEST(FormulasLogic, ARefusedNameStopsWithTheEarlierRowsWritten) {
    struct CCase {
        std::string m_strName;
        std::vector<std::string> m_Messages;
    };
    const CCase cases[] = {
        {"2x", {BadName(2, "2x")}},
        {"",
         {std::string(CP("Ошибка в имени характеристики 2: «»\n"
                         "Имя задано неверно или элемент с таким именем уже существует!"))}},
        {"Load", {BadName(2, "Load")}}, // the characteristic before it already has that name
        // A reserved name: the characteristic shows its own message first.
        {"p1", {std::string(texts::kReservedCharName), BadName(2, "p1")}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_strName);
        CFormulasSetup fixture;
        fixture.grid.Edit(1, 0, "Load");
        fixture.grid.Edit(1, 1, "5");
        fixture.grid.Edit(2, 0, c.m_strName);
        fixture.grid.Edit(2, 1, "7");
        CRecordingSink sink;
        EXPECT_FALSE(CFormulasLogic::Save(fixture.grid, fixture.project));
        EXPECT_EQ(sink.Texts(), c.m_Messages);
        EXPECT_EQ(sink.m_Messages.back().first, IMessageSink::EKind::Error);
        EXPECT_EQ(fixture.project.GetCharacteristic(0)->GetName(), "Load");
        EXPECT_EQ(fixture.project.GetCharacteristic(0)->GetFormula(), "5");
        EXPECT_EQ(fixture.project.GetCharacteristic(1)->GetName(), "B");
        EXPECT_EQ(fixture.project.GetCharacteristic(1)->GetFormula(), "A*2");
        EXPECT_FALSE(fixture.project.m_bFormulasEntered);
        EXPECT_TRUE(fixture.project.m_bCharsComputed);
        EXPECT_TRUE(fixture.project.m_bVarDone);
    }
}

TEST_F(CFormulasFixture, TheCountInForceAtSavingDecides) {
    project.SetCharCount(3); // raised after the window was filled: row 3 reads as empty
    CRecordingSink sink;
    EXPECT_FALSE(CFormulasLogic::Save(grid, project));
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{BadName(3, "")});

    project.SetCharCount(1); // lowered: only the remaining one is written
    grid.Edit(1, 1, "3");
    EXPECT_TRUE(CFormulasLogic::Save(grid, project));
    EXPECT_EQ(project.GetCharacteristic(0)->GetFormula(), "3");
}

TEST(FormulasLogic, NoCharacteristicsStillSetTheFlags) {
    CProject project;
    project.SetCharCount(0);
    project.m_bCharsComputed = project.m_bVarDone = true;
    CMemoryCellTable grid;
    CFormulasLogic::Fill(grid, project);
    // Only the header row is left.
    EXPECT_EQ(grid.GetGridRowCount(), 1);
    EXPECT_TRUE(CFormulasLogic::Save(grid, project));
    EXPECT_TRUE(project.m_bFormulasEntered);
    EXPECT_FALSE(project.m_bCharsComputed);
    EXPECT_FALSE(project.m_bVarDone);
}

TEST(FormulasLogic, WindowHeightStopsGrowingAtFourCharacteristics) {
    // The height is 23 for each row plus 56, which is 30 + 26. Two rows are added to the
    // characteristics, and these count up to four: 0 gives 2 rows, 4 gives 6, and 7 still gives 6.
    EXPECT_EQ(CFormulasLogic::WindowHeight(0, 30, 26), 23 * 2 + 56);
    EXPECT_EQ(CFormulasLogic::WindowHeight(4, 30, 26), 23 * 6 + 56);
    EXPECT_EQ(CFormulasLogic::WindowHeight(7, 30, 26), 23 * 6 + 56);
}
