/*
 * Feeds short rule texts to BuildChain and checks the resulting chain: state numbering, cells,
 * characteristic formulas and diagnostics with their positions. Further tests pass the chain and
 * its text to MakeRuleWork, which fills a CProject and solves it, and compare the probabilities
 * with closed forms or with a generator matrix written out by hand. The last group turns templates
 * into rule texts and requires the same cells as the template's own work. Data thus runs from text
 * to SBuildResult to CProject, and MakeRuleWork takes m_Chain and m_strText of one build together.
 * State indices carry meaning throughout: probabilities are compared by index, so the expected
 * vectors must use the numbering that BuildChain gives.
 */
#include "rules/ChainBuilder.h"
#include "rules/RuleWork.h"
#include "rules/TemplateRules.h"

#include "Templates.h"

#include "CpLiteral.h"
#include "Project.h"
#include "TemplateClosedForms.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using rules::BuildChain;
using rules::SBuildResult;

// The model computes in 32-bit floats and keeps the Gauss result where it agrees to 1e-5.
void ExpectCloseProbability(double actual, double expected, const std::string& what) {
    // The bound is relative, so small tail probabilities are held as tightly as large ones: 0.05
    // may be off by about 5e-6. The added 1e-12 keeps the bound above zero when the expected value
    // is 0. EXPECT rather than ASSERT lets the calling loops go on and report the other states
    // too.
    EXPECT_NEAR(actual, expected, 1.01e-4 * expected + 1e-12) << what;
}

// Used as the failure message of the checks, so a failed test shows what the builder reported.
std::string AllDiagnostics(const SBuildResult& result) {
    std::string text;
    for (const rules::SDiagnostic& d : result.m_Diagnostics)
        text += rules::DiagnosticText(d) + '\n';
    return text;
}

// Accepts warnings and rejects only errors. The check is an EXPECT because a gtest ASSERT needs a
// function returning void; on errors the result is therefore still returned and the test goes on
// with it.
SBuildResult BuildClean(const std::string& text, const rules::COverrides& overrides = {}) {
    SBuildResult result = BuildChain(text, overrides);
    EXPECT_FALSE(result.HasErrors()) << AllDiagnostics(result);
    return result;
}

// Six states, n = 0..5. Several tests hard-code strings and indices that follow from this text:
// the order of the characteristics, la before mu, and the exact wording of the first two lines. W
// refers to L and X by name, so it has to come after them.
const std::string kMm1k = "elem la = 1, mu = 1.5\n"
                          "const K = 5\n"
                          "var n : 0..K\n"
                          "rule arrive: n < K -> la : n += 1\n"
                          "rule leave: n > 0 -> mu : n -= 1\n"
                          "char Ploss = prob(n = K)\n"
                          "char L = sum(n)\n"
                          "char X = flow(leave)\n"
                          "char W = L / X\n";

// ---- the notation ----

TEST(Rules, BirthDeathChainInStateOrder) {
    const SBuildResult built = BuildClean(kMm1k);
    const rules::SChain& chain = built.m_Chain;
    ASSERT_EQ(chain.m_nStates, 6);
    EXPECT_EQ(chain.m_Labels[0], "n=0");
    EXPECT_EQ(chain.m_Labels[5], "n=5");
    // Five arrivals (from n = 0..4) and five departures (from n = 1..5): each rule is off in one
    // of the six states.
    ASSERT_EQ(chain.m_Cells.size(), 10u);
    // Row 0 has only the arrival; row 1 the service back to 0, then the arrival.
    EXPECT_EQ(chain.m_Cells[0].m_nFrom, 0);
    EXPECT_EQ(chain.m_Cells[0].m_nTo, 1);
    // m_nElement counts the elements in their order of declaration, so la is 0 and mu is 1.
    EXPECT_EQ(chain.m_Cells[0].m_nElement, 0);
    EXPECT_EQ(chain.m_Cells[1].m_nFrom, 1);
    EXPECT_EQ(chain.m_Cells[1].m_nTo, 0);
    EXPECT_EQ(chain.m_Cells[1].m_nElement, 1);
    ASSERT_EQ(chain.m_Characteristics.size(), 4u);
    EXPECT_EQ(chain.m_Characteristics[0].m_strFormula, "p5");
    // State 0 contributes 0 * p0 and is left out, while a coefficient of 1 is still written.
    EXPECT_EQ(chain.m_Characteristics[1].m_strFormula, "1*p1+2*p2+3*p3+4*p4+5*p5");
    // A flow is the rule's rate summed over the states where its guard holds. The element is taken
    // out in front, and p0 is absent because leave needs n > 0.
    EXPECT_EQ(chain.m_Characteristics[2].m_strFormula, "mu*(1*p1+1*p2+1*p3+1*p4+1*p5)");
    EXPECT_EQ(chain.m_Characteristics[3].m_strFormula, "L/X");
    EXPECT_TRUE(built.m_Diagnostics.empty()) << AllDiagnostics(built);
}

TEST(Rules, RussianKeywordsCommentsAndContinuedLines) {
    // The escaped backslash before the newline puts a real backslash at the end of a rule line,
    // which joins it to the next one. CP supplies the keywords in cp1251, and both comment signs,
    // # and //, occur here.
    const std::string text = std::string(CP("элем la = 1, mu = 2 # элементы\n"
                                            "конст K = 3 // места\n"
                                            "перем n : 0..K\n"
                                            "правило arrive: n < K и истина -> la : \\\n"
                                            "    n += 1\n"
                                            "правило leave: не (n = 0) -> mu * мин(n, 2) : n -= 1\n"
                                            "хар L = сумма(n)\n"
                                            "хар X = поток(leave)\n"
                                            "хар P = вер(n = K или n = 0)\n"));
    const SBuildResult built = BuildClean(text);
    EXPECT_EQ(built.m_Chain.m_nStates, 4);
    // min(n, 2) gives 1, 2, 2 for n = 1, 2, 3, and these become the coefficients behind mu.
    EXPECT_EQ(built.m_Chain.m_Characteristics[1].m_strFormula, "mu*(1*p1+2*p2+2*p3)");
    // The condition names n = K first, yet the terms come out in state order: p0, then p3.
    EXPECT_EQ(built.m_Chain.m_Characteristics[2].m_strFormula, "p0+p3");
}

TEST(Rules, TandemStatesAreNumberedFirstVariableMostSignificant) {
    const std::string text = "elem la = 1, mu1 = 2, mu2 = 3\n"
                             "const K1 = 2, K2 = 1\n"
                             "var n1 : 0..K1, n2 : 0..K2\n"
                             "rule arrive: n1 < K1 -> la : n1 += 1\n"
                             "rule move: n1 > 0 and n2 < K2 -> mu1 : n1 -= 1, n2 += 1\n"
                             "rule leave: n2 > 0 -> mu2 : n2 -= 1\n"
                             "char L2 = sum(n2)\n";
    const SBuildResult built = BuildClean(text);
    // The last variable runs fastest, so the index is n1 * 2 + n2; for example n1=1, n2=1 is state
    // 3.
    const std::vector<std::string> labels = {"n1=0, n2=0", "n1=0, n2=1", "n1=1, n2=0",
                                             "n1=1, n2=1", "n1=2, n2=0", "n1=2, n2=1"};
    EXPECT_EQ(built.m_Chain.m_Labels, labels);
    // n2 is 1 in states 1, 3 and 5; the states with n2 = 0 add no term.
    EXPECT_EQ(built.m_Chain.m_Characteristics[0].m_strFormula, "1*p1+1*p3+1*p5");
}

TEST(Rules, EnumerationsKeepTheirListedOrder) {
    const std::string text = "elem la = 1, mu = 2, nu = 0.1, eta = 0.5\n"
                             "var s : {up, down} = up\n"
                             "var n : 0..1\n"
                             "rule arrive: n < 1 -> la : n += 1\n"
                             "rule leave: s = up and n > 0 -> mu : n -= 1\n"
                             "rule fail: s == up -> nu : s := down\n"
                             "rule mend: s != up -> eta : s := up\n";
    const SBuildResult built = BuildClean(text);
    // The states with up come first because up is listed first; sorting by name would put down
    // ahead of it.
    const std::vector<std::string> labels = {"s=up, n=0", "s=up, n=1", "s=down, n=0", "s=down, n=1"};
    EXPECT_EQ(built.m_Chain.m_Labels, labels);
}

TEST(Rules, OnlyReachableStatesAreKept) {
    // n1 + n2 never exceeds 2 from (0, 0): 6 of the 9 combinations.
    const std::string text = "elem a = 1, b = 1\n"
                             "var n1 : 0..2, n2 : 0..2\n"
                             "rule up1: n1 + n2 < 2 -> a : n1 += 1\n"
                             "rule up2: n1 + n2 < 2 -> a : n2 += 1\n"
                             "rule down1: n1 > 0 -> b * n1 : n1 -= 1\n"
                             "rule down2: n2 > 0 -> b / 2 : n2 -= 1\n";
    const SBuildResult built = BuildClean(text);
    EXPECT_EQ(built.m_Chain.m_nStates, 6);
    // In this state n1 + n2 is already 2, which stops both up rules, and n1 = 0 stops down1. Only
    // down2 leaves it, with b / 2 = 0.5 at b = 1, so the check needs no test of the target.
    for (const rules::SCell& cell : built.m_Chain.m_Cells)
        if (built.m_Chain.m_Labels[cell.m_nFrom] == "n1=0, n2=2")
            EXPECT_FLOAT_EQ(cell.m_dValue, 0.5f);
}

TEST(Rules, PlainNumberRatesAndConstantsInFormulas) {
    const std::string text = "const c = 2, r = .25\n"
                             "var n : 0..2\n"
                             "rule up: n < 2 -> 3 * r : n += 1\n"
                             "rule down: n > 0 -> min(n, c) : n -= 1\n"
                             "char U = sum(min(n, c)) / c\n"
                             "char F = flow(up)\n";
    const SBuildResult built = BuildClean(text);
    // An element index of -1 marks a rate made of plain numbers; the whole rate is then in
    // m_dValue, here 3 * .25 = 0.75.
    EXPECT_EQ(built.m_Chain.m_Cells[0].m_nElement, -1);
    EXPECT_DOUBLE_EQ(built.m_Chain.m_Cells[0].m_dValue, 0.75);
    // Constants go into the formula as numbers: min(n, c) gives 1 and 2 for n = 1 and 2, and the
    // divisor c becomes 2.
    EXPECT_EQ(built.m_Chain.m_Characteristics[0].m_strFormula, "(1*p1+2*p2)/2");
    // With no element to take out in front, the rate 0.75 is repeated for states 0 and 1, where up
    // is allowed.
    EXPECT_EQ(built.m_Chain.m_Characteristics[1].m_strFormula, "0.75*p0+0.75*p1");
}

TEST(Rules, OverridesReplaceValuesAndAreWrittenIntoTheText) {
    const SBuildResult built = BuildClean(kMm1k, {{"K", 8}, {"la", 0.5}});
    EXPECT_EQ(built.m_Chain.m_nStates, 9);
    EXPECT_DOUBLE_EQ(built.m_Chain.m_Elements[0].second, 0.5);
    // The returned text must describe the overridden chain by itself, since it is what gets stored
    // with the work. The next check rebuilds from it with no overrides and again expects nine
    // states, n = 0..8.
    EXPECT_NE(built.m_strText.find("elem la = 0.5, mu = 1.5\nconst K = 8\n"), std::string::npos);
    EXPECT_EQ(BuildClean(built.m_strText).m_Chain.m_nStates, 9);
    // The names are listed in the order of their declarations, la before K, although the call
    // gives K first.
    EXPECT_EQ(built.m_UsedOverrides, (std::vector<std::string>{"la", "K"}));
}

// ---- errors and warnings, each at its line and column ----

struct SDiagnosticCase {
    // Shown by SCOPED_TRACE, to tell which entry of the table failed.
    const char* m_Name;
    std::string m_Text;
    // Both count from 1, and the line is counted in the whole text, including the lines of kHead.
    unsigned m_nLine, m_nColumn;
    // Also decides whether the build as a whole may have errors: a warning case must build with
    // none.
    bool m_bWarning;
    std::string m_Part; // a piece of the message (cp1251)
};

const std::string kHead = "elem la = 1, mu = 2, nu = 3\nconst K = 3\nvar n : 0..K\n";

TEST(Rules, EveryMistakeIsReportedWhereItIs) {
    // Columns are counted in the last lines of the literal: in "rule a: n < K -> la @ 2" the rate
    // starts at 18 and the bad sign is at 21. Errors that depend on a state name the first one
    // that fails: 1.5 - n is still 0.5 at n = 1 and becomes -0.5 at n = 2. In "too many states"
    // the expected state fits a breadth-first search taking rule a before b: sums n1 + n2 up to 78
    // hold 496 + 48 * 31 = 1984 states, and the 17th state of sum 79 is (63, 16).
    const std::vector<SDiagnosticCase> cases = {
        {"unknown statement", "elem la = 1\nlet x = 1\n", 2, 1, false, CP("оператор начинается")},
        {"bad character", kHead + "rule a: n < K -> la @ 2 : n += 1\n", 4, 21, false, CP("недопустимый знак")},
        {"unknown name", kHead + "rule a: m < K -> la : n += 1\n", 4, 9, false, CP("неизвестное имя \"m\"")},
        {"duplicate name", kHead + "const n = 2\n", 4, 7, false, CP("уже объявлено в строке 3")},
        {"keyword as name", "const min = 2\n", 1, 7, false, CP("ключевое слово")},
        {"probability name", "elem p1 = 2\n", 1, 6, false, CP("занято вероятностью")},
        {"element in a guard", kHead + "rule a: la > 0 -> la : n += 1\n", 4, 9, false, CP("только в интенсивности")},
        {"element in a sum in the rate", kHead + "rule a: n < K -> la + mu : n += 1\n", 4, 18, false,
         CP("только множителем")},
        {"two elements", kHead + "rule a: n < K -> la * mu : n += 1\n", 4, 18, false, CP("только множителем")},
        {"element divides", kHead + "rule a: n < K -> 2 / la : n += 1\n", 4, 22, false, CP("только множителем")},
        {"condition as a rate", kHead + "rule a: n < K -> n < 2 : n += 1\n", 4, 18, false,
         CP("числовое выражение")},
        {"number as a guard", kHead + "rule a: n + 1 -> la : n += 1\n", 4, 9, false, CP("нужно условие")},
        {"enum ordered", "var s : {up, down}\nrule a: s < up -> 1 : s := down\n", 2, 11, false,
         CP("только знаками = и !=")},
        {"enum value of another", "var s : {up, down}\nrule a: s = on -> 1 : s := down\n", 2, 13, false,
         CP("неизвестное имя")},
        {"enum updated by +=", "var s : {up, down}\nrule a: true -> 1 : s += 1\n", 2, 23, false,
         CP("только знаком :=")},
        {"no updates", kHead + "rule a: n < K -> la :\n", 4, 22, false, CP("ожидается имя")},
        {"twice updated", kHead + "rule a: n < K -> la : n += 1, n -= 1\n", 4, 31, false, CP("дважды")},
        {"variable in a constant", kHead + "const M = n\n", 4, 11, false, CP("переменная состояния \"n\"")},
        {"fractional bound", "var n : 0..2.5\n", 1, 12, false, CP("целым числом")},
        {"empty range", "var n : 3..1\n", 1, 9, false, CP("пустой диапазон 3..1")},
        {"initial outside", "var n : 0..3 = 4\n", 1, 16, false, CP("вне диапазона")},
        {"negative element", "elem la = 0 - 1\n", 1, 11, false, CP("неотрицательным")},
        {"number too large", "const K = 1e999\n", 1, 11, false, CP("не конечное число")},
        {"element beyond a float", "elem la = 1e39\n", 1, 11, false, CP("значение элемента \"la\" (1e+39) не хранится")},
        {"element that a float makes 0", "elem la = 1e-50\n", 1, 11, false, CP("(1e-50) не хранится")},
        {"no variables", "elem la = 1\n", 1, 1, false, CP("ни одной переменной")},
        {"unknown rule in flow", kHead + "rule a: n < K -> la : n += 1\nchar X = flow(b)\n", 5, 15, false,
         CP("нет правила \"b\"")},
        {"variable outside a sum", kHead + "rule a: n < K -> la : n += 1\nchar X = n * 2\n", 5, 10, false,
         CP("только внутри sum")},
        {"comparison in a formula", kHead + "rule a: n < K -> la : n += 1\nchar X = p0 < 2\n", 5, 13, false,
         CP("недопустимо \"<\"")},
        {"trailing words", kHead + "rule a: n < K -> la : n += 1 2\n", 4, 30, false, CP("лишнее \"2\"")},
        {"negative coefficient", kHead + "rule a: n < K -> la * (1.5 - n) : n += 1\n", 4, 18, false,
         CP("в состоянии (n=2) дает отрицательную интенсивность -0.5")},
        {"infinite coefficient", kHead + "rule a: n < K -> la / (1 - n) : n += 1\n", 4, 18, false,
         CP("в состоянии (n=1) дает не конечную интенсивность")},
        {"target outside", kHead + "rule a: true -> la : n += 1\n", 4, 22, false,
         CP("в состоянии (n=3) выводит переменную n за диапазон 0..K (n = 4); добавьте условие n < K")},
        {"target below", kHead + "rule a: n < K -> la : n += 1\nrule b: true -> mu : n -= 2\n", 5, 22, false,
         CP("добавьте условие n - 2 >= 0")},
        {"fractional target", kHead + "rule a: n < K -> la : n += 0.5\n", 4, 23, false, CP("не целое значение 0.5")},
        {"self-loop dropped",
         kHead + "rule a: n < K -> la : n += 1\nrule b: n > 0 -> mu : n -= 1\nrule c: n = 0 -> nu : n := 0\n", 6, 6,
         true, CP("правило \"c\" в состоянии (n=0) не меняет состояния: переход отброшен")},
        {"same cell, same element",
         kHead + "rule a: n < K -> la : n += 1\nrule b: n > 0 -> mu : n -= 1\nrule c: n = 1 -> la * 2 : n += 1\n",
         6, 6, true, CP("правила \"a\" и \"c\" ведут в одну клетку (1 -> 2) с одним элементом la: коэффициенты сложены")},
        {"same cell, different elements",
         kHead + "rule a: n < K -> la : n += 1\nrule b: n > 0 -> mu : n -= 1\nrule c: n > 0 -> nu : n -= 1\n", 6, 6,
         false, CP("правила \"b\" и \"c\" ведут в одну клетку (1 -> 0), но с разными множителями (mu и nu)")},
        {"same cell, element and number",
         kHead + "rule a: n < K -> la : n += 1\nrule b: n > 0 -> mu : n -= 1\nrule c: n > 0 -> 2 : n -= 1\n", 6, 6,
         false, CP("(mu и число)")},
        {"too many states",
         "elem la = 1, mu = 1\nconst K1 = 100, K2 = 30\nvar n1 : 0..K1, n2 : 0..K2\n"
         "rule a: n1 < K1 -> la : n1 += 1\nrule b: n2 < K2 -> mu : n2 += 1\n",
         5, 6, false, CP("больше 2000 состояний: 2001-е состояние (n1=63, n2=16); число состояний ограничивают константы K1, K2")},
        {"one state", "var n : 0..3\nrule a: n > 0 -> 1 : n -= 1\n", 1, 5, false, CP("из начального состояния (n=0)")},
        {"absorbing state", kHead + "rule a: n < K -> la : n += 1\n", 3, 5, true,
         CP("из состояния 3 (n=3) нет переходов: оно поглощающее")},
        {"two closed classes",
         "var n : 0..4\nrule a: n = 0 -> 1 : n := 1\nrule b: n = 0 -> 1 : n := 3\nrule c: n = 1 -> 1 : n := 2\n"
         "rule d: n = 2 -> 1 : n := 1\nrule e: n = 3 -> 1 : n := 4\nrule f: n = 4 -> 1 : n := 3\n",
         1, 5, true, CP("несколько замкнутых классов состояний ({1, 2} и {3, 4})")},
        {"negative sum", kHead + "rule a: n < K -> la : n += 1\nrule b: n > 0 -> mu : n -= 1\nchar L = sum(n - 1)\n",
         6, 10, false, CP("в состоянии (n=0) отрицательно (-1)")},
    };
    for (const SDiagnosticCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        const SBuildResult result = BuildChain(c.m_Text);
        // Matching by a piece of the message lets a case produce other diagnostics as well; if
        // several match, the last one is examined.
        const rules::SDiagnostic* found = nullptr;
        for (const rules::SDiagnostic& d : result.m_Diagnostics)
            if (d.m_strText.find(c.m_Part) != std::string::npos)
                found = &d;
        // ASSERT leaves the test at once, so the lines below never use a null pointer.
        ASSERT_TRUE(found) << AllDiagnostics(result);
        EXPECT_EQ(found->m_Pos.m_nLine, c.m_nLine) << AllDiagnostics(result);
        EXPECT_EQ(found->m_Pos.m_nColumn, c.m_nColumn) << AllDiagnostics(result);
        EXPECT_EQ(found->m_bWarning, c.m_bWarning);
        // The whole result has to agree with the kind of diagnostic: an error makes the build
        // fail, while a case listed as a warning must leave it usable.
        EXPECT_EQ(result.HasErrors(), !c.m_bWarning) << AllDiagnostics(result);
    }
}

TEST(Rules, EachBadStatementIsReportedOnce) {
    const SBuildResult result = BuildChain("var n : 0..3\nrule a: n < 3 -> ? : n += 1\nrule b: q > 0 -> 1 : n -= 1\n");
    // The second mistake is found although the first rule failed, so reading goes on with the next
    // statement. The size check also guards the two indexed accesses that follow.
    ASSERT_EQ(result.m_Diagnostics.size(), 2u) << AllDiagnostics(result);
    EXPECT_EQ(rules::DiagnosticText(result.m_Diagnostics[0]).substr(0, 5), "2:18:");
    // The prefix has five characters like the one above, so a one-digit column brings in the space
    // after the colon.
    EXPECT_EQ(rules::DiagnosticText(result.m_Diagnostics[1]).substr(0, 5), "3:9: ");
}

// A declaration that fails is reported once: the lines that use its name do not each add an
// "unknown name" of their own, while a name that was never declared still is.
TEST(Rules, AFailedDeclarationIsNotReportedAgainWhereItIsUsed) {
    struct SCase {
        const char* m_Name;
        std::string m_Text;
        // The order matters, since entry k is compared with diagnostic k.
        std::vector<std::string> m_Starts; // each diagnostic's "LINE:COL:"
    };
    // In the first case the constant itself is accepted and the bound 0..K at 2:12 is refused;
    // after that n, the rule, L and M all depend on the failure and stay silent. In the second, n2
    // shares a statement with the failed n1 and may still be used without a complaint. In the
    // third, m is reported although n in the same rule is not.
    const std::vector<SCase> cases = {
        {"bound too large", "const K = 1e39\nvar n : 0..K\nrule a: n < K -> 1 : n += 1\n"
                            "char L = sum(n)\nchar M = L * 2\n",
         {"2:12:"}},
        {"second of a list", "var n1 : 0..2.5, n2 : 0..3\nrule a: n2 < 3 -> 1 : n2 += 1\n", {"1:13:"}},
        {"a name never declared", "var n : 0..2.5\nrule a: m < 1 -> 1 : n += 1\n", {"1:12:", "2:9:"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        const SBuildResult result = BuildChain(c.m_Text);
        // Fatal, because the loop below indexes the diagnostics by the number of expected entries.
        ASSERT_EQ(result.m_Diagnostics.size(), c.m_Starts.size()) << AllDiagnostics(result);
        for (std::size_t k = 0; k < c.m_Starts.size(); ++k)
            EXPECT_EQ(rules::DiagnosticText(result.m_Diagnostics[k]).substr(0, c.m_Starts[k].size()), c.m_Starts[k]);
    }
    // The refused value is quoted as written in full, not as a float would hold it.
    const SBuildResult large = BuildChain(cases[0].m_Text);
    // 1e39 is above the largest 32-bit float, about 3.4e38, so a value passed through a float
    // would print as infinity. The check relies on this case staying first in the table.
    EXPECT_NE(large.m_Diagnostics[0].m_strText.find("1e+39"), std::string::npos) << AllDiagnostics(large);
}

// A decimal comma is named as such at the comma, wherever the number stands; a comma between
// arguments is not one.
TEST(Rules, ADecimalCommaIsNamedAtTheComma) {
    // m_Start points at the comma and not at the number: in "elem la = 1,5" the digit is in column
    // 11 and the comma in column 12.
    const struct {
        const char* m_Name;
        std::string m_Text;
        std::string m_Start;
    } cases[] = {
        {"element value", "elem la = 1,5\nvar n : 0..3\n", "1:12:"},
        {"plain rate", "var n : 0..3\nrule a: n < 3 -> 0,5 : n += 1\n", "2:19:"},
        {"characteristic", "var n : 0..3\nrule a: n < 3 -> 1 : n += 1\nchar X = 0,5 * p0\n", "3:11:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        const SBuildResult result = BuildChain(c.m_Text);
        // One diagnostic in total: the 5 after the comma must not raise a second one. In the last
        // case the chain would also stop for good at n = 3, and no warning about that is expected
        // next to the error.
        ASSERT_EQ(result.m_Diagnostics.size(), 1u) << AllDiagnostics(result);
        const std::string text = rules::DiagnosticText(result.m_Diagnostics[0]);
        EXPECT_EQ(text.substr(0, c.m_Start.size()), c.m_Start) << text;
        EXPECT_NE(text.find(CP("дробную часть отделяйте точкой")), std::string::npos) << text;
    }
    const SBuildResult arguments = BuildChain("var n : 0..3\nrule a: n < 3 -> max(1,5) : n += 1\n");
    // Here the comma separates two arguments and the rate is 5. Only errors are checked, because n
    // can only grow and state 3 is absorbing, which earns a warning.
    EXPECT_FALSE(arguments.HasErrors()) << AllDiagnostics(arguments);
}

TEST(Rules, WarningsCarryTheirPrefix) {
    // The fields are the position (line, then column), the warning flag and the message text.
    const rules::SDiagnostic warning{{4, 6}, true, "x"};
    EXPECT_EQ(rules::DiagnosticText(warning), std::string(CP("4:6: предупреждение: x")));
}

// ---- the work ----

TEST(Rules, Mm1kWorkMatchesTheClosedForm) {
    const SBuildResult built = BuildClean(kMm1k);
    CProject project;
    ASSERT_EQ(rules::MakeRuleWork(built.m_Chain, built.m_strText, project), SOLVE_OK);
    // The arguments are K, la and mu. With la / mu = 2/3 the weights are 243, 162, 108, 72, 48 and
    // 32, summing to 665, so p0 is about 0.3654 and p5 about 0.0481.
    const std::vector<double> p = closedform::Mm1k(5, 1, 1.5);
    for (unsigned k = 0; k < 6; ++k)
        ExpectCloseProbability(project.GetModel().GetProbabilities()[k], p[k], "p" + std::to_string(k));
    // The closed form also returns Lq at index 2, which the rule text does not define. From there
    // on the indices differ by one: characteristic 2 (X) goes with chars[3], and characteristic 3
    // (W) with chars[4].
    const std::vector<double> chars = closedform::Mm1kChars(5, 1, 1.5); // Ploss, L, Lq, X, W, ...
    ASSERT_TRUE(project.m_bCharsComputed);
    EXPECT_NEAR(project.GetCharacteristic(0)->GetValue(), chars[0], 1e-5);
    EXPECT_NEAR(project.GetCharacteristic(1)->GetValue(), chars[1], 1e-4);
    EXPECT_NEAR(project.GetCharacteristic(2)->GetValue(), chars[3], 1e-4);
    EXPECT_NEAR(project.GetCharacteristic(3)->GetValue(), chars[4], 1e-4);
    EXPECT_EQ(project.m_StateLabels.size(), 6u);
    // Without overrides the text is kept character for character, so comments and layout written
    // by the user survive.
    EXPECT_EQ(project.m_strRuleText, kMm1k);
    EXPECT_TRUE(rules::WorkMatchesChain(project, built.m_Chain));
}

// The stationary solve refuses a state with no way out; the generated matrix stays entered, so the
// commands that work on such a chain (time to absorption, the transient regime) are open to it.
TEST(Rules, AnAbsorbingChainKeepsItsMatrixEntered) {
    const SBuildResult built = BuildChain("elem la = 1, mu = 10\nvar n : 0..2\n"
                                          "rule fail: n < 2 -> la * (2 - n) : n += 1\n"
                                          "rule mend: n = 1 -> mu : n -= 1\n");
    ASSERT_FALSE(built.HasErrors()) << AllDiagnostics(built);
    CProject project;
    // State n = 2 has no rule leading out of it, so its diagonal entry is zero and the solve stops
    // with this status. It is an expected outcome here, and the test goes on to look at what the
    // project still holds.
    EXPECT_EQ(rules::MakeRuleWork(built.m_Chain, built.m_strText, project), SOLVE_ZERO_DIAGONAL);
    EXPECT_TRUE(project.GetModel().m_bMatrixEntered);
    EXPECT_FALSE(project.GetModel().m_bSolved);
    // The comparison with the chain does not need a solved model.
    EXPECT_TRUE(rules::WorkMatchesChain(project, built.m_Chain));
}

TEST(Rules, MmckWithAServiceRateByBusyServersMatchesTheClosedForm) {
    const std::string text = "elem la = 3, mu = 0.75\nconst c = 3, K = 12\nvar n : 0..K\n"
                             "rule arrive: n < K -> la : n += 1\n"
                             "rule leave: n > 0 -> mu * min(n, c) : n -= 1\n"
                             "char Busy = sum(min(n, c))\nchar X = mu * Busy\n";
    const SBuildResult built = BuildClean(text);
    CProject project;
    ASSERT_EQ(rules::MakeRuleWork(built.m_Chain, built.m_strText, project), SOLVE_OK);
    // The arguments are c, K, la and mu. The load exceeds the capacity, 3 against 3 * 0.75 = 2.25,
    // so the probability gathers near n = 12; a finite K still gives a stationary solution.
    const std::vector<double> p = closedform::Mmck(3, 12, 3, 0.75);
    for (unsigned k = 0; k <= 12; ++k)
        ExpectCloseProbability(project.GetModel().GetProbabilities()[k], p[k], "p" + std::to_string(k));
    // The throughput written without subtraction equals la (1 - Ploss).
    EXPECT_NEAR(project.GetCharacteristic(1)->GetValue(), 3 * (1 - p[12]), 1e-4);
}

// The tandem of two finite queues with blocking, against its generator written out by hand.
TEST(Rules, TandemMatchesAnIndependentGenerator) {
    // These numbers repeat those in the rule text below and must be changed together with them.
    const unsigned K1 = 4, K2 = 3;
    const double la = 1.2, mu1 = 2, mu2 = 1.5;
    const std::string text = "elem la = 1.2, mu1 = 2, mu2 = 1.5\nconst K1 = 4, K2 = 3\n"
                             "var n1 : 0..K1, n2 : 0..K2\n"
                             "rule arrive: n1 < K1 -> la : n1 += 1\n"
                             "rule move: n1 > 0 and n2 < K2 -> mu1 : n1 -= 1, n2 += 1\n"
                             "rule leave: n2 > 0 -> mu2 : n2 -= 1\n";
    const SBuildResult built = BuildClean(text);
    CProject project;
    ASSERT_EQ(rules::MakeRuleWork(built.m_Chain, built.m_strText, project), SOLVE_OK);
    const unsigned n = (K1 + 1) * (K2 + 1);
    // Only transition rates are filled in; the diagonal stays 0 when the matrix goes to
    // StationaryGth.
    std::vector<std::vector<double>> q(n, std::vector<double>(n, 0.0));
    // Repeats the builder's numbering with n1 most significant: (2, 1) is 2 * 4 + 1 = 9. Any other
    // order would compare the probabilities of different states.
    const auto at = [&](unsigned a, unsigned b) { return a * (K2 + 1) + b; };
    for (unsigned a = 0; a <= K1; ++a)
        for (unsigned b = 0; b <= K2; ++b) {
            if (a < K1)
                q[at(a, b)][at(a + 1, b)] = la;
            // Both conditions are needed: a full second queue holds the customer in the first one,
            // which is the blocking.
            if (a > 0 && b < K2)
                q[at(a, b)][at(a - 1, b + 1)] = mu1;
            if (b > 0)
                q[at(a, b)][at(a, b - 1)] = mu2;
        }
    const std::vector<double> p = closedform::StationaryGth(q);
    // All 5 * 4 = 20 combinations are reachable, so the chain drops none and index k means the
    // same state on both sides.
    ASSERT_EQ(project.GetModel().GetSize(), n);
    for (unsigned k = 0; k < n; ++k)
        ExpectCloseProbability(project.GetModel().GetProbabilities()[k], p[k], project.m_StateLabels[k]);
}

// The unreliable server with a queue, against the closed-form-free textbook solution.
TEST(Rules, UnreliableServerMatchesItsGenerator) {
    // s is declared before n, so the six up states come first and the six down states follow, the
    // order in which the expected vector is read. Arrivals have no condition on s and go on while
    // the server is down.
    const std::string text = "elem la = 1, mu = 1.5, nu = 0.1, eta = 0.5\nconst K = 5\n"
                             "var s : {up, down}, n : 0..K\n"
                             "rule arrive: n < K -> la : n += 1\n"
                             "rule serve: s = up and n > 0 -> mu : n -= 1\n"
                             "rule fail: s = up -> nu : s := down\n"
                             "rule mend: s = down -> eta : s := up\n";
    const SBuildResult built = BuildClean(text);
    CProject project;
    ASSERT_EQ(rules::MakeRuleWork(built.m_Chain, built.m_strText, project), SOLVE_OK);
    const std::vector<double> p = closedform::Breakdown(5, 1, 1.5, 0.1, 0.5);
    ASSERT_EQ(project.GetModel().GetSize(), p.size());
    for (unsigned k = 0; k < p.size(); ++k)
        ExpectCloseProbability(project.GetModel().GetProbabilities()[k], p[k], project.m_StateLabels[k]);
}

TEST(Rules, AHandEditedWorkNoLongerMatchesItsRules) {
    const SBuildResult built = BuildClean(kMm1k);
    CProject project;
    rules::MakeRuleWork(built.m_Chain, built.m_strText, project);
    // True means that the stored text still describes the model; the first call sets the baseline
    // before anything is edited.
    EXPECT_TRUE(rules::AttachRuleText(project));
    EXPECT_EQ(project.m_StateLabels.size(), 6u);
    project.GetModel().GetElement(0)->SetValue(7.0f); // values are free to change
    EXPECT_TRUE(rules::AttachRuleText(project));
    // Changes the arrival cell 0 -> 1 from coefficient 1 to 2. Unlike an element's value, a
    // coefficient is fixed by the rules, so the text no longer fits.
    project.GetModel().SetCoefficient(0, 1, 2.0f);
    EXPECT_FALSE(rules::AttachRuleText(project));
    EXPECT_EQ(project.m_StateLabels.size(), 6u); // same states: the labels still say what they are
    // The coefficient is put back first, so the next mismatch can come only from the changed
    // formula.
    project.GetModel().SetCoefficient(0, 1, 1.0f);
    project.GetCharacteristic(1)->SetFormula("p1");
    EXPECT_FALSE(rules::AttachRuleText(project));
}

TEST(Rules, TwoThousandStatesBuildAndTheNextIsRefused) {
    // K = 1999 gives n = 0..1999, exactly 2000 states, the largest size accepted; the override to
    // 2000 below adds one more.
    const std::string text = "elem la = 1, mu = 1\nconst K = 1999\nvar n : 0..K\n"
                             "rule a: n < K -> la : n += 1\nrule b: n > 0 -> mu : n -= 1\nchar L = sum(n)\n";
    const SBuildResult built = BuildClean(text);
    EXPECT_EQ(built.m_Chain.m_nStates, 2000);
    EXPECT_EQ(built.m_Chain.m_Labels.back(), "n=1999");
    const SBuildResult over = BuildChain(text, {{"K", 2000}});
    ASSERT_TRUE(over.HasErrors());
    // The message names the state that went over the limit, the 2001st, and is the last diagnostic
    // of the build.
    EXPECT_NE(over.m_Diagnostics.back().m_strText.find("(n=2000)"), std::string::npos);
}

} // namespace

// ---- the templates as rule texts ----

namespace {

// Every template's rule text builds the template's cells exactly and its characteristics' values.
void ExpectSameWork(const templates::CTemplate& templ, const std::vector<double>& values) {
    // An ASSERT in this helper returns only from the helper, so the caller still goes on to the
    // next template; the trace names the template and its first value.
    SCOPED_TRACE(std::string(templ.m_Name) + " at " + std::to_string(values[0]));
    CProject fromTemplate, fromRules;
    std::uint8_t code = 99;
    // Success is reported in two ways, an empty message and the solve status in code, so both are
    // checked before the project is used.
    ASSERT_EQ(templates::MakeTemplateWork(templ, values, fromTemplate, code), "");
    ASSERT_EQ(code, SOLVE_OK);
    const std::string text = rules::TemplateRuleText(templ, values);
    ASSERT_FALSE(text.empty());
    const SBuildResult built = BuildClean(text);
    ASSERT_EQ(rules::MakeRuleWork(built.m_Chain, built.m_strText, fromRules), SOLVE_OK);
    const CModel& a = fromTemplate.GetModel();
    const CModel& b = fromRules.GetModel();
    ASSERT_EQ(a.GetSize(), b.GetSize());
    ASSERT_EQ(a.GetElementCount(), b.GetElementCount());
    for (unsigned k = 0; k < a.GetElementCount(); ++k) {
        EXPECT_EQ(a.GetElement(k)->GetName(), b.GetElement(k)->GetName());
        // Compared exactly, so the rule text must write numbers with enough digits to read back as
        // the same float.
        EXPECT_EQ(a.GetElement(k)->GetValue(), b.GetElement(k)->GetValue());
    }
    for (std::uint16_t i = 0; i < a.GetSize(); ++i)
        for (std::uint16_t j = 0; j < a.GetSize(); ++j) {
            // The diagonal is not a transition and is left out; the comparison covers the cells
            // that rules can produce.
            if (i == j)
                continue;
            ASSERT_EQ(a.GetCellElement(i, j), b.GetCellElement(i, j)) << i << " -> " << j;
            ASSERT_EQ(a.GetRate(i, j), b.GetRate(i, j)) << i << " -> " << j;
            // A negative index means that the cell has no element and so no coefficient to
            // compare; its value is already covered by the rate above.
            if (a.GetCellElement(i, j) >= 0)
                ASSERT_EQ(a.GetCoefficient(i, j), b.GetCoefficient(i, j)) << i << " -> " << j;
        }
    ASSERT_EQ(fromTemplate.m_nCharCount, fromRules.m_nCharCount);
    ASSERT_TRUE(fromTemplate.m_bCharsComputed && fromRules.m_bCharsComputed);
    for (unsigned q = 0; q < fromTemplate.m_nCharCount; ++q) {
        const CCharacteristic& x = *fromTemplate.GetCharacteristic(q);
        const CCharacteristic& y = *fromRules.GetCharacteristic(q);
        EXPECT_EQ(x.GetName(), y.GetName());
        // The two formulas may be written differently and round differently, so a small relative
        // error is allowed: a value of 2 may differ by about 4.1e-5. The constant part serves
        // values near 0.
        EXPECT_NEAR(y.GetValue(), x.GetValue(), 2e-5 * std::fabs(x.GetValue()) + 1e-6) << x.GetName();
    }
}

} // namespace

TEST(Rules, EveryTemplatesRuleTextBuildsWhatTheTemplateBuilds) {
    for (const templates::CTemplate& templ : templates::Templates()) {
        ExpectSameWork(templ, templates::TemplateDefaults(templ));
        std::vector<double> larger = templates::TemplateDefaults(templ);
        // The second run moves la off its default, which shows that the text is written from the
        // values passed in. It needs a parameter named la in each template, as the result of the
        // lookup is used directly as an index.
        larger[FindTemplateParam(templ, "la")] *= 1.5;
        ExpectSameWork(templ, larger);
    }
}

// A hostile text cannot exhaust the stack: deep nesting and very long expressions are refused.
TEST(Rules, DeepAndLongExpressionsAreRefusedNotOverflowed) {
    // The brackets are balanced and enclose a plain 1, so the depth is the only reason to refuse
    // the text.
    const std::string deep = "var n : 0..1\nrule a: n < " + std::string(100000, '(') + "1" +
                             std::string(100000, ')') + " -> 1 : n += 1\n";
    const SBuildResult nested = BuildChain(deep);
    ASSERT_TRUE(nested.HasErrors());
    EXPECT_NE(AllDiagnostics(nested).find(CP("вложено слишком глубоко")), std::string::npos);
    // There are no brackets here, yet the same message is expected: a long run of + counts towards
    // the depth limit too.
    std::string sum = "1";
    for (int k = 0; k < 100000; ++k)
        sum += "+1";
    const SBuildResult longSum = BuildChain("var n : 0..1\nrule a: n < 1 -> " + sum + " : n += 1\n");
    ASSERT_TRUE(longSum.HasErrors());
    EXPECT_NE(AllDiagnostics(longSum).find(CP("вложено слишком глубоко")), std::string::npos);
    // Unary minus is a third way to nest. The number of signs is even, so the rate would come to 1
    // and could not be refused as negative.
    EXPECT_NE(AllDiagnostics(BuildChain("var n : 0..1\nrule a: true -> " + std::string(100000, '-') + "1 : n := 1\n"))
                  .find(CP("вложено слишком глубоко")),
              std::string::npos);
}
