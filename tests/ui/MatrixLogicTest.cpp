/*
 * Tests the logic of the transition matrix window on an in-memory grid and a small model. Row 0
 * and column 0 of the grid carry the state labels, so the model's cell (i, j) is the grid's (i +
 * 1, j + 1), and messages give the model's indices. Cell texts wait in the grid until Save, while
 * a coefficient typed in the box reaches the model at the next press passed on by the grid, or at
 * Save. Between calls the logic object remembers in m_CoefCell which cell the box's text belongs
 * to. A CRecordingSink alive during a call collects its messages and answers its questions.
 */
#include "entry/MatrixLogic.h"

#include "Model.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <cstdio>

namespace {

// Both indices count states from 0, one less than the grid's row and column.
std::string CellError(unsigned i, unsigned j) {
    return FillIn(CMatrixLogic::kCellError, i, j);
}

// N = 3 with elements la = 2 and mu = 0.5.
struct CMatrixFixture : ::testing::Test {
    CMatrixFixture() {
        model.SetSize(3);
        model.SetElementCount(2);
        model.GetElement(0)->SetName("la");
        model.GetElement(0)->SetValue(2.0f);
        model.GetElement(1)->SetName("mu");
        model.GetElement(1)->SetValue(0.5f);
        // Build lays out the labels and the diagonal, then FillGrid writes the cells. The grid
        // does not follow the model by itself: a test that changes the model afterwards calls
        // FillGrid again to see it.
        CMatrixLogic::Build(grid, model);
        CMatrixLogic::FillGrid(grid, model);
    }

    // Every off-diagonal cell of the grid gets `text`.
    void FillAll(const char* text) {
        // The bounds are the fixture's three states. With "1" everywhere a row sums to 2, so a
        // save succeeds with diagonals of -2 unless the test spoils a cell.
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                if (i != j)
                    grid.Edit(i, j, text);
    }

    // What the grid does on a left press at `cell`: the focus moves there and the press is passed on
    // to the window, except on the focus cell itself, which only prepares in-place editing.
    void Press(CCellPos cell) {
        if (cell == focus)
            return;
        // The focus moves before the logic is called. OnGridPress thus gets the new cell as the
        // focus while m_CoefCell still names the old one, which is where the typed text has to go.
        focus = cell;
        box = logic.OnGridPress(box, focus, model);
    }

    CModel model;
    CMemoryCellTable grid;
    CMatrixLogic logic;
    // The default position means that there is no focus cell; the tests pass CCellPos{} for the
    // same purpose.
    CCellPos focus;
    // The text of the coefficient box. The logic does not keep it: it takes the text as an
    // argument and returns the new one.
    std::string box;
};

} // namespace

TEST_F(CMatrixFixture, BuildLabelsTheStatesAndLocksTheDiagonal) {
    EXPECT_EQ(grid.GetHeaderRowCount(), 1);
    EXPECT_EQ(grid.GetHeaderColumnCount(), 1);
    ASSERT_EQ(grid.GetGridRowCount(), 4);
    ASSERT_EQ(grid.GetGridColumnCount(), 4);
    for (int k = 0; k < 3; ++k) {
        const std::string label = std::to_string(k);
        EXPECT_EQ(grid.GetCellText(0, k + 1), label);
        EXPECT_EQ(grid.GetCellText(k + 1, 0), label);
        EXPECT_EQ(grid.GetCellText(k + 1, k + 1), label);
        EXPECT_EQ(grid.GetCellBackground(k + 1, k + 1), 0x808080u);
        EXPECT_EQ(grid.GetCellFlags(k + 1, k + 1) & CELL_READONLY, CELL_READONLY);
    }
    // No flags at all: an off-diagonal cell can be edited.
    EXPECT_EQ(grid.GetCellFlags(1, 2), 0u);
    EXPECT_EQ(grid.GetCellText(1, 2), "0.0000");
}

TEST_F(CMatrixFixture, FillShowsTiesByNameAndRatesAsNumbers) {
    model.SetRate(0, 1, 2.5f);
    // The tie is to element 1 by its index, not by its name, which is why the renaming below shows
    // up in the grid.
    model.SetCellElement(0, 2, 1);
    model.GetElement(1)->SetName("Mu"); // a renamed element keeps its ties
    // The mark is set by hand to show that FillGrid neither removes marks nor sets them on the
    // cells it writes.
    grid.SetCellModified(true, 2, 1);
    CMatrixLogic::FillGrid(grid, model);
    EXPECT_EQ(grid.GetCellText(1, 2), "2.5000");
    EXPECT_EQ(grid.GetCellText(1, 3), "Mu");
    EXPECT_EQ(grid.GetCellText(2, 2), "1");
    EXPECT_TRUE(grid.IsCellModified(2, 1));
    EXPECT_FALSE(grid.IsCellModified(1, 2));
}

TEST_F(CMatrixFixture, ElementListAndLayout) {
    const auto rows = CMatrixLogic::ElementListRows(model);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].m_strName, "la");
    EXPECT_EQ(rows[1].m_strValue, "0.5000");

    // A box is x, y, width and height. The grid takes the 500 - 150 = 350 to the right. On the
    // left the list ends at 40 + 203 = 243, the label runs from 248 to 266, and the coefficient
    // box from 270 to 290, 10 above the bottom.
    const CMatrixLogic::CLayout layout = CMatrixLogic::Layout(500, 300, 150);
    EXPECT_EQ(layout.m_List, (CChildBox{5, 40, 135, 203}));
    EXPECT_EQ(layout.m_Label, (CChildBox{5, 248, 135, 18})); // a row of its own, to name the cell
    EXPECT_EQ(layout.m_Box, (CChildBox{5, 270, 135, 20}));
    EXPECT_EQ(layout.m_Grid, (CChildBox{150, 0, 350, 300}));
}

TEST_F(CMatrixFixture, SaveWritesNumbersAndTiesAndComputesTheDiagonal) {
    grid.Edit(1, 2, "la");
    grid.Edit(1, 3, "4");
    grid.Edit(2, 1, "12abc");
    grid.Edit(2, 3, "-1"); // negative rates are accepted
    grid.Edit(3, 1, "mu");
    grid.Edit(3, 2, ""); // the empty text is 0
    model.SetCoefficient(0, 1, 0.5f);
    model.SetCellElement(1, 0, 0); // a number unties the cell
    CRecordingSink sink;
    // No coefficient cell has been taken yet, so the empty box text is not stored anywhere.
    const CMatrixLogic::CSaveOutcome outcome = logic.Save(grid, "", CCellPos{}, model);
    EXPECT_TRUE(outcome.m_bClose);
    EXPECT_TRUE(sink.m_Messages.empty());
    // The rate of a tied cell is the element's value without the coefficient 0.5, which comes in
    // when the diagonal is summed.
    EXPECT_EQ(model.GetRate(0, 1), 2.0f);
    EXPECT_EQ(model.GetCellElement(0, 1), 0);
    EXPECT_EQ(model.GetRate(0, 0), -5.0f); // -(0.5 x 2 + 1 x 4)
    EXPECT_EQ(model.GetRate(1, 0), 12.0f);
    EXPECT_EQ(model.GetCellElement(1, 0), -1);
    // The sum keeps the signs: -(12 + (-1)) = -11.
    EXPECT_EQ(model.GetRate(1, 1), -11.0f);
    EXPECT_EQ(model.GetCellElement(2, 0), 1);
    EXPECT_EQ(model.GetRate(2, 2), -0.5f);
    EXPECT_TRUE(model.m_bMatrixEntered);
}

TEST_F(CMatrixFixture, EveryBadCellHasItsOwnBoxAndTheRestIsStillWritten) {
    FillAll("1");
    grid.Edit(1, 3, "LA"); // letter case counts
    grid.Edit(3, 2, "nu");
    CRecordingSink sink;
    EXPECT_FALSE(logic.Save(grid, "", CCellPos{}, model).m_bClose);
    // One message for each refused cell, in row order.
    EXPECT_EQ(sink.Texts(), (std::vector<std::string>{CellError(0, 2), CellError(2, 1)}));
    EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Error);
    EXPECT_EQ(model.GetRate(0, 1), 1.0f);
    EXPECT_EQ(model.GetRate(2, 0), 1.0f);
    EXPECT_EQ(model.GetRate(1, 1), -2.0f); // diagonals are still computed
    // A single refused cell is enough to keep the matrix from counting as entered.
    EXPECT_FALSE(model.m_bMatrixEntered);
}

TEST_F(CMatrixFixture, AZeroDiagonalEndsSavingAtOnce) {
    FillAll("1");
    // A marker: computing the diagonal of row 2 would replace the 99.
    model.SetRate(2, 2, 99.0f);
    grid.Edit(2, 1, "0");
    grid.Edit(2, 3, "0");
    grid.Edit(1, 2, "bad");
    CRecordingSink sink;
    EXPECT_FALSE(logic.Save(grid, "", CCellPos{}, model).m_bClose);
    // Row 0 reports its bad cell and still gets its diagonal. Row 1 then sums to 0 + 0, and saving
    // ends there, before row 2.
    EXPECT_EQ(sink.Texts(),
              (std::vector<std::string>{CellError(0, 1), FillIn(CMatrixLogic::kZeroDiagonal, 1u, 1u)}));
    EXPECT_EQ(sink.Texts()[1],
              std::string(CP("Значение диагонального элемента [1;1]\nне может быть нулевым")));
    // The refused cell counts as 0 here, so the diagonal is -(0 + 1).
    EXPECT_EQ(model.GetRate(0, 0), -1.0f);
    EXPECT_EQ(model.GetRate(2, 2), 99.0f); // later rows keep their old diagonal
    EXPECT_FALSE(model.m_bMatrixEntered);
}

TEST_F(CMatrixFixture, ZeroCoefficientsMakeAZeroDiagonal) {
    FillAll("1");
    // The rates of row 0 are all 1, but the check is on the weighted sum: 0 x 1 + 0 x 1 = 0.
    model.SetCoefficient(0, 1, 0.0f);
    model.SetCoefficient(0, 2, 0.0f);
    CRecordingSink sink;
    EXPECT_FALSE(logic.Save(grid, "", CCellPos{}, model).m_bClose);
    EXPECT_EQ(sink.Texts(), (std::vector<std::string>{FillIn(CMatrixLogic::kZeroDiagonal, 0u, 0u)}));
}

TEST_F(CMatrixFixture, CoefficientTypedThenSavedBelongsToTheCellClickedBeforeTyping) {
    FillAll("1");
    box = logic.ShowCoefficient(focus, model); // no focus cell yet: (0, 0)'s coefficient, no cell taken
    EXPECT_EQ(box, "1.0000");
    EXPECT_EQ(logic.m_CoefCell, CCellPos{});
    Press({1, 2});
    EXPECT_EQ(logic.m_CoefCell, (CCellPos{1, 2}));
    box = "0.25";
    // The box's text is stored before the diagonals are computed, so the new coefficient already
    // counts: -(0.25 x 1 + 1 x 1) = -1.25.
    const CMatrixLogic::CSaveOutcome outcome = logic.Save(grid, box, focus, model);
    EXPECT_TRUE(outcome.m_bClose);
    EXPECT_EQ(model.GetCoefficient(0, 1), 0.25f);
    // The outcome brings back the text for the box, rewritten with four decimals.
    EXPECT_EQ(outcome.m_strCoefficient, "0.2500");
    EXPECT_EQ(model.GetRate(0, 0), -1.25f);
}

TEST_F(CMatrixFixture, CoefficientIsStoredByAPressOnAnotherCellOnly) {
    Press({1, 2});
    // A value other than 1 lets the test tell which cell's coefficient the box shows later.
    model.SetCoefficient(0, 2, 3.0f);
    box = "7";
    Press({1, 2}); // the focus cell again: the grid keeps the press, nothing is stored
    EXPECT_EQ(model.GetCoefficient(0, 1), 1.0f);
    EXPECT_EQ(box, "7");
    Press({1, 3});
    EXPECT_EQ(model.GetCoefficient(0, 1), 7.0f);
    EXPECT_EQ(box, "3.0000"); // the other cell's coefficient
    EXPECT_EQ(logic.m_CoefCell, (CCellPos{1, 3}));

    // A press passed on without moving the focus (a column border drag) stores it too.
    box = "abc"; // no number: 0
    // The focus is still (1, 3), so the cell stored and the cell shown are the same: "abc" goes in
    // as 0 and comes back as "0.0000".
    box = logic.OnGridPress(box, focus, model);
    EXPECT_EQ(model.GetCoefficient(0, 2), 0.0f);
    EXPECT_EQ(box, "0.0000");
}

TEST_F(CMatrixFixture, DiagonalCellsNeverTakeACoefficient) {
    Press({2, 2});
    box = "5";
    // The "5" belonged to the diagonal cell (2, 2) and is dropped when the box moves on.
    Press({1, 2});
    EXPECT_EQ(model.GetCoefficient(1, 1), 1.0f);
    // A press that leaves no focus cell shows (0, 0) and stands on the diagonal.
    box = "6";
    box = logic.OnGridPress(box, CCellPos{}, model);
    // The "6" still goes to the cell taken before, even though the press leaves no focus.
    EXPECT_EQ(model.GetCoefficient(0, 1), 6.0f);
    EXPECT_EQ(logic.m_CoefCell, (CCellPos{0, 0}));
    box = "8";
    // The "8" belongs to (0, 0), where row equals column, so it is dropped as well. The loop below
    // must find the 6 and otherwise ones.
    box = logic.OnGridPress(box, CCellPos{3, 1}, model);
    for (std::uint16_t i = 0; i < 3; ++i)
        for (std::uint16_t j = 0; j < 3; ++j)
            EXPECT_EQ(model.GetCoefficient(i, j), i == 0 && j == 1 ? 6.0f : 1.0f) << i << ' ' << j;
}

TEST_F(CMatrixFixture, ClosingLosesATypedCoefficient) {
    Press({1, 2});
    box = "9";
    CRecordingSink sink;
    // Close gets neither the logic object nor the box's text, so it cannot store the 9. It does
    // not ask either, as no grid cell was modified.
    EXPECT_TRUE(CMatrixLogic::Close(grid, model));
    EXPECT_EQ(model.GetCoefficient(0, 1), 1.0f);
    EXPECT_TRUE(sink.m_Questions.empty());
}

TEST_F(CMatrixFixture, ShowingTakesTheFocusCellWhenThereIsOne) {
    model.SetCoefficient(1, 0, 4.0f);
    EXPECT_EQ(logic.ShowCoefficient(CCellPos{2, 1}, model), "4.0000");
    EXPECT_EQ(logic.m_CoefCell, (CCellPos{2, 1}));
}

TEST_F(CMatrixFixture, ElementPickWritesTheFocusCellEvenOnTheDiagonal) {
    // Without a picked element, or without a focus cell in the next line, nothing is written and
    // no cell is marked.
    EXPECT_FALSE(CMatrixLogic::PickElement(grid, {1, 2}, std::nullopt));
    EXPECT_FALSE(CMatrixLogic::PickElement(grid, CCellPos{}, "la"));
    EXPECT_FALSE(grid.IsCellModified(1, 2));

    EXPECT_TRUE(CMatrixLogic::PickElement(grid, {1, 2}, "la"));
    EXPECT_EQ(grid.GetCellText(1, 2), "la");
    EXPECT_TRUE(grid.IsCellModified(1, 2));
    EXPECT_EQ(model.GetCellElement(0, 1), -1); // the model waits for Save

    // Gives every row a nonzero sum, without which the save below would stop at a zero diagonal.
    // It also replaces the "la" picked above.
    FillAll("1");
    EXPECT_TRUE(CMatrixLogic::PickElement(grid, {2, 2}, "mu"));
    EXPECT_EQ(grid.GetCellText(2, 2), "mu");
    EXPECT_TRUE(grid.IsCellModified(2, 2));
    CRecordingSink sink;
    EXPECT_TRUE(logic.Save(grid, "", CCellPos{}, model).m_bClose); // the diagonal's text is ignored
    EXPECT_EQ(model.GetRate(1, 1), -2.0f);
    EXPECT_EQ(model.GetCellElement(1, 1), -1);
}

// A cell's meaning follows its text as it stands (not yet saved) and the coefficient stored for it.
TEST_F(CMatrixFixture, CellMeaningIsTheCoefficientTimesTheTextsValue) {
    struct CCase {
        const char* m_pszText;
        float m_fCoefficient;
        // Empty when the text has no meaning as a rate.
        std::optional<CMatrixLogic::CCellMeaning> m_Meaning;
    };
    using M = CMatrixLogic::CCellMeaning;
    // The parts are the coefficient, the element or number, and the product. A coefficient of 1 is
    // left blank, and a plain number is then left blank too, since the product already says it.
    // With 0.25 the text "0.5" gives 0.25 x 0.5 = 0.1250. A comma serves as the decimal point, and
    // "1e39" is beyond the range of a float.
    const CCase cases[] = {
        {"la", 1.0f, M{"", "la", "2.0000"}},
        {"la", 3.0f, M{"3", "la", "6.0000"}},
        {"mu", 0.1f, M{"0.1", "mu", "0.0500"}},
        {"0,5", 1.0f, M{"", "", "0.5000"}},
        {"0.5", 0.25f, M{"0.25", "0.5000", "0.1250"}},
        {"12abc", 1.0f, M{"", "", "12.0000"}},
        {"-1,5", 2.0f, M{"2", "-1.5000", "-3.0000"}},
        {"LA", 1.0f, std::nullopt},
        {"1e39", 1.0f, std::nullopt},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_pszText);
        grid.Edit(1, 3, c.m_pszText);
        model.SetCoefficient(0, 2, c.m_fCoefficient);
        EXPECT_EQ(CMatrixLogic::CellMeaning(grid, 1, 3, model), c.m_Meaning);
    }
    // The two headers, a diagonal cell, and a row and a column past the last state have no
    // meaning.
    for (auto [row, col] : {std::pair{0, 1}, {1, 0}, {2, 2}, {4, 1}, {1, 4}})
        EXPECT_EQ(CMatrixLogic::CellMeaning(grid, row, col, model), std::nullopt) << row << "," << col;
}

TEST_F(CMatrixFixture, CloseAsksAboutTheFirstModifiedCellInRowOrderOnly) {
    CMatrixLogic::PickElement(grid, {2, 2}, "la"); // diagonal cells count too
    // The cells are changed from the bottom up, so that a question about (1, 3), the model's
    // [0;2], shows that the search goes by rows and not by the time of the edit.
    grid.Edit(3, 1, "5");
    grid.Edit(1, 3, "5");
    CRecordingSink sink;
    sink.m_bAnswer = false;
    EXPECT_FALSE(CMatrixLogic::Close(grid, model));
    EXPECT_EQ(sink.m_Questions, std::vector<std::string>{
                                    std::string(CP("Ячейка [0;2] была изменена\nВсе равно закрыть окно?"))});
    sink.m_bAnswer = true;
    EXPECT_TRUE(CMatrixLogic::Close(grid, model));
    // One question for each call, though three cells are modified.
    EXPECT_EQ(sink.m_Questions.size(), 2u);
    EXPECT_EQ(model.GetRate(0, 2), 0.0f); // closing never writes
}

TEST_F(CMatrixFixture, ResetAsksThenZeroesTheMatricesAndRefills) {
    FillAll("1");
    grid.Edit(1, 2, "la");
    CRecordingSink sink;
    // The save puts rates and a tie into the model, so that the reset has something to clear.
    ASSERT_TRUE(logic.Save(grid, "", CCellPos{}, model).m_bClose);
    model.SetCoefficient(0, 1, 3.0f);
    Press({1, 2});
    box = "2";

    sink.m_bAnswer = false;
    EXPECT_FALSE(CMatrixLogic::Reset(grid, model));
    // A refusal leaves both the model and the grid as they were.
    EXPECT_EQ(model.GetRate(0, 1), 2.0f);
    EXPECT_EQ(grid.GetCellText(1, 2), "la");

    sink.m_bAnswer = true;
    EXPECT_TRUE(CMatrixLogic::Reset(grid, model));
    const std::string question =
        std::string(CP("Матрица будет заполнена нулевыми значениями.\nВсе равно продолжить?"));
    EXPECT_EQ(sink.m_Questions, (std::vector<std::string>{question, question}));
    for (std::uint16_t i = 0; i < 3; ++i)
        for (std::uint16_t j = 0; j < 3; ++j) {
            EXPECT_EQ(model.GetRate(i, j), 0.0f);
            EXPECT_EQ(model.GetCellElement(i, j), -1);
            // Coefficients go back to 1, not to 0: with zeros, rates entered later would all be
            // cancelled in the diagonal.
            EXPECT_EQ(model.GetCoefficient(i, j), 1.0f);
            if (i != j) {
                EXPECT_EQ(grid.GetCellText(i + 1, j + 1), "0.0000");
            }
        }
    EXPECT_EQ(grid.GetCellText(2, 2), "1");
    EXPECT_EQ(logic.m_CoefCell, (CCellPos{1, 2})); // the box keeps its cell
    // Cells edited before the reset are still modified, so closing asks.
    sink.m_bAnswer = false;
    // The successful save above did not clear the marks either.
    EXPECT_FALSE(CMatrixLogic::Close(grid, model));
    EXPECT_EQ(sink.m_Questions.back(),
              std::string(CP("Ячейка [0;1] была изменена\nВсе равно закрыть окно?")));
}

// 2000 states: building, filling and saving through the in-memory table, timed for the record.
TEST(MatrixLogicLarge, FillAndSaveAt2000States) {
    CModel model;
    ASSERT_TRUE(model.SetSize(2000));
    model.SetElementCount(1);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(3.0f);
    // Row i gets the rate 1.5 for the next state and a tie to "la" = 3 for the one after it,
    // wrapping round at 2000. Each diagonal must therefore be -(1.5 + 3) = -4.5.
    for (std::uint16_t i = 0; i < 2000; ++i) {
        model.SetRate(i, static_cast<std::uint16_t>((i + 1) % 2000), 1.5f);
        model.SetCellElement(i, static_cast<std::uint16_t>((i + 2) % 2000), 0);
    }
    CMemoryCellTable grid;
    CMatrixLogic logic;
    const auto t0 = std::chrono::steady_clock::now();
    CMatrixLogic::Build(grid, model);
    CMatrixLogic::FillGrid(grid, model);
    const auto t1 = std::chrono::steady_clock::now();
    CRecordingSink sink;
    EXPECT_TRUE(logic.Save(grid, "", CCellPos{}, model).m_bClose);
    const auto t2 = std::chrono::steady_clock::now();
    // The times are printed and not checked, so a slow machine does not fail the test.
    std::printf("N = 2000: build and fill %.0f ms, save %.0f ms\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count(),
                std::chrono::duration<double, std::milli>(t2 - t1).count());
    // Grid cell (5, 7) is the model's (4, 6), two states on and so tied; (5, 6) is the next state,
    // with the plain rate.
    EXPECT_EQ(grid.GetCellText(5, 7), "la");
    EXPECT_EQ(grid.GetCellText(5, 6), "1.5000");
    EXPECT_EQ(model.GetRate(1999, 1999), -4.5f);
    // The wrapped tie of the last row: (1999 + 2) % 2000 = 1.
    EXPECT_EQ(model.GetCellElement(1999, 1), 0);
    EXPECT_TRUE(sink.m_Messages.empty());
}

// A work built from rules names its states in the headers; the diagonal keeps the state number.
TEST(MatrixLogicLabels, HeadersCarryTheStateLabels) {
    CModel model;
    model.SetSize(2);
    CMemoryCellTable grid;
    const std::vector<std::string> labels = {"n1=0, s=up", "n1=0, s=down"};
    // The labels are optional and passed by pointer; a header puts the state number before its
    // label.
    CMatrixLogic::Build(grid, model, &labels);
    EXPECT_EQ(grid.GetCellText(0, 2), "1: n1=0, s=down");
    EXPECT_EQ(grid.GetCellText(1, 0), "0: n1=0, s=up");
    EXPECT_EQ(grid.GetCellText(2, 2), "1");
    // Labels that are not one per state are left out.
    const std::vector<std::string> stale = {"n=0"};
    // Built again on the same grid: one label for two states does not fit, so the headers return
    // to bare numbers and the earlier labels are gone.
    CMatrixLogic::Build(grid, model, &stale);
    EXPECT_EQ(grid.GetCellText(0, 1), "0");
}
