/*
 * Drives the elements window by mouse and keyboard and checks what reaches the model on OK and on
 * Cancel. Grid row 0 is the header, so row r edits element r - 1. Edits stay in the grid until OK
 * writes them row by row.
 */
#include "EntryWindowsFixture.h"

using namespace entrytest;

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
    // The message carries the grid row, 2, and the refused name in CP1251 bytes, where "мю" is EC
    // FE.
    EXPECT_EQ(sink.m_Messages[0], std::make_pair(EKind::Error, FillIn(CElementsLogic::kBadName, {"2", "\xEC\xFE"})));
    EXPECT_EQ(Model().GetElement(0)->GetValue(), 7.0f);
    EXPECT_EQ(Model().GetElement(1)->GetName(), "mu");
    EXPECT_TRUE(window->isVisible());

    // OK while a value is still being edited commits it first.
    project.m_bVarEntered = true;
    EditCell(grid, 2, 0, QStringLiteral("mu2"));
    ClickCell(grid, 3, 1);
    // Leaves the editor open, unlike EditCell, so the OK click has to commit it; the leading
    // number of "12abc" is stored as 12.
    TypeIntoCell(grid, QStringLiteral("12abc"));
    QPointer<QWidget> alive(window);
    QTest::mouseClick(BarButton(window, ID_BAR_OK), Qt::LeftButton);
    ASSERT_TRUE(Destroyed(alive));
    // Still the one message from the refused OK, as the list was not cleared.
    EXPECT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(Model().GetElement(1)->GetName(), "mu2");
    EXPECT_EQ(Model().GetElement(2)->GetValue(), 12.0f);
    // Set to true after the refused OK, so the successful save is what resets it.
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
