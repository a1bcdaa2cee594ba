/*
 * Checks how a project's characteristics are evaluated in order, when evaluation stops, and what a
 * failure leaves behind. The tests define formulas on a project already solved, run one of the
 * evaluation calls and compare its outcomes as short texts. Starting values matter: a
 * characteristic that fails keeps its old value, -7 here, and later formulas that refer to it read
 * that value.
 */
#include "Evaluation.h"

#include "Project.h"
#include "SolvedCharacteristics.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using evaluation::EFailure;
using evaluation::EStop;

// An outcome as "name=value" or "name:failure".
std::vector<std::string> Texts(const evaluation::CEvaluation& evaluation) {
    std::vector<std::string> texts;
    // std::to_string writes six decimals, so a value of 1 reads "X=1.000000".
    for (const evaluation::COutcome& outcome : evaluation.m_Outcomes)
        texts.push_back(outcome.m_Value ? outcome.m_strName + '=' + std::to_string(*outcome.m_Value)
                                        : outcome.m_strName + ':' + outcome.m_strFailure);
    return texts;
}

// Y and E fail, and Z and F read them. With the old value -7 still in place, Z is -7 + 1 = -6 and
// F is -7 * 2 = -14.
const std::vector<std::pair<const char*, const char*>> kFormulas = {
    {"X", "p0+p1"}, {"Y", "1/(p1-p1)"}, {"Z", "Y+X"}, {"E", "p0+"}, {"F", "E*2"}};

TEST(Evaluation, StopRules) {
    struct {
        EStop m_eStop;
        std::vector<std::string> m_Expected;
        bool m_bAllValued;
        bool m_bCountsAsComputed;
    } const cases[] = {
        {EStop::AtFirstFailure, {"X=1.000000", "Y:Division by zero"}, false, true},
        // The rest go on, a failed one seen with the value it had.
        {EStop::Never,
         {"X=1.000000", "Y:Division by zero", "Z=-6.000000", "E:Error", "F=-14.000000"},
         false,
         true},
    };
    for (const auto& c : cases) {
        CProject project;
        DefineSolvedCharacteristics(project, kFormulas);
        const evaluation::CEvaluation evaluated = evaluation::Evaluate(project, c.m_eStop);
        EXPECT_EQ(Texts(evaluated), c.m_Expected);
        EXPECT_EQ(evaluated.AllValued(), c.m_bAllValued);
        // A division by zero counts as computed under both rules, and under Never the formula
        // error in E does too.
        EXPECT_EQ(evaluated.CountsAsComputed(), c.m_bCountsAsComputed);
        EXPECT_EQ(project.GetCharacteristic(0)->GetValue(), 1.0f);  // stored
        EXPECT_EQ(project.GetCharacteristic(1)->GetValue(), -7.0f); // a failure keeps the value
    }
}

TEST(Evaluation, AFormulaErrorDoesNotCountAsComputed) {
    CProject project;
    DefineSolvedCharacteristics(project, {{"X", "p0"}, {"E", "p0+"}, {"Y", "1/0"}});
    // Cleared first, so that the last check shows the call did not set it.
    project.m_bCharsComputed = false;
    const evaluation::CEvaluation evaluated = evaluation::EvaluateAndMark(project);
    // Evaluation stops at E, so Y and its division by zero are not listed.
    EXPECT_EQ(Texts(evaluated), (std::vector<std::string>{"X=0.750000", "E:Error"}));
    ASSERT_NE(evaluated.FirstFailure(), nullptr);
    EXPECT_EQ(evaluated.FirstFailure()->m_eFailure, EFailure::Formula);
    EXPECT_FALSE(project.m_bCharsComputed);
}

// Over a given vector the outcomes are those of an in-place evaluation after a solve that gave it, and
// the project keeps its probabilities and values.
TEST(Evaluation, OverGivenProbabilitiesAsIfSolvedToThem) {
    // These sum to 0.75, not the solved 1, so X would differ if the stored probabilities were read
    // instead.
    const std::vector<float> given = {0.5f, 0.25f};
    for (const EStop stop : {EStop::AtFirstFailure, EStop::Never}) {
        CProject over, inPlace;
        DefineSolvedCharacteristics(over, kFormulas);
        DefineSolvedCharacteristics(inPlace, kFormulas);
        inPlace.GetModel().m_pProbabilities = given;
        const evaluation::CEvaluation expected = evaluation::Evaluate(inPlace, stop);
        const evaluation::CEvaluation evaluated = evaluation::EvaluateOver(over, given, stop);
        EXPECT_EQ(Texts(evaluated), Texts(expected));
        EXPECT_EQ(over.GetModel().GetProbabilities()[0], 0.75f);
        for (unsigned k = 0; k < kFormulas.size(); ++k)
            EXPECT_EQ(over.GetCharacteristic(k)->GetValue(), -7.0f);
    }
}

TEST(Evaluation, OverFewerProbabilitiesThanStates) {
    CProject project;
    DefineSolvedCharacteristics(project, {{"X", "p0"}, {"Y", "p1"}});
    // With p1 missing, only Y fails; X still gets its value.
    const std::vector<float> given = {0.5f};
    EXPECT_EQ(Texts(evaluation::EvaluateOver(project, given, EStop::Never)),
              (std::vector<std::string>{"X=0.500000", "Y:Error"}));
}

TEST(Evaluation, NotEvaluatedCarriesTheReason) {
    CProject project;
    DefineSolvedCharacteristics(project, {{"X", "p0"}, {"Y", "p1"}});
    const evaluation::CEvaluation evaluated = evaluation::NotEvaluated(project, "why");
    // Even formulas that could be evaluated get the reason given.
    EXPECT_EQ(Texts(evaluated), (std::vector<std::string>{"X:why", "Y:why"}));
    EXPECT_EQ(evaluated.FirstFailure()->m_eFailure, EFailure::NotEvaluated);
    EXPECT_FALSE(evaluated.CountsAsComputed());
}

} // namespace
