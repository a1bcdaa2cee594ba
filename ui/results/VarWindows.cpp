/*
 * Opens the two windows of a variation: one edits the sweep settings in a grid, the other runs the
 * sweep and shows its table. Each Open creates its window hidden, has the matching logic class
 * prepare the grid, sets the sizes and shows the window last. Both keep the project by reference,
 * so it must outlive them. On OK the input window passes its grid to CVarInputLogic::Confirm,
 * while the results window marks the sweep accepted and has an open graph window repaint.
 */
#include "VarWindows.h"

#include "SweepProgress.h"
#include "VarInputLogic.h"

#include "GridCtrl.h"
#include "HelpTopics.h"
#include "Project.h"
#include "ScreenText.h"
#include "Windows.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

// -- CVar ----------------------------------------------------------------------------------------------

CVar::CVar(CProject& project, QWidget* parent)
    : CEditGridWnd(parent, CVarInputLogic::kTitle, CVarInputLogic::kInitialRect, kBar142, kBar142Height,
                   helptopic::kVarWnd, Qt::Window),
      m_Project(project) {
    setObjectName(QStringLiteral("varInput"));
}

CVar* CVar::Open(CProject& project, QWidget* parent) {
    auto* window = new CVar(project, parent);
    CGridCtrl* grid = window->Grid();
    // Tested before any sizing: the window is still hidden, so a refusal can delete it directly
    // and the caller only checks for null.
    if (!CVarInputLogic::Open(*grid, project)) {
        delete window;
        return nullptr;
    }
    for (int col = 0; col < 3; ++col)
        grid->SetGridColumnWidth(col, CVarInputLogic::kColumnWidth);
    window->FinishGrid(true, true);
    window->FixClientHeight(
        CVarInputLogic::WindowHeight(project.GetModel().GetElementCount(), 0, window->Bar()->height()));
    window->show();
    window->activateWindow();
    return window;
}

QPushButton* CVar::Button(int id) const {
    return Bar()->Button(id);
}

bool CVar::WriteEdits() {
    return CVarInputLogic::Confirm(*Grid(), m_Project);
}

// -- CVarDlg -------------------------------------------------------------------------------------------

CVarDlg::CVarDlg(CProject& project, QWidget* parent)
    : CGridBarWnd(parent, CVarResultsLogic::kTitle, CVarResultsLogic::kInitialRect, kBar142, kBar142Height,
                  helptopic::kVarResultsWnd, Qt::Window),
      m_Project(project) {
    setObjectName(QStringLiteral("varResults"));
}

CVarDlg* CVarDlg::Open(CProject& project, QWidget* parent) {
    auto* window = new CVarDlg(project, parent);
    CGridCtrl* grid = window->Grid();
    CVarResultsLogic& logic = window->m_Logic;
    // Build has to come first: Steps() is 0 until then, and the width loop below would reach no
    // step column.
    logic.Build(*grid, project);
    grid->SetGridColumnWidth(0, CVarResultsLogic::kLabelWidth);
    for (int col = 1; col <= logic.Steps(); ++col)
        grid->SetGridColumnWidth(col, CVarResultsLogic::kStepWidth);
    // Read-only: its cells are only selected and copied out.
    window->FinishGrid(false, true);
    window->WidenForSteps();
    // The frame's share is 0 because Qt widget sizes leave the frame out. ShowNote adds to this
    // height, so it must run later.
    window->FixClientHeight(logic.WindowHeight(0, window->Bar()->height()));

    if (logic.LabelRows(*grid, project)) {
        window->m_eOutcome = RunSweepWithProgress(project, parent);
        window->m_bSwept = true;
        logic.ShowOutcome(*grid, project, window->m_eOutcome);
        window->ShowNote(CVarResultsLogic::StatusNote(project, window->m_eOutcome));
    }
    window->show();
    window->activateWindow();
    return window;
}

// Wide enough for the label column and up to ten steps (the grid scrolls beyond them) as far as the
// screen allows, and never narrower than the window opened.
void CVarDlg::WidenForSteps() {
    constexpr int kShownSteps = 10;
    constexpr int kShownRows = 10; // the window's height fits ten rows of the table
    const CGridCtrl& grid = *Grid();
    // With 25 steps this gives 1 + 10 = 11 columns, whose widths add up to 100 + 10 x 80 = 900.
    const int columns = 1 + std::min<int>(m_Logic.Steps(), kShownSteps);
    const int width = GridSizeFor(grid, columns, std::min(grid.GetGridRowCount(), kShownRows)).width();
    resize(WithinScreen(this, QSize(std::max(this->width(), width), height())));
}

void CVarDlg::ShowNote(const std::string& note) {
    if (note.empty())
        return;
    auto* label = new QLabel(ScreenText(note), this);
    label->setObjectName(QStringLiteral("note"));
    statusBar()->addWidget(label, 1);
    // The status bar needs room of its own, so the window grows by the bar's height instead of
    // squeezing the table. A second call would add that height again.
    setFixedSize(width(), height() + statusBar()->sizeHint().height());
}

QPushButton* CVarDlg::Button(int id) const {
    return Bar()->Button(id);
}

// A failed sweep, or a window that had nothing to sweep, still goes through Accept; only an
// interrupted sweep skips it.
void CVarDlg::OnOk() {
    // An interrupted sweep left the project as it was: there is no new table to accept.
    if (!(m_bSwept && m_eOutcome == CVarResultsLogic::EOutcome::Cancelled)) {
        CVarResultsLogic::Accept(m_Project);
        if (QWidget* graphs = FindTopLevelWindow(ScreenText(uitexts::kGraphWindowTitle)))
            graphs->update();
    }
    close();
}
