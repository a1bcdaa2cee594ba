/*
 * Checks the note that tells on how many steps of a finished sweep the accurate result was used.
 * Run leaves that count in the project's results, and the note is built from it, or is empty when
 * the count is zero or the outcome is Failed. Texts are converted to UTF-8 before they are
 * searched.
 */
#include "BirthDeathChain.h"
#include "Cp1251.h"
#include "Project.h"
#include "results/VarResultsLogic.h"

#include <gtest/gtest.h>

TEST(VarResultsNote, TellsOnHowManyStepsTheAccurateResultWasTaken) {
    CProject project;
    BuildSweptQueue(project);
    using EOutcome = CVarResultsLogic::EOutcome;
    ASSERT_EQ(CVarResultsLogic::Run(project), EOutcome::Done);
    const unsigned replaced = project.m_pVarResults->m_nAccurateSteps;
    // Without a replaced step the note would be empty and the searches below would mean nothing.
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
