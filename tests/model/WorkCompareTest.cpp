/*
 * Checks how a student's work is compared with a reference. Both are normally built from one
 * template and the student's copy is changed; ComputeWorkResults then evaluates each, CompareWorks
 * lists the differences, and CompareVerdict condenses them into one line. Results have to be
 * computed after the change, or they would describe the unchanged work. Differences of the model
 * come before those of the results, and several tests rely on that order to find the cause at the
 * front.
 */
#include "WorkCompare.h"

#include "CpLiteral.h"
#include "Project.h"
#include "Templates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace compare;
using namespace templates;

namespace {

// The reference: M/M/2/10 as its template builds it; the student starts from the same work and
// changes one thing.
void Build(CProject& project, std::vector<double> values = {2, 10, 1, 0.75}) {
    std::uint8_t code = 0;
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with an unfinished project.
    ASSERT_EQ(MakeTemplateWork(*FindTemplate("mmck"), values, project, code), "");
}

std::vector<CWorkDifference> Compare(const std::function<void(CProject&)>& change, double tolerance = 1e-4) {
    CProject reference, student;
    // Both works are built separately, so the change to the student's cannot reach the reference.
    Build(reference);
    Build(student);
    change(student);
    const CWorkResults s = ComputeWorkResults(student), r = ComputeWorkResults(reference);
    return CompareWorks(student, s, reference, r, tolerance);
}

std::size_t CountOf(const std::vector<CWorkDifference>& differences, EDifference kind) {
    return std::size_t(std::count_if(differences.begin(), differences.end(),
                                     [kind](const CWorkDifference& d) { return d.m_eKind == kind; }));
}

// Tells what the user entered from what was computed: Solve, Probability and Characteristic are
// results and stay outside.
bool IsModel(EDifference kind) {
    return kind == EDifference::Size || kind == EDifference::Element || kind == EDifference::Cell ||
           kind == EDifference::Coefficient;
}

std::vector<std::string> ModelTexts(const std::vector<CWorkDifference>& differences) {
    std::vector<std::string> texts;
    for (const CWorkDifference& d : differences)
        if (IsModel(d.m_eKind))
            texts.push_back(d.Text());
    return texts;
}

// Makes an owned string, because a string_view cannot be joined to other text with + as the
// expected messages are.
std::string Cp(std::string_view text) {
    return std::string(text);
}

TEST(WorkCompare, EqualWorksAgree) {
    const auto differences = Compare([](CProject&) {});
    EXPECT_TRUE(differences.empty());
    EXPECT_EQ(CompareVerdict(differences), Cp(CP("совпадает")));
}

// Each change to the model is found as exactly one difference of the model, first in the list; the
// results it moves follow.
TEST(WorkCompare, OneChangeToTheModelIsOneDifference) {
    // The last field is false where the numbers stay equal: 0.75 typed in place of mu has the same
    // value, so the model differs and the probabilities do not.
    const struct {
        const char* what;
        std::function<void(CProject&)> change;
        std::string text;
        bool movesResults;
    } cases[] = {
        {"cell tied to another element", [](CProject& p) { p.GetModel().SetCellElement(0, 1, 1); },
         Cp(CP("ячейка 0 -> 1: mu вместо la")), true},
        {"a number typed instead of the element", [](CProject& p) { p.GetModel().SetCellElement(1, 0, -1); },
         Cp(CP("ячейка 1 -> 0: 0.75 вместо mu")), false},
        {"a transition added", [](CProject& p) { p.GetModel().SetRate(0, 5, 0.5f); },
         Cp(CP("ячейка 0 -> 5: 0.5 вместо 0")), true},
        {"one coefficient", [](CProject& p) { p.GetModel().SetCoefficient(2, 1, 1.0f); },
         Cp(CP("ячейка 2 -> 1: коэффициент 1 вместо 2")), true},
        {"one element value", [](CProject& p) { p.GetModel().GetElement(1)->SetValue(0.8f); },
         Cp(CP("элемент mu = 0.8 вместо 0.75")), true},
        {"an element renamed", [](CProject& p) { p.GetModel().GetElement(1)->SetName("m"); },
         Cp(CP("нет элемента mu")), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto differences = Compare(c.change);
        ASSERT_FALSE(differences.empty());
        EXPECT_EQ(differences.front().Text(), c.text);
        if (std::string(c.what) == "an element renamed") {
            // The renamed element is missing and extra; its cells now name another element.
            EXPECT_EQ(ModelTexts(differences)[1], Cp(CP("лишний элемент m")));
            // In the chain of 11 states mu stands in the ten cells from 1 -> 0 to 10 -> 9, and
            // each is reported by the name of its element.
            EXPECT_EQ(CountOf(differences, EDifference::Cell), 10u);
            continue;
        }
        EXPECT_EQ(ModelTexts(differences).size(), 1u);
        EXPECT_EQ(CountOf(differences, EDifference::Probability) > 0, c.movesResults);
    }
}

TEST(WorkCompare, AFormulaIsJudgedByItsValue) {
    // W = L/la instead of L/X: one characteristic differs, nothing else.
    const auto differences = Compare([](CProject& p) { p.GetCharacteristic(5)->SetFormula("L/la"); });
    // Characteristic 5 is W. Nothing refers to it that would change with it, so one difference is
    // the whole list.
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].m_eKind, EDifference::Characteristic);
    EXPECT_EQ(differences[0].m_strWhere, "W");
    EXPECT_TRUE(differences[0].m_dStudent && differences[0].m_dReference);
    EXPECT_NE(*differences[0].m_dStudent, *differences[0].m_dReference);

    // The same value written another way agrees; so does a characteristic the reference does not have.
    EXPECT_TRUE(Compare([](CProject& p) {
                    // The arriving flow that is not lost equals the throughput X, so L is divided
                    // by the same number as in the reference.
                    p.GetCharacteristic(5)->SetFormula("(L)/(la*(1-Ploss))");
                    // The template has eight characteristics; the ninth, at index 8, is the
                    // student's own and is not counted against the work.
                    p.SetCharCount(9);
                    p.GetCharacteristic(8)->SetName("Extra");
                }).empty());

    // A formula that cannot be evaluated shows its failure.
    const auto failed = Compare([](CProject& p) { p.GetCharacteristic(5)->SetFormula("L/0"); });
    ASSERT_EQ(failed.size(), 1u);
    // The failure text takes the place of the student's value, while the reference keeps its
    // number.
    EXPECT_EQ(failed[0].Text(), "W = Division by zero" + Cp(CP(" вместо ")) + failed[0].m_strReference);
}

TEST(WorkCompare, AMissingCharacteristicIsADifference) {
    // Cutting the count from 8 to 7 drops the last one. The student's value is then empty, which
    // differs from a value of zero.
    const auto differences = Compare([](CProject& p) { p.SetCharCount(7); }); // U removed
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].Text(), Cp(CP("нет характеристики U")));
    EXPECT_FALSE(differences[0].m_dStudent);
}

TEST(WorkCompare, DifferentSizesSkipTheCellsAndProbabilities) {
    CProject reference, student;
    Build(reference);
    // One more place in the system gives states 0 to 11, that is 12 against 11.
    Build(student, {2, 11, 1, 0.75});
    const auto differences =
        CompareWorks(student, ComputeWorkResults(student), reference, ComputeWorkResults(reference), 1e-4);
    ASSERT_FALSE(differences.empty());
    EXPECT_EQ(differences[0].Text(), Cp(CP("число состояний 12 вместо 11")));
    // With different sizes the same index need not mean the same state, so cell by cell comparison
    // is left out. Characteristics are matched by name and can still be compared.
    EXPECT_EQ(CountOf(differences, EDifference::Cell) + CountOf(differences, EDifference::Coefficient) +
                  CountOf(differences, EDifference::Probability),
              0u);
    EXPECT_GT(CountOf(differences, EDifference::Characteristic), 0u);
}

TEST(WorkCompare, TheToleranceIsRelative) {
    const auto nudge = [](float factor) {
        return [factor](CProject& p) { p.GetModel().GetElement(1)->SetValue(0.75f * factor); };
    };
    // The nudge moves mu by one part in 100000: within 1e-4 and beyond 1e-6, so the tolerance
    // alone decides. One part in 1000 exceeds 1e-4 as well.
    EXPECT_TRUE(Compare(nudge(1.00001f), 1e-4).empty());
    EXPECT_FALSE(Compare(nudge(1.00001f), 1e-6).empty());
    EXPECT_FALSE(Compare(nudge(1.001f), 1e-4).empty());
}

// Far-out tail probabilities of two solves differ in ratio but not in substance.
TEST(WorkCompare, NegligibleProbabilitiesAgree) {
    CProject reference, student;
    std::uint8_t code = 0;
    // At a load of 3 with 300 places the mass sits at the full end, and state 0 gets about 3^-300,
    // near 1e-143, which is below the smallest float.
    ASSERT_EQ(MakeTemplateWork(*FindTemplate("mm1k"), {300, 3, 1}, reference, code), "");
    ASSERT_EQ(MakeTemplateWork(*FindTemplate("mm1k"), {300, 3, 1}, student, code), "");
    CWorkResults s = ComputeWorkResults(student);
    const CWorkResults r = ComputeWorkResults(reference);
    ASSERT_LT(r.m_Probabilities[0], 1e-30f);
    // The added 1e-40f keeps the student's value above zero even where the reference has rounded
    // to 0, so the ratio is large and the difference still negligible.
    s.m_Probabilities[0] = r.m_Probabilities[0] * 3 + 1e-40f;
    EXPECT_TRUE(CompareWorks(student, s, reference, r, 1e-4).empty());
    // A value of 1e-29 is reported though it is tiny, so the floor for negligible values lies
    // below it.
    s.m_Probabilities[0] = 1e-29f;
    ASSERT_EQ(CompareWorks(student, s, reference, r, 1e-4).size(), 1u);
}

TEST(WorkCompare, AStudentsFailedSolveIsADifference) {
    const auto differences = Compare([](CProject& p) {
        // State 10 has no way out.
        p.GetModel().SetCellElement(10, 9, -1);
        // The cell had to be untied first: a tied cell takes its rate from the element, and the
        // zero typed here would not hold.
        p.GetModel().SetRate(10, 9, 0.0f);
    });
    // Entry 0 is the changed cell, and the failed solve follows it directly.
    ASSERT_GE(differences.size(), 2u);
    EXPECT_EQ(differences[1].m_eKind, EDifference::Solve);
    EXPECT_EQ(differences[1].Text(),
              Cp(CP("вероятности не рассчитаны: Встречен нулевой диагональный элемент")));
    // Nothing is evaluated over the probabilities that were never recomputed.
    EXPECT_EQ(CountOf(differences, EDifference::Probability), 0u);
    // All eight characteristics count as different, since none of them could be evaluated for the
    // student.
    EXPECT_EQ(CountOf(differences, EDifference::Characteristic), 8u);
}

TEST(WorkCompare, TheVerdictShowsTenDifferencesAndTheCount) {
    const auto differences = Compare([](CProject& p) { p.GetModel().GetElement(0)->SetValue(2.0f); });
    ASSERT_GT(differences.size(), 10u);
    const std::string verdict = CompareVerdict(differences);
    // A search backwards from position 0 can match only at the start, so this checks the beginning
    // of the verdict.
    EXPECT_EQ(verdict.rfind(Cp(CP("различается: элемент la = 2 вместо 1; p0 = ")), 0), 0u) << verdict;
    // Ten differences are joined by nine semicolons; the count in brackets is that of the whole
    // list, not of those shown.
    EXPECT_EQ(std::count(verdict.begin(), verdict.end(), ';'), 9);
    EXPECT_NE(verdict.find(Cp(CP(" (всего различий: ")) + std::to_string(differences.size()) + ")"),
              std::string::npos);
    EXPECT_EQ(CompareVerdict(std::vector<CWorkDifference>(differences.begin(), differences.begin() + 2)),
              Cp(CP("различается: ")) + differences[0].Text() + "; " + differences[1].Text() +
                  Cp(CP(" (всего различий: 2)")));
}

} // namespace
