/*
 * Connects the formulas grid with CFormulasLogic: the constructor fills the grid from the project
 * and fixes the window's height, and WriteEdits saves it back.
 */
#include "EnterFormulasWnd.h"

#include "FormulasLogic.h"
#include "GridCtrl.h"
#include "HelpTopics.h"
#include "Project.h"
#include "Windows.h"

CEnterFormulasWnd::CEnterFormulasWnd(CProject& project, QWidget* parent)
    : CEditGridWnd(parent, CFormulasLogic::kTitle, CFormulasLogic::kInitialRect, kBar142, kBar142Height,
                   helptopic::kFormulasWnd),
      m_Project(project) {
    setObjectName(QStringLiteral("formwnd"));
    CGridCtrl* grid = Grid();
    CFormulasLogic::Fill(*grid, m_Project);
    grid->SetGridColumnWidth(0, CFormulasLogic::kNameWidth);
    grid->SetGridColumnWidth(1, CFormulasLogic::kFormulaWidth);
    FinishGrid(true, true);
    FixClientHeight(CFormulasLogic::WindowHeight(m_Project.m_nCharCount, 0, Bar()->height()));
}

bool CEnterFormulasWnd::WriteEdits() {
    // A failed save returns before the repaint. After a successful one the graph window is
    // repainted if one is found, and update() only schedules that.
    if (!CFormulasLogic::Save(*Grid(), m_Project))
        return false;
    // The graphs' legends and curves may name the characteristics just written.
    if (QWidget* graph = FindTopLevelWindow(ScreenText(uitexts::kGraphWindowTitle)))
        graph->update();
    return true;
}
