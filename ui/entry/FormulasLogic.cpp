/*
 * Carries the names and formulas of the characteristics between the project and a two-column grid,
 * where characteristic i sits in row i + 1. Fill writes the grid, and Save checks and writes it
 * back row by row, then marks the computed results as out of date. If nothing was changed, Save
 * leaves those results alone.
 */
#include "FormulasLogic.h"

#include "MessageSink.h"
#include "Project.h"

#include <algorithm>

void CFormulasLogic::Fill(ICellTable& grid, const CProject& project) {
    const unsigned count = project.m_nCharCount;
    grid.SetHeaderRowCount(1);
    grid.SetGridColumnCount(2);
    grid.SetGridRowCount(static_cast<int>(count) + 1);
    grid.SetCellText(0, 0, kHeaderName);
    grid.SetCellText(0, 1, kHeaderFormula);
    for (unsigned i = 0; i < count; ++i) {
        const CCharacteristic* characteristic = project.GetCharacteristic(i);
        if (!characteristic)
            break;
        grid.SetCellText(static_cast<int>(i) + 1, 0, characteristic->GetName());
        grid.SetCellText(static_cast<int>(i) + 1, 1, characteristic->GetFormula());
    }
}

int CFormulasLogic::WindowHeight(unsigned charCount, int nonClientHeight, int barHeight) {
    // Between zero and four characteristics get a row of 23 pixels each, plus two rows more: 2
    // give 23 x 4 = 92, and 10 give 23 x 6 = 138, before the frame and bar are added.
    return 23 * (static_cast<int>(std::min(charCount, 4u)) + 2) + nonClientHeight + barHeight;
}

namespace {

// Whether every row holds the name and the formula its characteristic has now.
bool RowsUnchanged(const ICellTable& grid, const CProject& project) {
    for (unsigned i = 0; i < project.m_nCharCount; ++i) {
        const CCharacteristic* characteristic = project.GetCharacteristic(i);
        if (!characteristic)
            break;
        const int row = static_cast<int>(i) + 1;
        if (grid.GetCellText(row, 0) != characteristic->GetName() ||
            grid.GetCellText(row, 1) != characteristic->GetFormula())
            return false;
    }
    return true;
}

} // namespace

bool CFormulasLogic::Save(const ICellTable& grid, CProject& project) {
    // Nothing typed differs from the work: the results and the graphs drawn from them stay.
    if (project.m_bFormulasEntered && RowsUnchanged(grid, project))
        return true;
    const unsigned count = project.m_nCharCount;
    for (unsigned i = 0; i < count; ++i) {
        CCharacteristic* characteristic = project.GetCharacteristic(i);
        if (!characteristic)
            break;
        const int row = static_cast<int>(i) + 1;
        const std::string name = grid.GetCellText(row, 0);
        // Compared before SetName, which would make the two names equal; the graphs are removed
        // only after the new name has been accepted.
        const bool renamed = name != characteristic->GetName();
        if (!characteristic->SetName(name)) {
            MessageSink().Error(FillIn(kBadName, {std::to_string(row), QuotedValue(name)}));
            return false;
        }
        // A graph goes with its characteristic's name; a changed formula keeps it for the next sweep.
        if (renamed)
            project.RemoveGraphsOf(characteristic);
        characteristic->SetFormula(grid.GetCellText(row, 1));
    }
    project.m_bFormulasEntered = true;
    project.m_bCharsComputed = false;
    project.m_bVarDone = false;
    return true;
}
