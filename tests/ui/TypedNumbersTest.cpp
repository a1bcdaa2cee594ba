#include "entry/ElementsLogic.h"
#include "entry/MatrixLogic.h"
#include "results/VarInputLogic.h"

#include "NumberText.h"
#include "Project.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>

namespace {

// A text typed into a value cell, and what it is: a number (with its float), or none, and whether the
// reason is a value past the float range (which the coefficient box refuses too, while it reads any
// other text that is no number as 0).
struct CTyped {
    const char* m_pszText;
    std::optional<float> m_Value;
    bool m_bOverflow = false;
};

const CTyped kTyped[] = {
    {"1.5", 1.5f},
    {"1,5", 1.5f},
    {"0,5", 0.5f},
    {",25", 0.25f},
    {"2,5e1", 25.0f},
    {"1,5,3", 1.5f}, // the first comma is the point, the rest is ignored as in 12abc
    {"1.5,3", 1.5f}, // a text with a point keeps its commas
    {"0,0", 0.0f},
    {"12abc", 12.0f},
    {"3.4e38", 3.4e38f},
    {"1e-50", 0.0f}, // below the float range: 0, as the narrowing gives
    {"abc", std::nullopt},
    {"1e39", std::nullopt, true},
    {"1,5e39", std::nullopt, true},
    {"-1e39", std::nullopt, true},
    {"1e400", std::nullopt, true},
};

// A project with the elements la = 2 and mu = 0.5 and three states, every off-diagonal rate 1.
struct CTypedFixture : ::testing::Test {
    CTypedFixture() {
        CModel& model = project.GetModel();
        model.SetElementCount(2);
        model.GetElement(0)->SetName("la");
        model.GetElement(0)->SetValue(2.0f);
        model.GetElement(1)->SetName("mu");
        model.GetElement(1)->SetValue(0.5f);
        model.SetSize(3);
        for (std::uint16_t i = 0; i < 3; ++i)
            for (std::uint16_t j = 0; j < 3; ++j)
                if (i != j)
                    model.SetRate(i, j, 1.0f);
    }
    CModel& Model() { return project.GetModel(); }
    // The matrix window's grid as it opens on the model.
    CMemoryCellTable MatrixGrid() {
        CMemoryCellTable grid;
        CMatrixLogic::Build(grid, Model());
        CMatrixLogic::FillGrid(grid, Model());
        return grid;
    }
    CProject project;
};

} // namespace

// Texts without a comma convert exactly as the cell rule converts them, so a work typed with
// points stores the same floats, and its data file the same bytes, as before commas were accepted.
TEST(TypedNumbers, TextsWithoutACommaReadAsTheCellRuleReadsThem) {
    for (const char* text :
         {"",      "0",      "0.0",          ".",     "-0", " 0", "abc",  "12abc", "0.1", "1.5", "-2.5",
          "1e-50", "3.4e38", "3.4028235e38", "1e-45", "7.", "e5", "0x10", "inf",   "nan"}) {
        SCOPED_TRACE(text);
        float expected = 0.0f;
        const bool isNumber = IsNumberText(text, &expected);
        double value = -1.0;
        EXPECT_EQ(ReadTypedNumber(text, &value), isNumber);
        if (isNumber) {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(value)),
                      std::bit_cast<std::uint32_t>(expected));
        }
    }
}

TEST_F(CTypedFixture, ElementValues) {
    for (const CTyped& c : kTyped) {
        SCOPED_TRACE(c.m_pszText);
        CMemoryCellTable grid;
        CElementsLogic::Fill(grid, Model());
        grid.Edit(1, 1, c.m_pszText);
        CRecordingSink sink;
        EXPECT_EQ(CElementsLogic::Save(grid, project), c.m_Value.has_value());
        if (c.m_Value) {
            EXPECT_TRUE(sink.m_Messages.empty());
            EXPECT_EQ(Model().GetElement(0)->GetValue(), *c.m_Value);
            // What the window shows next time is a text it reads again.
            CElementsLogic::Fill(grid, Model());
            EXPECT_TRUE(ReadTypedNumber(grid.GetCellText(1, 1)));
        } else {
            EXPECT_EQ(sink.Texts(), std::vector<std::string>{
                                        FillIn(CElementsLogic::kValueNotANumber, {"1", "la", c.m_pszText}) +
                                        std::string(uitexts::kNotANumberHint)});
            EXPECT_EQ(Model().GetElement(0)->GetValue(), 2.0f);
        }
        Model().GetElement(0)->SetValue(2.0f);
    }
}

TEST_F(CTypedFixture, MatrixCells) {
    for (const CTyped& c : kTyped) {
        SCOPED_TRACE(c.m_pszText);
        CMemoryCellTable grid = MatrixGrid();
        grid.Edit(1, 2, c.m_pszText);
        CMatrixLogic logic;
        CRecordingSink sink;
        const CMatrixLogic::CSaveOutcome outcome = logic.Save(grid, "", {}, Model());
        if (c.m_Value) {
            EXPECT_TRUE(sink.m_Messages.empty());
            EXPECT_EQ(Model().GetRate(0, 1), *c.m_Value);
            EXPECT_EQ(Model().GetRate(0, 0), -(*c.m_Value + 1.0f));
        } else {
            EXPECT_EQ(sink.Texts(), std::vector<std::string>{FillIn(CMatrixLogic::kCellError, 0, 1)});
            EXPECT_EQ(Model().GetRate(0, 1), 1.0f);
        }
        EXPECT_EQ(outcome.m_bClose, c.m_Value.has_value());
        Model().SetRate(0, 1, 1.0f);
    }
}

TEST_F(CTypedFixture, CoefficientBox) {
    for (const CTyped& c : kTyped) {
        SCOPED_TRACE(c.m_pszText);
        CMemoryCellTable grid = MatrixGrid();
        CMatrixLogic logic;
        logic.OnGridPress("", {1, 2}, Model());
        CRecordingSink sink;
        // A press on another cell stores the box for (0, 1); so does saving, for the cell pressed then.
        logic.OnGridPress(c.m_pszText, {2, 1}, Model());
        const CMatrixLogic::CSaveOutcome outcome = logic.Save(grid, c.m_pszText, {2, 1}, Model());
        if (!c.m_bOverflow) {
            const float expected = c.m_Value.value_or(0.0f);
            EXPECT_TRUE(sink.m_Messages.empty());
            EXPECT_EQ(Model().GetCoefficient(0, 1), expected);
            EXPECT_EQ(Model().GetCoefficient(1, 0), expected);
        } else {
            // Each refusal names the cell the box stood for.
            EXPECT_EQ(sink.Texts(), (std::vector<std::string>{
                                        FillIn(CMatrixLogic::kCoefficientRefused, {"0", "1", c.m_pszText}),
                                        FillIn(CMatrixLogic::kCoefficientRefused, {"1", "0", c.m_pszText})}));
            EXPECT_EQ(Model().GetCoefficient(0, 1), 1.0f);
            EXPECT_EQ(Model().GetCoefficient(1, 0), 1.0f);
            EXPECT_FALSE(outcome.m_bClose); // the window stays open with the box to correct
            EXPECT_FALSE(Model().m_bMatrixEntered);
        }
        EXPECT_EQ(outcome.m_strCoefficient, FormatValue(Model().GetCoefficient(1, 0)));
        Model().SetCoefficient(0, 1, 1.0f);
        Model().SetCoefficient(1, 0, 1.0f);
    }
}

TEST_F(CTypedFixture, VariationInitialValuesAndSteps) {
    for (const CTyped& c : kTyped) {
        for (int col : {1, 2}) {
            SCOPED_TRACE(std::string(c.m_pszText) + (col == 1 ? " as initial value" : " as step"));
            project.m_pVarSettings.reset();
            project.m_nSteps = 1;
            project.m_bVarEntered = false;
            CMemoryCellTable grid;
            ASSERT_TRUE(CVarInputLogic::Open(grid, project));
            grid.Edit(1, col, c.m_pszText);
            CRecordingSink sink;
            EXPECT_EQ(CVarInputLogic::Confirm(grid, project), c.m_Value.has_value());
            const CVarSetting& setting = (*project.m_pVarSettings)[0];
            if (c.m_Value) {
                EXPECT_TRUE(sink.m_Messages.empty());
                EXPECT_EQ(col == 1 ? setting.m_fInitial : setting.m_fStep, *c.m_Value);
            } else {
                const auto pattern = col == 1 ? CVarInputLogic::kInitialNotANumber.View()
                                              : CVarInputLogic::kStepNotANumber.View();
                EXPECT_EQ(sink.Texts(), std::vector<std::string>{FillIn(pattern, {"0", c.m_pszText}) +
                                                                 std::string(uitexts::kNotANumberHint)});
                EXPECT_FALSE(project.m_bVarEntered);
            }
        }
    }
}
