/*
 * Runs formula texts through a characteristic of a small project and checks either the value or
 * the kind of failure. The fixture supplies two elements and three probabilities with known
 * numbers, and Run turns a false return or a thrown CEvalError into one outcome that the tests
 * compare. Later tests vary the project around the same helper: the solved flag, the number of
 * characteristics, very deep or long texts. The last two leave Run aside and check name rules and
 * the stored text directly.
 */
#include "Formula.h"
#include "Project.h"
#include "RecordingSink.h"

#include "CpLiteral.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <optional>

namespace {

// Elements la = 2 and mu = 4, probabilities 0.5, 0.3, 0.2 marked as solved.
class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        CModel& model = project.GetModel();
        model.SetElementCount(2);
        model.GetElement(0)->SetName("la");
        model.GetElement(0)->SetValue(2.0f);
        model.GetElement(1)->SetName("mu");
        model.GetElement(1)->SetValue(4.0f);
        // The probabilities are written directly, without solving, so p0 to p2 resolve and p3 is
        // already out of range.
        model.m_pProbabilities = {0.5f, 0.3f, 0.2f};
        model.m_bSolved = true;
        project.SetCharCount(1);
    }

    enum class EOutcome { Value, False, DivisionByZero, Indefinite };
    struct Result {
        // The value counts only when the outcome is Value; the failures carry 0.
        EOutcome outcome;
        float value;
    };

    Result Run(const std::string& text, unsigned index = 0) {
        CCharacteristic& c = *project.GetCharacteristic(index);
        c.SetFormula(text);
        // The sentinel lets both failure paths below prove that Evaluate left the previous value
        // untouched.
        c.SetValue(-123.0f);
        try {
            if (!c.Evaluate()) {
                EXPECT_EQ(c.GetValue(), -123.0f) << text;
                return {EOutcome::False, 0};
            }
            return {EOutcome::Value, c.GetValue()};
        } catch (const CEvalError& e) {
            EXPECT_EQ(c.GetValue(), -123.0f) << text;
            return {e.m_nCode == EVAL_DIVISION_BY_ZERO ? EOutcome::DivisionByZero : EOutcome::Indefinite, 0};
        }
    }

    CProject project;
};

} // namespace

TEST_F(FormulaTest, OutcomeTable) {
    struct Case {
        const char* text;
        float value;
    };
    // Powers group to the left, so 2^3^2 is 8^2 = 64 and not 2^9 = 512, and a leading minus
    // applies after the power, so -2^2 is -4. Spaces drop out, which makes "1 2" read as 12, and #
    // ends the text.
    const Case values[] = {
        {"p1+2*p2", 0.3f + 2 * 0.2f}, {"la/mu", 0.5f}, {"(la+mu)^2/2", 18}, {"-p0", -0.5f},
        {"-2^2", -4},                 {"2^3^2", 64},   {"2*3+4", 10},       {"2+3*4", 14},
        {"2-3-4", -5},                {"8/4/2", 1},    {".5", 0.5f},        {".", 0},
        {"1#abc", 1},                 {"1 + 2", 3},    {"-2*3", -6},        {"+(2)", 2},
        {"2*(-3)", -6},               {"3.", 3},       {"(((2)))", 2},          {"1 2", 12},
    };
    for (const Case& c : values) {
        const Result r = Run(c.text);
        EXPECT_EQ(r.outcome, EOutcome::Value) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
    }
    // 0.5 is exact in float, so p0-0.5 is exactly zero here and in the next case.
    EXPECT_EQ(Run("1/(p0-0.5)").outcome, EOutcome::DivisionByZero);
    EXPECT_EQ(Run("(p0-0.5)^0").outcome, EOutcome::Indefinite);
    EXPECT_EQ(Run("(-8)^(1/3)").outcome, EOutcome::Indefinite);
    // A negative power of zero is reported as Indefinite, not as a division by zero.
    EXPECT_EQ(Run("0^(-1)").outcome, EOutcome::Indefinite);
    EXPECT_EQ(Run("0^0").outcome, EOutcome::Indefinite);
    // A sign is accepted at the start or right after a bracket, so 2*-3 fails although 2*(-3)
    // gives -6. Brackets side by side do not multiply, and p01 is no other spelling of p1.
    for (const char* bad : {"p3", "2*-3", "2^-1", "0^-1", "2(3)", "(a)(b)", "()", "(1", "1)+(2", "1..5", "1+",
                            "a_b", "1e5", "", "#", "p01", "\t1", "1,5", "(+)", "\xC0", "-"})
        EXPECT_EQ(Run(bad).outcome, EOutcome::False) << bad;
}

TEST_F(FormulaTest, ArithmeticIsFloatAfterEveryOperation) {
    // 16777216 + 1 is not a float: the sum rounds back before the next operation.
    EXPECT_EQ(Run("16777216+1-16777216").value, 0.0f);
    EXPECT_EQ(Run("0.1*3").value, 0.1f * 3.0f);
    // pow in double, then rounded: 1.1^10 as a float of the double result.
    EXPECT_EQ(Run("1.1^10").value, static_cast<float>(std::pow(static_cast<double>(1.1f), 10.0)));
    // Overflow is an infinity, not an error.
    EXPECT_EQ(Run("10^39").value, std::numeric_limits<float>::infinity());
}

TEST_F(FormulaTest, ProbabilitiesResolveOnlyWhileSolved) {
    // The probabilities stay in the vector; clearing the flag alone hides p0, while elements still
    // resolve.
    project.GetModel().m_bSolved = false;
    EXPECT_EQ(Run("p0").outcome, EOutcome::False);
    EXPECT_EQ(Run("la").value, 2.0f);
}

TEST_F(FormulaTest, OnlyEarlierCharacteristicsAreVisible) {
    project.SetCharCount(3);
    project.GetCharacteristic(0)->SetStoredName("X");
    project.GetCharacteristic(1)->SetStoredName("Y");
    project.GetCharacteristic(2)->SetStoredName("Z");
    project.GetCharacteristic(0)->SetValue(7.0f);
    // Index 1 makes Run evaluate Y, so its sentinel does not overwrite the 7 stored in X.
    EXPECT_EQ(Run("X*2", 1).value, 14.0f);
    EXPECT_EQ(Run("Y", 1).outcome, EOutcome::False); // itself
    EXPECT_EQ(Run("Z", 1).outcome, EOutcome::False); // later
}

TEST_F(FormulaTest, NestingBeyondTheLimitIsASyntaxError) {
    const std::string ok = std::string(formula::kMaxDepth, '(') + "1" + std::string(formula::kMaxDepth, ')');
    EXPECT_EQ(Run(ok).value, 1.0f);
    // The brackets balance, so depth alone must reject the text, before recursion can exhaust the
    // stack.
    const std::string deep(100000, '(');
    EXPECT_EQ(Run(deep + "1" + std::string(100000, ')')).outcome, EOutcome::False);
    // The same depth with a sign at each level, so the route through the sign must respect the
    // limit too.
    std::string signs;
    for (int k = 0; k < 100000; ++k)
        signs += "(-";
    EXPECT_EQ(Run(signs + "1" + std::string(100000, ')')).outcome, EOutcome::False);
}

TEST_F(FormulaTest, AnyBytesAreSafe) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Run(all).outcome, EOutcome::False);
    // A number of 1048576 digits is far beyond the float range, yet it must still count as a
    // value.
    EXPECT_EQ(Run(std::string(1 << 20, '1')).outcome, EOutcome::Value);
    // A long chain is not nesting and must pass; the sum stays below 2^24, so each float addition
    // is exact.
    std::string chain = "1";
    for (int k = 0; k < 100000; ++k)
        chain += "+1";
    EXPECT_EQ(Run(chain).value, 100001.0f);
}

TEST_F(FormulaTest, CharacteristicNameRules) {
    CRecordingSink sink;
    project.SetCharCount(3);
    CCharacteristic& first = *project.GetCharacteristic(0);
    CCharacteristic& second = *project.GetCharacteristic(1);
    // The letter p in either case followed by digits is reserved, even for p12, which this model
    // does not have; "p" and "pa1" stay free.
    for (const char* reserved : {"p12", "P0"}) {
        EXPECT_FALSE(second.SetName(reserved));
    }
    ASSERT_EQ(sink.m_Messages.size(), 2u);
    EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Error);
    EXPECT_EQ(sink.m_Messages[0].second,
              std::string(CP("В качестве имени характеристики\nиспользовано зарезервированное имя!")));
    for (const char* ok : {"p", "pa1", "Lq"})
        EXPECT_TRUE(second.SetName(ok)) << ok;
    // "la" is refused because an element already has that name. These refusals are silent: the
    // message count is still 2 at the end.
    for (const char* bad : {"1abc", "a-b", "la", "", "\xC0"})
        EXPECT_FALSE(second.SetName(bad)) << bad;
    ASSERT_TRUE(first.SetName("W"));
    EXPECT_FALSE(second.SetName("W"));     // an earlier characteristic's name
    project.GetCharacteristic(2)->SetStoredName("Later");
    EXPECT_TRUE(second.SetName("Later"));  // a later one's name is free
    EXPECT_EQ(sink.m_Messages.size(), 2u);
    EXPECT_EQ(second.GetName(), "Later");
}

TEST_F(FormulaTest, FormulaTextKeepsItsTerminator) {
    CProject fresh;
    fresh.SetCharCount(1);
    CCharacteristic& c = *fresh.GetCharacteristic(0);
    // The stored text carries a closing #, which GetFormula leaves out, so callers pass and
    // receive formulas without it.
    EXPECT_EQ(c.GetStoredFormula(), "0#");
    EXPECT_EQ(c.GetFormula(), "0");
    c.SetFormula("la+1");
    EXPECT_EQ(c.GetStoredFormula(), "la+1#");
    EXPECT_EQ(c.GetFormula(), "la+1");
    EXPECT_EQ(c.GetName(), "Char" + std::to_string(c.GetNumber()));
}
