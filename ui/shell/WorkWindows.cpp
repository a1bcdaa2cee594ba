#include "WorkWindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

#include <algorithm>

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
    for (int row = grid.GetHeaderRowCount(); row < grid.GetGridRowCount(); ++row)
        for (int col = grid.GetHeaderColumnCount(); col < grid.GetGridColumnCount(); ++col)
            if (grid.IsCellModified(row, col))
                return true;
    return false;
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

bool WorkWindowsHoldEdits(EEditScope scope) {
    bool edited = false;
    for (QWidget* window : OpenWorkWindows()) {
        const bool counted = scope == EEditScope::All || !AsksBeforeClosing(window);
        for (CGridCtrl* grid : window->findChildren<CGridCtrl*>()) {
            EndGridEdit(grid);
            edited = edited || (counted && HoldsEditedCell(*grid));
        }
    }
    return edited;
}

bool CloseWorkWindows() {
    std::vector<QWidget*> windows = OpenWorkWindows();
    std::stable_partition(windows.begin(), windows.end(), AsksBeforeClosing);
    // A window's question runs an event loop, in which another window may go of its own accord.
    std::vector<QPointer<QWidget>> guarded(windows.begin(), windows.end());
    for (const QPointer<QWidget>& window : guarded) {
        if (window && window->isVisible() && !window->close())
            return false;
    }
    return true;
}

void DestroySecondaryWindows(QWidget* frame) {
    const QList<QMainWindow*> children = frame->findChildren<QMainWindow*>(Qt::FindDirectChildrenOnly);
    const std::vector<QPointer<QMainWindow>> windows(children.begin(), children.end());
    for (const QPointer<QMainWindow>& window : windows) {
        if (window && window->isWindow())
            delete window.data();
    }
}
