/*
 * Finds the visible work windows and runs their edits and closing as steps over the whole set.
 * Each step takes a fresh list from OpenWorkWindows, and edited cells are sought in the grids
 * found below a window, so no list of windows or edits is kept between calls.
 * CommitCellEditsAndFindEdited should come before ApplyWorkWindowsEdits, which ends no in-place
 * edit itself. CloseWorkWindows takes the caller's word that edits were applied.
 */
#include "WorkWindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

#include <algorithm>

#include "EnterItemsWnd.h"
#include "EnterMatrixWnd.h"
#include "EntryWidgets.h"
#include "GridCtrl.h"

namespace {

// The matrix window is the one whose close box asks about its edited cells.
bool AsksBeforeClosing(const QWidget* window) {
    return qobject_cast<const CEnterMatrixWnd*>(window) != nullptr;
}

bool HoldsEditedCell(const CGridCtrl& grid) {
    if (!grid.IsGridEditable())
        return false;
    // Header cells are skipped: with one header row and five rows in total, rows 1 to 4 are
    // scanned. A grid of headers alone yields false.
    for (int row = grid.GetHeaderRowCount(); row < grid.GetGridRowCount(); ++row)
        for (int col = grid.GetHeaderColumnCount(); col < grid.GetGridColumnCount(); ++col)
            if (grid.IsCellModified(row, col))
                return true;
    return false;
}

bool HoldsEditedCell(const QWidget& window) {
    const QList<CGridCtrl*> grids = window.findChildren<CGridCtrl*>();
    return std::any_of(grids.begin(), grids.end(),
                       [](const CGridCtrl* grid) { return HoldsEditedCell(*grid); });
}

} // namespace

std::vector<QWidget*> OpenWorkWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isHidden())
            continue;
        if (qobject_cast<CGridBarWnd*>(widget) || qobject_cast<CEnterMatrixWnd*>(widget))
            windows.push_back(widget);
    }
    return windows;
}

bool CommitCellEditsAndFindEdited(EEditScope scope) {
    bool edited = false;
    for (QWidget* window : OpenWorkWindows()) {
        for (CGridCtrl* grid : window->findChildren<CGridCtrl*>())
            EndGridEdit(grid);
        const bool counted = scope == EEditScope::All || !AsksBeforeClosing(window);
        // Only the cell scan is short-circuited once an edit is found; returning early instead
        // would leave in-place edits open in the later windows.
        edited = edited || (counted && HoldsEditedCell(*window));
    }
    return edited;
}

bool ApplyWorkWindowsEdits() {
    std::vector<QWidget*> windows = OpenWorkWindows();
    std::stable_partition(windows.begin(), windows.end(),
                          [](const QWidget* window) { return qobject_cast<const CEnterItemsWnd*>(window); });
    // A refusal's message runs an event loop, in which another window may go of its own accord.
    const std::vector<QPointer<QWidget>> guarded(windows.begin(), windows.end());
    for (const QPointer<QWidget>& window : guarded) {
        // A window destroyed meanwhile gives a null pointer here, the cast stays null and the
        // window is passed over.
        auto* edits = dynamic_cast<IEditWindow*>(window.data());
        if (edits && HoldsEditedCell(*window) && !edits->ApplyEdits())
            return false;
    }
    return true;
}

bool CloseWorkWindows(EWindowEdits edits) {
    std::vector<QWidget*> windows = OpenWorkWindows();
    // The order is otherwise kept: items, matrix, formulas becomes matrix, items, formulas, so a
    // refusal by the matrix window comes before any other has closed.
    std::stable_partition(windows.begin(), windows.end(), AsksBeforeClosing);
    // A window's question runs an event loop, in which another window may go of its own accord.
    const std::vector<QPointer<QWidget>> guarded(windows.begin(), windows.end());
    for (const QPointer<QWidget>& window : guarded) {
        if (!window || !window->isVisible())
            continue;
        if (auto* editing = dynamic_cast<IEditWindow*>(window.data());
            editing && edits == EWindowEdits::Applied)
            editing->CloseConfirmed();
        else if (!window->close())
            return false;
    }
    return true;
}

void DestroySecondaryWindows(QWidget* frame) {
    const QList<QMainWindow*> children = frame->findChildren<QMainWindow*>(Qt::FindDirectChildrenOnly);
    const std::vector<QPointer<QMainWindow>> windows(children.begin(), children.end());
    for (const QPointer<QMainWindow>& window : windows) {
        // Deleting one window may destroy another, which its QPointer then shows as null. A
        // QMainWindow embedded in the frame as a plain child is spared.
        if (window && window->isWindow())
            delete window.data();
    }
}
