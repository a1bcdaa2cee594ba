#include "EnterFormulasWnd.h"

#include "FormulasLogic.h"
#include "GridCtrl.h"
#include "Help.h"
#include "HelpTopics.h"
#include "Project.h"
#include "Windows.h"

CEnterFormulasWnd::CEnterFormulasWnd(CProject& project, QWidget* parent)
    : CGridBarWnd(parent, CFormulasLogic::kTitle, CFormulasLogic::kInitialRect, kBar142, kBar142Height),
      m_Project(project) {
    setObjectName(QStringLiteral("formwnd"));
    CGridCtrl* grid = Grid();
    CFormulasLogic::Fill(*grid, m_Project);
    grid->GridHeaderClickSorts(false);
    grid->GridColumnResize(true);
    grid->SetGridColumnWidth(0, CFormulasLogic::kNameWidth);
    grid->SetGridColumnWidth(1, CFormulasLogic::kFormulaWidth);
    FinishGrid();
    FixClientHeight(CFormulasLogic::WindowHeight(m_Project.m_nCharCount, 0, Bar()->height()));
}

void CEnterFormulasWnd::OnBarCommand(int id) {
    switch (id) {
    case ID_BAR_OK:
        Save();
        break;
    case ID_BAR_CANCEL:
        close();
        break;
    case ID_BAR_HELP:
        ShowHelpTopic(this, helptopic::kFormulasWnd);
        break;
    default:
        break;
    }
}

void CEnterFormulasWnd::Save() {
    EndGridEdit(Grid());
    if (!CFormulasLogic::Save(*Grid(), m_Project))
        return;
    // The graphs' legends and curves may name the characteristics just written.
    if (QWidget* graph = FindTopLevelWindow(ScreenText(uitexts::kGraphWindowTitle)))
        graph->update();
    close();
}
