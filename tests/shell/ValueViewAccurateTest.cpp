/*
 * Solves small Markov chains and checks the display rows, tooltips and note built from each solved
 * model. A model is filled first, then solved, and only then are its rows read, with tooltips
 * returned through an optional vector parallel to the rows. The cases cover a replaced elimination
 * result, a kept one and one that gave no answer.
 */
#include "BirthDeathChain.h"
#include "Cp1251.h"
#include "Project.h"
#include "ValueViewRows.h"

#include <gtest/gtest.h>

// What the value views tell beyond their "%6.4f" texts: each value to 9 significant digits in its
// tooltip, and a line when the accurate result replaced the Gauss elimination's.
TEST(ValueViewsAccurate, TooltipsAndTheNoteOfAReplacedResult) {
    CProject project;
    CModel& model = project.GetModel();
    ASSERT_TRUE(FillBirthDeath(model, MM1K(0.1, 1.0, 11)));
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    std::vector<std::string> tips;
    const std::vector<CValueRow> rows = ProbabilityRows(model, &tips);
    ASSERT_EQ(rows.size(), 11u);
    ASSERT_EQ(tips.size(), 11u);
    EXPECT_EQ(rows[10].second, "0.0000");
    // With ratio 0.1 over 11 states, p10 = 0.9 * 0.1^10 / (1 - 0.1^11), about 9.0e-11, which four
    // decimals show as zero.
    EXPECT_EQ(tips[10].substr(0, 6), "9.0000") << tips[10]; // 9.0e-11, the exact value
    EXPECT_NE(tips[10].find("e-11"), std::string::npos);
    // The note is in code page 1251, while the text searched for below is UTF-8, so it is
    // converted first.
    const std::string note = Cp1251ToUtf8(ProbabilityNote(model));
    EXPECT_NE(note.find("p10 = "), std::string::npos) << note;
    EXPECT_NE(note.find("раз больше"), std::string::npos) << note;
    EXPECT_NE(note.find("показан результат точного метода"), std::string::npos) << note;
    EXPECT_EQ(note.find('\n'), std::string::npos);

    // Characteristics: the value's tooltip; none for a row that holds a word.
    project.SetCharCount(2);
    project.GetCharacteristic(0)->SetName("Loss");
    project.GetCharacteristic(0)->SetFormula("p10");
    project.GetCharacteristic(1)->SetName("Bad");
    project.GetCharacteristic(1)->SetFormula("1/0");
    std::vector<std::string> charTips;
    const std::vector<CValueRow> chars = EvaluateCharacteristicRows(project, &charTips);
    ASSERT_EQ(chars.size(), 2u);
    ASSERT_EQ(charTips.size(), 2u);
    // The formula is just p10, so its tooltip must match that state's own.
    EXPECT_EQ(charTips[0], tips[10]);
    // The failed division still takes a slot, which keeps tooltips and rows aligned by index.
    EXPECT_TRUE(charTips[1].empty());
}

TEST(ValueViewsAccurate, NoNoteWhereTheGaussEliminationIsKept) {
    CModel model;
    model.SetSize(2);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 3.0f);
    EXPECT_TRUE(ProbabilityNote(model).empty()); // never solved
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    EXPECT_TRUE(ProbabilityNote(model).empty());
    std::vector<std::string> tips;
    ProbabilityRows(model, &tips);
    // Balance gives p0 * 1 = p1 * 3 and the sum is 1, hence 0.75 and 0.25; trailing zeros are
    // dropped.
    EXPECT_EQ(tips, (std::vector<std::string>{"0.75", "0.25"}));
    // Nine significant digits identify a float uniquely, so the rounding of 1/3 to single
    // precision shows.
    EXPECT_EQ(TipViewValue(1.0f / 3.0f), "0.333333343");
}

TEST(ValueViewsAccurate, ARefusedGaussEliminationIsNamed) {
    CModel model;
    ASSERT_TRUE(FillBirthDeath(model, MM1K(0.5, 1.0, 128)));
    // Solving still succeeds here, although the note reports that the elimination gave no answer.
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    const std::string note = Cp1251ToUtf8(ProbabilityNote(model));
    EXPECT_NE(note.find("Метод Гаусса не дал ответа"), std::string::npos) << note;
}
