#include "CpLiteral.h"
#include "GridCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Holds the QApplication that widgets need before the first of them is constructed. Google Test
// calls SetUp before the first test and TearDown after the last, so the fixtures' windows live
// strictly inside its lifetime.
class CQtEnvironment : public testing::Environment {
public:
    void SetUp() override {
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // are static and not locals that would die when SetUp returns. The name is a writable
        // array because argv takes char*, not const char*.
        static int argc = 1;
        static char name[] = "test_platform_grid";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QApplication>(argc, argv);
    }
    // Destroys the application while the program is still running normally, not during the
    // destruction of static objects.
    void TearDown() override { m_pApp.reset(); }

private:
    std::unique_ptr<QApplication> m_pApp;
};

// The initializer runs before main, which registers the environment ahead of RUN_ALL_TESTS. Google
// Test takes ownership of the object, so it must not be deleted here.
const auto* const g_pQtEnvironment = testing::AddGlobalTestEnvironment(new CQtEnvironment);

// Polls a condition while letting the event loop run, so queued commits and focus changes can be
// delivered. With the default there are at most 2000 / 5 = 400 waits, and a condition that already
// holds costs none. The condition is called once more for the result, so it must be repeatable
// without side effects.
bool WaitFor(const std::function<bool()>& done, int ms = 2000) {
    for (int waited = 0; !done() && waited < ms; waited += 5)
        QTest::qWait(5);
    return done();
}

// A window holding a grid laid out as the matrix window's (one header row, one header column) and a line
// edit to take the focus away from it.
class GridTest : public testing::Test {
protected:
    void SetUp() override {
        m_Window.resize(700, 400);
        auto* pLayout = new QVBoxLayout(&m_Window);
        // The window is the parent and deletes the grid and the line edit when the fixture is
        // destroyed; the raw pointers own nothing.
        m_pGrid = new CGridCtrl(&m_Window, 101);
        m_pOther = new QLineEdit(&m_Window);
        pLayout->addWidget(m_pGrid);
        pLayout->addWidget(m_pOther);
        Fill(4, 4);
        m_Window.show();
        m_Window.activateWindow();
        // Qt gives keyboard focus only within an active window, and the editing tests depend on
        // focus, so the test stops here if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_Window));
        m_pGrid->setFocus();
    }

    // Headers "Hc" and "Hr", body cells "rRcC".
    void Fill(int rows, int cols) {
        // The header counts are set before the size and the texts, so the grid already has its
        // final layout when cells are filled.
        CGridCtrl& grid = *m_pGrid;
        grid.SetHeaderRowCount(1);
        grid.SetHeaderColumnCount(1);
        grid.SetGridColumnCount(cols);
        grid.SetGridRowCount(rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                // Cell (2, 3) gets "r2c3". Row and column headers share one form, so (0, 2) and
                // (2, 0) both read "H2"; the corner (0, 0) is left empty below.
                std::string text = r == 0 ? "H" + std::to_string(c)
                                   : c == 0 ? "H" + std::to_string(r)
                                            : "r" + std::to_string(r) + "c" + std::to_string(c);
                grid.SetCellText(r, c, r == 0 && c == 0 ? "" : text);
            }
        // Leaves the grid without a focus cell, which several tests take as their starting state
        // of (-1, -1).
        grid.ClearGridSelection();
    }

    // Points in the widget that receives the press: the cell area, the top header or the left header.
    QPoint CellPoint(int row, int col) const {
        // The first header row and column are shown by the header views, not the cell area, so
        // grid cell (2, 3) is view row 1, column 2. The point is the centre of the cell in
        // viewport coordinates, so the cell has to be scrolled into view before it is clicked.
        const int r = row - 1, c = col - 1;
        return {m_pGrid->columnViewportPosition(c) + m_pGrid->columnWidth(c) / 2,
                m_pGrid->rowViewportPosition(r) + m_pGrid->rowHeight(r) / 2};
    }
    void ClickCell(int row, int col) { QTest::mouseClick(m_pGrid->viewport(), Qt::LeftButton, {}, CellPoint(row, col)); }
    void ClickTopHeader(int col) {
        QHeaderView* pHeader = m_pGrid->horizontalHeader();
        const int c = col - 1;
        // Aims at the middle of the section, away from the borders where a press would start a
        // resize.
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {},
                          QPoint(pHeader->sectionViewportPosition(c) + pHeader->sectionSize(c) / 2, pHeader->height() / 2));
    }
    void ClickLeftHeader(int row) {
        QHeaderView* pHeader = m_pGrid->verticalHeader();
        const int r = row - 1;
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {},
                          QPoint(pHeader->width() / 2, pHeader->sectionViewportPosition(r) + pHeader->sectionSize(r) / 2));
    }
    // Finds the open editor through the application's focus widget, so it works only while the
    // editor holds the focus. It is null when no edit is open.
    QWidget* Editor() const { return m_pGrid->IsEditing() ? QApplication::focusWidget() : nullptr; }
    // An empty result can mean either an empty editor or none at all, so IsEditing has to be
    // checked where the difference matters.
    QString EditorText() const {
        auto* pEdit = qobject_cast<QLineEdit*>(Editor());
        return pEdit ? pEdit->text() : QString();
    }
    // Sets the focus cell and the keyboard focus separately, since one can exist without the
    // other. A failed ASSERT here leaves only this helper, and the calling test goes on.
    void Focus(int row, int col) {
        ASSERT_TRUE(m_pGrid->SetGridFocusCell(row, col));
        m_pGrid->setFocus();
    }
    CGridCell FocusCell() const { return m_pGrid->GetGridFocusCell(); }

    QWidget m_Window;
    CGridCtrl* m_pGrid = nullptr;
    QLineEdit* m_pOther = nullptr;
};

} // namespace

TEST_F(GridTest, TypingOpensTheEditorWithTheCharacterAndEnterCommitsIt) {
    Focus(2, 3);
    // The first key goes to the grid, which must both open the editor and pass the character on.
    // The later keys go to the editor, because it has taken the focus.
    QTest::keyClick(m_pGrid, Qt::Key_X);
    ASSERT_TRUE(m_pGrid->IsEditing());
    EXPECT_EQ(EditorText(), QStringLiteral("x"));
    QTest::keyClick(Editor(), Qt::Key_Y);
    QTest::keyClick(Editor(), Qt::Key_Return);
    // The commit may happen on a later event loop pass, so the text is polled for and the flags
    // are checked only after it has arrived.
    ASSERT_TRUE(WaitFor([&] { return m_pGrid->GetCellText(2, 3) == "xy"; }));
    EXPECT_FALSE(m_pGrid->IsEditing());
    EXPECT_TRUE(m_pGrid->IsCellModified(2, 3));
    EXPECT_EQ(m_pGrid->GetCellFlags(2, 3) & CELL_MODIFIED, CELL_MODIFIED);
    // A neighbour in the same row shows that the mark is kept per cell.
    EXPECT_FALSE(m_pGrid->IsCellModified(2, 2));
    EXPECT_EQ(FocusCell(), (CGridCell{2, 3}));
}

// Every way an edit ends, with a changed text and with the text it started with.
TEST_F(GridTest, EndingAnEditCommitsOnlyAChangedTextAndEscapeRestores) {
    enum class End { Return, Tab, Escape, FocusLoss };
    struct Case {
        End end;
        bool bType; // type "z" over the text, or open the editor with F2 and leave the text as it is
        const char* expected;
        bool bModified;
    };
    // Untouched edits expect no modified mark even when they are committed with Return. Escape is
    // tried with a changed text, where a wrongly made commit would show as "z".
    const Case cases[] = {
        {End::Return, true, "z", true},     {End::Return, false, "r1c1", false}, {End::Tab, true, "z", true},
        {End::Tab, false, "r1c1", false},   {End::Escape, true, "r1c1", false},  {End::FocusLoss, true, "z", true},
        {End::FocusLoss, false, "r1c1", false},
    };
    for (const Case& c : cases) {
        // Gives each combination its own number in failure messages: Tab with F2 is 1 * 2 + 0 = 2,
        // and focus loss after typing is 3 * 2 + 1 = 7.
        SCOPED_TRACE(int(c.end) * 2 + c.bType);
        // The previous case may have left "z" and the modified mark behind, so both are reset
        // before the next one.
        m_pGrid->SetCellText(1, 1, "r1c1");
        m_pGrid->SetCellModified(false, 1, 1);
        Focus(1, 1);
        QTest::keyClick(m_pGrid, c.bType ? Qt::Key_Z : Qt::Key_F2);
        ASSERT_TRUE(m_pGrid->IsEditing());
        EXPECT_EQ(EditorText(), c.bType ? QStringLiteral("z") : QStringLiteral("r1c1"));
        switch (c.end) {
        case End::Return: QTest::keyClick(Editor(), Qt::Key_Return); break;
        case End::Tab: QTest::keyClick(Editor(), Qt::Key_Tab); break;
        case End::Escape: QTest::keyClick(Editor(), Qt::Key_Escape); break;
        case End::FocusLoss: m_pOther->setFocus(); break;
        }
        ASSERT_TRUE(WaitFor([&] { return !m_pGrid->IsEditing(); }));
        QTest::qWait(20); // a commit would land on a later pass of the event loop
        EXPECT_EQ(m_pGrid->GetCellText(1, 1), c.expected);
        EXPECT_EQ(m_pGrid->IsCellModified(1, 1), c.bModified);
        // Tab does more than commit: it also moves the focus cell one column to the right.
        if (c.end == End::Tab) {
            EXPECT_EQ(FocusCell(), (CGridCell{1, 2}));
        }
    }
}

TEST_F(GridTest, CyrillicTypedArrivesAsCp1251) {
    Focus(3, 1);
    // The letter travels as the event's text and the key code is unknown, so the editor has to
    // open on the text alone. The keyClick overloads for widgets take a key or a Latin-1 character
    // and could not carry it.
    QTest::sendKeyEvent(QTest::Click, m_pGrid, Qt::Key_unknown, QString::fromUtf8("Ж"), {});
    ASSERT_TRUE(m_pGrid->IsEditing());
    for (const char* letter : {"ё", "№", "я"})
        QTest::sendKeyEvent(QTest::Click, Editor(), Qt::Key_unknown, QString::fromUtf8(letter), {});
    QTest::keyClick(Editor(), Qt::Key_Enter);
    ASSERT_TRUE(WaitFor([&] { return !m_pGrid->IsEditing(); }));
    // The stored text is compared with a CP literal, but the editor's text below with a UTF-8 one:
    // the grid's interface speaks cp1251 and the editor Unicode.
    EXPECT_TRUE(WaitFor([&] { return m_pGrid->GetCellText(3, 1) == std::string(CP("Жё№я")); }));
    // And a cp1251 text shows as itself in the editor.
    m_pGrid->SetCellText(3, 2, CP("Элемент"));
    Focus(3, 2);
    QTest::keyClick(m_pGrid, Qt::Key_F2);
    EXPECT_EQ(EditorText(), QString::fromUtf8("Элемент"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
}

TEST_F(GridTest, DeleteEmptiesAnEditableFocusCellAndMarksIt) {
    Focus(2, 2);
    QTest::keyClick(m_pGrid, Qt::Key_Delete);
    EXPECT_EQ(m_pGrid->GetCellText(2, 2), "");
    EXPECT_TRUE(m_pGrid->IsCellModified(2, 2));
    EXPECT_FALSE(m_pGrid->IsEditing());

    // A read-only flag protects a single cell; the same key must then leave both its text and its
    // modified mark alone.
    m_pGrid->SetCellFlags(2, 3, CELL_READONLY);
    Focus(2, 3);
    QTest::keyClick(m_pGrid, Qt::Key_Delete);
    EXPECT_EQ(m_pGrid->GetCellText(2, 3), "r2c3");
    EXPECT_FALSE(m_pGrid->IsCellModified(2, 3));

    // Here the cell itself carries no flag, so the refusal comes from the grid-wide switch.
    m_pGrid->GridEditable(false);
    Focus(3, 3);
    QTest::keyClick(m_pGrid, Qt::Key_Delete);
    EXPECT_EQ(m_pGrid->GetCellText(3, 3), "r3c3");
    EXPECT_FALSE(m_pGrid->IsCellModified(3, 3));
}

// Typing, F2, a press on the focus cell and a double click all open the editor on an editable cell and
// on no other; typing on a grid that takes no edits does not move the focus either.
TEST_F(GridTest, ReadOnlyCellsAndNonEditableGridsRefuseEditing) {
    m_pGrid->SetCellFlags(2, 2, CELL_READONLY);
    m_pGrid->SetCellBackground(2, 2, 0x808080);
    // Each action reads the focus cell when it runs, so the same four can be replayed on the
    // editable cell, the read-only cell and the non-editable grid.
    const std::function<void()> opens[] = {
        [&] { QTest::keyClick(m_pGrid, Qt::Key_Q); },
        [&] { QTest::keyClick(m_pGrid, Qt::Key_F2); },
        [&] { ClickCell(FocusCell().row, FocusCell().col); },
        [&] { // a double click on a cell that is not yet the focus cell
            // The point is taken first, because clearing the selection also removes the focus cell
            // and its position could no longer be asked for.
            const QPoint target = CellPoint(FocusCell().row, FocusCell().col);
            m_pGrid->ClearGridSelection();
            // The single click makes the cell the focus cell without opening it, which leaves the
            // opening to the double click that follows.
            QTest::mouseClick(m_pGrid->viewport(), Qt::LeftButton, {}, target);
            QTest::mouseDClick(m_pGrid->viewport(), Qt::LeftButton, {}, target);
        },
    };
    int way = 0;
    for (const auto& open : opens) {
        SCOPED_TRACE(way++);
        Focus(2, 1);
        open();
        EXPECT_TRUE(m_pGrid->IsEditing()) << "an editable cell opens";
        // Escape discards what was typed, so the next way of opening starts from the same text.
        QTest::keyClick(Editor(), Qt::Key_Escape);
        ASSERT_FALSE(m_pGrid->IsEditing());

        Focus(2, 2);
        open();
        EXPECT_FALSE(m_pGrid->IsEditing());
        EXPECT_EQ(FocusCell(), (CGridCell{2, 2}));

        m_pGrid->GridEditable(false);
        Focus(3, 3);
        open();
        EXPECT_FALSE(m_pGrid->IsEditing());
        EXPECT_EQ(FocusCell(), (CGridCell{3, 3}));
        // Editing is switched on again for the next pass, whose first check needs an editable
        // cell.
        m_pGrid->GridEditable(true);
    }
    EXPECT_EQ(m_pGrid->GetCellText(2, 2), "r2c2");
    EXPECT_EQ(m_pGrid->GetCellText(3, 3), "r3c3");
    EXPECT_FALSE(m_pGrid->IsCellModified(2, 2));
}

TEST_F(GridTest, PressesThatMoveTheFocusArePassedOnAfterTheMove) {
    // The handler records the focus cell as well as the signal's arguments. Equal lists at the end
    // prove that the focus had already moved when the signal was sent, which a check after the
    // click could not tell.
    std::vector<CGridCell> notified, focusAtNotice;
    QObject::connect(m_pGrid, &CGridCtrl::GridLeftButtonDown, [&](int row, int col) {
        notified.push_back({row, col});
        focusAtNotice.push_back(m_pGrid->GetGridFocusCell());
    });
    EXPECT_EQ(FocusCell(), (CGridCell{-1, -1}));

    ClickCell(2, 3); // from no focus cell
    ClickCell(1, 1);
    ClickCell(1, 1); // the focus cell itself: not passed on, prepares editing instead
    EXPECT_TRUE(m_pGrid->IsEditing());
    QTest::keyClick(Editor(), Qt::Key_Escape);
    // A header press selects the first body cell of its column or row, since headers cannot be the
    // focus cell themselves.
    ClickTopHeader(2);  // focus to (1, 2)
    ClickLeftHeader(3); // focus to (3, 1)
    // Outside the cells: right of the last column.
    QTest::mouseClick(m_pGrid->viewport(), Qt::LeftButton, {},
                      QPoint(m_pGrid->columnViewportPosition(2) + m_pGrid->columnWidth(2) + 20, CellPoint(1, 1).y()));
    // Six presses give only four notices: the second press on (1, 1) opens the editor, and the one
    // beyond the last column hits no cell.
    const std::vector<CGridCell> expected = {{2, 3}, {1, 1}, {1, 2}, {3, 1}};
    EXPECT_EQ(notified, expected);
    EXPECT_EQ(focusAtNotice, expected);
    EXPECT_EQ(FocusCell(), (CGridCell{3, 1}));
}

TEST_F(GridTest, ClickOnAnotherCellCommitsTheOpenEditFirst) {
    // The text is captured inside the signal handler, so "7" there means the old edit was
    // committed before the owner heard of the new press.
    std::vector<std::string> textAtNotice;
    QObject::connect(m_pGrid, &CGridCtrl::GridLeftButtonDown,
                     [&](int, int) { textAtNotice.push_back(m_pGrid->GetCellText(1, 1)); });
    Focus(1, 1);
    QTest::keyClick(m_pGrid, Qt::Key_7);
    // No wait follows, so the commit has to be complete by the time the click returns.
    ClickCell(3, 3);
    EXPECT_EQ(m_pGrid->GetCellText(1, 1), "7");
    EXPECT_TRUE(m_pGrid->IsCellModified(1, 1));
    EXPECT_EQ(textAtNotice, std::vector<std::string>{"7"});
    EXPECT_FALSE(m_pGrid->IsEditing());
}

// Dragging a column border is passed on without moving the focus, and resizes the column.
TEST_F(GridTest, ColumnBorderPressKeepsTheFocusAndResizes) {
    QSignalSpy spy(m_pGrid, &CGridCtrl::GridLeftButtonDown);
    Focus(2, 2);
    QHeaderView* pHeader = m_pGrid->horizontalHeader();
    const int before = m_pGrid->GetGridColumnWidth(1);
    // View section 0 is grid column 1. Its last pixel lies inside the strip that Qt's header
    // treats as a resize handle.
    const QPoint border(pHeader->sectionViewportPosition(0) + pHeader->sectionSize(0) - 1, pHeader->height() / 2);
    QTest::mousePress(pHeader->viewport(), Qt::LeftButton, {}, border);
    QTest::mouseMove(pHeader->viewport(), border + QPoint(30, 0));
    QTest::mouseRelease(pHeader->viewport(), Qt::LeftButton, {}, border + QPoint(30, 0));
    // The press is reported once, with the unchanged focus cell (2, 2) as its arguments and not
    // the header cell under the mouse.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 2);
    EXPECT_EQ(spy[0][1].toInt(), 2);
    EXPECT_EQ(FocusCell(), (CGridCell{2, 2}));
    // The width grows by exactly the 30 pixels that the mouse moved between press and release.
    EXPECT_EQ(m_pGrid->GetGridColumnWidth(1), before + 30);

    m_pGrid->GridColumnResize(false);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, {}, border);
    EXPECT_EQ(FocusCell(), (CGridCell{1, 1})) << "without resizing, the border is part of the header cell";
}

TEST_F(GridTest, ArrowKeysMoveTheFocusWithinTheBody) {
    Focus(1, 1);
    struct Step {
        Qt::Key key;
        CGridCell after;
    };
    // The steps push against the edges as well: Up and Left at (1, 1) and Down and Right at row or
    // column 3 leave the focus where it is, neither entering a header nor wrapping round.
    const Step steps[] = {{Qt::Key_Up, {1, 1}},    {Qt::Key_Left, {1, 1}},  {Qt::Key_Right, {1, 2}},
                          {Qt::Key_Down, {2, 2}},  {Qt::Key_Down, {3, 2}},  {Qt::Key_Down, {3, 2}},
                          {Qt::Key_Right, {3, 3}}, {Qt::Key_Right, {3, 3}}, {Qt::Key_Left, {3, 2}}};
    for (const Step& step : steps) {
        QTest::keyClick(m_pGrid, step.key);
        EXPECT_EQ(FocusCell(), step.after) << step.key;
    }
    EXPECT_FALSE(m_pGrid->IsEditing());
}

// Further header rows and columns scroll with the body but are headers all the same.
TEST_F(GridTest, ExtraHeaderRowsAreNeitherEditableNorFocusable) {
    // The body now starts at grid row 2, while row 1 stays in the scrolling cell area.
    m_pGrid->SetHeaderRowCount(2);
    QSignalSpy spy(m_pGrid, &CGridCtrl::GridLeftButtonDown);
    // Grid row 1 is now the view's first row.
    const QPoint headerCell(m_pGrid->columnViewportPosition(1) + 5, m_pGrid->rowViewportPosition(0) + 5);
    QTest::mouseClick(m_pGrid->viewport(), Qt::LeftButton, {}, headerCell);
    // The press on header cell (1, 2) is redirected to the first body cell below it.
    EXPECT_EQ(FocusCell(), (CGridCell{2, 2}));
    EXPECT_EQ(spy.count(), 1);
    QTest::keyClick(m_pGrid, Qt::Key_Up);
    EXPECT_EQ(FocusCell(), (CGridCell{2, 2}));
    // Delete works on the focus cell (2, 2), so the header text that was clicked survives.
    QTest::keyClick(m_pGrid, Qt::Key_Delete);
    EXPECT_EQ(m_pGrid->GetCellText(1, 2), "r1c2");
    EXPECT_EQ(m_pGrid->GetCellText(2, 2), "");
}

TEST_F(GridTest, KeyboardFocusMakesNoFocusCellAndClearSelectionRemovesIt) {
    // The focus is moved away and brought back with Backtab, so it reaches the grid by keyboard
    // and not by a click that would choose a cell.
    m_pOther->setFocus();
    QTest::keyClick(m_pOther, Qt::Key_Backtab);
    ASSERT_TRUE(WaitFor([&] { return m_pGrid->hasFocus(); }));
    EXPECT_EQ(FocusCell(), (CGridCell{-1, -1}));
    // Keyboard focus alone is not enough to edit: without a focus cell there is nothing for the
    // character to go into.
    QTest::keyClick(m_pGrid, Qt::Key_A);
    EXPECT_FALSE(m_pGrid->IsEditing());
    QTest::keyClick(m_pGrid, Qt::Key_Down); // arrows start at the first body cell
    EXPECT_EQ(FocusCell(), (CGridCell{1, 1}));
    m_pGrid->ClearGridSelection();
    EXPECT_EQ(FocusCell(), (CGridCell{-1, -1}));
    // A header cell and a column one past the end (4 in a grid of 0 to 3) are both refused.
    EXPECT_FALSE(m_pGrid->SetGridFocusCell(0, 1));
    EXPECT_FALSE(m_pGrid->SetGridFocusCell(1, 4));
}

TEST_F(GridTest, CtrlCCopiesTheSelectionAsTabSeparatedText) {
    QClipboard* pClipboard = QApplication::clipboard();
    auto copy = [&] {
        pClipboard->clear();
        QTest::keyClick(m_pGrid, Qt::Key_C, Qt::ControlModifier);
        return pClipboard->text();
    };
    ClickCell(1, 2);
    QTest::mouseClick(m_pGrid->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(2, 3));
    EXPECT_EQ(copy(), QStringLiteral("r1c2\tr1c3\nr2c2\tr2c3"));
    // Whole columns, whole rows and everything copy their cells only: headers pasted back would
    // land in the cells as values.
    ClickTopHeader(2);
    EXPECT_EQ(copy(), QStringLiteral("r1c2\nr2c2\nr3c2"));
    ClickLeftHeader(3);
    EXPECT_EQ(copy(), QStringLiteral("r3c1\tr3c2\tr3c3"));
    m_pGrid->SetCellText(0, 0, CP("Шаг"));
    m_pGrid->selectAll();
    EXPECT_EQ(copy(), QStringLiteral("r1c1\tr1c2\tr1c3\nr2c1\tr2c2\tr2c3\nr3c1\tr3c2\tr3c3"));

    // A read-only grid with selection switched off copies its focus cell, and stays as it was.
    m_pGrid->GridEditable(false);
    m_pGrid->GridSelectionEnabled(false);
    ClickCell(3, 1);
    EXPECT_EQ(copy(), QStringLiteral("r3c1"));
    EXPECT_EQ(m_pGrid->GetCellText(3, 1), "r3c1");
    EXPECT_FALSE(m_pGrid->IsCellModified(3, 1));
}

// Ctrl+V hands the clipboard to the owner as cp1251 with the focus cell, and changes nothing itself; a
// grid without a focus cell or that takes no edits hands nothing over, and in an open editor Ctrl+V is
// the editor's own paste.
TEST_F(GridTest, CtrlVHandsTheClipboardToTheOwner) {
    std::vector<std::pair<CGridCell, std::string>> pastes;
    QObject::connect(m_pGrid, &CGridCtrl::GridPaste, [&](int row, int col, const std::string& text) {
        pastes.push_back({{row, col}, text});
    });
    QApplication::clipboard()->setText(QString::fromUtf8("1,5\tмю\n2"));
    auto paste = [&] { QTest::keyClick(m_pGrid, Qt::Key_V, Qt::ControlModifier); };
    paste(); // no focus cell yet
    Focus(2, 3);
    paste();
    // A count of one covers both calls: the earlier one without a focus cell must have sent
    // nothing.
    ASSERT_EQ(pastes.size(), 1u);
    EXPECT_EQ(pastes[0].first, (CGridCell{2, 3}));
    EXPECT_EQ(pastes[0].second, std::string(CP("1,5\tмю\n2")));
    // The grid only reports the paste; writing the cells is left to whoever receives the signal.
    EXPECT_EQ(m_pGrid->GetCellText(2, 3), "r2c3");
    EXPECT_FALSE(m_pGrid->IsCellModified(2, 3));

    QTest::keyClick(m_pGrid, Qt::Key_F2);
    ASSERT_TRUE(m_pGrid->IsEditing());
    QApplication::clipboard()->setText(QStringLiteral("x"));
    QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(EditorText(), QStringLiteral("x")); // over the text F2 selected
    // The editor handled this Ctrl+V itself, so the owner was not told of a second paste.
    EXPECT_EQ(pastes.size(), 1u);
    QTest::keyClick(Editor(), Qt::Key_Escape);

    // The focus cell is still there after Escape, so only the editable switch can be what stops
    // this paste.
    m_pGrid->GridEditable(false);
    paste();
    EXPECT_EQ(pastes.size(), 1u);
}

// An open editor holds one line: a paste keeps its text up to the first line break, so that a cell
// copied from a spreadsheet ("la" and a line break) arrives as the "la" the cell shows, not as a name
// no element has.
TEST_F(GridTest, PasteIntoTheEditorKeepsTheFirstLine) {
    struct Case {
        const char* typed; // typed before the paste; none: F2 selects the cell's text
        QString clipboard;
        QString expected;
    };
    const Case cases[] = {
        {nullptr, QStringLiteral("la\r\n"), QStringLiteral("la")},
        {nullptr, QStringLiteral("0,5\n"), QStringLiteral("0,5")},
        {nullptr, QStringLiteral("mu"), QStringLiteral("mu")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard.toStdString());
        Focus(2, 3);
        if (c.typed)
            QTest::keyClicks(m_pGrid, QLatin1String(c.typed));
        else
            QTest::keyClick(m_pGrid, Qt::Key_F2);
        ASSERT_TRUE(m_pGrid->IsEditing());
        QApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(EditorText(), c.expected);
        QTest::keyClick(Editor(), Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return !m_pGrid->IsEditing(); }));
        EXPECT_EQ(m_pGrid->GetCellText(2, 3), c.expected.toStdString());
        m_pGrid->SetCellText(2, 3, "r2c3");
    }
}

// A block (a tab, or a line break with text after it) pasted into an open editor is a block all the same:
// the edit is dropped and the block handed to the owner at the focus cell, as Ctrl+V on the grid does.
TEST_F(GridTest, BlockPastedIntoTheEditorIsHandedOverAsABlock) {
    std::vector<std::pair<CGridCell, std::string>> pastes;
    QObject::connect(m_pGrid, &CGridCtrl::GridPaste, [&](int row, int col, const std::string& text) {
        pastes.push_back({{row, col}, text});
    });
    const QString blocks[] = {QStringLiteral("1\t2\n3\t4\n"), QStringLiteral("\nmu"), QStringLiteral("7\r8"),
                              QStringLiteral("a\tb")};
    for (const QString& block : blocks) {
        SCOPED_TRACE(block.toStdString());
        pastes.clear();
        Focus(2, 3);
        QTest::keyClicks(m_pGrid, QStringLiteral("5"));
        ASSERT_TRUE(m_pGrid->IsEditing());
        QApplication::clipboard()->setText(block);
        QTest::keyClick(Editor(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(pastes.size(), 1u);
        EXPECT_EQ(pastes[0].first, (CGridCell{2, 3}));
        EXPECT_EQ(pastes[0].second, block.toStdString());
        EXPECT_TRUE(WaitFor([&] { return !m_pGrid->IsEditing(); }));
        EXPECT_EQ(m_pGrid->GetCellText(2, 3), "r2c3"); // the typed "5" is dropped
        EXPECT_FALSE(m_pGrid->IsCellModified(2, 3));
    }
}

// In a selected block the focus cell is drawn as a plain cell with its frame, the others highlighted.
TEST_F(GridTest, SelectedBlockHighlightsAllButTheFocusCell) {
    ClickCell(1, 1);
    // The shift-click selects the block from (1, 1) to (2, 2) and moves the focus cell to its far
    // corner.
    QTest::mouseClick(m_pGrid->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellPoint(2, 2));
    EXPECT_EQ(FocusCell(), (CGridCell{2, 2}));
    QTest::qWait(1);
    const QImage picture = m_pGrid->viewport()->grab().toImage();
    const QColor highlight = m_pGrid->palette().color(QPalette::Highlight);
    // Samples a pixel 5 in from the cell's top left corner, past the frame, so that it shows the
    // background. Grid indexes are again reduced by one for the view.
    auto corner = [&](int row, int col) {
        return picture.pixelColor(m_pGrid->columnViewportPosition(col - 1) + 5,
                                  m_pGrid->rowViewportPosition(row - 1) + 5);
    };
    EXPECT_EQ(corner(1, 1), highlight);
    EXPECT_EQ(corner(1, 2), highlight);
    EXPECT_NE(corner(2, 2), highlight);
    EXPECT_NE(corner(3, 3), highlight);
}

TEST_F(GridTest, HeaderClickSortsWhenSwitchedOn) {
    m_pGrid->SetCellText(1, 2, "b");
    m_pGrid->SetCellText(2, 2, "c");
    m_pGrid->SetCellText(3, 2, "a");
    m_pGrid->GridHeaderClickSorts(true);
    QSignalSpy spy(m_pGrid, &CGridCtrl::GridLeftButtonDown);
    ClickTopHeader(2);
    EXPECT_EQ(m_pGrid->GetCellText(1, 2) + m_pGrid->GetCellText(2, 2) + m_pGrid->GetCellText(3, 2), "abc");
    // Ascending order is a, b, c, and "a" was in row 3, so that row's first cell must have come
    // along to row 1.
    EXPECT_EQ(m_pGrid->GetCellText(1, 1), "r3c1") << "whole rows move";
    EXPECT_EQ(m_pGrid->GetCellText(0, 2), "H2");
    // A second click on the same header reverses the order.
    ClickTopHeader(2);
    EXPECT_EQ(m_pGrid->GetCellText(1, 2) + m_pGrid->GetCellText(2, 2) + m_pGrid->GetCellText(3, 2), "cba");
    // Clicks used for sorting are not reported as presses.
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(GridTest, CellOperationsOutsideTheGridChangeNothing) {
    // Each pair lies just outside one side of the 4 x 4 grid: above, left, below and right.
    for (auto [row, col] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}}) {
        EXPECT_FALSE(m_pGrid->SetCellText(row, col, "x"));
        EXPECT_EQ(m_pGrid->GetCellText(row, col), "");
        m_pGrid->SetCellFlags(row, col, CELL_READONLY);
        EXPECT_EQ(m_pGrid->GetCellFlags(row, col), 0u);
        m_pGrid->SetCellModified(true, row, col);
        EXPECT_FALSE(m_pGrid->IsCellModified(row, col));
        EXPECT_EQ(m_pGrid->GetCellBackground(row, col), 0xFFFFFFu);
        // There is no result to check; the call just has to return for a cell that does not exist.
        m_pGrid->RedrawGridCell(row, col);
    }
    EXPECT_EQ(m_pGrid->GetGridRowHeight(4), -1);
    EXPECT_EQ(m_pGrid->GetGridColumnWidth(4), -1);
    EXPECT_FALSE(m_pGrid->SetGridColumnWidth(4, 50));
    EXPECT_GT(m_pGrid->GetGridRowHeight(0), 10);
    EXPECT_EQ(m_pGrid->GetGridRowHeight(0), m_pGrid->GetGridRowHeight(1));

    // Widths of header and body columns, kept when the header layout changes.
    ASSERT_TRUE(m_pGrid->SetGridColumnWidth(0, 60));
    ASSERT_TRUE(m_pGrid->SetGridColumnWidth(2, 150));
    // Grid column 0 is shown as the left header, so its width is the width of that view.
    EXPECT_EQ(m_pGrid->verticalHeader()->width(), 60);
    // Column 0 now becomes an ordinary view column and each later column's view index rises by
    // one, so the widths have to be carried over to the new indexes.
    m_pGrid->SetHeaderColumnCount(0);
    EXPECT_EQ(m_pGrid->GetGridColumnWidth(0), 60);
    EXPECT_EQ(m_pGrid->GetGridColumnWidth(2), 150);
    EXPECT_EQ(m_pGrid->GetCellText(2, 0), "H2") << "a former header cell keeps its text";
    m_pGrid->SetGridColumnCount(6);
    m_pGrid->SetGridRowCount(2);
    EXPECT_EQ(m_pGrid->GetGridColumnWidth(2), 150);
    EXPECT_EQ(m_pGrid->GetCellText(1, 3), "r1c3");
    EXPECT_EQ(m_pGrid->GetCellText(1, 5), "");
    // One of the two grid rows is still a header, leaving one model row, but with no header column
    // left all six columns belong to the model.
    EXPECT_EQ(m_pGrid->model()->rowCount(), 1);
    EXPECT_EQ(m_pGrid->model()->columnCount(), 6);
}

TEST_F(GridTest, BackgroundsAndTextsArePainted) {
    // Colours keep red in the lowest byte, so 0x0000FF must come out as QColor(255, 0, 0).
    m_pGrid->SetCellBackground(2, 2, 0x0000FF); // red
    m_pGrid->SetCellText(0, 1, "Column");
    QTest::qWait(20);
    const QImage image = m_pGrid->viewport()->grab().toImage();
    // Going back from the centre by half the size less 3 lands 3 pixels inside the top left
    // corner, clear of the text in the middle.
    const QPoint corner = CellPoint(2, 2) - QPoint(m_pGrid->columnWidth(1) / 2 - 3, m_pGrid->rowHeight(1) / 2 - 3);
    EXPECT_EQ(image.pixelColor(corner), QColor(255, 0, 0));
    EXPECT_EQ(m_pGrid->GetCellBackground(2, 2), 0x0000FFu);
    // Model sections skip the header cells: section 0 is grid column 1, and vertical section 1 is
    // grid row 2.
    EXPECT_EQ(m_pGrid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Column"));
    EXPECT_EQ(m_pGrid->model()->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("H2"));
}

// The matrix window at its largest: 2000 states.
TEST_F(GridTest, FullSizeMatrixFillsShowsAndScrolls) {
    const int n = 2001;
    CGridCtrl& grid = *m_pGrid;
    grid.SetGridColumnCount(n);
    grid.SetGridRowCount(n);
    for (int k = 1; k < n; ++k) {
        // Labels count states from zero, so the last grid index, 2000, is labelled "1999".
        const std::string label = std::to_string(k - 1);
        grid.SetCellText(0, k, label);
        grid.SetCellText(k, 0, label);
    }
    for (int r = 1; r < n; ++r)
        for (int c = 1; c < n; ++c)
            grid.SetCellText(r, c, r == c ? std::to_string(r - 1) : "0.0000");
    for (int k = 1; k < n; ++k) {
        grid.SetCellBackground(k, k, 0x808080);
        grid.SetCellFlags(k, k, CELL_READONLY);
    }
    grid.ClearGridSelection();
    // Lets the view finish its pending layout, so that the scroll bars' maximum already reflects
    // the new size when it is read.
    QTest::qWait(20);
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    // Paints at once, so the far corner is really drawn before it is checked.
    grid.viewport()->repaint();
    EXPECT_EQ(grid.model()->rowCount(), n - 1);
    // With 2000 view rows the last index is n - 2 = 1999, and it must be the row at the bottom
    // edge of the viewport.
    EXPECT_EQ(grid.rowAt(grid.viewport()->height() - 2), n - 2);
    EXPECT_EQ(grid.columnAt(grid.viewport()->width() - 2), n - 2);
    // Cell (2000, 1999) lies next to the read-only diagonal, so it is editable and visible after
    // scrolling to the end.
    ClickCell(n - 1, n - 2);
    EXPECT_EQ(FocusCell(), (CGridCell{n - 1, n - 2}));
    QTest::keyClick(m_pGrid, Qt::Key_5);
    QTest::keyClick(Editor(), Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return grid.GetCellText(n - 1, n - 2) == "5"; }));
    EXPECT_EQ(grid.GetCellText(n - 1, n - 1), "1999");
    EXPECT_EQ(grid.GetCellText(0, n - 1), "1999");
}
