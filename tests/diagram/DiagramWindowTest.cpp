/*
 * Drives the real diagram and equations windows over small chains and one of 2000 states, with
 * simulated clicks, keys and actions. Each test fills the fixture's project first and opens a
 * window on it afterwards, then reads the result from the picture the view holds, from labels and
 * the status bar, or from the clipboard and saved files. Changes made to the model while a window
 * is open are followed by Rebuild before the picture is read again.
 */
#include "DiagramWnd.h"
#include "EquationsWnd.h"

#include "BalanceEquations.h"
#include "DiagramChains.h"
#include "Project.h"
#include "ScreenText.h"
#include "rules/ChainBuilder.h"
#include "rules/RuleWork.h"
#include "shell/QtTestSupport.h"
#include "storage/StorageTestUtil.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include "BirthDeathChain.h"

namespace {

// The project belongs to the fixture and the windows are locals of the test bodies, so a window is
// destroyed before the project it was opened on.
class DiagramWindowTest : public ::testing::Test {
protected:
    // The file chooser is global and ExportAndCopy sets one that refers to its own locals.
    // Clearing it here, which happens even when an ASSERT ends the test early, keeps later tests
    // from calling it.
    void TearDown() override { SetDiagramFileChooser(nullptr); }
    CProject project;
    CTempDir dir;
};

TEST_F(DiagramWindowTest, ClickOnAnArrowShowsItsCell) {
    BuildTypedQueue(project.GetModel(), 4, 2);
    CDiagramWnd window(project, nullptr);
    window.show();
    CDiagramView* view = window.View();
    ASSERT_EQ(view->Picture().m_Nodes.size(), 4u);
    ASSERT_EQ(view->Picture().m_Arrows.size(), 6u);
    EXPECT_TRUE(window.NoteLabel()->isHidden());
    EXPECT_FALSE(window.StateBox()->isVisible());
    // The way back from 2 to 1: its label's middle, in the view's coordinates.
    int back = -1;
    // An arrow holds an index into the graph's transitions, so its end states are looked up there
    // rather than by the arrow's own position.
    for (std::size_t k = 0; k < view->Picture().m_Arrows.size(); ++k) {
        const diagram::CTransition& t =
            view->Picture().m_Graph.m_Transitions[view->Picture().m_Arrows[k].m_nTransition];
        if (t.m_nFrom == 2 && t.m_nTo == 1)
            back = int(k);
    }
    // Stops the test if no such arrow was drawn, since -1 would index outside the vector below.
    ASSERT_GE(back, 0);
    const CRect& box = view->Picture().m_Arrows[back].m_LabelBox;
    // Label boxes are in picture coordinates, while the view draws at its own scale; a click at
    // the unconverted point could miss the label.
    const QPointF at = view->ToView(QPointF((box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0));
    QTest::mouseClick(view, Qt::LeftButton, {}, at.toPoint());
    EXPECT_EQ(window.statusBar()->currentMessage(),
              QString::fromUtf8("Ячейка [2;1]: элемент mu, коэффициент 2, интенсивность 4"));
}

TEST_F(DiagramWindowTest, ZoomKeysAndShading) {
    BuildTypedQueue(project.GetModel(), 4, 2);
    CDiagramWnd window(project, nullptr);
    window.show();
    QApplication::setActiveWindow(&window); // the zoom keys are the window's shortcuts
    CDiagramView* view = window.View();
    const double fitted = view->Scale();
    QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_NEAR(view->Scale(), fitted * 1.25, 1e-9);
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    // One step in and two steps out of 1.25 each: fitted * 1.25 / 1.25 / 1.25 = fitted / 1.25.
    QTest::keyClick(view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(view->Scale(), fitted / 1.25, 1e-9);

    window.ShadeAction()->trigger(); // not solved yet: a line says so, no legend
    EXPECT_TRUE(view->Picture().m_Legend.empty());
    EXPECT_FALSE(window.NoteLabel()->isHidden());
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    // The window was opened before the solution existed, so it has to draw again to shade the
    // states by their probabilities.
    window.Rebuild(false);
    EXPECT_EQ(view->Picture().m_Legend.size(), 5u);
    EXPECT_TRUE(window.NoteLabel()->isHidden());
}

TEST_F(DiagramWindowTest, LargeChainShowsTheNeighbourhoodOfTheStateInTheBox) {
    FillBirthDeath(project.GetModel(), MM1K(1, 2, 2000));
    project.GetModel().m_bMatrixEntered = true;
    CDiagramWnd window(project, nullptr);
    window.show();
    EXPECT_TRUE(window.StateBox()->isVisible());
    EXPECT_EQ(window.DepthBox()->value(), 2);
    // Each state of a birth-death chain is linked only to its two neighbours, so depth 2 around
    // 1000 reaches 998 to 1002, and depth 1 below leaves three states.
    window.StateBox()->setValue(1000);
    EXPECT_EQ(window.View()->Picture().m_Graph.m_States,
              (std::vector<std::uint16_t>{998, 999, 1000, 1001, 1002}));
    // The note gives the size of the whole chain, so the user can tell that only a part is drawn.
    EXPECT_TRUE(window.NoteLabel()->text().contains(QStringLiteral("2000")));
    window.DepthBox()->setValue(1);
    EXPECT_EQ(window.View()->Picture().m_Nodes.size(), 3u);
}

TEST_F(DiagramWindowTest, RuleWorkStandsOnItsGridWithItsLabels) {
    // Two stations in a row, n1 across and n2 down, whole and around a state of a larger one.
    const auto tandem = [this](int k1, int k2) {
        // The limits k1 and k2 are written into the rule text, giving (k1+1)(k2+1) states: 6 for
        // the first case and 200 for the second.
        const std::string text = "elem la = 1, mu1 = 1.5, mu2 = 2\nvar n1 : 0.." + std::to_string(k1) +
                                 ", n2 : 0.." + std::to_string(k2) + "\nrule arrive: n1 < " +
                                 std::to_string(k1) + " -> la : n1 += 1\nrule move: n1 > 0 and n2 < " +
                                 std::to_string(k2) + " -> mu1 : n1 -= 1, n2 += 1\n" +
                                 "rule leave: n2 > 0 -> mu2 : n2 -= 1\n";
        const rules::SBuildResult built = rules::BuildChain(text);
        ASSERT_FALSE(built.HasErrors());
        rules::MakeRuleWork(built.m_Chain, text, project);
    };
    const struct {
        int m_nK1, m_nK2;
        int m_nCentre; // the state in the box, for a chain too large to draw whole
    } cases[] = {{2, 1, 0}, {19, 9, 55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_nK1);
        // Both cases use the fixture's one project; the window of the previous pass is already
        // gone when it is filled anew.
        tandem(c.m_nK1, c.m_nK2);
        CDiagramWnd window(project, nullptr);
        window.show();
        window.StateBox()->setValue(c.m_nCentre);
        const diagram::CDiagramPicture& picture = window.View()->Picture();
        EXPECT_EQ(picture.m_ePlacement, diagram::EPlacement::Grid);
        // States are numbered with n2 running fastest, so the number is n1 * rows + n2. In the
        // second case rows is 10, and state 55 is n1 = 5, n2 = 5.
        const int rows = c.m_nK2 + 1;
        const auto centre = [&](int n1, int n2) {
            const int node = picture.m_Graph.IndexOf(std::uint16_t(n1 * rows + n2));
            EXPECT_GE(node, 0);
            // A state that is not in the drawn part gives -1. The failure is recorded above and an
            // empty point returned, so that the vector is not read out of range.
            return node < 0 ? CPoint{} : picture.m_Nodes[std::size_t(node)].m_Centre;
        };
        const int n1 = c.m_nCentre / rows, n2 = c.m_nCentre % rows;
        // Raising n1 moves a state right on the same row, and raising n2 moves it down in the same
        // column, as y grows downwards. The centres are chosen so that both next states exist and
        // lie within the drawn neighbourhood.
        EXPECT_EQ(centre(n1, n2).y, centre(n1 + 1, n2).y);
        EXPECT_LT(centre(n1, n2).x, centre(n1 + 1, n2).x);
        EXPECT_EQ(centre(n1, n2).x, centre(n1, n2 + 1).x);
        EXPECT_LT(centre(n1, n2).y, centre(n1, n2 + 1).y);
        const int node = picture.m_Graph.IndexOf(std::uint16_t(c.m_nCentre));
        ASSERT_GE(node, 0);
        EXPECT_EQ(picture.m_Nodes[std::size_t(node)].m_strLabel,
                  "n1=" + std::to_string(n1) + ", n2=" + std::to_string(n2));
    }
}

TEST_F(DiagramWindowTest, ExportAndCopy) {
    BuildTypedQueue(project.GetModel(), 4, 2);
    CDiagramWnd window(project, nullptr);
    window.show();
    for (const char* name : {"g.svg", "g.png", "g.pdf"}) {
        const std::filesystem::path file = dir / name;
        // Takes the place of the file dialog, which would wait for a user. It is called while the
        // action is triggered, when the captured path is still alive, and is set again for each
        // name.
        SetDiagramFileChooser([&](QWidget*) { return QString::fromStdString(file.string()); });
        window.findChild<QAction*>(QStringLiteral("saveAs"))->trigger();
        // If no file was written, file_size throws, and the test fails on that.
        EXPECT_GT(std::filesystem::file_size(file), 100u) << name;
    }
    window.CopyPicture();
    const QImage copied = QApplication::clipboard()->image();
    // The copied image has the width of the picture itself, whatever scale the view shows it at.
    EXPECT_EQ(copied.width(), window.View()->Picture().m_nWidth);
}

TEST_F(DiagramWindowTest, EquationsWindowShowsAndCopiesTheSystem) {
    BuildTypedQueue(project.GetModel(), 4, 2);
    CEquationsWnd window(project, nullptr);
    window.show();
    // The expected text is made from the same model, then passed through ScreenText as the
    // window's text is, so the comparison covers both the display and the copy.
    const std::string text = balance::EquationsText(balance::BalanceEquations(project.GetModel()));
    EXPECT_EQ(window.TextView()->toPlainText(), ScreenText(text));
    window.CopyText();
    EXPECT_EQ(QApplication::clipboard()->text(), ScreenText(text));
    // This replaces the plain text put on the clipboard above, so the order of the two copies and
    // their checks matters.
    window.CopyLatex();
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("\\begin{aligned}")));
}

// «Справка» ends each window's toolbar, after the export and copy buttons, as in the other windows.
TEST_F(DiagramWindowTest, HelpIsTheLastButtonOfTheToolbar) {
    BuildTypedQueue(project.GetModel(), 4, 2);
    CDiagramWnd diagram(project, nullptr);
    CEquationsWnd equations(project, nullptr);
    // The list type is spelled out because the two pointers have different classes and share only
    // the base QMainWindow.
    for (QMainWindow* window : std::initializer_list<QMainWindow*>{&diagram, &equations}) {
        SCOPED_TRACE(window->objectName().toStdString());
        const auto* bar = window->findChild<QToolBar*>();
        ASSERT_NE(bar, nullptr);
        const QList<QAction*> actions = bar->actions();
        ASSERT_FALSE(actions.isEmpty());
        EXPECT_EQ(actions.back()->objectName(), QStringLiteral("help"));
        // A separator sets the help button apart from the buttons before it.
        EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    }
}

} // namespace
