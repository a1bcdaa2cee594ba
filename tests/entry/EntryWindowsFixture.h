#pragma once

// What the entry windows' tests share: driving the grids by mouse and keyboard, and the main frame
// with the windows bound to its commands over a small project.

#include "App.h"
#include "Characteristic.h"
#include "Cp1251.h"
#include "Commands.h"
#include "ElementsLogic.h"
#include "EnterFormulasWnd.h"
#include "EnterItemsWnd.h"
#include "EnterMatrixWnd.h"
#include "FormulasLogic.h"
#include "GridCtrl.h"
#include "Help.h"
#include "HelpTopics.h"
#include "MainFrame.h"
#include "MatrixLogic.h"
#include "PasteLogic.h"
#include "Project.h"
#include "RecordingSink.h"
#include "Windows.h"
#include "shell/GridTestSupport.h"
#include "shell/QtTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace entrytest {

using EKind = IMessageSink::EKind;

inline QString Screen(std::string_view cp1251) {
    return ScreenText(cp1251);
}

// Types into the focus cell as a user does: the first key opens the editor with it, the rest go to the
// editor, which now has the focus. The edit stays open.
inline void TypeIntoCell(CGridCtrl* grid, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_unknown, text.left(1), Qt::NoModifier);
    ASSERT_TRUE(grid->IsEditing());
    TypeText(QApplication::focusWidget(), text.mid(1));
}

// Clicks a cell (unless it is the focus cell, where a press opens the editor), types `text` and ends the edit
// with Enter; the grid commits on a later pass.
inline void EditCell(CGridCtrl* grid, int row, int col, const QString& text) {
    if (grid->GetGridFocusCell() != CGridCell{row, col})
        ClickCell(grid, row, col);
    TypeIntoCell(grid, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const std::string expected = ModelText(text);
    EXPECT_TRUE(WaitFor([&] { return grid->GetCellText(row, col) == expected; }))
        << row << "," << col << ": " << grid->GetCellText(row, col);
}

// Puts `text` on the clipboard and presses Ctrl+V on the grid, whose focus cell is where it lands.
inline void Paste(CGridCtrl* grid, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
}

// A double click as a desktop delivers it: press, release, double click, release.
inline void DoubleClick(QWidget* widget, QPoint pos) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// Replaces the text of a line edit by typing, as a user who selects all and types over it.
inline void TypeOver(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    TypeText(edit, text);
}

// Opens the item's menu on the menu bar with a click and clicks the item in it.
inline void ClickMenuItem(QMainWindow* window, QAction* item) {
    QMenuBar* bar = window->menuBar();
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (!menu || !menu->actions().contains(item))
            continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        ASSERT_TRUE(WaitFor([&] { return !menu->isVisible(); }));
        // The offscreen platform leaves the closed popup as the active window, where a desktop gives
        // the activation back to the window (unless the command closed it).
        QPointer<QMainWindow> alive(window);
        QTest::qWait(1);
        if (alive && alive->isVisible()) {
            alive->activateWindow();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == alive; }));
        }
        return;
    }
    FAIL() << "no menu holds the item";
}

// A top-level window titled as the graph window, counting its repaints.
class CGraphStandIn final : public QWidget {
public:
    CGraphStandIn() { setWindowTitle(Screen(uitexts::kGraphWindowTitle)); }
    int m_nPaints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++m_nPaints; }
};

// The main frame with the entry windows bound to its commands, over a project with the elements la = 2,
// mu = 0.5, nu = 4 and a matrix of three states in which cell (0, 1) is tied to la.
class EntryWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHelpFilePath(QStringLiteral(QUANVEL_TEST_HELP));
        CModel& model = project.GetModel();
        model.SetElementCount(3);
        const char* names[] = {"la", "mu", "nu"};
        const float values[] = {2.0f, 0.5f, 4.0f};
        for (int i = 0; i < 3; ++i) {
            model.GetElement(i)->SetName(names[i]);
            model.GetElement(i)->SetValue(values[i]);
        }
        SetStates(3);
        frame = std::make_unique<CMainFrame>(project);
        BindWindowCommands(*frame, project);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void TearDown() override {
        delete CHelpViewer::Current();
        frame.reset();
        QTest::qWait(1);
        SetHelpFilePath(QString());
    }

    // n states, each going on to the next at rate 1 and back at rate 3; cell (0, 1) tied to la.
    void SetStates(std::uint16_t n) {
        CModel& model = project.GetModel();
        model.SetSize(n);
        for (std::uint16_t i = 0; i + 1 < n; ++i) {
            model.SetRate(i, i + 1, 1.0f);
            model.SetRate(i + 1, i, 3.0f);
        }
        model.SetRate(0, 1, 2.0f);
        model.SetCellElement(0, 1, 0);
    }

    template <class TWindow> TWindow* Open(int command, std::string_view title) {
        frame->RunCommand(command);
        auto* window = qobject_cast<TWindow*>(FindTopLevelWindow(Screen(title)));
        EXPECT_NE(window, nullptr);
        if (window) {
            // The window system reports the new window active before the application takes it as such.
            EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == window; }));
        }
        return window;
    }
    CEnterItemsWnd* OpenItems() { return Open<CEnterItemsWnd>(ID_ELEMENTS, CElementsLogic::kTitle); }
    CEnterMatrixWnd* OpenMatrix() { return Open<CEnterMatrixWnd>(ID_MATRIX, CMatrixLogic::kTitle); }
    CEnterFormulasWnd* OpenFormulas() { return Open<CEnterFormulasWnd>(ID_FORMULAS, CFormulasLogic::kTitle); }

    QPushButton* BarButton(CGridBarWnd* window, int id) {
        QPushButton* button = window->Bar()->Button(id);
        EXPECT_NE(button, nullptr);
        return button;
    }

    // The window closes and is destroyed, and the main window becomes the active one again.
    static bool Destroyed(const QPointer<QWidget>& window) {
        return WaitFor([&] { return window.isNull() && QApplication::activeWindow() == TheFrame(); });
    }
    static QWidget* TheFrame() { return FindTopLevelWindow(kMainWindowTitle); }
    // Where a secondary window's frame starts: below the main window's menu bar and toolbar.
    QPoint BelowBars() const {
        return {frame->frameGeometry().left(), frame->centralWidget()->mapToGlobal(QPoint()).y()};
    }

    CModel& Model() { return project.GetModel(); }

    CRecordingSink sink;
    CProject project;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace entrytest
