/*
 * Lays out the sweep's result table, runs the sweep and turns its ending into an outcome that
 * decides what is shown. Build must come first: it records the row and step counts that labelling,
 * window height and the filling of cells rely on. Run touches neither grid nor messages and only
 * returns an outcome, which ShowOutcome and the notes then take.
 */
#include "VarResultsLogic.h"

#include "MessageSink.h"
#include "Project.h"

#include <algorithm>
#include <string>

void CVarResultsLogic::Build(ICellTable& grid, const CProject& project) {
    m_nStates = project.GetModel().GetSize();
    m_bWithChars = project.m_bCharsComputed;
    // States come first, then characteristics if they were computed: 4 states and 2
    // characteristics give 6 rows, with the first characteristic on grid row 5.
    m_nRows = static_cast<std::uint16_t>(m_nStates + (m_bWithChars ? project.m_nCharCount : 0u));
    m_nSteps = project.m_nSteps;

    grid.SetHeaderRowCount(1);
    grid.SetGridColumnCount(m_nSteps + 1);
    grid.SetGridRowCount(m_nRows + 1);
    grid.SetCellText(0, 0, kHeaderElement);
    for (unsigned s = 1; s <= m_nSteps; ++s)
        grid.SetCellText(0, static_cast<int>(s), FillIn(kHeaderStep, s));
}

int CVarResultsLogic::WindowHeight(int nonClientHeight, int barHeight) const {
    return 23 * (std::min(m_nRows + 1, 10) + 1) + nonClientHeight + barHeight;
}

// Answers false, writing nothing, when the project has no sweep settings. A characteristic that
// cannot be found leaves its label cell as it was.
bool CVarResultsLogic::LabelRows(ICellTable& grid, const CProject& project) const {
    if (!project.m_pVarSettings)
        return false;
    for (unsigned k = 0; k < m_nStates; ++k)
        grid.SetCellText(static_cast<int>(k) + 1, 0, FillIn(kProbabilityLabel, k));
    if (m_bWithChars)
        for (unsigned q = 0; m_nStates + q < m_nRows; ++q)
            if (const CCharacteristic* characteristic = project.GetCharacteristic(q))
                grid.SetCellText(static_cast<int>(m_nStates + q) + 1, 0, characteristic->GetName());
    return true;
}

CVarResultsLogic::EOutcome CVarResultsLogic::Run(CProject& project, const CSweepControl* control) {
    project.m_bVarCharsFailed = false;
    try {
        if (project.RunSweep(control))
            return EOutcome::Done;
    } catch (const CEvalError&) {
        return EOutcome::ArithmeticFailure;
    }
    // Looked at only after the sweep has answered false, so a sweep that completes counts as Done
    // even if cancelling was asked for late.
    if (control && control->m_pCancel && control->m_pCancel->load())
        return EOutcome::Cancelled;
    return EOutcome::Failed;
}

void CVarResultsLogic::ShowOutcome(ICellTable& grid, CProject& project, EOutcome outcome) const {
    switch (outcome) {
    case EOutcome::ArithmeticFailure:
        MessageSink().Error(std::string(kArithmeticFailure));
        // Run clears this flag at its start, so it tells of the latest sweep only.
        project.m_bVarCharsFailed = true;
        return;
    case EOutcome::Failed:
        MessageSink().Error(std::string(kSweepFailed));
        return;
    case EOutcome::Cancelled:
        return;
    case EOutcome::Done:
        break;
    }
    const CVarResults* table = project.m_pVarResults.get();
    if (!table)
        return;
    // The grid was shaped before the sweep; write only what both the grid and the table hold.
    for (unsigned s = 1; s <= m_nSteps; ++s)
        for (unsigned r = 1; r <= m_nRows; ++r)
            if (table->Contains(r - 1, s - 1))
                grid.SetCellText(static_cast<int>(r), static_cast<int>(s),
                                 FormatResult(table->At(r - 1, s - 1)));
}

// Empty unless the sweep is Done, so a table left in the project is not described after a failed
// or cancelled run.
std::string CVarResultsLogic::ReplacedStepsNote(const CProject& project, EOutcome outcome) {
    const CVarResults* table = project.m_pVarResults.get();
    if (outcome != EOutcome::Done || !table)
        return {};
    return solver::SweepReplacedNoteText(table->m_nAccurateSteps, table->m_nSteps);
}

std::string CVarResultsLogic::StatusNote(const CProject& project, EOutcome outcome) {
    if (outcome != EOutcome::Done)
        return {};
    std::string note(kTableShownNote);
    // The line break is added only with a second note, so the status never ends in a blank line.
    if (const std::string replaced = ReplacedStepsNote(project, outcome); !replaced.empty())
        note += '\n' + replaced;
    return note;
}

void CVarResultsLogic::Accept(CProject& project) {
    project.m_bVarDone = true;
}
