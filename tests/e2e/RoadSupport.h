#pragma once

// What a user's hands do to the real windows: click toolbar buttons and menu items, type into grids
// and edits, click buttons of bars and dialogs. Modal dialogs are driven with WhenModal.

#include "GridCtrl.h"
#include "MainFrame.h"
#include "ScreenText.h"
#include "shell/GridTestSupport.h"
#include "shell/QtTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace road {

inline QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

template <class Widget = QWidget> Widget* Child(QWidget* parent, const char* name) {
    auto* child = parent->findChild<Widget*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

inline void Click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isEnabled());
    QTest::mouseClick(widget, Qt::LeftButton);
}

inline void ClickChild(QWidget* parent, const char* name) {
    Click(Child(parent, name));
}

// A check box or radio button clicked on its box (the widget may be wider than its text).
inline void ClickBox(QWidget* box) {
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Replaces the text of a line edit as a user who clicks it, selects all and types over it.
inline void TypeOver(QLineEdit* edit, const QString& text) {
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    TypeText(edit, text);
    ASSERT_EQ(edit->text(), text);
}

// Chooses item `index` of a drop-down list by keyboard.
inline void ChooseByKeys(QComboBox* combo, int index) {
    ASSERT_NE(combo, nullptr);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentIndex(), index);
}

// The frame's toolbar button of command `id`, clicked once the idle update has enabled it.
inline void ClickToolButton(CMainFrame& frame, int id) {
    QAction* action = frame.Action(id);
    ASSERT_TRUE(WaitFor([&] { return action->isEnabled(); })) << "command " << id << " stays disabled";
    Click(frame.ToolBar()->widgetForAction(action));
}

// Opens the item's menu on the window's menu bar with a click and clicks the item.
inline void ClickMenuItem(QMainWindow* window, QAction* item) {
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(WaitFor([&] { return item->isEnabled(); }))
        << item->text().toStdString() << " stays disabled";
    QMenuBar* bar = window->menuBar();
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (!menu || !menu->actions().contains(item))
            continue;
        const QWidgetList before = QApplication::topLevelWidgets();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(WaitFor([&] { return !menu->isVisible(); }));
        // The offscreen platform leaves the closed popup active, where a desktop gives the activation to
        // the window the command opened, or back to this one (unless the command closed it).
        QPointer<QWidget> next(window);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (!before.contains(widget) && widget->isVisible() && !qobject_cast<QMenu*>(widget))
                next = widget;
        QTest::qWait(1);
        if (next && next->isVisible()) {
            next->activateWindow();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == next; }));
        }
        return;
    }
    FAIL() << "no menu holds " << item->text().toStdString();
}

inline void ClickFrameMenu(CMainFrame& frame, int id) {
    ClickMenuItem(&frame, frame.Action(id));
}

// Clicks the cell, types `text` over whatever it held and ends the edit with Enter: the first key opens
// the editor with it (on the focus cell a click opens the editor with the old text, which Ctrl+A
// selects); the grid commits on a later pass.
inline void EditCell(CGridCtrl* grid, int row, int col, const QString& text) {
    ClickCell(grid, row, col);
    if (grid->IsEditing()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        TypeText(QApplication::focusWidget(), text);
    } else {
        QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_unknown, text.left(1), Qt::NoModifier);
        ASSERT_TRUE(grid->IsEditing());
        TypeText(QApplication::focusWidget(), text.mid(1));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const std::string expected = ModelText(text);
    ASSERT_TRUE(WaitFor([&] { return grid->GetCellText(row, col) == expected; }))
        << row << "," << col << " holds " << grid->GetCellText(row, col);
}

// The rows of a value view as "name=value".
inline QStringList ViewRows(QWidget* view) {
    QStringList rows;
    auto* list = Child<QTreeWidget>(view, "values");
    for (int r = 0; list && r < list->topLevelItemCount(); ++r)
        rows << list->topLevelItem(r)->text(0) + QLatin1Char('=') + list->topLevelItem(r)->text(1);
    return rows;
}

// The texts of one grid row from column `from` on.
inline QStringList GridRow(CGridCtrl* grid, int row, int from = 0) {
    QStringList texts;
    for (int c = from; c < grid->GetGridColumnCount(); ++c)
        texts << ScreenText(grid->GetCellText(row, c));
    return texts;
}

} // namespace road
