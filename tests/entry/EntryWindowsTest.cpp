#include "EntryWindowsFixture.h"

using namespace entrytest;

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

// Every entry grid: all its cells copied and pasted back at the first cell leave every cell as it was;
// no header text lands in a cell.
TEST_F(EntryWindowsTest, CopyAndPasteAtTheSamePlaceGiveTheCellsBack) {
    project.SetCharCount(2);
    project.GetCharacteristic(0)->SetName("L");
    project.GetCharacteristic(0)->SetFormula("p0*2");
    const std::function<CGridBarWnd*()> openers[] = {
        [this] { return static_cast<CGridBarWnd*>(OpenItems()); },
        [this] { return static_cast<CGridBarWnd*>(OpenFormulas()); },
    };
    const auto roundTrip = [&](CGridCtrl* grid) {
        std::vector<std::string> before;
        for (int r = 0; r < grid->GetGridRowCount(); ++r)
            for (int c = 0; c < grid->GetGridColumnCount(); ++c)
                before.push_back(grid->GetCellText(r, c));
        ClickCell(grid, grid->GetHeaderRowCount(), grid->GetHeaderColumnCount());
        grid->selectAll();
        QApplication::clipboard()->clear();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        ClickCell(grid, grid->GetHeaderRowCount(), grid->GetHeaderColumnCount());
        QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
        std::size_t k = 0;
        for (int r = 0; r < grid->GetGridRowCount(); ++r)
            for (int c = 0; c < grid->GetGridColumnCount(); ++c)
                EXPECT_EQ(grid->GetCellText(r, c), before[k++]) << r << "," << c;
    };
    for (const auto& open : openers) {
        CGridBarWnd* window = open();
        ASSERT_NE(window, nullptr);
        roundTrip(window->Grid());
        QPointer<QWidget> alive(window);
        QTest::mouseClick(BarButton(window, ID_BAR_CANCEL), Qt::LeftButton);
        ASSERT_TRUE(Destroyed(alive));
    }
    CEnterMatrixWnd* matrix = OpenMatrix();
    ASSERT_NE(matrix, nullptr);
    roundTrip(matrix->Grid());
    EXPECT_TRUE(sink.m_Messages.empty());
}
