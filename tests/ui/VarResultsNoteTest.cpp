#include "BirthDeathChain.h"
#include "Cp1251.h"
#include "Project.h"
#include "results/VarResultsLogic.h"

#include <gtest/gtest.h>

TEST(VarResultsNote, TellsOnHowManyStepsTheAccurateResultWasTaken) {
    CProject project;
    CModel& model = project.GetModel();
    ASSERT_TRUE(FillBirthDeath(model, MM1K(0.5, 1.0, 100)));
    model.SetElementCount(1);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(0.5f);
    for (std::uint16_t k = 0; k + 1 < 100; ++k)
        model.SetCellElement(k, k + 1, 0);
    project.m_pVarSettings = std::vector<CVarSetting>{{0.5f, 0.05f, 0.1f}};
    project.m_nSteps = 15;
    using EOutcome = CVarResultsLogic::EOutcome;
    ASSERT_EQ(CVarResultsLogic::Run(project), EOutcome::Done);
    const unsigned replaced = project.m_pVarResults->m_nAccurateSteps;
    ASSERT_GT(replaced, 0u);
    const std::string note = Cp1251ToUtf8(CVarResultsLogic::ReplacedStepsNote(project, EOutcome::Done));
    EXPECT_NE(note.find(" " + std::to_string(replaced) + " шаг"), std::string::npos) << note;
    EXPECT_NE(note.find("из 15"), std::string::npos) << note;
    EXPECT_TRUE(CVarResultsLogic::ReplacedStepsNote(project, EOutcome::Failed).empty());

    project.m_pVarResults->m_nAccurateSteps = 0;
    EXPECT_TRUE(CVarResultsLogic::ReplacedStepsNote(project, EOutcome::Done).empty());
    // The Russian forms after a number.
    for (const auto& [count, word] : std::vector<std::pair<unsigned, const char*>>{
             {1, "шаге"}, {21, "шаге"}, {11, "шагах"}, {2, "шагах"}, {111, "шагах"}}) {
        const std::string text = Cp1251ToUtf8(solver::SweepReplacedNoteText(count, 200));
        EXPECT_NE(text.find(std::to_string(count) + " " + word + " из 200"), std::string::npos) << text;
    }
}
