#include "entry/MatrixLogic.h"
#include "entry/PasteLogic.h"
#include "results/VarInputLogic.h"

#include "Model.h"
#include "Project.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using CRows = std::vector<std::vector<std::string>>;

CRows Parse(std::string_view text) {
    CRows rows;
    const CPastedBlock block =
        ForEachPastedCell(text, [&](std::size_t row, std::size_t col, std::string_view cell) {
            EXPECT_EQ(row, rows.empty() ? 0 : (col == 0 ? rows.size() : rows.size() - 1));
            if (col == 0)
                rows.emplace_back();
            EXPECT_EQ(col, rows.back().size());
            rows.back().emplace_back(cell);
        });
    EXPECT_EQ(block.m_nRows, rows.size());
    std::size_t widest = 0;
    for (const auto& row : rows)
        widest = std::max(widest, row.size());
    EXPECT_EQ(block.m_nCols, widest);
    return rows;
}

// A 4 x 4 grid laid out as the matrix window's (header row and column labelled 0 .. 2, read-only
// diagonal showing the state), other body cells "0" and clean.
struct CPasteFixture : ::testing::Test {
    CPasteFixture() {
        model.SetSize(3);
        CMatrixLogic::Build(grid, model);
        for (int i = 1; i <= 3; ++i)
            for (int j = 1; j <= 3; ++j)
                if (i != j)
                    grid.SetCellText(i, j, "0");
    }
    std::vector<std::string> Row(int row) const {
        std::vector<std::string> texts;
        for (int col = 0; col < 4; ++col)
            texts.push_back(grid.GetCellText(row, col));
        return texts;
    }
    CModel model;
    CMemoryCellTable grid;
    CRecordingSink sink;
};

const std::string kCutOff(kPasteCutOff);

} // namespace

// The forms spreadsheets put on the clipboard.
TEST(PasteParsing, SpreadsheetForms) {
    struct CCase {
        const char* m_pszName;
        std::string m_strText;
        CRows m_Rows;
    };
    const CCase cases[] = {
        {"empty", "", {}},
        {"one cell", "1,5", {{"1,5"}}},
        {"tabs and LF", "1\t2\n3\t4", {{"1", "2"}, {"3", "4"}}},
        {"CRLF with a final break", "1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},
        {"one final break only", "7\n", {{"7"}}},
        {"a lone break is one empty row", "\n", {{""}}},
        {"empty lines inside stay rows", "1\n\n2", {{"1"}, {""}, {"2"}}},
        {"semicolons without tabs", "0,5;1,5\r\n2;3", {{"0,5", "1,5"}, {"2", "3"}}},
        {"with a tab, semicolons are text", "a;b\tc", {{"a;b", "c"}}},
        {"empty cells", "\t\t\n1\t\t", {{"", "", ""}, {"1", "", ""}}},
        {"ragged rows", "1\n2\t3\t4", {{"1"}, {"2", "3", "4"}}},
        {"quoted cells", "\"a\tb\"\t\"x\"\"y\"\n\"two\nlines\"\t3", {{"a\tb", "x\"y"}, {"two\nlines", "3"}}},
        {"a quote inside a cell is text", "5\"\t6", {{"5\"", "6"}}},
        {"an unclosed quote runs to the end", "\"abc\t1\n2", {{"abc\t1\n2"}}},
        {"text after a closing quote stays", "\"ab\"cd\t1", {{"abcd", "1"}}},
        {"a lone CR ends a row", "1\r2", {{"1"}, {"2"}}},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        EXPECT_EQ(Parse(c.m_strText), c.m_Rows);
    }
}

TEST_F(CPasteFixture, CellsAreTypedFromTheFocusCellAndTheDiagonalIsSkipped) {
    grid.SetCellText(2, 3, "1.0000");
    PasteCells(grid, {1, 1}, "a\tb\tc\r\nd\te\t1.0000\r\ng\th\ti\r\n");
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(Row(1), (std::vector<std::string>{"0", "0", "b", "c"}));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"1", "d", "1", "1.0000"}));
    EXPECT_EQ(Row(3), (std::vector<std::string>{"2", "g", "h", "2"}));
    // As typing: a cell whose text changed is modified, one pasted with its own text is not, and the
    // read-only diagonal took nothing.
    EXPECT_TRUE(grid.IsCellModified(1, 2));
    EXPECT_FALSE(grid.IsCellModified(2, 3));
    for (int k = 1; k <= 3; ++k)
        EXPECT_FALSE(grid.IsCellModified(k, k));
    // Headers never take a pasted text.
    EXPECT_EQ(grid.GetCellText(0, 1), "0");
}

TEST_F(CPasteFixture, CellsBeyondTheGridAreCutOffWithOneMessage) {
    PasteCells(grid, {2, 3}, "x\ty\tz\nu\tv\nw");
    EXPECT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(sink.m_Messages[0], std::make_pair(IMessageSink::EKind::Information, kCutOff));
    EXPECT_EQ(grid.GetCellText(2, 3), "x");
    EXPECT_EQ(grid.GetCellText(3, 3), "2"); // the diagonal, labelled with its state
    EXPECT_EQ(Row(2), (std::vector<std::string>{"1", "0", "1", "x"}));

    // Ten thousand columns: the three that fit are pasted, the rest cut off with the same one message.
    sink.m_Messages.clear();
    std::string wide;
    for (int c = 0; c < 10000; ++c)
        wide += (c ? "\t" : "") + std::to_string(c + 5);
    PasteCells(grid, {3, 1}, wide);
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{kCutOff});
    EXPECT_EQ(Row(3), (std::vector<std::string>{"2", "5", "6", "2"}));
}

// A paste with no focus cell, an empty clipboard and binary garbage: nothing, or texts that the window's
// save then reports; never a crash or a hang.
TEST_F(CPasteFixture, NoCellEmptyTextAndGarbage) {
    PasteCells(grid, {}, "9\t9");
    PasteCells(grid, {1, 2}, "");
    EXPECT_TRUE(sink.m_Messages.empty());
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j)
            EXPECT_FALSE(grid.IsCellModified(i, j));

    std::mt19937 random(17);
    std::string garbage(1 << 16, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random());
    PasteCells(grid, {1, 2}, garbage);
    EXPECT_LE(sink.m_Messages.size(), 1u);
    EXPECT_EQ(grid.GetCellText(1, 1), "0"); // the diagonal and headers as they were
    EXPECT_EQ(grid.GetCellText(0, 2), "1");
}

// The variation window's rows copied out of a spreadsheet, names first: the read-only names, the steps
// row's label and its grey cell keep their texts, and the confirmation reads the rest as typed.
TEST(PasteIntoVariationInput, NamesAndTheGreyCellAreSkipped) {
    CProject project;
    CModel& model = project.GetModel();
    model.SetElementCount(2);
    model.GetElement(0)->SetName("la");
    model.GetElement(1)->SetName("mu");
    CMemoryCellTable grid;
    ASSERT_TRUE(CVarInputLogic::Open(grid, project));
    CRecordingSink sink;
    PasteCells(grid, {1, 0}, "x\t1,5\t0,25\r\ny\t2\t0\r\nz\t7\t9\r\n");
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(grid.GetCellText(1, 0), "la");
    EXPECT_EQ(grid.GetCellText(3, 0), std::string(CVarInputLogic::kStepsLabel));
    EXPECT_EQ(grid.GetCellText(3, 2), "");
    ASSERT_TRUE(CVarInputLogic::Confirm(grid, project));
    EXPECT_EQ((*project.m_pVarSettings)[0].m_fInitial, 1.5f);
    EXPECT_EQ((*project.m_pVarSettings)[0].m_fStep, 0.25f);
    EXPECT_EQ((*project.m_pVarSettings)[1].m_fInitial, 2.0f);
    EXPECT_EQ(project.m_nSteps, 7);
}
