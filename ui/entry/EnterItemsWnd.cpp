/*
 * Connects the elements grid with CElementsLogic, which fills it on construction and saves it in
 * WriteEdits.
 */
#include "EnterItemsWnd.h"

#include "ElementsLogic.h"
#include "GridCtrl.h"
#include "HelpTopics.h"
#include "Project.h"

CEnterItemsWnd::CEnterItemsWnd(CProject& project, QWidget* parent)
    : CEditGridWnd(parent, CElementsLogic::kTitle, CElementsLogic::kInitialRect, kBar103, kBar103Height,
                   helptopic::kItemsWnd),
      m_Project(project) {
    setObjectName(QStringLiteral("itemswnd"));
    CGridCtrl* grid = Grid();
    const CModel& model = m_Project.GetModel();
    // Fill sets the number of rows and columns, so it comes before the column widths and the row
    // height read below.
    CElementsLogic::Fill(*grid, model);
    grid->SetGridColumnWidth(0, CElementsLogic::kColumnWidth);
    grid->SetGridColumnWidth(1, CElementsLogic::kColumnWidth);
    FinishGrid(true, true);
    // The frame height is passed as 0 because the client height is being set.
    FixClientHeight(
        CElementsLogic::WindowHeight(model.GetElementCount(), grid->GetGridRowHeight(0), 0, Bar()->height()));
}

bool CEnterItemsWnd::WriteEdits() {
    return CElementsLogic::Save(*Grid(), m_Project);
}
