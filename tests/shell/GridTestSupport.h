#pragma once

#include "GridCtrl.h"

#include <QModelIndex>
#include <QTest>

// Reaching a grid's cells as a user does, for the window tests.

// The view index of grid cell (row, col): the first header row and column are the view's own headers.
inline QModelIndex ViewIndex(CGridCtrl* grid, int row, int col) {
    return grid->model()->index(row - (grid->GetHeaderRowCount() > 0 ? 1 : 0),
                                col - (grid->GetHeaderColumnCount() > 0 ? 1 : 0));
}

// Scrolls grid cell (row, col) into view and clicks its middle.
inline void ClickCell(CGridCtrl* grid, int row, int col) {
    const QModelIndex index = ViewIndex(grid, row, col);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}
