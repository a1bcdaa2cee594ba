#include "GraphWnd.h"

#include "App.h"
#include "Commands.h"
#include "FileCommands.h"
#include "GraphTestSupport.h"
#include "GraphUiTexts.h"
#include "MainFrame.h"
#include "PlotImage.h"
#include "RecordingSink.h"
#include "Windows.h"
#include "shell/QtTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QDockWidget>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class GraphWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAxes();
        frame = std::make_unique<CMainFrame>(project);
        BindWindowCommands(*frame, project);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override {
        frame.reset(); // the graph window goes with its owner
        SetFileNameChooser(nullptr);
        SetImageFileChooser(nullptr);
        QTest::qWait(1);
    }

    CGraficsWnd* OpenWindow() {
        frame->RunCommand(ID_GRAPH);
        CGraficsWnd* window = FindGraphWindow();
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }

    int CountGraphWindows() const {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += qobject_cast<CGraficsWnd*>(widget) && widget->isVisible();
        return count;
    }

    static QStringList Column(QTreeWidget* list, int column) {
        QStringList texts;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            texts << list->topLevelItem(row)->text(column);
        return texts;
    }

    static QImage PlotPixels(CGraficsWnd* window) {
        return window->PlotView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    CProject project;
    std::unique_ptr<CMainFrame> frame;
};

// Counts the paint events of the widget it filters.
struct CPaintCounter final : QObject {
    int m_nPaints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        m_nPaints += event->type() == QEvent::Paint;
        return false;
    }
};

// Three elements a, b, c of which only c is varied.
void ThirdElementVaried(CProject& project, float initial, float step, std::uint16_t steps) {
    CModel& model = project.GetModel();
    model.SetElementCount(3);
    const char* names[] = {"a", "b", "c"};
    for (int e = 0; e < 3; ++e) {
        model.GetElement(e)->SetName(names[e]);
        model.GetElement(e)->SetValue(7.0f);
    }
    project.m_pVarSettings = std::vector<CVarSetting>{{7, 7, 0}, {7, 7, 0}, {7, initial, step}};
    project.m_nSteps = steps;
    project.m_bVarEntered = true;
}

} // namespace

TEST_F(GraphWindowTest, CommandOpensOneWindowAndBringsItBack) {
    CGraficsWnd* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), Screen(graphtexts::kWindowTitle));
    EXPECT_EQ(window->parentWidget(), frame.get());

    window->showMinimized();
    frame->RunCommand(ID_GRAPH);
    EXPECT_EQ(FindGraphWindow(), window);
    EXPECT_EQ(CountGraphWindows(), 1);
    EXPECT_FALSE(window->isMinimized());

    // Its menu in order, and "Закрыть" closes it for good.
    QStringList items;
    for (QAction* menu : window->menuBar()->actions()) {
        items << menu->text();
        for (QAction* item : menu->menu()->actions())
            items << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    EXPECT_EQ(items, (QStringList{Screen(graphtexts::kMenuFile), Screen(graphtexts::kMenuSaveGraph),
                                  QStringLiteral("-"), Screen(graphtexts::kMenuClose),
                                  Screen(graphtexts::kMenuEdit), Screen(graphtexts::kMenuAddGraph),
                                  Screen(graphtexts::kMenuRemoveGraph), Screen(graphtexts::kMenuAxisFormat),
                                  Screen(graphtexts::kMenuHelp), Screen(graphtexts::kMenuHelp)}));
    QPointer<CGraficsWnd> alive(window);
    window->Action(ID_GRAPH_CLOSE)->trigger();
    EXPECT_TRUE(WaitFor([&] { return alive.isNull(); }));
    EXPECT_EQ(FindGraphWindow(), nullptr);
}

TEST_F(GraphWindowTest, SideBarListsTheVariedElementsAndFollowsTheirSettings) {
    ThirdElementVaried(project, 1.0f, 0.5f, 5);
    CGraficsWnd* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    QTreeWidget* list = window->VarList();
    ASSERT_TRUE(WaitFor([&] { return list->columnCount() == 2; }));
    EXPECT_EQ(list->headerItem()->text(0), Screen(graphtexts::kStepColumnHeader));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("c"));
    // At least the given widths, and wide enough for the headers' texts.
    EXPECT_GE(list->columnWidth(0), 55);
    EXPECT_GT(list->columnWidth(0), list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(0)));
    EXPECT_EQ(list->columnWidth(1), 85);
    EXPECT_EQ(Column(list, 0), Texts({"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Column(list, 1), Texts({"1.0000", "1.5000", "2.0000", "2.5000", "3.0000"}));
    EXPECT_EQ(project.GetModel().GetElement(2)->GetValue(), 7.0f); // the saved value again

    // The list sits inside the bar below its caption, and the plot starts right of the bar.
    EXPECT_EQ(list->geometry().topLeft(), QPoint(5, 40));
    EXPECT_EQ(list->height(), window->PlotView()->height() - 50);
    EXPECT_GE(window->PlotView()->x(), window->VarBar()->width());

    // New settings show on the next activation; a negative step value keeps the last accepted one.
    (*project.m_pVarSettings)[2] = {7, 0.6f, -0.25f};
    (*project.m_pVarSettings)[0] = {7, 2.0f, 1.0f};
    project.m_nSteps = 4;
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(window, &activate);
    ASSERT_EQ(list->columnCount(), 3);
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("a"));
    EXPECT_EQ(list->columnWidth(1), 65);
    EXPECT_EQ(Column(list, 1), Texts({"2.0000", "3.0000", "4.0000", "5.0000"}));
    EXPECT_EQ(Column(list, 2), Texts({"0.6000", "0.3500", "0.1000", "0.1000"}));
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 7.0f);

    // Without a sweep entered the bar keeps what it shows.
    project.m_bVarEntered = false;
    QApplication::sendEvent(window, &activate);
    EXPECT_EQ(list->topLevelItemCount(), 4);
}

TEST_F(GraphWindowTest, RepaintsWhenAnotherWindowAsksByTitle) {
    CGraficsWnd* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    CPaintCounter counter;
    window->PlotView()->installEventFilter(&counter);
    QTest::qWait(20);
    const int before = counter.m_nPaints;
    // The plot area is a child of the window: the window's repaint must reach it.
    FindTopLevelWindow(Screen(graphtexts::kWindowTitle))->update();
    EXPECT_TRUE(WaitFor([&] { return counter.m_nPaints > before; }, 1000));
}

TEST_F(GraphWindowTest, SavedPngHasThePixelsOfThePlotArea) {
    LoadExample(project, "mm1k.qvl");
    CGraficsWnd* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    window->resize(760, 430);
    QTest::qWait(20);
    QTemporaryDir dir;
    QString chosen = dir.filePath(QStringLiteral("Graph0.PNG"));
    SetImageFileChooser([&](QWidget*) { return chosen; });
    CRecordingSink sink;

    window->Action(ID_GRAPH_SAVE)->trigger();
    ASSERT_TRUE(sink.m_Messages.empty()) << sink.Texts().front();
    const QImage saved = QImage(chosen).convertToFormat(QImage::Format_RGB32);
    const QImage shown = PlotPixels(window);
    ASSERT_EQ(saved.size(), window->PlotView()->size());
    EXPECT_EQ(saved.size(), QSize(window->width() - window->PlotView()->x(), window->PlotView()->height()));
    EXPECT_TRUE(saved == shown) << "the file differs from the window's plot area";
    // Something was drawn: the curve's blue and the marker's red are there.
    EXPECT_TRUE(saved.allGray() == false);

    // Replacing the file asks nothing; a name without an extension finds no encoder.
    window->resize(600, 400);
    QTest::qWait(20);
    window->Action(ID_GRAPH_SAVE)->trigger();
    EXPECT_EQ(QImage(chosen).size(), window->PlotView()->size());
    chosen = dir.filePath(QStringLiteral("graph"));
    window->Action(ID_GRAPH_SAVE)->trigger();
    EXPECT_EQ(sink.m_Messages, (std::vector<std::pair<IMessageSink::EKind, std::string>>{
                                   {IMessageSink::EKind::Exclamation, std::string(graphtexts::kSaveNoEncoder)}}));
    EXPECT_FALSE(QFile::exists(chosen));
    // A file that cannot be written is reported as such.
    chosen = dir.filePath(QStringLiteral("missing/Graph0.BMP"));
    window->Action(ID_GRAPH_SAVE)->trigger();
    EXPECT_EQ(sink.m_Messages.back().second, std::string(graphtexts::kSaveEncodeFailed));
    // Cancelling the dialog writes nothing.
    chosen.clear();
    sink.m_Messages.clear();
    window->Action(ID_GRAPH_SAVE)->trigger();
    EXPECT_TRUE(sink.m_Messages.empty());
}

TEST_F(GraphWindowTest, LoadShowsTheLoadedGraphsAndSideBar) {
    LoadExample(project, "mm1k.qvl");
    frame->MarkWorkSaved(); // loaded behind the frame's back: nothing to ask about before the next load
    CGraficsWnd* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitFor([&] { return window->VarList()->headerItem()->text(1) == QStringLiteral("la"); }));

    // The loaded project replaces the characteristics the graphs pointed to; the window shows the new
    // ones and touches none of the old.
    SetFileNameChooser([](QWidget*, bool) { return QString::fromStdString(ExamplePath("mmck.qvl")); });
    frame->RunCommand(ID_FILE_LOAD);
    ASSERT_EQ(project.m_nSteps, 6);
    EXPECT_EQ(window->VarList()->topLevelItemCount(), 6);
    const QSize size = window->PlotView()->size();
    const QImage shown = PlotPixels(window);
    EXPECT_TRUE(shown == RenderPlot(project, size.width(), size.height(), GlobalAxes()));
    EXPECT_FALSE(shown.allGray());
}

// The side bar follows the work the window shows: after a new work, a template or a load without a
// sweep it lists nothing, after a load with one that load's elements.
TEST_F(GraphWindowTest, SideBarFollowsAReplacedWork) {
    LoadExample(project, "mm1k.qvl");
    CGraficsWnd* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    QTreeWidget* list = window->VarList();
    ASSERT_TRUE(WaitFor([&] { return list->columnCount() == 2 && list->topLevelItemCount() > 0; }));

    project.Reset();
    window->OnProjectReplaced();
    EXPECT_EQ(list->columnCount(), 0);
    EXPECT_EQ(list->topLevelItemCount(), 0);

    ThirdElementVaried(project, 1.0f, 0.5f, 3);
    window->OnProjectReplaced();
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("c"));
    EXPECT_EQ(list->topLevelItemCount(), 3);
}

// The variation windows change the sweep the window draws and then close (OK, Отмена): when another
// window comes or goes, a changed sweep repaints the plot and refreshes the side bar, an unchanged one
// repaints nothing.
TEST_F(GraphWindowTest, ANewSweepShowsWhenAnotherWindowCloses) {
    LoadExample(project, "mm1k.qvl");
    CGraficsWnd* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return window->VarList()->headerItem()->text(1) == QStringLiteral("la"); }));
    CPaintCounter counter;
    window->PlotView()->installEventFilter(&counter);
    QTest::qWait(20);
    // The other window neither covers the graph window nor takes the focus from it.
    window->setGeometry(0, 0, 500, 300);
    QTest::qWait(20);
    auto otherWindowComesAndGoes = [] {
        QWidget other;
        other.setAttribute(Qt::WA_ShowWithoutActivating);
        other.setGeometry(600, 400, 100, 100);
        other.show();
        QTest::qWait(10);
        other.close();
        QTest::qWait(30);
    };
    otherWindowComesAndGoes();
    const int unchanged = counter.m_nPaints;

    const unsigned rows = project.m_pVarResults->m_nRows;
    project.m_nSteps = 3;
    project.m_pVarResults = std::make_unique<CVarResults>(std::uint16_t(rows), std::uint16_t(3));
    otherWindowComesAndGoes();
    EXPECT_TRUE(WaitFor([&] { return counter.m_nPaints > unchanged; }, 1000));
    EXPECT_EQ(window->VarList()->topLevelItemCount(), 3);
    const QSize size = window->PlotView()->size();
    EXPECT_TRUE(PlotPixels(window) == RenderPlot(project, size.width(), size.height(), GlobalAxes()));

    const int repainted = counter.m_nPaints;
    otherWindowComesAndGoes();
    EXPECT_EQ(counter.m_nPaints, repainted);
}

// The plotted sweep table came from other data once an element or a sweep setting changed: the status
// bar says so as soon as the window that changed it closes; with the data back, the bar goes again.
TEST_F(GraphWindowTest, AStaleSweepIsNamedInTheStatusBar) {
    LoadExample(project, "mm1k.qvl");
    CGraficsWnd* window = OpenWindow();
    ASSERT_NE(window, nullptr);
    auto* line = window->findChild<QLabel*>(QStringLiteral("stale"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->isVisible());
    const auto otherWindowComesAndGoes = [] {
        QWidget other;
        other.setAttribute(Qt::WA_ShowWithoutActivating);
        other.show();
        QTest::qWait(10);
        other.close();
    };
    (*project.m_pVarSettings)[0].m_fStep = 0.5f;
    otherWindowComesAndGoes();
    EXPECT_TRUE(WaitFor([&] { return line->isVisible(); }, 1000));
    EXPECT_EQ(line->text(), QStringLiteral("Результаты рассчитаны для прежних данных — пересчитайте"));
    (*project.m_pVarSettings)[0].m_fStep = 0.25f;
    otherWindowComesAndGoes();
    EXPECT_TRUE(WaitFor([&] { return !line->isVisible(); }, 1000));
}
