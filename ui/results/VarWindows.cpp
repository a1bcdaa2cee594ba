#include "VarWindows.h"

#include "DialogBar.h"
#include "SweepProgress.h"
#include "VarInputLogic.h"

#include "GridCtrl.h"
#include "Help.h"
#include "Project.h"
#include "ScreenText.h"
#include "Windows.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The frame's client area: the grid above, the bar at the bottom.
QWidget* LayOut(QMainWindow* window, CGridCtrl* grid, CDialogBar* bar) {
    auto* client = new QWidget(window);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid);
    layout->addWidget(bar);
    return client;
}

// The grid switches every window of this kind shares: header clicks do not sort, columns resize.
void SetUpGrid(CGridCtrl* grid) {
    grid->GridHeaderClickSorts(false);
    grid->GridColumnResize(true);
}

// Places the new window at its rectangle's corner with its width and the height that fits its rows.
// Qt sizes the client area; the frame's borders come on top of it. Dragging the border does not
// resize the window.
void PlaceWindow(QMainWindow* window, const CWindowRect& rect, int clientHeight) {
    window->move(rect.m_nLeft, rect.m_nTop);
    window->setFixedSize(rect.m_nRight - rect.m_nLeft, clientHeight);
}

} // namespace

// -- CVar ----------------------------------------------------------------------------------------------

CVar::CVar(CProject& project, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_Project(project), m_pGrid(new CGridCtrl(this, IDC_GRID)),
      m_pBar(new CDialogBar(this, kBar142, kBar142Height)) {
    setObjectName(QStringLiteral("varInput"));
    setWindowTitle(ScreenText(CVarInputLogic::kTitle));
    setCentralWidget(LayOut(this, m_pGrid, m_pBar));
    BindSecondaryWindow(this);
    connect(m_pBar->Button(ID_BAR_OK), &QPushButton::clicked, this, &CVar::OnOk);
    connect(m_pBar->Button(ID_BAR_CANCEL), &QPushButton::clicked, this, &QWidget::close);
    connect(m_pBar->Button(ID_BAR_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, CVarInputLogic::kHelpTopic.c_str()); });
}

CVar* CVar::Open(CProject& project, QWidget* parent) {
    auto* window = new CVar(project, parent);
    CGridCtrl* grid = window->m_pGrid;
    SetUpGrid(grid);
    if (!CVarInputLogic::Open(*grid, project)) {
        delete window;
        return nullptr;
    }
    for (int col = 0; col < 3; ++col)
        grid->SetGridColumnWidth(col, CVarInputLogic::kColumnWidth);
    grid->GridEditable(true);
    grid->ClearGridSelection();
    grid->GridSelectionEnabled(false);
    grid->ClearGridSelection();

    PlaceWindow(
        window, CVarInputLogic::kInitialRect,
        CVarInputLogic::WindowHeight(project.GetModel().GetElementCount(), 0, window->m_pBar->height()));
    window->show();
    window->activateWindow();
    return window;
}

QPushButton* CVar::Button(int id) const {
    return m_pBar->Button(id);
}

void CVar::OnOk() {
    if (m_pGrid->IsEditing())
        m_pGrid->EndEdit();
    if (CVarInputLogic::Confirm(*m_pGrid, m_Project))
        close();
}

// -- CVarDlg -------------------------------------------------------------------------------------------

CVarDlg::CVarDlg(CProject& project, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_Project(project), m_pGrid(new CGridCtrl(this, IDC_GRID)),
      m_pBar(new CDialogBar(this, kBar142, kBar142Height)) {
    setObjectName(QStringLiteral("varResults"));
    setWindowTitle(ScreenText(CVarResultsLogic::kTitle));
    setCentralWidget(LayOut(this, m_pGrid, m_pBar));
    BindSecondaryWindow(this);
    connect(m_pBar->Button(ID_BAR_OK), &QPushButton::clicked, this, &CVarDlg::OnOk);
    connect(m_pBar->Button(ID_BAR_CANCEL), &QPushButton::clicked, this, &QWidget::close);
    connect(m_pBar->Button(ID_BAR_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, CVarResultsLogic::kHelpTopic.c_str()); });
}

CVarDlg* CVarDlg::Open(CProject& project, QWidget* parent) {
    auto* window = new CVarDlg(project, parent);
    CGridCtrl* grid = window->m_pGrid;
    CVarResultsLogic& logic = window->m_Logic;
    logic.Build(*grid, project);
    SetUpGrid(grid);
    grid->SetGridColumnWidth(0, CVarResultsLogic::kLabelWidth);
    for (int col = 1; col <= logic.Steps(); ++col)
        grid->SetGridColumnWidth(col, CVarResultsLogic::kStepWidth);
    grid->GridEditable(false);
    grid->ClearGridSelection();
    // Selecting stays on, unlike the entry grids: the table is read-only, and a student copies it out.
    grid->GridSelectionEnabled(true);
    grid->ClearGridSelection();
    PlaceWindow(window, CVarResultsLogic::kInitialRect, logic.WindowHeight(0, window->m_pBar->height()));

    if (logic.LabelRows(*grid, project)) {
        window->m_eOutcome = RunSweepWithProgress(project, parent);
        window->m_bSwept = true;
        logic.ShowOutcome(*grid, project, window->m_eOutcome);
    }
    window->show();
    window->activateWindow();
    return window;
}

QPushButton* CVarDlg::Button(int id) const {
    return m_pBar->Button(id);
}

void CVarDlg::OnOk() {
    // An interrupted sweep left the project as it was: there is no new table to accept.
    if (!(m_bSwept && m_eOutcome == CVarResultsLogic::EOutcome::Cancelled)) {
        CVarResultsLogic::Accept(m_Project);
        if (QWidget* graphs = FindTopLevelWindow(ScreenText(uitexts::kGraphWindowTitle)))
            graphs->update();
    }
    close();
}
