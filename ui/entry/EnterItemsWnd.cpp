#include "EnterItemsWnd.h"

#include "ElementsLogic.h"
#include "GridCtrl.h"
#include "Help.h"
#include "HelpTopics.h"
#include "Project.h"

CEnterItemsWnd::CEnterItemsWnd(CProject& project, QWidget* parent)
    : CGridBarWnd(parent, CElementsLogic::kTitle, CElementsLogic::kInitialRect, kBar103, kBar103Height),
      m_Project(project) {
    setObjectName(QStringLiteral("itemswnd"));
    CGridCtrl* grid = Grid();
    const CModel& model = m_Project.GetModel();
    CElementsLogic::Fill(*grid, model);
    grid->GridHeaderClickSorts(false);
    grid->GridColumnResize(true);
    grid->SetGridColumnWidth(0, CElementsLogic::kColumnWidth);
    grid->SetGridColumnWidth(1, CElementsLogic::kColumnWidth);
    FinishGrid();
    FixClientHeight(
        CElementsLogic::WindowHeight(model.GetElementCount(), grid->GetGridRowHeight(0), 0, Bar()->height()));
}

void CEnterItemsWnd::OnBarCommand(int id) {
    switch (id) {
    case ID_BAR_OK:
        Save();
        break;
    case ID_BAR_CANCEL:
        close();
        break;
    case ID_BAR_HELP:
        ShowHelpTopic(this, helptopic::kItemsWnd);
        break;
    default:
        break;
    }
}

void CEnterItemsWnd::Save() {
    // The button took the focus from an edit still open, which commits it first.
    EndGridEdit(Grid());
    if (CElementsLogic::Save(*Grid(), m_Project))
        close();
}
