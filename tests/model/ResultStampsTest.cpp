#include "ResultStamps.h"

#include "Project.h"
#include "Templates.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using stale::CStaleResults;

// M/M/1/3 (la = 1, mu = 2) from its template: solved, characteristics computed; with `sweep`, la swept
// from 0.5 by 0.5 over 4 steps and the sweep accepted.
void MakeWork(CProject& project, bool sweep = false) {
    std::uint8_t code = 99;
    ASSERT_EQ(templates::MakeTemplateWork(*templates::FindTemplate("mm1k"), {3, 1, 2}, project, code), "");
    ASSERT_EQ(code, SOLVE_OK);
    if (!sweep)
        return;
    project.m_pVarSettings = std::vector<CVarSetting>{{1.0f, 0.5f, 0.5f}, {2.0f, 2.0f, 0.0f}};
    project.m_nSteps = 4;
    project.m_bVarEntered = true;
    ASSERT_TRUE(project.RunSweep());
    project.m_bVarDone = true;
}

CElement& Element(CProject& project, const char* name) {
    return *project.GetModel().FindElement(name);
}

// Each change of an input marks exactly the results that read it; putting it back clears the mark.
TEST(ResultStamps, AChangedInputMarksTheResultsThatReadIt) {
    const struct {
        const char* what;
        std::function<void(CProject&)> change;
        std::function<void(CProject&)> undo; // empty: the change is not undone
        CStaleResults stale;
    } cases[] = {
        {"an element tied to the matrix", [](CProject& p) { Element(p, "la").SetValue(1.5f); },
         [](CProject& p) { Element(p, "la").SetValue(1.0f); }, {true, true, true}},
        {"a coefficient", [](CProject& p) { p.GetModel().SetCoefficient(0, 1, 2.0f); },
         [](CProject& p) { p.GetModel().SetCoefficient(0, 1, 1.0f); }, {true, true, true}},
        {"a tie", [](CProject& p) { p.GetModel().SetCellElement(1, 0, 0); },
         [](CProject& p) { p.GetModel().SetCellElement(1, 0, 1); }, {true, true, true}},
        {"a typed rate", [](CProject& p) { p.GetModel().SetRate(0, 2, 0.5f); },
         [](CProject& p) { p.GetModel().SetRate(0, 2, 0.0f); }, {true, true, true}},
        {"a formula", [](CProject& p) { p.GetCharacteristic(1)->SetFormula("p1+p2"); }, {}, {false, true, true}},
        {"an element's name", [](CProject& p) { Element(p, "mu").SetName("nu"); }, {}, {false, true, true}},
        {"a sweep setting", [](CProject& p) { (*p.m_pVarSettings)[0].m_fStep = 0.25f; },
         [](CProject& p) { (*p.m_pVarSettings)[0].m_fStep = 0.5f; }, {false, false, true}},
        {"the number of steps", [](CProject& p) { p.m_nSteps = 3; }, [](CProject& p) { p.m_nSteps = 4; },
         {false, false, true}},
        {"the student's name", [](CProject& p) { p.SetUserName("Ivan"); }, {}, {false, false, false}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        CProject project;
        MakeWork(project, true);
        ASSERT_EQ(stale::FindStale(project), CStaleResults{});
        k.change(project);
        EXPECT_EQ(stale::FindStale(project), k.stale);
        if (k.undo) {
            k.undo(project);
            EXPECT_EQ(stale::FindStale(project), CStaleResults{});
        }
    }
}

// Recomputing clears the mark of what it recomputes: a solve the probabilities', an evaluation the
// characteristics' (after the solve, since they read the probabilities), a sweep the table's.
TEST(ResultStamps, RecomputingClearsTheMark) {
    CProject project;
    MakeWork(project, true);
    Element(project, "la").SetValue(1.5f);
    ASSERT_EQ(stale::FindStale(project), (CStaleResults{true, true, true}));

    // The characteristics evaluated on the old probabilities are still stale.
    for (auto& characteristic : project.m_Characteristics)
        ASSERT_TRUE(characteristic->Evaluate());
    stale::StampCharacteristics(project);
    EXPECT_EQ(stale::FindStale(project), (CStaleResults{true, true, true}));

    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    EXPECT_EQ(stale::FindStale(project), (CStaleResults{false, true, true}));
    stale::StampCharacteristics(project);
    EXPECT_EQ(stale::FindStale(project), (CStaleResults{false, false, true}));
    (*project.m_pVarSettings)[0].m_fSaved = 1.5f; // as the variation input window takes it
    ASSERT_TRUE(project.RunSweep());
    EXPECT_EQ(stale::FindStale(project), CStaleResults{});
}

// An element no cell is tied to changes the characteristics, not the probabilities; results the
// work does not hold are never stale.
TEST(ResultStamps, OnlyResultsHeldCanBeStale) {
    CProject project;
    MakeWork(project);
    CModel& model = project.GetModel();
    model.SetElementCount(3);
    ASSERT_EQ(stale::FindStale(project), (CStaleResults{false, true, false})); // a new element
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    stale::StampCharacteristics(project);
    model.GetElement(2)->SetValue(7.0f);
    EXPECT_EQ(stale::FindStale(project), (CStaleResults{false, true, false}));

    project.m_bCharsComputed = false;
    model.m_bSolved = false;
    Element(project, "la").SetValue(3.0f);
    EXPECT_EQ(stale::FindStale(project), CStaleResults{});
}

// A work of unknown history is judged by computing afresh: current results pass (within the
// tolerance, so a result of the Gauss elimination alone passes too), changed ones do not.
TEST(ResultStamps, ARecheckComputesAfresh) {
    CProject project;
    MakeWork(project, true);
    EXPECT_EQ(stale::Recheck(project), CStaleResults{});

    // A probability a hair off (as another method gives it) is not stale.
    project.GetModel().m_pProbabilities[0] *= 1.00001f;
    EXPECT_EQ(stale::Recheck(project), CStaleResults{});

    // Saved right after an element was changed, without solving again. (The sweep table does not read
    // the element's own value, only its settings, so the fresh sweep agrees with it.)
    Element(project, "la").SetValue(1.5f);
    stale::StampAll(project); // as a file read back is stamped
    ASSERT_EQ(stale::FindStale(project), CStaleResults{});
    const CStaleResults found = stale::Recheck(project);
    EXPECT_EQ(found, (CStaleResults{true, true, false}));
    stale::StampAs(project, found);
    EXPECT_EQ(stale::FindStale(project), found);
    // The recheck changed nothing held.
    EXPECT_EQ(Element(project, "la").GetValue(), 1.5f);
    EXPECT_NEAR(project.GetModel().m_pProbabilities[1], 4.0 / 15, 1e-6);

    // Only a formula changed: the characteristics and the sweep.
    CProject other;
    MakeWork(other, true);
    other.GetCharacteristic(1)->SetFormula("p1+p2");
    EXPECT_EQ(stale::Recheck(other), (CStaleResults{false, true, true}));
}

} // namespace
