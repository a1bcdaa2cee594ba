#include "EntryWindowsFixture.h"

using namespace entrytest;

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

    // A coefficient past the float range is refused when it would be stored, naming its cell; the
    // window stays open.
    TypeOver(window->CoefficientBox(), QStringLiteral("1e39"));
    ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{std::string(CP("Ошибка при задании коэффициента [2;0]: «1e39»\n"
                                                                    "Коэффициент не может превышать 3.4e38 по модулю."))});
    EXPECT_EQ(Model().GetCoefficient(2, 0), 1.0f);
    EXPECT_TRUE(window->isVisible());
}
