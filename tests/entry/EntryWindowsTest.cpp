#include "App.h"
#include "Characteristic.h"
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

namespace {

using EKind = IMessageSink::EKind;

QString Screen(std::string_view cp1251) {
    return ScreenText(cp1251);
}

// The view index of grid cell (row, col): the first header row and column are the view's headers.
QModelIndex ViewIndex(CGridCtrl* grid, int row, int col) {
    return grid->model()->index(row - (grid->GetHeaderRowCount() > 0 ? 1 : 0),
                                col - (grid->GetHeaderColumnCount() > 0 ? 1 : 0));
}

void ClickCell(CGridCtrl* grid, int row, int col) {
    const QModelIndex index = ViewIndex(grid, row, col);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Types into the focus cell as a user does: the first key opens the editor with it, the rest go to the
// editor, which now has the focus. The edit stays open.
void TypeIntoCell(CGridCtrl* grid, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_unknown, text.left(1), Qt::NoModifier);
    ASSERT_TRUE(grid->IsEditing());
    TypeText(QApplication::focusWidget(), text.mid(1));
}

// Clicks a cell (unless it is the focus cell, where a press opens the editor), types `text` and ends the edit
// with Enter; the grid commits on a later pass.
void EditCell(CGridCtrl* grid, int row, int col, const QString& text) {
    if (grid->GetGridFocusCell() != CGridCell{row, col})
        ClickCell(grid, row, col);
    TypeIntoCell(grid, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const std::string expected = ModelText(text);
    EXPECT_TRUE(WaitFor([&] { return grid->GetCellText(row, col) == expected; }))
        << row << "," << col << ": " << grid->GetCellText(row, col);
}

// Puts `text` on the clipboard and presses Ctrl+V on the grid, whose focus cell is where it lands.
void Paste(CGridCtrl* grid, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
}

// A double click as a desktop delivers it: press, release, double click, release.
void DoubleClick(QWidget* widget, QPoint pos) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// Replaces the text of a line edit by typing, as a user who selects all and types over it.
void TypeOver(QLineEdit* edit, const QString& text) {
    QTest::mouseClick(edit, Qt::LeftButton);
    edit->selectAll();
    TypeText(edit, text);
}

// Opens the item's menu on the menu bar with a click and clicks the item in it.
void ClickMenuItem(QMainWindow* window, QAction* item) {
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

    CModel& Model() { return project.GetModel(); }

    CRecordingSink sink;
    CProject project;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

// The three windows as their commands make them: title, place and size, frame buttons, and how they keep
// the data dialog and each other apart.
TEST_F(EntryWindowsTest, CommandsOpenEachWindowOnceInItsRectangle) {
    CEnterItemsWnd* items = OpenItems();
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(items->frameGeometry().width(), 335); // the outer frame, as the window manager draws it
    EXPECT_FALSE(items->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(items->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(items->minimumSize(), items->maximumSize()); // dragging cannot resize it
    EXPECT_FALSE(g_bEntryWindowsClosed);
    frame->UpdateCommandUI();
    for (int id : {ID_ELEMENTS, ID_MATRIX, ID_DATA})
        EXPECT_FALSE(frame->Action(id)->isEnabled()) << id;

    // A second use of the command leaves the one window alone.
    frame->RunCommand(ID_ELEMENTS);
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        count += qobject_cast<CEnterItemsWnd*>(widget) != nullptr && widget->isVisible();
    EXPECT_EQ(count, 1);

    // The formulas window may open beside it and leaves the flag alone.
    project.SetCharCount(2);
    CEnterFormulasWnd* formulas = OpenFormulas();
    ASSERT_NE(formulas, nullptr);
    EXPECT_EQ(formulas->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(formulas->frameGeometry().width(), 445);
    EXPECT_FALSE(formulas->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(formulas->minimumSize(), formulas->maximumSize());
    QPointer<QWidget> formulasAlive(formulas);
    formulas->close();
    ASSERT_TRUE(Destroyed(formulasAlive));
    EXPECT_FALSE(g_bEntryWindowsClosed);

    QPointer<QWidget> itemsAlive(items);
    items->close();
    ASSERT_TRUE(Destroyed(itemsAlive));
    EXPECT_TRUE(g_bEntryWindowsClosed);

    // The matrix window can be resized and maximised, and holds the flag while it lives.
    CEnterMatrixWnd* matrix = OpenMatrix();
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(matrix->frameGeometry().height(), 200);
    EXPECT_GE(matrix->frameGeometry().width(), 431); // wider where more states fit
    EXPECT_TRUE(matrix->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_NE(matrix->minimumSize(), matrix->maximumSize());
    EXPECT_FALSE(g_bEntryWindowsClosed);
    QPointer<QWidget> matrixAlive(matrix);
    matrix->close();
    ASSERT_TRUE(Destroyed(matrixAlive));
    EXPECT_TRUE(g_bEntryWindowsClosed);
    EXPECT_TRUE(sink.m_Questions.empty());
}

// The windows' heights follow their row counts up to five elements or four characteristics, with every
// row fully in view up to there; beyond, the height stays and the grid scrolls.
TEST_F(EntryWindowsTest, FixedHeightsShowTheRowsUpToTheLimit) {
    struct Case {
        int m_nCount;
        bool m_bFormulas;
    };
    std::map<std::pair<bool, int>, int> heights;
    auto height = [&](bool formulas, int count) { return heights[{formulas, count}]; };
    for (const Case& c : {Case{1, false}, Case{3, false}, Case{5, false}, Case{9, false}, Case{1, true},
                          Case{4, true}, Case{7, true}}) {
        CGridBarWnd* window = nullptr;
        if (c.m_bFormulas) {
            project.SetCharCount(static_cast<std::uint16_t>(c.m_nCount));
            window = OpenFormulas();
        } else {
            Model().SetElementCount(static_cast<std::uint16_t>(c.m_nCount));
            window = OpenItems();
        }
        ASSERT_NE(window, nullptr);
        heights[{c.m_bFormulas, c.m_nCount}] = window->height();
        CGridCtrl* grid = window->Grid();
        const int visibleRows = std::min(c.m_nCount, c.m_bFormulas ? 4 : 5);
        const QModelIndex last = ViewIndex(grid, visibleRows, 1);
        EXPECT_TRUE(grid->viewport()->rect().contains(grid->visualRect(last)))
            << (c.m_bFormulas ? "formulas " : "elements ") << c.m_nCount;
        EXPECT_EQ(grid->verticalScrollBar()->isVisible(), c.m_nCount > visibleRows) << c.m_nCount;
        EXPECT_EQ(window->Bar()->geometry().bottom(), window->centralWidget()->height() - 1);
        QPointer<QWidget> alive(window);
        window->close();
        ASSERT_TRUE(Destroyed(alive));
    }
    EXPECT_LT(height(false, 1), height(false, 3));
    EXPECT_LT(height(false, 3), height(false, 5));
    EXPECT_EQ(height(false, 5), height(false, 9));
    EXPECT_LT(height(true, 1), height(true, 4));
    EXPECT_EQ(height(true, 4), height(true, 7));
}

TEST_F(EntryWindowsTest, ElementsTypedIntoTheGridAreSavedByOk) {
    CEnterItemsWnd* window = OpenItems();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    EXPECT_EQ(grid->GetCellText(0, 0), std::string(CElementsLogic::kHeaderName));
    EXPECT_EQ(grid->GetCellText(2, 0), "mu");
    EXPECT_EQ(grid->GetCellText(2, 1), "0.5000");

    // A Cyrillic name is refused; the rows before it are written, the window stays.
    EditCell(grid, 1, 1, QStringLiteral("7"));
    EditCell(grid, 2, 0, QStringLiteral("мю"));
    QTest::mouseClick(BarButton(window, ID_BAR_OK), Qt::LeftButton);
    ASSERT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(sink.m_Messages[0], std::make_pair(EKind::Error, std::string(CElementsLogic::kBadName)));
    EXPECT_EQ(Model().GetElement(0)->GetValue(), 7.0f);
    EXPECT_EQ(Model().GetElement(1)->GetName(), "mu");
    EXPECT_TRUE(window->isVisible());

    // OK while a value is still being edited commits it first.
    project.m_bVarEntered = true;
    EditCell(grid, 2, 0, QStringLiteral("mu2"));
    ClickCell(grid, 3, 1);
    TypeIntoCell(grid, QStringLiteral("12abc"));
    QPointer<QWidget> alive(window);
    QTest::mouseClick(BarButton(window, ID_BAR_OK), Qt::LeftButton);
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(Model().GetElement(1)->GetName(), "mu2");
    EXPECT_EQ(Model().GetElement(2)->GetValue(), 12.0f);
    EXPECT_FALSE(project.m_bVarEntered);
    EXPECT_TRUE(g_bEntryWindowsClosed);
}

TEST_F(EntryWindowsTest, CancellingTheElementsWindowWritesNothing) {
    CEnterItemsWnd* window = OpenItems();
    ASSERT_NE(window, nullptr);
    EditCell(window->Grid(), 1, 0, QStringLiteral("x"));
    EditCell(window->Grid(), 1, 1, QStringLiteral("9"));
    QPointer<QWidget> alive(window);
    QTest::mouseClick(BarButton(window, ID_BAR_CANCEL), Qt::LeftButton);
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_EQ(Model().GetElement(0)->GetName(), "la");
    EXPECT_EQ(Model().GetElement(0)->GetValue(), 2.0f);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_TRUE(sink.m_Questions.empty());
}

// Each window's "Справка" opens the help viewer at its own topic.
TEST_F(EntryWindowsTest, HelpOpensEachWindowsTopic) {
    project.SetCharCount(1);
    auto expectTopic = [&](QWidget* window, const char* topic) {
        CHelpViewer* viewer = CHelpViewer::Current();
        ASSERT_NE(viewer, nullptr) << topic;
        EXPECT_EQ(viewer->Browser()->source(), HelpTopicUrl(topic));
        delete viewer;
        QPointer<QWidget> alive(window);
        window->close();
        ASSERT_TRUE(Destroyed(alive));
    };
    CEnterItemsWnd* items = OpenItems();
    ASSERT_NE(items, nullptr);
    QTest::mouseClick(BarButton(items, ID_BAR_HELP), Qt::LeftButton);
    expectTopic(items, helptopic::kItemsWnd);

    CEnterFormulasWnd* formulas = OpenFormulas();
    ASSERT_NE(formulas, nullptr);
    QTest::mouseClick(BarButton(formulas, ID_BAR_HELP), Qt::LeftButton);
    expectTopic(formulas, helptopic::kFormulasWnd);

    CEnterMatrixWnd* matrix = OpenMatrix();
    ASSERT_NE(matrix, nullptr);
    ClickMenuItem(matrix, matrix->MenuAction(CMatrixLogic::ID_MATRIX_HELP));
    expectTopic(matrix, helptopic::kMatrixWnd);
    EXPECT_TRUE(sink.m_Messages.empty());
}

TEST_F(EntryWindowsTest, MatrixWindowShowsTheModel) {
    SetStates(5);
    Model().SetCoefficient(0, 0, 0.25f);
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    ASSERT_EQ(grid->GetGridRowCount(), 6);
    ASSERT_EQ(grid->GetGridColumnCount(), 6);
    for (int k = 0; k < 5; ++k) {
        const std::string label = std::to_string(k);
        EXPECT_EQ(grid->GetCellText(0, k + 1), label);
        EXPECT_EQ(grid->GetCellText(k + 1, 0), label);
        EXPECT_EQ(grid->GetCellText(k + 1, k + 1), label);
        EXPECT_EQ(grid->GetCellBackground(k + 1, k + 1), CMatrixLogic::kDiagonalBackground);
        EXPECT_FALSE(ViewIndex(grid, k + 1, k + 1).flags() & Qt::ItemIsEditable);
    }
    EXPECT_EQ(grid->GetCellText(1, 2), "la");
    EXPECT_EQ(grid->GetCellText(2, 1), "3.0000");
    EXPECT_EQ(grid->GetCellText(1, 3), "0.0000");
    EXPECT_EQ(grid->GetGridFocusCell(), (CGridCell{-1, -1}));

    QTreeWidget* list = window->ElementList();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->headerItem()->text(0), Screen(CMatrixLogic::kListColumnName));
    EXPECT_EQ(list->columnWidth(0), CMatrixLogic::kListNameWidth);
    EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("nu"));
    EXPECT_EQ(list->topLevelItem(2)->text(1), QStringLiteral("4.0000"));
    EXPECT_EQ(window->CoefficientBox()->text(),
              QStringLiteral("0.2500")); // state (0, 0) without a focus cell

    // The side bar's children follow the client height; the grid takes the rest of the width.
    window->resize(700, 500);
    ASSERT_TRUE(WaitFor([&] { return grid->width() > 431; }));
    const int clientHeight = window->centralWidget()->height();
    EXPECT_EQ(list->geometry().bottom() + 1, clientHeight - 57);
    EXPECT_EQ(window->CoefficientBox()->geometry().top(), clientHeight - 30);
    EXPECT_EQ(grid->geometry().right() + 1, window->centralWidget()->width());
    EXPECT_EQ(grid->height(), clientHeight);
}

// The coefficient typed into the box belongs to the cell clicked before typing: the next press the grid
// passes on stores it, as does saving; a press on the same cell again, or closing, does not.
TEST_F(EntryWindowsTest, CoefficientIsStoredForTheCellClickedBeforeTyping) {
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    QLineEdit* box = window->CoefficientBox();

    ClickCell(grid, 1, 2);
    EXPECT_EQ(box->text(), QStringLiteral("1.0000"));
    TypeOver(box, QStringLiteral("2.5"));
    ClickCell(grid, 1, 2); // the focus cell: only prepares editing
    EXPECT_EQ(Model().GetCoefficient(0, 1), 1.0f);
    EXPECT_EQ(box->text(), QStringLiteral("2.5"));
    if (grid->IsEditing())
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    Model().SetCoefficient(1, 0, 0.5f);
    ClickCell(grid, 2, 1); // another cell: stores (0, 1) and shows (1, 0)
    EXPECT_EQ(Model().GetCoefficient(0, 1), 2.5f);
    EXPECT_EQ(box->text(), QStringLiteral("0.5000"));

    // A diagonal cell never takes the box's value.
    ClickCell(grid, 3, 3);
    TypeOver(box, QStringLiteral("9"));
    ClickCell(grid, 3, 1);
    EXPECT_EQ(Model().GetCoefficient(2, 2), 1.0f);

    TypeOver(box, QStringLiteral("4"));
    QPointer<QWidget> alive(window);
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_EQ(Model().GetCoefficient(2, 0), 4.0f);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_TRUE(Model().m_bMatrixEntered);
    // Row 0's diagonal counts the stored coefficient: -(2.5 x 2).
    EXPECT_EQ(Model().GetRate(0, 0), -5.0f);

    // Typed and then closed: lost.
    window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    ClickCell(window->Grid(), 2, 3);
    TypeOver(window->CoefficientBox(), QStringLiteral("8"));
    alive = window;
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_CANCEL));
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_EQ(Model().GetCoefficient(1, 2), 1.0f);
    EXPECT_TRUE(sink.m_Questions.empty());
}

TEST_F(EntryWindowsTest, SavingWritesEveryConvertibleCellAndReportsTheOthers) {
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    EditCell(grid, 1, 3, QStringLiteral("mu"));    // (0, 2): tied to mu
    EditCell(grid, 2, 1, QStringLiteral("-1.5"));  // (1, 0): a negative rate
    EditCell(grid, 2, 3, QStringLiteral("Мю"));    // (1, 2): no number, no element
    EditCell(grid, 3, 1, QStringLiteral("LA"));    // (2, 0): an element's name in other letter case
    EditCell(grid, 3, 2, QStringLiteral("12abc")); // (2, 1): 12
    ClickCell(grid, 1, 2);
    TypeIntoCell(grid, QStringLiteral("nu")); // (0, 1): still being edited when saving
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
    const std::vector<std::string> expected = {FillIn(CMatrixLogic::kCellError, 1, 2),
                                               FillIn(CMatrixLogic::kCellError, 2, 0)};
    EXPECT_EQ(sink.Texts(), expected);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Model().m_bMatrixEntered);
    EXPECT_EQ(Model().GetRate(0, 1), 4.0f);
    EXPECT_EQ(Model().GetCellElement(0, 1), 2);
    EXPECT_EQ(Model().GetRate(0, 2), 0.5f);
    EXPECT_EQ(Model().GetCellElement(0, 2), 1);
    EXPECT_EQ(Model().GetRate(1, 0), -1.5f);
    EXPECT_EQ(Model().GetRate(2, 1), 12.0f);
    EXPECT_EQ(Model().GetRate(0, 0), -4.5f);

    // Corrected, the same window saves and closes.
    sink.m_Messages.clear();
    EditCell(grid, 2, 3, QStringLiteral("2"));
    EditCell(grid, 3, 1, QStringLiteral("la"));
    QPointer<QWidget> alive(window);
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_TRUE(Model().m_bMatrixEntered);
    EXPECT_EQ(Model().GetCellElement(2, 0), 0);
    EXPECT_EQ(Model().GetRate(1, 1), -0.5f); // -(-1.5 + 2)
    EXPECT_EQ(Model().GetRate(2, 2), -14.0f);
    EXPECT_TRUE(sink.m_Questions.empty());
}

// A row without outgoing intensity stops saving at its diagonal. The command comes from the keyboard
// (nothing takes the focus from the edit still open), and the edit is committed first all the same.
TEST_F(EntryWindowsTest, ZeroDiagonalKeepsTheWindowOpen) {
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    ClickCell(window->Grid(), 2, 3);
    QTest::keyClick(window->Grid(), Qt::Key_Delete);
    ClickCell(window->Grid(), 2, 1);
    TypeIntoCell(window->Grid(), QStringLiteral("0"));
    window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE)->trigger();
    EXPECT_EQ(window->Grid()->GetCellText(2, 1), "0");
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{FillIn(CMatrixLogic::kZeroDiagonal, 1, 1)});
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(Model().m_bMatrixEntered);
}

// A picked element lands in the focus cell, a read-only diagonal one too; closing then asks about the
// first modified cell in row order, and saving ignores the diagonal's text.
TEST_F(EntryWindowsTest, ElementPickAndTheCloseQuestion) {
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    QTreeWidget* list = window->ElementList();
    EditCell(grid, 3, 1, QStringLiteral("5"));
    ClickCell(grid, 2, 2);
    const QRect muRect = list->visualItemRect(list->topLevelItem(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, muRect.center());
    EXPECT_EQ(grid->GetCellText(2, 2), "mu");
    EXPECT_TRUE(grid->IsCellModified(2, 2));
    DoubleClick(list->viewport(), list->visualItemRect(list->topLevelItem(2)).center());
    EXPECT_EQ(grid->GetCellText(2, 2), "nu");
    EXPECT_EQ(Model().GetRate(1, 1), 0.0f); // the model waits for saving

    sink.m_bAnswer = false;
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_CANCEL));
    ASSERT_EQ(sink.m_Questions.size(), 1u);
    EXPECT_EQ(sink.m_Questions[0], FillIn(CMatrixLogic::kCloseQuestion, 1, 1));
    QTest::qWait(20);
    EXPECT_TRUE(window->isVisible());

    // The close box asks too.
    sink.m_bAnswer = true;
    QPointer<QWidget> alive(window);
    window->close();
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_EQ(sink.m_Questions.size(), 2u);
    EXPECT_EQ(Model().GetRate(2, 0), 0.0f); // closing writes nothing

    window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    ClickCell(window->Grid(), 1, 1);
    QTest::mouseClick(window->ElementList()->viewport(), Qt::LeftButton, {},
                      window->ElementList()->visualItemRect(window->ElementList()->topLevelItem(0)).center());
    EXPECT_EQ(window->Grid()->GetCellText(1, 1), "la");
    alive = window;
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_EQ(Model().GetRate(0, 0), -2.0f);
    EXPECT_EQ(Model().GetCellElement(0, 0), -1);
}

TEST_F(EntryWindowsTest, ResetAsksThenZeroesTheModelAndTheGrid) {
    Model().SetCoefficient(0, 1, 3.0f);
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    EditCell(grid, 2, 1, QStringLiteral("7"));

    sink.m_bAnswer = false;
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_RESET));
    ASSERT_EQ(sink.m_Questions.size(), 1u);
    EXPECT_EQ(sink.m_Questions[0], std::string(CMatrixLogic::kResetQuestion));
    EXPECT_EQ(Model().GetRate(0, 1), 2.0f);
    EXPECT_EQ(grid->GetCellText(2, 1), "7");

    sink.m_bAnswer = true;
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_RESET));
    EXPECT_EQ(Model().GetRate(0, 1), 0.0f);
    EXPECT_EQ(Model().GetCellElement(0, 1), -1);
    EXPECT_EQ(Model().GetCoefficient(0, 1), 1.0f);
    EXPECT_EQ(grid->GetCellText(1, 2), "0.0000");
    EXPECT_EQ(grid->GetCellText(2, 1), "0.0000");
    EXPECT_EQ(grid->GetCellText(2, 2), "1");

    // The cell edited before the reset still counts as modified.
    sink.m_bAnswer = false;
    window->close();
    ASSERT_EQ(sink.m_Questions.size(), 3u);
    EXPECT_EQ(sink.m_Questions[2], FillIn(CMatrixLogic::kCloseQuestion, 1, 0));
    EXPECT_TRUE(window->isVisible());
}

// The largest matrix opens, edits and saves through the window like a small one.
TEST_F(EntryWindowsTest, FullSizeMatrixEditsAndSaves) {
    SetStates(2000);
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    EXPECT_EQ(grid->GetCellText(2000, 1999), "3.0000");
    EditCell(grid, 2000, 1998, QStringLiteral("nu"));
    ClickCell(grid, 1999, 2000);
    TypeOver(window->CoefficientBox(), QStringLiteral("0.5"));
    QPointer<QWidget> alive(window);
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(Model().GetCellElement(1999, 1997), 2);
    EXPECT_EQ(Model().GetRate(1999, 1999), -7.0f);
    EXPECT_EQ(Model().GetCoefficient(1998, 1999), 0.5f);
    EXPECT_EQ(Model().GetRate(1998, 1998), -3.5f); // -(3 + 0.5 x 1)
}

TEST_F(EntryWindowsTest, FormulasTypedIntoTheGridAreSavedAndTheGraphsRepaint) {
    project.SetCharCount(3);
    project.GetCharacteristic(1)->SetFormula("p0+p1");
    project.m_bCharsComputed = true;
    project.m_bVarDone = true;
    CGraphStandIn graphs;
    graphs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graphs));

    CEnterFormulasWnd* window = OpenFormulas();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    EXPECT_EQ(grid->GetCellText(0, 1), std::string(CFormulasLogic::kHeaderFormula));
    EXPECT_EQ(grid->GetCellText(2, 1), "p0+p1");
    EXPECT_EQ(grid->GetGridColumnWidth(0), CFormulasLogic::kNameWidth);

    // An emptied name is refused with the row's text left out of the message.
    EditCell(grid, 1, 0, QStringLiteral("L"));
    EditCell(grid, 1, 1, QStringLiteral("p0*la"));
    ClickCell(grid, 2, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::mouseClick(BarButton(window, ID_BAR_OK), Qt::LeftButton);
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{FillIn(CFormulasLogic::kBadName, {""})});
    EXPECT_EQ(project.GetCharacteristic(0)->GetName(), "L");
    EXPECT_EQ(project.GetCharacteristic(0)->GetFormula(), "p0*la");
    EXPECT_FALSE(project.m_bFormulasEntered);
    EXPECT_TRUE(window->isVisible());

    sink.m_Messages.clear();
    EditCell(grid, 2, 0, QStringLiteral("Avg"));
    ClickCell(grid, 3, 1);
    TypeIntoCell(grid, QStringLiteral("(p0+p1)/2 + ёлка")); // stored as typed, unchecked
    const int paints = graphs.m_nPaints;
    QPointer<QWidget> alive(window);
    QTest::mouseClick(BarButton(window, ID_BAR_OK), Qt::LeftButton);
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(project.GetCharacteristic(1)->GetName(), "Avg");
    EXPECT_EQ(project.GetCharacteristic(2)->GetFormula(), std::string(CP("(p0+p1)/2 + ёлка")));
    EXPECT_TRUE(project.m_bFormulasEntered);
    EXPECT_FALSE(project.m_bCharsComputed);
    EXPECT_FALSE(project.m_bVarDone);
    EXPECT_TRUE(WaitFor([&] { return graphs.m_nPaints > paints; }));
}

// A 3 x 3 block pasted at the first cell goes in as if typed cell by cell: the diagonal keeps its state
// number, a decimal comma is the point, and the save names the one cell that is no number.
TEST_F(EntryWindowsTest, PastedBlockIsSavedAsTypedCells) {
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    ClickCell(grid, 1, 1);
    Paste(grid, QStringLiteral("x\t1,5\tmu\r\n2\ty\t\u041C\u044E\r\n0,5\t4\tz\r\n"));
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(grid->GetCellText(1, 1), "0");
    EXPECT_EQ(grid->GetCellText(2, 2), "1");
    EXPECT_EQ(grid->GetCellText(1, 2), "1,5");
    EXPECT_EQ(grid->GetCellText(2, 3), std::string(CP("Мю")));
    EXPECT_TRUE(grid->IsCellModified(3, 1));
    EXPECT_FALSE(grid->IsCellModified(3, 3));

    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{FillIn(CMatrixLogic::kCellError, 1, 2)});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(Model().GetRate(0, 1), 1.5f);
    EXPECT_EQ(Model().GetCellElement(0, 1), -1);
    EXPECT_EQ(Model().GetCellElement(0, 2), 1);
    EXPECT_EQ(Model().GetRate(2, 0), 0.5f);
    EXPECT_EQ(Model().GetRate(2, 1), 4.0f);

    // The pasted cells count as edits when the window is closed.
    sink.m_bAnswer = false;
    window->close();
    ASSERT_EQ(sink.m_Questions.size(), 1u);
    EXPECT_EQ(sink.m_Questions[0], FillIn(CMatrixLogic::kCloseQuestion, 0, 1));

    sink.m_Messages.clear();
    EditCell(grid, 2, 3, QStringLiteral("2,25"));
    QPointer<QWidget> alive(window);
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(Model().GetRate(1, 2), 2.25f);
    EXPECT_EQ(Model().GetRate(1, 1), -4.25f);
}

// What does not fit is cut off with one message; an empty clipboard, garbage and a very wide row neither
// hang nor crash, and a paste with no focus cell does nothing.
TEST_F(EntryWindowsTest, PasteBeyondTheGridAndBadClipboards) {
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    grid->setFocus();
    Paste(grid, QStringLiteral("9"));
    EXPECT_EQ(grid->GetCellText(1, 2), "la");

    ClickCell(grid, 3, 2);
    Paste(grid, QStringLiteral("7\t8\t9\n6\t5"));
    EXPECT_EQ(sink.m_Messages,
              (std::vector<std::pair<EKind, std::string>>{{EKind::Information, std::string(kPasteCutOff)}}));
    EXPECT_EQ(grid->GetCellText(3, 2), "7");
    EXPECT_EQ(grid->GetCellText(3, 3), "2");

    sink.m_Messages.clear();
    Paste(grid, QString());
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(grid->GetCellText(3, 2), "7");

    QStringList wide;
    for (int c = 0; c < 10000; ++c)
        wide << QString::number(c);
    Paste(grid, wide.join(QLatin1Char('\t')));
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{std::string(kPasteCutOff)});
    EXPECT_EQ(grid->GetCellText(3, 2), "0");

    QString garbage;
    for (int i = 0; i < 5000; ++i)
        garbage += QChar(char16_t((i * 7919) % 0xD000));
    Paste(grid, garbage);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(grid->GetCellText(3, 3), "2");
}

// Ctrl+C copies the block selected with a drag or a Shift+click, tab-separated; the diagonal's state
// numbers are left out, so that a block pasted elsewhere never makes them rates.
TEST_F(EntryWindowsTest, CopyFromTheMatrixGrid) {
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    ClickCell(grid, 1, 2);
    const QModelIndex corner = ViewIndex(grid, 2, 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, grid->visualRect(corner).center());
    QApplication::clipboard()->clear();
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("la\t0.0000\n\t1.0000"));
    // Selecting stored no coefficient and changed no cell.
    EXPECT_FALSE(grid->IsCellModified(1, 2));

    // The copied block pasted elsewhere arrives as it was copied.
    ClickCell(grid, 2, 1);
    QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(grid->GetCellText(2, 1), "la");
    EXPECT_EQ(grid->GetCellText(2, 2), "1"); // the diagonal skips its "0.0000"
    EXPECT_EQ(grid->GetCellText(3, 1), "");
    EXPECT_EQ(grid->GetCellText(3, 2), "1.0000");
}

TEST_F(EntryWindowsTest, MatrixCellTooltipsSayWhatTheCellMeans) {
    Model().GetElement(0)->SetValue(0.1f);
    Model().SetCoefficient(0, 1, 3.0f);
    Model().SetCoefficient(2, 1, 0.5f);
    Model().SetRate(1, 2, 0.5f);
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    auto tip = [&](int row, int col) { return ViewIndex(grid, row, col).data(Qt::ToolTipRole).toString(); };
    EXPECT_EQ(tip(1, 2), QString::fromUtf8("3 × la = 0.3000"));
    EXPECT_EQ(tip(2, 3), QStringLiteral("0.5000"));
    EXPECT_EQ(tip(3, 2), QString::fromUtf8("0.5 × 3.0000 = 1.5000"));
    EXPECT_EQ(tip(2, 2), QString()); // the diagonal
    // The cell's text as it stands, before saving: a typed comma number, an element's name, a bad text.
    EditCell(grid, 1, 3, QStringLiteral("2,5"));
    EXPECT_EQ(tip(1, 3), QStringLiteral("2.5000"));
    EditCell(grid, 2, 1, QStringLiteral("nu"));
    EXPECT_EQ(tip(2, 1), QStringLiteral("nu = 4.0000"));
    EditCell(grid, 3, 1, QStringLiteral("LA"));
    EXPECT_EQ(tip(3, 1), QString());

    // The view shows it where the mouse rests.
    const QPoint at = grid->visualRect(ViewIndex(grid, 1, 2)).center();
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &help);
    EXPECT_TRUE(WaitFor([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("3 × la = 0.3000"));
    QToolTip::hideText();
}

// The label names the cell whose coefficient the box holds: set by a press, kept while the focus moves by
// keyboard (the box still belongs to the cell pressed), and a comma in the box is the decimal point.
TEST_F(EntryWindowsTest, CoefficientLabelNamesItsCellAndTheBoxTakesAComma) {
    CEnterMatrixWnd* window = OpenMatrix();
    ASSERT_NE(window, nullptr);
    CGridCtrl* grid = window->Grid();
    auto* label = window->findChild<QLabel*>(QStringLiteral("coefficientlabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), Screen(CMatrixLogic::kCoefficientLabel));

    ClickCell(grid, 1, 2);
    EXPECT_EQ(label->text(), QString::fromUtf8("Коэффициент [0;1]"));
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    EXPECT_EQ(grid->GetGridFocusCell(), (CGridCell{2, 3}));
    EXPECT_EQ(label->text(), QString::fromUtf8("Коэффициент [0;1]"));
    EXPECT_GE(label->width(), label->sizeHint().width()); // the whole text is in view

    TypeOver(window->CoefficientBox(), QStringLiteral("2,5"));
    ClickCell(grid, 3, 1);
    EXPECT_EQ(Model().GetCoefficient(0, 1), 2.5f);
    EXPECT_EQ(Model().GetCoefficient(1, 2), 1.0f);
    EXPECT_EQ(label->text(), QString::fromUtf8("Коэффициент [2;0]"));

    // A coefficient past the float range is refused when it would be stored; the window stays open.
    TypeOver(window->CoefficientBox(), QStringLiteral("1e39"));
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{FillIn(uitexts::kNotANumber, {"1e39"})});
    EXPECT_EQ(Model().GetCoefficient(2, 0), 1.0f);
    EXPECT_TRUE(window->isVisible());
}

// The other entry grids take a pasted block too; read-only cells keep their texts.
TEST_F(EntryWindowsTest, ElementsAndFormulasTakeAPastedBlock) {
    CEnterItemsWnd* items = OpenItems();
    ASSERT_NE(items, nullptr);
    ClickCell(items->Grid(), 1, 0);
    Paste(items->Grid(), QStringLiteral("a\t1,5\r\nb\t\"2\"\r\n"));
    QPointer<QWidget> alive(items);
    QTest::mouseClick(BarButton(items, ID_BAR_OK), Qt::LeftButton);
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(Model().GetElement(0)->GetName(), "a");
    EXPECT_EQ(Model().GetElement(0)->GetValue(), 1.5f);
    EXPECT_EQ(Model().GetElement(1)->GetValue(), 2.0f);
    EXPECT_EQ(Model().GetElement(2)->GetName(), "nu");

    project.SetCharCount(2);
    CEnterFormulasWnd* formulas = OpenFormulas();
    ASSERT_NE(formulas, nullptr);
    ClickCell(formulas->Grid(), 1, 0);
    Paste(formulas->Grid(), QStringLiteral("L;p0*2\nM;p1+p0"));
    alive = formulas;
    QTest::mouseClick(BarButton(formulas, ID_BAR_OK), Qt::LeftButton);
    ASSERT_TRUE(Destroyed(alive));
    EXPECT_EQ(project.GetCharacteristic(1)->GetName(), "M");
    EXPECT_EQ(project.GetCharacteristic(1)->GetFormula(), "p1+p0");
}
