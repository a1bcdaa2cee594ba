#include "Templates.h"

#include "CpLiteral.h"
#include "Project.h"
#include "TemplateClosedForms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace templates;

namespace {

// The model computes in 32-bit floats: 2e-5 relative is their accuracy over a solve and a formula;
// a value below 1e-30 may come out as 0.
void ExpectClose(double actual, double expected, const std::string& what) {
    // The bound is relative with a small absolute floor: an expected 2 allows an error of 4e-5,
    // while an expected 0 still allows 1e-30. The absolute value keeps the bound positive for a
    // negative expectation.
    EXPECT_NEAR(actual, expected, 2e-5 * std::fabs(expected) + 1e-30) << what;
}

// A probability, down to 1e-30: the solve keeps the Gauss elimination's result where it agrees with the
// accurate one to 1e-5 relative, so that is the bound (the accurate one is far closer).
void ExpectCloseProbability(double actual, double expected, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1.01e-5 * expected + 1e-30) << what;
}

// Throws on an unknown name, so a misspelt template ends the test with that name in the message
// instead of a null dereference.
const CTemplate& Template(const std::string& name) {
    const CTemplate* templ = FindTemplate(name);
    if (!templ)
        throw std::runtime_error("no template " + name);
    return *templ;
}

// Builds `name` at `values` and checks every probability and characteristic against the textbook.
void ExpectTextbookAnswers(const std::string& name, const std::vector<double>& values) {
    // The trace carries only the first value, such as "mm1k at 200.000000", so cases that share a
    // template and a first value are told apart by the expected numbers in the failure.
    SCOPED_TRACE(name + " at " + std::to_string(values[0]));
    CProject project;
    std::uint8_t code = 99;
    // A failed ASSERT leaves only this helper, not the calling test, so a loop over cases goes on
    // to the next one.
    ASSERT_EQ(MakeTemplateWork(Template(name), values, project, code), "");
    ASSERT_EQ(code, SOLVE_OK);
    const closedform::CAnswer answer = closedform::Answer(name, values);
    const CModel& model = project.GetModel();
    // The sizes must agree before the loop below, which indexes both arrays by the model's size.
    ASSERT_EQ(model.GetSize(), answer.m_Probabilities.size());
    ASSERT_TRUE(model.GetProbabilities());
    for (unsigned k = 0; k < model.GetSize(); ++k)
        ExpectCloseProbability(model.GetProbabilities()[k], answer.m_Probabilities[k],
                               "p" + std::to_string(k));
    EXPECT_TRUE(project.m_bFormulasEntered);
    EXPECT_TRUE(project.m_bCharsComputed);
    // Characteristics are matched by position, not by name, so the count has to agree first and
    // the closed forms have to keep the template's list order.
    ASSERT_EQ(project.m_nCharCount, answer.m_Characteristics.size());
    for (unsigned q = 0; q < project.m_nCharCount; ++q)
        ExpectClose(project.GetCharacteristic(q)->GetValue(), answer.m_Characteristics[q],
                    project.GetCharacteristic(q)->GetName());
    // A template asks for nothing beyond the point itself.
    EXPECT_FALSE(project.m_pVarSettings);
    EXPECT_FALSE(project.m_bVarEntered);
    EXPECT_EQ(project.m_nGraphCount, 0);
}

// Goes through the whole template list, so a template added there also needs a branch in
// closedform::Answer; without one the answer is empty and the size check fails.
TEST(Template, DefaultsGiveTheTextbookAnswers) {
    for (const CTemplate& templ : Templates())
        ExpectTextbookAnswers(std::string(templ.m_Name), TemplateDefaults(templ));
}

TEST(Template, LargeChainsGiveTheTextbookAnswers) {
    // Values stand in the template's parameter order: {"mmck", {2, 200, 1, 0.75}} is c = 2, K =
    // 200, la = 1, mu = 0.75. The first three mm1k rows put the load below, at and above 1, and
    // load 1 takes a separate branch in the closed form. With K = 1999 and load 0.5 the far tail
    // underflows to 0 even in double, which the 1e-30 floor of the comparison absorbs.
    const std::pair<const char*, std::vector<double>> cases[] = {
        {"mm1k", {200, 1, 1.5}},
        {"mm1k", {200, 1, 1}},
        {"mm1k", {200, 1.2, 1}},
        {"mmck", {2, 200, 1, 0.75}},
        {"mmck", {20, 200, 18, 1}},
        {"mmcc", {200, 180, 1}},
        {"engset", {400, 200, 0.5, 1}},
        {"repair", {200, 20, 1, 1}},
        {"breakdown", {200, 1.5, 1, 0.1, 0.5}},
        {"breakdown", {200, 1, 1, 0.5, 0.5}},
        // Chains on which the Gauss elimination alone refuses (a negative probability) or is far off;
        // the work shows the accurate solver's answer.
        {"mm1k", {1999, 0.5, 1}},
        {"repair", {200, 2, 0.1, 1}},
        {"breakdown", {200, 1, 1.5, 0.1, 0.5}},
        {"breakdown", {200, 0.2, 1, 0.1, 0.5}},
    };
    for (const auto& [name, values] : cases)
        ExpectTextbookAnswers(name, values);
}

// The chain is built of ties, so that a sweep or a changed element moves the whole matrix: no cell
// carries a bare number, and the elements have the textbook names.
TEST(Template, EveryTransitionIsTiedToAnElement) {
    for (const CTemplate& templ : Templates()) {
        SCOPED_TRACE(std::string(templ.m_Name));
        CProject project;
        std::uint8_t code = 0;
        ASSERT_EQ(MakeTemplateWork(templ, TemplateDefaults(templ), project, code), "");
        const CModel& model = project.GetModel();
        std::set<std::string> rates;
        // Integer parameters such as c and K only shape the chain; the others are rates, and each
        // must appear as an element of the same name.
        for (const CTemplateParam& param : templ.m_Params)
            if (!param.m_bInteger)
                rates.insert(std::string(param.m_Name));
        std::set<std::string> elements;
        for (std::uint16_t k = 0; k < model.GetElementCount(); ++k)
            elements.insert(model.GetElement(k)->GetName());
        // Comparing sets ignores the order of the elements but fails on a missing name as well as
        // on an extra one.
        EXPECT_EQ(elements, rates);
        for (std::uint16_t i = 0; i < model.GetSize(); ++i) {
            for (std::uint16_t j = 0; j < model.GetSize(); ++j) {
                // An element index of -1 marks a cell tied to nothing. Off the diagonal such a
                // cell must hold exactly 0, otherwise it would be a bare number that stays put
                // when an element changes.
                if (i != j && model.GetCellElement(i, j) == -1) {
                    EXPECT_EQ(model.GetRate(i, j), 0.0f) << i << "," << j;
                }
            }
        }
    }
}

// With c = 3 and K = 6 there are seven states. The coefficients of mu on the way down from states
// 1 to 6 must be 1, 2, 3, 3, 3, 3: the rate grows with the customers until the three servers are
// busy.
TEST(Template, MmckServesMinOfKAndCAtMu) {
    CProject project;
    std::uint8_t code = 0;
    ASSERT_EQ(MakeTemplateWork(Template("mmck"), {3, 6, 2, 1}, project, code), "");
    const CModel& model = project.GetModel();
    ASSERT_EQ(model.GetSize(), 7);
    for (std::uint16_t k = 0; k < 6; ++k) {
        EXPECT_EQ(model.GetCellElementName(k, k + 1), "la");
        EXPECT_EQ(model.GetCoefficient(k, k + 1), 1.0f);
        EXPECT_EQ(model.GetCellElementName(k + 1, k), "mu");
        EXPECT_EQ(model.GetCoefficient(k + 1, k), std::min(k + 1, 3));
    }
    // Characteristic 2 is Lq, the sum of (k - 3) p_k over k > 3, which gives weights 1, 2 and 3
    // for p4, p5 and p6. The formula omits a coefficient of 1. Characteristic 7 is U, written
    // through the characteristic Busy instead of repeating its sum.
    EXPECT_EQ(project.GetCharacteristic(2)->GetFormula(), "p4+2*p5+3*p6");
    EXPECT_EQ(project.GetCharacteristic(7)->GetFormula(), "Busy/3");
}

TEST(Template, TheBreakdownChainHasTwoLayers) {
    CProject project;
    std::uint8_t code = 0;
    ASSERT_EQ(MakeTemplateWork(Template("breakdown"), {2, 1, 2, 0.1, 0.5}, project, code), "");
    const CModel& model = project.GetModel();
    ASSERT_EQ(model.GetSize(), 6); // (0..2 customers) x (working, under repair)
    // States 0 to 2 have the server working and 3 to 5 have it under repair, so the same number of
    // customers lies three apart: 1 -> 4 is a breakdown with one customer present and 4 -> 1 the
    // repair.
    const struct {
        std::uint16_t from, to;
        const char* element;
    } cells[] = {{0, 1, "la"}, {1, 2, "la"}, {3, 4, "la"}, {4, 5, "la"},  {1, 0, "mu"},  {2, 1, "mu"},
                 {0, 3, "nu"}, {1, 4, "nu"}, {2, 5, "nu"}, {3, 0, "eta"}, {4, 1, "eta"}, {5, 2, "eta"}};
    // Counting the tied cells makes the list exhaustive: twelve are tied and the twelve listed
    // ones have the right names, so there is no room for an unlisted transition.
    unsigned tied = 0;
    for (std::uint16_t i = 0; i < 6; ++i)
        for (std::uint16_t j = 0; j < 6; ++j)
            tied += model.GetCellElement(i, j) != -1;
    EXPECT_EQ(tied, std::size(cells));
    for (const auto& c : cells)
        EXPECT_EQ(model.GetCellElementName(c.from, c.to), c.element) << c.from << "->" << c.to;
    // No service while the server is down.
    EXPECT_EQ(model.GetCellElement(4, 3), -1);
}

TEST(Template, EveryDefaultPassesItsOwnChecks) {
    std::set<std::string_view> names;
    for (const CTemplate& templ : Templates()) {
        // The insertion reports false for a repeated name. Names have to be unique because
        // FindTemplate looks templates up by them.
        EXPECT_TRUE(names.insert(templ.m_Name).second) << templ.m_Name;
        // Compares addresses: the lookup must return the entry of the list itself, not an equal
        // copy.
        EXPECT_EQ(FindTemplate(templ.m_Name), &templ);
        EXPECT_EQ(CheckTemplateValues(templ, TemplateDefaults(templ)), "") << templ.m_Name;
        for (const CTemplateParam& param : templ.m_Params) {
            EXPECT_EQ(FindTemplateParam(templ, param.m_Name), &param - templ.m_Params.data());
            double value = 0;
            // A default written as text and read back must give the identical double, so the text
            // may not lose digits and must satisfy the strict reader.
            EXPECT_EQ(ReadTemplateParam(param, TemplateValueText(param, param.m_dDefault), value), "");
            EXPECT_EQ(value, param.m_dDefault) << templ.m_Name << " " << param.m_Name;
        }
    }
    // Lookups take whole names and respect case: "mm1" is only the beginning of "mm1k", and "k" is
    // not "K".
    EXPECT_EQ(FindTemplate("mm1"), nullptr);
    EXPECT_EQ(FindTemplateParam(Template("mmck"), "k"), -1);
}

TEST(Template, TypedParametersAreReadStrictly) {
    const CTemplate& mmck = Template("mmck");
    const CTemplateParam& c = mmck.m_Params[0];
    const CTemplateParam& la = mmck.m_Params[2];
    // The integer c refuses "2.0" and "1e3" although their values are whole, while outer spaces
    // are allowed. The real la takes a comma or a point and an exponent, but no hexadecimal,
    // infinity or trailing characters. Its range excludes 0 and includes 1000000.
    const struct {
        const CTemplateParam& param;
        const char* text;
        double value; // NaN: refused
    } cases[] = {
        {c, "3", 3},         {c, " 12 ", 12},      {c, "1999", 1999}, {c, "0", NAN},     {c, "2000", NAN},
        {c, "2.5", NAN},     {c, "2.0", NAN},      {c, "-1", NAN},    {c, "+2", NAN},    {c, "", NAN},
        {c, "1e3", NAN},     {c, "x", NAN},        {la, "1.5", 1.5},  {la, "1,5", 1.5},  {la, ".25", 0.25},
        {la, "2e-3", 0.002}, {la, "0", NAN},       {la, "-1", NAN},   {la, "1,5,", NAN}, {la, "abc", NAN},
        {la, "1e7", NAN},    {la, "1000000", 1e6}, {la, "0x10", NAN}, {la, "inf", NAN},  {la, "nan", NAN},
    };
    for (const auto& k : cases) {
        // No case expects -7, so finding it afterwards shows that a refusal did not write to the
        // output.
        double value = -7;
        const std::string message = ReadTemplateParam(k.param, k.text, value);
        // NaN is unequal even to itself, so the mark for a refused text has to be tested with
        // isnan.
        if (std::isnan(k.value)) {
            EXPECT_NE(message, "") << k.text;
            // The message names the parameter.
            EXPECT_NE(message.find(std::string(k.param.m_Name)), std::string::npos) << message;
            EXPECT_EQ(value, -7) << k.text;
        } else {
            EXPECT_EQ(message, "") << k.text;
            EXPECT_EQ(value, k.value) << k.text;
        }
    }
    double value = 0;
    // The three full messages cover an integer outside its range, a text that is no number, which
    // is quoted back, and a number outside the range of a rate.
    EXPECT_EQ(ReadTemplateParam(c, "2000", value),
              std::string(CP("Параметр c (число каналов) должен быть целым числом от 1 до 1999.")));
    EXPECT_EQ(ReadTemplateParam(la, "abc", value),
              std::string(CP("Параметр la (интенсивность потока заявок) должен быть числом, а не \"abc\".")));
    EXPECT_EQ(
        ReadTemplateParam(la, "0", value),
        std::string(CP(
            "Параметр la (интенсивность потока заявок) должен быть числом больше 0 и не больше 1000000.")));
}

TEST(Template, RulesBetweenParametersNameTheBadOne) {
    // The limit is 2000 states, not a fixed K: mm1k has K + 1 states, so 1999 is the last
    // accepted, while breakdown has 2 (K + 1), so 999 gives 2000 and 1000 gives 2002. Equality is
    // accepted where one parameter bounds another, as with c = K = 10.
    const struct {
        const char* templ;
        std::vector<double> values;
        const char* named; // the parameter the message starts with; empty: accepted
    } cases[] = {
        {"mmck", {10, 10, 1, 1}, ""},
        {"mmck", {11, 10, 1, 1}, "c"},
        {"mmck", {2, 2000, 1, 1}, "K"}, // 2001 states
        {"mm1k", {1999, 1, 1}, ""},     // 2000 states
        {"mm1k", {2000, 1, 1}, "K"},
        {"mm1k", {5, 0, 1}, "la"},
        {"mm1k", {5, 1, -2}, "mu"},
        {"mm1k", {5, 1, NAN}, "mu"},
        {"mm1k", {5, 1, INFINITY}, "mu"},
        {"mmcc", {2000, 1, 1}, "c"},
        {"engset", {3, 4, 1, 1}, "c"},
        {"engset", {4, 4, 1, 1}, ""},
        {"repair", {5, 6, 1, 1}, "r"},
        {"repair", {1999, 1999, 1, 1}, ""},
        {"breakdown", {999, 1, 1, 1, 1}, ""}, // 2000 states
        {"breakdown", {1000, 1, 1, 1, 1}, "K"},
        {"breakdown", {5, 1, 1, 1, 0}, "eta"},
        {"mm1k", {5, 1}, "?"}, // too few values
    };
    for (const auto& k : cases) {
        const std::string message = CheckTemplateValues(Template(k.templ), k.values);
        SCOPED_TRACE(std::string(k.templ) + ": " + message);
        if (std::string(k.named).empty()) {
            EXPECT_EQ(message, "");
        } else if (std::string(k.named) == "?") {
            EXPECT_NE(message, "");
        } else {
            // Searching backwards from position 0 can match only at the very start. The " (" after
            // the name keeps a short name from matching the beginning of a longer one.
            EXPECT_EQ(message.rfind(std::string(CP("Параметр ")) + k.named + " (", 0), 0u);
        }
    }
    EXPECT_EQ(CheckTemplateValues(Template("mmck"), {11, 10, 1, 1}),
              std::string(CP("Параметр c (число каналов) не может быть больше параметра K (наибольшее число "
                             "заявок в системе): c = 11, K = 10.")));
}

// The dialog's texts: each read strictly, then the rules between them.
TEST(Template, TheDialogsTextsAreReadAsASet) {
    const CTemplate& mmck = Template("mmck");
    // The single 7 is a marker: success must replace the whole vector, and the refusals below must
    // leave it in place.
    std::vector<double> values = {7};
    EXPECT_EQ(ReadTemplateValues(mmck, {"3", "8", "2,5", " 1 "}, values), "");
    EXPECT_EQ(values, (std::vector<double>{3, 8, 2.5, 1}));
    values = {7};
    // Both la and mu are bad here; the message names the first in parameter order.
    EXPECT_EQ(ReadTemplateValues(mmck, {"3", "8", "x", "0"}, values).rfind(std::string(CP("Параметр la")), 0),
              0u);
    // Each text is valid alone, so this refusal comes from the rule that c may not exceed K.
    EXPECT_EQ(ReadTemplateValues(mmck, {"9", "8", "1", "1"}, values).rfind(std::string(CP("Параметр c")), 0),
              0u);
    EXPECT_EQ(
        ReadTemplateValues(mmck, {"3", "8", "1"}, values).rfind(std::string(CP("Не задан параметр mu")), 0),
        0u);
    // One check covers all three refusals above, since none of them may touch the vector.
    EXPECT_EQ(values, std::vector<double>{7});
}

// A refused set of values leaves the work in memory as it was.
TEST(Template, ARefusalChangesNothing) {
    CProject project;
    project.GetModel().SetElementCount(1);
    project.GetModel().GetElement(0)->SetName("x");
    project.SetUserSurname(CP("Петров"));
    std::uint8_t code = 77;
    // Refused because c = 3 exceeds K = 2. The code, the element and the surname set above must
    // all survive.
    EXPECT_NE(MakeTemplateWork(Template("mmck"), {3, 2, 1, 1}, project, code), "");
    EXPECT_EQ(code, 77);
    EXPECT_EQ(project.GetModel().GetElementCount(), 1);
    EXPECT_EQ(project.m_strSurname, std::string(CP("Петров")));

    // An accepted one replaces all of it, the student's particulars included.
    ASSERT_EQ(MakeTemplateWork(Template("mmck"), {2, 3, 1, 1}, project, code), "");
    EXPECT_EQ(project.GetModel().GetElementCount(), 2);
    EXPECT_EQ(project.m_strSurname, "");
    EXPECT_EQ(project.m_strDate, TodayText());
}

// A point where the float throughput vanishes still builds the work; the characteristics stay
// uncomputed instead of throwing out of the build. (A system that is always full is not such a point:
// its throughput is mu times the busy server, 1e-6 here, where la (1 - Ploss) cancelled to 0.)
TEST(Template, AnExtremePointBuildsWithoutComputedCharacteristics) {
    CProject project;
    std::uint8_t code = 0;
    ASSERT_EQ(MakeTemplateWork(Template("mm1k"), {3, 1e6, 1e-6}, project, code), "");
    ASSERT_EQ(code, SOLVE_OK);
    ASSERT_EQ(project.GetModel().GetProbabilities()[3], 1.0f); // always full
    EXPECT_FLOAT_EQ(project.GetCharacteristic(3)->GetValue(), 1e-6f); // X = mu U
    EXPECT_TRUE(project.m_bCharsComputed);

    // Requests so rare that no state but 0 has a float probability: X = 0, and W = L/X divides by it.
    ASSERT_EQ(MakeTemplateWork(Template("mm1k"), {3, 1e-40, 1e6}, project, code), "");
    ASSERT_EQ(code, SOLVE_OK);
    ASSERT_EQ(project.GetModel().GetProbabilities()[0], 1.0f); // always empty
    EXPECT_EQ(project.GetCharacteristic(3)->GetValue(), 0.0f);
    EXPECT_FALSE(project.m_bCharsComputed);
    EXPECT_TRUE(project.m_bFormulasEntered);
    EXPECT_EQ(project.m_nCharCount, 7);
}

} // namespace
