#include "EntryWindowsFixture.h"

using namespace entrytest;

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

    // An emptied name is refused, the message naming its row.
    EditCell(grid, 1, 0, QStringLiteral("L"));
    EditCell(grid, 1, 1, QStringLiteral("p0*la"));
    ClickCell(grid, 2, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    QTest::mouseClick(BarButton(window, ID_BAR_OK), Qt::LeftButton);
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{FillIn(CFormulasLogic::kBadName, {"2", ""})});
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

// OK saves a formula with a decimal comma as typed and says at once, in a line of the window, where it
// is and what to write; the window stays open for it. OK again with that line in view closes the
// window, and so does OK once the formula is mended.
TEST_F(EntryWindowsTest, FormulaWithADecimalCommaIsExplainedInTheWindowOnOk) {
    const QString commaLine =
        QString::fromUtf8("Формула характеристики L: Позиция 5: запятая в числе — дробную часть отделяйте точкой.");
    for (const bool mend : {false, true}) {
        SCOPED_TRACE(mend ? "mended" : "confirmed");
        project.SetCharCount(1);
        CEnterFormulasWnd* window = OpenFormulas();
        ASSERT_NE(window, nullptr);
        const int height = window->height();
        EditCell(window->Grid(), 1, 0, QStringLiteral("L"));
        EditCell(window->Grid(), 1, 1, QStringLiteral("p0*0,2"));
        QPointer<QWidget> alive(window);
        QTest::mouseClick(BarButton(window, ID_BAR_OK), Qt::LeftButton);
        EXPECT_EQ(project.GetCharacteristic(0)->GetFormula(), "p0*0,2");
        EXPECT_TRUE(project.m_bFormulasEntered);
        EXPECT_TRUE(sink.m_Messages.empty());
        ASSERT_TRUE(alive);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->NoteLine(), commaLine);
        EXPECT_GT(window->height(), height); // the rows stay in view above the line
        if (mend)
            EditCell(window->Grid(), 1, 1, QStringLiteral("p0*0.2"));
        QTest::mouseClick(BarButton(window, ID_BAR_OK), Qt::LeftButton);
        ASSERT_TRUE(Destroyed(alive));
        EXPECT_EQ(project.GetCharacteristic(0)->GetFormula(), mend ? "p0*0.2" : "p0*0,2");
        EXPECT_TRUE(sink.m_Messages.empty());
    }
}
