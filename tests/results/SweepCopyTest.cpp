#include "results/SweepCopy.h"
#include "TwoStateChain.h"
#include "results/VarResultsLogic.h"

#include "ProjectFile.h"
#include "RecordingSink.h"
#include "storage/StorageTestUtil.h"

#include <gtest/gtest.h>

namespace {

using EOutcome = CVarResultsLogic::EOutcome;

struct CSweepCase {
    const char* m_pszName;
    CVarSetting m_La;        // la's own value is 1.5; the sweep puts back m_fSaved
    const char* m_pszSecond; // the second characteristic's formula
    EOutcome m_eOutcome;
};

// N = 2 with la on (0, 1) and mu = 2 on (1, 0), so p0 = 2 / (2 + la). Two characteristics, the second
// reading the first; an accepted sweep from before, so that the file holds the table.
void Build(CProject& project, const CSweepCase& c) {
    BuildTwoStateChain(project, 1.5f, 2.0f);
    CModel& model = project.GetModel();
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    project.SetCharCount(2);
    project.GetCharacteristic(0)->SetStoredName("A");
    project.GetCharacteristic(0)->SetFormula("p0*la");
    project.GetCharacteristic(1)->SetStoredName("B");
    project.GetCharacteristic(1)->SetFormula(c.m_pszSecond);
    ASSERT_TRUE(project.GetCharacteristic(0)->Evaluate());
    project.GetCharacteristic(1)->Evaluate(); // an undefined name keeps the value 0
    project.m_bFormulasEntered = project.m_bCharsComputed = true;
    project.m_pVarSettings = std::vector<CVarSetting>{c.m_La, {2.0f, 2.0f, 0.0f}};
    project.m_nSteps = 4;
    project.m_bVarEntered = project.m_bVarDone = true;
    project.m_bVarCharsFailed = true; // from an earlier sweep; the next one clears it
}

std::string FileBytes(const CProject& project, const CTempDir& dir, const std::string& name) {
    CAxisSettings y, x;
    double width = 0.0;
    EXPECT_TRUE(SaveProject(project, dir / name, CAxes{y, x, width}));
    return ReadBytes(dir / name);
}

} // namespace

// The same sweep run on the project itself and on a private copy whose outcome is then taken back
// leaves the same project behind, down to the bytes of its data file: after success, after a step
// that fails to solve and after a characteristic that divides by zero. la's saved value differs from
// its own one, so the restore is visible too.
TEST(SweepCopy, RunOnCopyLeavesTheProjectAsARunOnItself) {
    const CSweepCase cases[] = {
        {"success", {1.25f, 1.0f, 1.0f}, "A+la*2", EOutcome::Done},
        {"zero diagonal at step 2", {1.25f, 2.0f, -1.0f}, "A+la*2", EOutcome::Failed},
        {"undefined name", {1.25f, 1.0f, 1.0f}, "A+nothing", EOutcome::Failed},
        {"division by zero at step 1", {1.25f, 1.0f, 1.0f}, "1/(p0-0.5)", EOutcome::ArithmeticFailure},
    };
    CRecordingSink sink;
    CTempDir dir;
    for (const CSweepCase& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        CProject direct, copied;
        Build(direct, c);
        Build(copied, c);
        ASSERT_EQ(FileBytes(direct, dir, "a.qvl"), FileBytes(copied, dir, "b.qvl"));
        const std::string before = FileBytes(copied, dir, "b.qvl");

        EXPECT_EQ(CVarResultsLogic::Run(direct), c.m_eOutcome);
        std::unique_ptr<CProject> copy = MakeSweepCopy(copied);
        ASSERT_TRUE(copy);
        EXPECT_EQ(CVarResultsLogic::Run(*copy), c.m_eOutcome);
        // Nothing reaches the project until the outcome is taken.
        EXPECT_EQ(FileBytes(copied, dir, "b.qvl"), before);
        TakeSweepOutcome(copied, *copy);

        const std::string after = FileBytes(direct, dir, "a.qvl");
        EXPECT_NE(after, before);
        EXPECT_EQ(FileBytes(copied, dir, "b.qvl"), after);
        EXPECT_EQ(copied.GetModel().GetElement(0)->GetValue(), 1.25f);
    }
    EXPECT_TRUE(sink.m_Messages.empty());
}

// A characteristic sees those numbered before it. The copy numbers its characteristics in list order,
// so a project whose numbers run otherwise (characteristics made while another project held some)
// gets no copy, and the caller sweeps the project itself.
TEST(SweepCopy, NoCopyWhenCharacteristicsAreNotNumberedInListOrder) {
    CProject project, other;
    other.SetCharCount(3);
    project.SetCharCount(1);
    other.SetCharCount(0);
    project.SetCharCount(2);
    ASSERT_GT(project.GetCharacteristic(0)->GetNumber(), project.GetCharacteristic(1)->GetNumber());
    EXPECT_EQ(MakeSweepCopy(project), nullptr);

    CProject ordered;
    ordered.SetCharCount(2);
    EXPECT_NE(MakeSweepCopy(ordered), nullptr);
}
