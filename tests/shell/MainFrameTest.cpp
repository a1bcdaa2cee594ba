/*
 * Drives the main frame by commands, menu actions, keys and modal dialogs, then checks the project
 * behind it, the windows that opened and the messages reported. The fixture builds a new project
 * and a frame on it for each test, and a recording sink takes the messages. A modal dialog blocks
 * the command that opens it, so a test first queues its steps with WhenModal, then runs the
 * command, and looks at what the steps captured once the command returns. Command enabling follows
 * the project only after an update of the frame, so tests wait for the idle update or trigger one
 * before reading the actions.
 */
#include "Commands.h"
#include "FileCommands.h"
#include "Help.h"
#include "HelpTopics.h"
#include "MainFrame.h"
#include "Project.h"
#include "RecordingSink.h"
#include "ShellDialogs.h"
#include "Texts.h"
#include "Version.h"
#include "Windows.h"

#include "Cp1251.h"
#include "CpLiteral.h"
#include "QtTestSupport.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

using EKind = IMessageSink::EKind;

// Copies the bytes as they are, without conversion, so that a CP literal can be compared with the
// code page strings held by the project and the sink. Texts read from widgets go through Screen
// instead.
std::string Cp(std::string_view text) {
    return std::string(text);
}

// Turns a UTF-8 literal of this source into the QString a widget shows; mixing it up with Cp would
// compare different encodings.
QString Screen(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The baseline for the enabling tests. They compare whole sets, so a command missing from here
// fails them just as a command wrongly enabled does; a new command without conditions has to be
// added to this list.
const std::set<int> kAlwaysEnabled = {
    ID_FILE_NEW,        ID_FILE_TEMPLATE, ID_FILE_LOAD, ID_FILE_SAVE, ID_REPORT,
    ID_APP_EXIT,        ID_DATA,          ID_USER_INFO, ID_GRAPH,     ID_VIEW_TOOLBAR,
    ID_VIEW_STATUS_BAR, ID_HELP_CONTENTS, ID_APP_ABOUT, ID_RULES};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHelpFilePath(QStringLiteral(QUANVEL_TEST_HELP));
        QSettings(QStringLiteral("Quanvel"), QStringLiteral("Quanvel")).clear(); // no recent works yet
        frame = std::make_unique<CMainFrame>(project);
        frame->show();
        frame->activateWindow();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override {
        frame.reset();
        // Choosers installed by the tests capture local variables by reference, and those are gone
        // by the time TearDown runs, so the chooser must not stay installed for the next test.
        SetFileNameChooser(nullptr);
        QTest::qWait(1);
    }

    // The commands enabled after the frame's idle update, checked on both the menu item and the button.
    std::set<int> Enabled() {
        // Waiting longer than one update interval lets the idle update run between the test's last
        // change and the reading of the actions. Without it the set would show the state before
        // the change.
        QTest::qWait(kIdleUpdateMs + 20);
        std::set<int> enabled;
        for (const CCommandInfo& command : CommandTable()) {
            QAction* action = frame->Action(command.m_nId);
            if (action->isEnabled())
                enabled.insert(command.m_nId);
            // widgetForAction gives null for an action that has no place on the toolbar; such
            // commands are checked on the action alone.
            if (QWidget* button = frame->ToolBar()->widgetForAction(action)) {
                EXPECT_EQ(button->isEnabled(), action->isEnabled()) << command.m_nId;
            }
        }
        return enabled;
    }

    // A stand-in for a window that other work builds: titled, owned by the frame, counted.
    std::function<void()> Opener(const char* title, int* opened) {
        // The lambda keeps the bare pointers title and opened, so the counter must live as long as
        // the handler can be called. The frame is looked up at the time of the call, not when the
        // opener is made.
        return [this, title, opened] {
            auto* window = new QMainWindow(frame.get(), Qt::Window);
            window->setWindowTitle(Screen(title));
            BindSecondaryWindow(window);
            window->show();
            ++*opened;
        };
    }

    int CountWindows(const char* title) {
        // Adds 1 for each shown window with the title. A closed window can remain among the
        // top-level widgets until it is deleted, which is why hidden ones are left out.
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            count += !w->isHidden() && w->windowTitle() == Screen(title);
        return count;
    }

    // A solvable two-state chain: p0 = 0.75, p1 = 0.25.
    void MakeSolvable() {
        CModel& model = project.GetModel();
        model.SetElementCount(0);
        model.SetSize(2);
        // In the steady state the flows balance, 1 * p0 = 3 * p1, and with p0 + p1 = 1 that gives
        // p1 = 1/4 and p0 = 3/4.
        model.SetRate(0, 1, 1.0f);
        model.SetRate(1, 0, 3.0f);
    }

    // The order of these members matters: they are destroyed in reverse, so the frame goes before
    // the project it works on, and the sink is there before either is built and until both are
    // gone.
    CRecordingSink sink;
    CProject project;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(MainFrameTest, NewProjectEnablesOnlyTheUnconditionalCommands) {
    EXPECT_EQ(Enabled(), kAlwaysEnabled);
    EXPECT_TRUE(g_bEntryWindowsClosed);
}

// Each case starts from an empty project and lists just what its setup adds to the baseline.
// Because the sets are compared as a whole, a case also proves that the commands it does not list
// stay grey.
TEST_F(MainFrameTest, EnablingFollowsTheFlags) {
    struct Case {
        const char* what;
        std::function<void(CProject&)> setup;
        std::set<int> extra; // enabled beside the unconditional ones
    };
    const Case cases[] = {
        {"element count 0: no elements window, matrix by size alone",
         [](CProject& p) {
             p.GetModel().SetElementCount(0);
             p.GetModel().SetSize(3);
         },
         {ID_MATRIX}},
        {"elements but no size", [](CProject& p) { p.GetModel().SetElementCount(2); }, {ID_ELEMENTS}},
        {"matrix entered without a size set: no probabilities",
         [](CProject& p) {
             // The rate is the same as in the next case, but no size and no formula count are set.
             // The diagram and the equations are open already, while the matrix, the formulas, the
             // probabilities, the transient and the absorption commands come only with the next
             // case.
             p.GetModel().SetElementCount(1);
             p.GetModel().SetRate(0, 1, 1.0f);
         },
         {ID_ELEMENTS, ID_VARIED_ELEMENTS, ID_FORMULA_COUNT, ID_STATE_DIAGRAM, ID_EQUATIONS}},
        {"sized and entered",
         [](CProject& p) {
             p.GetModel().SetElementCount(1);
             p.GetModel().SetSize(2);
             p.GetModel().SetRate(0, 1, 1.0f);
             p.SetCharCount(2);
         },
         {ID_ELEMENTS, ID_MATRIX, ID_VARIED_ELEMENTS, ID_FORMULA_COUNT, ID_FORMULAS, ID_PROBABILITIES, ID_TRANSIENT,
          ID_ABSORPTION,
          ID_STATE_DIAGRAM, ID_EQUATIONS}},
        {"formulas entered, not solved",
         [](CProject& p) { p.m_bFormulasEntered = p.m_bVarEntered = true; },
         {}},
        {"solved with formulas and a sweep set up",
         [](CProject& p) {
             p.m_bFormulasEntered = p.m_bVarEntered = true;
             // The previous case sets the same two flags without this one and enables nothing, so
             // the solved flag is what makes the difference for both commands.
             p.GetModel().m_bSolved = true;
         },
         {ID_CHARACTERISTICS, ID_VARIATION}},
    };
    for (const Case& c : cases) {
        // Clears what the previous case set, so the cases do not add up. The frame stays attached
        // to the same project object throughout.
        project.Reset();
        c.setup(project);
        std::set<int> expected = kAlwaysEnabled;
        expected.insert(c.extra.begin(), c.extra.end());
        EXPECT_EQ(Enabled(), expected) << c.what;
    }
}

TEST_F(MainFrameTest, MenuUpdatesBeforeItShows) {
    project.GetModel().SetSize(3);
    // Index 1 is the second menu of the bar, «Данные», which holds the matrix command.
    QMenu* dataMenu = frame->menuBar()->actions().at(1)->menu();
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->Action(ID_MATRIX)->isEnabled());
    // Changes the flag without going through the frame. No event loop runs between here and the
    // check, so the idle update cannot step in and only aboutToShow can grey the item.
    project.GetModel().m_bSizeSet = false;
    emit dataMenu->aboutToShow();
    EXPECT_FALSE(frame->Action(ID_MATRIX)->isEnabled());
}

TEST_F(MainFrameTest, OpenEntryWindowGreysDataElementsAndMatrix) {
    project.GetModel().SetElementCount(2);
    project.GetModel().SetSize(3);
    project.GetModel().SetRate(0, 1, 1.0f);
    int opened = 0;
    // Plays the part of an entry window: the flag goes down when the window opens and comes back
    // up when it is gone. The flag is global, so it has to be true again before the test ends or
    // later tests would find the entry commands grey.
    frame->SetCommandHandler(ID_ELEMENTS, [&] {
        Opener("Ввод элементов", &opened)();
        QWidget* window = FindTopLevelWindow(Screen("Ввод элементов"));
        g_bEntryWindowsClosed = false;
        // Tied to destruction, not to closing, so the wait for the flag further down also proves
        // that the closed window is really deleted.
        QObject::connect(window, &QObject::destroyed, [] { g_bEntryWindowsClosed = true; });
    });
    const std::set<int> open = Enabled();
    // Makes sure that the three commands were enabled to begin with; otherwise erasing them from
    // the expected set would change nothing and the comparison would prove little.
    EXPECT_TRUE(open.count(ID_ELEMENTS) && open.count(ID_MATRIX) && open.count(ID_DATA));

    frame->Action(ID_ELEMENTS)->trigger();
    ASSERT_EQ(opened, 1);
    std::set<int> expected = open;
    expected.erase(ID_ELEMENTS);
    expected.erase(ID_MATRIX);
    expected.erase(ID_DATA);
    EXPECT_EQ(Enabled(), expected);

    FindTopLevelWindow(Screen("Ввод элементов"))->close();
    EXPECT_TRUE(WaitFor([] { return g_bEntryWindowsClosed; }));
    EXPECT_EQ(Enabled(), open);
    // Activation is reported by the window system with a delay, so the return of the focus to the
    // frame is waited for, not read at once.
    EXPECT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame.get(); }));
}

// Three rules are compared. A second request for the elements window opens nothing, the varied
// elements and the variation results get a further window on each request, and the graph window is
// brought back from its minimized state instead of being opened again.
TEST_F(MainFrameTest, WindowCommandsApplyTheirRules) {
    int elements = 0, varied = 0, graph = 0, variation = 0;
    frame->SetCommandHandler(ID_ELEMENTS, Opener("Ввод элементов", &elements));
    frame->SetCommandHandler(ID_VARIED_ELEMENTS, Opener("Ввод параметров варьирования", &varied));
    frame->SetCommandHandler(ID_VARIATION, Opener("Результаты варьирования", &variation));
    frame->SetCommandHandler(ID_GRAPH, Opener("Графики характеристик", &graph));

    frame->RunCommand(ID_ELEMENTS);
    frame->RunCommand(ID_ELEMENTS); // open already: nothing happens
    EXPECT_EQ(elements, 1);
    EXPECT_EQ(CountWindows("Ввод элементов"), 1);

    frame->RunCommand(ID_VARIED_ELEMENTS);
    frame->RunCommand(ID_VARIED_ELEMENTS);
    frame->RunCommand(ID_VARIATION);
    frame->RunCommand(ID_VARIATION);
    EXPECT_EQ(CountWindows("Ввод параметров варьирования"), 2);
    EXPECT_EQ(CountWindows("Результаты варьирования"), 2);

    frame->RunCommand(ID_GRAPH);
    QWidget* graphWindow = FindTopLevelWindow(Screen("Графики характеристик"));
    ASSERT_NE(graphWindow, nullptr);
    graphWindow->showMinimized();
    // The minimized state may arrive later than the call. Without the wait the next command could
    // meet a window still in its normal state, and the restoring would not be tested.
    ASSERT_TRUE(WaitFor([&] { return graphWindow->isMinimized(); }));
    frame->RunCommand(ID_GRAPH);
    EXPECT_EQ(graph, 1);
    EXPECT_FALSE(graphWindow->isMinimized());

    // Commands no window code has bound yet do nothing.
    frame->RunCommand(ID_MATRIX);
    frame->RunCommand(ID_REPORT);
    EXPECT_TRUE(sink.m_Messages.empty());

    // The frame owns its windows: they go with it.
    QPointer<QWidget> owned = graphWindow;
    // A QPointer becomes null when its object is deleted, so owned can be examined after this line
    // where graphWindow would dangle. The second reset in TearDown finds the pointer empty and
    // does nothing.
    frame.reset();
    EXPECT_TRUE(owned.isNull());
}

TEST_F(MainFrameTest, ProbabilitiesOpenTheViewWithTheRows) {
    // Sizes through the real data dialog, then a matrix as the matrix window leaves it.
    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<CDataDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("elementCount"))->setText(QStringLiteral("0"));
        dialog->findChild<QLineEdit*>(QStringLiteral("matrixSize"))->setText(QStringLiteral("2"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    frame->RunCommand(ID_DATA);
    // An element count of 0 counts as set: the flag tells that a count was entered, not that there
    // are elements.
    ASSERT_TRUE(project.GetModel().m_bSizeSet && project.GetModel().m_bElementCountSet);
    project.GetModel().SetRate(0, 1, 1.0f);
    project.GetModel().SetRate(1, 0, 3.0f);
    // Also gives the idle update its time, which the trigger below needs: a disabled action
    // ignores trigger().
    ASSERT_TRUE(Enabled().count(ID_PROBABILITIES));

    QStringList headers, rows;
    QString title;
    WhenModal([&](QWidget* modal) {
        title = modal->windowTitle();
        auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("values"));
        // Joins each column's title and width into one text such as «Вероятность/120», so a single
        // list comparison covers the titles, their order and the widths.
        for (int c = 0; c < list->columnCount(); ++c)
            headers << list->headerItem()->text(c) + QLatin1Char('/') + QString::number(list->columnWidth(c));
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            rows << list->topLevelItem(r)->text(0) + QLatin1Char('=') + list->topLevelItem(r)->text(1);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("help")), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    frame->Action(ID_PROBABILITIES)->trigger();
    EXPECT_EQ(title, Screen("Стационарные вероятности"));
    EXPECT_EQ(headers, QStringList({Screen("Вероятность/120"), Screen("Значение/120")}));
    // The rates are those of MakeSolvable, 1 forward and 3 back, so the values are 3/4 and 1/4,
    // shown with four decimals.
    EXPECT_EQ(rows, QStringList({QStringLiteral("p0=0.7500"), QStringLiteral("p1=0.2500")}));
    EXPECT_EQ(CHelpViewer::Current(), nullptr); // its "Справка" does nothing
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_TRUE(project.GetModel().m_bSolved);
}

TEST_F(MainFrameTest, FailingSolveShowsTheComposedMessageWithWhyAndNoView) {
    // In the first chain state 2 is entered from state 1 and has no way out. In the second the
    // pairs {0, 1} and {2, 3} exchange no rates, so the probability can be shared between them in
    // any proportion and no single answer exists.
    const struct {
        const char* m_Name;
        std::uint16_t m_nSize;
        std::vector<std::tuple<std::uint16_t, std::uint16_t, float>> m_Rates;
        const char* m_Message;
    } cases[] = {
        {"an absorbing state", 3, {{0, 1, 1.0f}, {1, 0, 3.0f}, {1, 2, 1.0f}},
         "Ошибка при расчете вероятностей:\nВстречен нулевой диагональный элемент\n"
         "Из состояния 2 нет переходов: оно поглощающее; время до поглощения — «Расчет -> Время до поглощения»"},
        {"two closed classes", 4, {{0, 1, 1.0f}, {1, 0, 2.0f}, {2, 3, 1.0f}, {3, 2, 1.0f}},
         "Ошибка при расчете вероятностей:\nОдна из полученных вероятностей меньше 0\n"
         "Цепь приводима: у нее несколько замкнутых классов состояний ({0, 1} и {2, 3}), стационарное "
         "распределение не единственно"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CModel& model = project.GetModel();
        // The second chain relies on the rates of the first being gone by now: a leftover rate
        // from 1 to 2 would open the class {0, 1}, and the expected message would no longer fit.
        model.SetElementCount(0);
        model.SetSize(c.m_nSize);
        for (const auto& [from, to, rate] : c.m_Rates)
            model.SetRate(from, to, rate);
        sink.m_Messages.clear();
        bool viewOpened = false;
        // A view opened by mistake would block RunCommand for good. The timer keeps firing inside
        // the modal loop, notes the window and closes it, so the test fails instead of hanging.
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                viewOpened = true;
                modal->close();
            }
        });
        guard.start(5);
        frame->RunCommand(ID_PROBABILITIES);
        guard.stop();
        EXPECT_FALSE(viewOpened);
        ASSERT_EQ(sink.m_Messages.size(), 1u);
        EXPECT_EQ(sink.m_Messages[0].first, EKind::Error);
        // The sink holds code page bytes and the literals above are UTF-8, so the message is
        // converted before the comparison.
        EXPECT_EQ(Cp1251ToUtf8(sink.m_Messages[0].second), c.m_Message);
    }
}

TEST_F(MainFrameTest, CharacteristicValuesViewEvaluatesAndStops) {
    MakeSolvable();
    // Solved beforehand because the characteristics command is enabled only for a solved model.
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    project.SetCharCount(3);
    // X gives 0.75 + 0.25 = 1. Y fails, and its row shows the error in place of a value. Z could
    // be computed from X, yet it gets no row, since evaluation ends at the first formula that
    // fails.
    const char* formulas[][2] = {{"X", "p0+p1"}, {"Y", "1/0"}, {"Z", "X*2"}};
    for (unsigned i = 0; i < 3; ++i) {
        project.GetCharacteristic(i)->SetName(formulas[i][0]);
        project.GetCharacteristic(i)->SetFormula(formulas[i][1]);
    }
    project.m_bFormulasEntered = true;
    QStringList rows;
    QString title;
    QUrl help;
    WhenModal([&](QWidget* modal) {
        title = modal->windowTitle();
        auto* list = modal->findChild<QTreeWidget*>(QStringLiteral("values"));
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            rows << list->topLevelItem(r)->text(0) + QLatin1Char('=') + list->topLevelItem(r)->text(1);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("help")), Qt::LeftButton);
        if (CHelpViewer* viewer = CHelpViewer::Current())
            help = viewer->Browser()->source();
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    ASSERT_TRUE(Enabled().count(ID_CHARACTERISTICS));
    frame->RunCommand(ID_CHARACTERISTICS);
    EXPECT_EQ(title, Screen("Значения характеристик"));
    EXPECT_EQ(rows, QStringList({QStringLiteral("X=1.0000"), QStringLiteral("Y=Division by zero")}));
    // Set even though Y failed: the flag does not promise a value for every characteristic.
    EXPECT_TRUE(project.m_bCharsComputed);
    EXPECT_EQ(help, HelpTopicUrl("windows.htm#viewchar")); // its "Справка" opens its topic
}

TEST_F(MainFrameTest, DataDialogValidatesFieldsAndApplies) {
    project.GetModel().SetElementCount(2);
    std::vector<std::pair<EKind, std::string>> messages;
    bool stayedOpen = true, focusOnField = false;
    WhenModal([&](QWidget* modal) {
        auto* elements = modal->findChild<QLineEdit*>(QStringLiteral("elementCount"));
        auto* size = modal->findChild<QLineEdit*>(QStringLiteral("matrixSize"));
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("ok"));
        EXPECT_EQ(elements->text(), QStringLiteral("2"));
        // No size has been set in this test, yet the field offers 3 instead of being blank.
        EXPECT_EQ(size->text(), QStringLiteral("3"));
        elements->clear();
        // One above the upper limit of 2000, the nearest value that has to be refused.
        TypeText(elements, QStringLiteral("2001"));
        QTest::mouseClick(ok, Qt::LeftButton);
        stayedOpen = modal->isVisible();
        // After a refusal the focus is back in the faulty field with its whole text selected, so
        // the next typing replaces the bad value.
        focusOnField = modal->focusWidget() == elements && elements->selectedText() == QStringLiteral("2001");
        // With a valid element count in place, the next refusal can only concern the size, where 1
        // is just below the lower limit of 2.
        elements->setText(QStringLiteral("5"));
        size->setText(QStringLiteral("1"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // The 5 is still in its field from the refused attempt, so the last press applies 5
        // elements and 4 states together.
        size->setText(QStringLiteral("4"));
        QTest::mouseClick(ok, Qt::LeftButton);
        messages = sink.m_Messages;
    });
    frame->RunCommand(ID_DATA);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focusOnField);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], std::make_pair(EKind::Exclamation, Cp(CP("Введите целое число от 0 до 2000."))));
    EXPECT_EQ(messages[1], std::make_pair(EKind::Exclamation, Cp(CP("Введите целое число от 2 до 2000."))));
    EXPECT_EQ(project.GetModel().m_nElementCount, 5);
    EXPECT_EQ(project.GetModel().m_nSize, 4);

    // "Отмена" changes nothing.
    WhenModal([](QWidget* modal) {
        // A value the dialog would accept, so only the cancel button can be the reason that the
        // size stays 4.
        modal->findChild<QLineEdit*>(QStringLiteral("matrixSize"))->setText(QStringLiteral("9"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cancel")), Qt::LeftButton);
    });
    frame->RunCommand(ID_DATA);
    EXPECT_EQ(project.GetModel().m_nSize, 4);
}

TEST_F(MainFrameTest, FormulaCountDialogOffersOneAndRefusesZero) {
    project.GetModel().SetElementCount(1);
    project.GetModel().SetRate(0, 1, 1.0f);
    QString offered;
    WhenModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), Screen("Формулы"));
        auto* count = modal->findChild<QLineEdit*>(QStringLiteral("formulaCount"));
        offered = count->text();
        count->setText(QStringLiteral("0"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        // The refused 0 leaves the dialog open, and the second attempt goes through the same
        // window. Only the 3 reaches the project.
        EXPECT_TRUE(modal->isVisible());
        count->setText(QStringLiteral("3"));
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    frame->RunCommand(ID_FORMULA_COUNT);
    EXPECT_EQ(offered, QStringLiteral("1"));
    ASSERT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(sink.m_Messages[0].second, Cp(CP("Введите целое число от 1 до 2000.")));
    EXPECT_EQ(project.m_nCharCount, 3);
    // No size is set here, so entering formulas depends on the formula count and not on the size
    // of the matrix.
    EXPECT_TRUE(Enabled().count(ID_FORMULAS));
}

// Each dialog opens in its first field with the text selected, so that what the user types replaces it.
TEST_F(MainFrameTest, DialogsOpenInTheirFirstFieldReadyToBeTypedOver) {
    project.GetModel().SetElementCount(4);
    project.GetModel().SetRate(0, 1, 1.0f);
    struct Case {
        int m_nCommand;
        const char* m_pszField;
        // Differs from what the field shows at opening, so that typing added to the old text is
        // noticed: with 4 elements set, typing 3 has to give 3, not 43 or 34.
        const char* m_pszTyped;
        // Called after the command has returned, so it looks at what the closed dialog left in the
        // project.
        std::function<bool()> m_Applied;
    } cases[] = {
        {ID_DATA, "elementCount", "3", [&] { return project.GetModel().m_nElementCount == 3; }},
        {ID_FORMULA_COUNT, "formulaCount", "2", [&] { return project.m_nCharCount == 2; }},
        {ID_USER_INFO, "date", "02.09.2024", [&] { return project.m_strDate == "02.09.2024"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszField);
        bool ready = false;
        WhenModal([&](QWidget* modal) {
            auto* field = modal->findChild<QLineEdit*>(QString::fromLatin1(c.m_pszField));
            // The focus can arrive after the dialog shows, hence the wait. The text must not be
            // empty, because an empty field would equal its own empty selection and pass without
            // anything selected.
            ready = WaitFor([&] { return QApplication::focusWidget() == field; }) &&
                    !field->text().isEmpty() && field->selectedText() == field->text();
            // Types into whatever has the focus, not into the field by name, so a dialog that
            // opens in the wrong field also fails the check of the project.
            TypeText(QApplication::focusWidget(), QString::fromLatin1(c.m_pszTyped));
            // Only the user dialog has these fields. They need valid values, or the dialog would
            // refuse to close for a reason that has nothing to do with the date.
            if (modal->findChild<QLineEdit*>(QStringLiteral("surname"))) {
                modal->findChild<QLineEdit*>(QStringLiteral("surname"))->setText(Screen("Петров"));
                modal->findChild<QLineEdit*>(QStringLiteral("name"))->setText(Screen("Иван"));
                modal->findChild<QLineEdit*>(QStringLiteral("group"))->setText(QStringLiteral("451"));
            }
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
            // If the values were refused, the dialog would stay open and RunCommand would not
            // return. Closing it lets the test go on to report the failure.
            if (modal->isVisible())
                modal->close();
        });
        frame->RunCommand(c.m_nCommand);
        EXPECT_TRUE(ready);
        EXPECT_TRUE(c.m_Applied());
    }
    // The message after << is evaluated only when the check fails, and then the sink holds at
    // least one text for front().
    EXPECT_TRUE(sink.m_Messages.empty()) << sink.Texts().front();
}

TEST_F(MainFrameTest, UserDialogTakesRussianTextsInOrder) {
    // Kept to show at the end that a date nobody edited comes through the dialog unchanged.
    const std::string today = project.m_strDate;
    bool openAfterRefusal = false;
    WhenModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), Screen("Информация о работе"));
        auto* date = modal->findChild<QLineEdit*>(QStringLiteral("date"));
        auto* surname = modal->findChild<QLineEdit*>(QStringLiteral("surname"));
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("name"));
        auto* group = modal->findChild<QLineEdit*>(QStringLiteral("group"));
        auto* ok = modal->findChild<QPushButton*>(QStringLiteral("ok"));
        EXPECT_EQ(date->text(), QString::fromStdString(today));
        // Every field bad, the surname empty: the surname's message alone.
        TypeText(group, QStringLiteral("x"));
        TypeText(name, QStringLiteral("7"));
        QTest::mouseClick(ok, Qt::LeftButton);
        openAfterRefusal = modal->isVisible();
        TypeText(surname, Screen("Петрова"));
        name->clear();
        TypeText(name, Screen("Анна"));
        group->clear();
        TypeText(group, QStringLiteral("4512"));
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    frame->RunCommand(ID_USER_INFO);
    EXPECT_TRUE(openAfterRefusal);
    // One text for two presses: checking stops at the surname, the first bad field, so the faulty
    // name and group go unreported, and the corrected second attempt adds nothing.
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{Cp(CP("Ошибка при задании фамилии студента!\nДопускаются "
                                                            "буквы (и «ё»), цифры, пробелы, дефисы и точки."))});
    EXPECT_EQ(project.m_strSurname, Cp(CP("Петрова")));
    EXPECT_EQ(project.m_strName, Cp(CP("Анна")));
    EXPECT_EQ(project.m_strGroup, "4512");
    EXPECT_EQ(project.m_strDate, today);
}

TEST_F(MainFrameTest, SaveAndLoadThroughTheCommands) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("work.qvl"));
    QString answer = path;
    bool askedToSave = false;
    // Takes the place of the file dialog. It reads answer by reference, so assigning a new path
    // later redirects the next command, and an empty answer acts as a cancelled dialog. It also
    // records whether a save or a load asked.
    SetFileNameChooser([&](QWidget*, bool save) {
        askedToSave = save;
        return answer;
    });
    project.SetUserSurname(Cp(CP("Петров")));
    project.GetModel().SetSize(4);
    frame->RunCommand(ID_FILE_SAVE);
    EXPECT_TRUE(askedToSave);
    ASSERT_TRUE(QFileInfo::exists(path));

    int graphOpened = 0, replaced = 0;
    frame->SetCommandHandler(ID_GRAPH, Opener("Графики характеристик", &graphOpened));
    QObject::connect(frame.get(), &CMainFrame::ProjectReplaced, [&] { ++replaced; });
    frame->RunCommand(ID_GRAPH);
    QWidget* graph = FindTopLevelWindow(Screen("Графики характеристик"));
    graph->showMinimized();
    ASSERT_TRUE(WaitFor([&] { return graph->isMinimized(); }));

    // The project is moved away from the saved state, so finding «Петров» and size 4 afterwards
    // proves that both came from the file.
    project.SetUserSurname(Cp(CP("Сидоров")));
    project.GetModel().SetSize(7);
    frame->RunCommand(ID_FILE_LOAD);
    EXPECT_FALSE(askedToSave);
    EXPECT_EQ(project.m_strSurname, Cp(CP("Петров")));
    EXPECT_EQ(project.GetModel().m_nSize, 4);
    EXPECT_EQ(replaced, 1);
    EXPECT_FALSE(graph->isMinimized()); // restored to repaint from the loaded graphs
    EXPECT_EQ(graphOpened, 1);

    // A file that does not decode: reported, and the project in memory stays as it was.
    QFile broken(folder.filePath(QStringLiteral("broken.qvl")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("x", 1);
    broken.close();
    answer = broken.fileName();
    // The last good file holds «Петров», so a surname that is still «Сидоров» after the failed
    // load shows that the memory was not touched.
    project.SetUserSurname(Cp(CP("Сидоров")));
    frame->RunCommand(ID_FILE_LOAD);
    EXPECT_FALSE(sink.m_Messages.empty());
    EXPECT_EQ(project.m_strSurname, Cp(CP("Сидоров")));
    EXPECT_EQ(project.GetModel().m_nSize, 4);
    EXPECT_EQ(replaced, 1);

    // Cancelled dialogs do nothing.
    sink.m_Messages.clear();
    answer.clear();
    frame->RunCommand(ID_FILE_LOAD);
    frame->RunCommand(ID_FILE_SAVE);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(project.m_strSurname, Cp(CP("Сидоров")));
}

TEST_F(MainFrameTest, MainWindowIsFoundByTitleBeforeAMessageBoxOfTheSameCaption) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quanvel"), QStringLiteral("text"));
    box.show();
    EXPECT_EQ(FindTopLevelWindow(kMainWindowTitle), frame.get());
    // Once the frame is hidden, the search settles for the box, so a match by title is not
    // necessarily the main window. Callers that need the frame itself have to check the type, as
    // InstanceProbe does with its cast to QMainWindow.
    frame->hide();
    EXPECT_EQ(FindTopLevelWindow(kMainWindowTitle), &box);
    box.close();
    EXPECT_EQ(FindTopLevelWindow(kMainWindowTitle), nullptr); // closed windows are not found
}

TEST_F(MainFrameTest, MenusCarryEveryCommandInOrder) {
    QStringList menus;
    for (QAction* top : frame->menuBar()->actions()) {
        // Each menu becomes one text: the title, a colon, then its visible items in order with a
        // dash for a separator. One comparison then covers wording, Alt letters, order and
        // grouping.
        QString line = top->text() + QLatin1Char(':');
        for (QAction* item : top->menu()->actions()) {
            if (item->isVisible())
                line += QLatin1Char(' ') + (item->isSeparator() ? QStringLiteral("-") : item->text());
        }
        menus << line;
    }
    EXPECT_EQ(menus,
              QStringList({
                  Screen("&Файл: &Новая работа Новая работа по &шаблону... &Загрузить... &Сохранить... "
                         "&Отчет... - В&ыход"),
                  Screen("&Данные: &Ввод данных... &Пользователь... &Ввод элементов... &Ввод матрицы... "
                         "&Описание цепи... Пере&создать по правилам - &Варьируемые элементы..."),
                  Screen("Фор&мулы: &Количество формул... &Ввод формул..."),
                  Screen("&Расчет: &Вероятности... &Формулы... &Варьирование... - &Переходный режим... Время до &поглощения"),
                  Screen("&Графики: &График"),
                  Screen("&Вид: &Панель инструментов &Строка состояния - &Граф состояний &Уравнения Колмогорова"),
                  Screen("&Справка: &Справка - &О программе..."),
              }));
}

// Every menu of the menu bar opens with Alt and a letter of its own.
TEST_F(MainFrameTest, EveryMenuHasAnAltLetterOfItsOwn) {
    std::set<QChar> letters;
    for (QAction* top : frame->menuBar()->actions()) {
        const QString title = top->text();
        const qsizetype amp = title.indexOf(QLatin1Char('&'));
        // A fatal check, because the next line reads the character after the ampersand and needs
        // it to exist.
        ASSERT_TRUE(amp >= 0 && amp + 1 < title.size()) << title.toStdString();
        // The letter is compared in lower case: «&Файл» gives «ф» and «Фор&мулы» gives «м». insert
        // reports false in second when the letter is already taken by another menu.
        EXPECT_TRUE(letters.insert(title[amp + 1].toLower()).second) << title.toStdString();
    }
}

// The keys of the desktop's conventions reach their commands.
TEST_F(MainFrameTest, ShortcutsOfTheFileCommands) {
    const struct {
        int id;
        QList<QKeySequence> keys;
    } cases[] = {
        {ID_FILE_NEW, {QKeySequence(Qt::CTRL | Qt::Key_N)}},
        {ID_FILE_LOAD, {QKeySequence(Qt::CTRL | Qt::Key_O)}},
        {ID_FILE_SAVE, {QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}},
        {ID_APP_EXIT, {QKeySequence(Qt::CTRL | Qt::Key_Q)}},
    };
    // Whole lists are compared, so an extra key or a different order fails as well.
    for (const auto& c : cases)
        EXPECT_EQ(frame->Action(c.id)->shortcuts(), c.keys) << c.id;
    int asked = 0;
    SetFileNameChooser([&](QWidget*, bool) {
        ++asked;
        // An empty name means a cancelled dialog, so the keys reach their commands without a file
        // being written or read.
        return QString();
    });
    QTest::keyClick(frame.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
}

// The title names the work's file and marks changes not saved: «Quanvel» for a new work, the file's name
// once it is saved or loaded, a star while it differs from the file.
TEST_F(MainFrameTest, TitleNamesTheWorkAndMarksChanges) {
    // windowTitle() returns the text with Qt's "[*]" placeholder still in it. Replacing it by a
    // star or by nothing, according to the modified flag, gives the title as the user sees it.
    const auto shown = [&] {
        QString title = frame->windowTitle();
        title.replace(QStringLiteral("[*]"), frame->isWindowModified() ? QStringLiteral("*") : QString());
        return title;
    };
    EXPECT_EQ(shown(), QStringLiteral("Quanvel"));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mm1k.qvl"));
    SetFileNameChooser([&](QWidget*, bool) { return path; });
    project.GetModel().SetSize(3);
    frame->RunCommand(ID_FILE_SAVE);
    EXPECT_EQ(shown(), QString::fromUtf8("mm1k.qvl \u2014 Quanvel"));
    project.SetUserSurname(Cp(CP("Петров")));
    // The surname was changed directly in the project, past the frame. Two toggles run commands
    // through the frame before the title is read and leave the status bar as it was.
    frame->RunCommand(ID_VIEW_STATUS_BAR);
    frame->RunCommand(ID_VIEW_STATUS_BAR);
    EXPECT_EQ(shown(), QString::fromUtf8("mm1k.qvl* \u2014 Quanvel"));
    EXPECT_EQ(FindTopLevelWindow(kMainWindowTitle), frame.get()); // found by its name all the same
    frame->RunCommand(ID_FILE_NEW); // the question is answered Нет
    EXPECT_EQ(shown(), QStringLiteral("Quanvel"));
    // The changed surname was never saved, so the file still holds the work as first written.
    // After loading, memory and file agree and the star stays away.
    frame->RunCommand(ID_FILE_LOAD);
    EXPECT_EQ(shown(), QString::fromUtf8("mm1k.qvl \u2014 Quanvel"));
}

TEST_F(MainFrameTest, ToolbarButtonsTooltipsAndPrompts) {
    QStringList buttons;
    for (QAction* action : frame->ToolBar()->actions())
        buttons << (action->isSeparator() ? QStringLiteral("|") : action->toolTip());
    EXPECT_EQ(
        buttons,
        QStringList({Screen("Новая работа"), Screen("Загрузить"), Screen("Сохранить"), QStringLiteral("|"),
                     Screen("Пользователь"), QStringLiteral("|"), Screen("Данные"), Screen("Элементы"),
                     Screen("Матрица"), Screen("Описание цепи"), Screen("Варьируемые элементы"), Screen("Расчет вероятностей"),
                     Screen("Расчет характеристик"), Screen("Варьирование"), Screen("Число формул"),
                     Screen("Формулы"), QStringLiteral("|"), Screen("График"), Screen("Граф состояний"),
                     Screen("Справка")}));
    EXPECT_EQ(frame->ToolBar()->iconSize(), QSize(32, 32));
    // Each button wears the picture of its name from resources/icons once that picture exists.
    for (const CCommandInfo& command : CommandTable()) {
        // Commands with no icon name have no picture to look for.
        if (!command.m_pszIcon)
            continue;
        const bool drawn = QFileInfo::exists(QStringLiteral(QUANVEL_ICON_DIR "/") +
                                             Screen(command.m_pszIcon) + QStringLiteral(".png"));
        EXPECT_EQ(!frame->Action(command.m_nId)->icon().isNull(), drawn) << command.m_pszIcon;
    }
    EXPECT_EQ(frame->Action(ID_FILE_LOAD)->statusTip(), Screen("Загружает ранее сохраненный файл с данными"));
    EXPECT_EQ(frame->Action(ID_REPORT)->statusTip(), QString());

    // Resting on a button shows its prompt in the status bar; leaving it, the idle text returns.
    QWidget* load = frame->ToolBar()->widgetForAction(frame->Action(ID_FILE_LOAD));
    // Sent in place of a real pointer resting on the button. The event travels from the button up
    // to the main window, which puts its text into the status bar.
    QStatusTipEvent tip(frame->Action(ID_FILE_LOAD)->statusTip());
    QApplication::sendEvent(load, &tip);
    EXPECT_EQ(frame->statusBar()->currentMessage(), Screen("Загружает ранее сохраненный файл с данными"));
    // Braces are needed: with parentheses around QString() the line would declare a function
    // instead of an event.
    QStatusTipEvent leave{QString()};
    QApplication::sendEvent(load, &leave);
    EXPECT_EQ(frame->statusBar()->currentMessage(), Screen("Готово"));
}

TEST_F(MainFrameTest, ViewTogglesAreCheckedWhileVisible) {
    EXPECT_TRUE(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
    // The check mark is read right after the trigger with no wait for the idle update, so it has
    // to follow the command at once.
    frame->Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_TRUE(frame->ToolBar()->isHidden());
    EXPECT_FALSE(frame->Action(ID_VIEW_TOOLBAR)->isChecked());
    frame->Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(frame->statusBar()->isHidden());
    EXPECT_FALSE(frame->Action(ID_VIEW_STATUS_BAR)->isChecked());
    frame->Action(ID_VIEW_TOOLBAR)->trigger();
    frame->Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(frame->ToolBar()->isHidden() || frame->statusBar()->isHidden());
    EXPECT_TRUE(frame->Action(ID_VIEW_TOOLBAR)->isChecked() &&
                frame->Action(ID_VIEW_STATUS_BAR)->isChecked());
}

TEST_F(MainFrameTest, HelpAboutF1AndExit) {
    // F1 is the help on the active window: the default page over the frame, a dialog's own topic
    // over the dialog.
    QTest::keyClick(frame.get(), Qt::Key_F1);
    ASSERT_TRUE(WaitFor([] { return CHelpViewer::Current() != nullptr; }));
    EXPECT_EQ(CHelpViewer::Current()->Browser()->source(), HelpTopicUrl(nullptr));
    CHelpViewer::Current()->close();
    QTest::qWait(1);
    // Starts as an empty address, so if F1 opens no viewer over the dialog, the comparison below
    // fails.
    QUrl dialogHelp;
    WhenModal([&](QWidget* modal) {
        QTest::keyClick(modal, Qt::Key_F1);
        if (CHelpViewer::Current())
            dialogHelp = CHelpViewer::Current()->Browser()->source();
        modal->close();
    });
    frame->RunCommand(ID_DATA);
    EXPECT_EQ(dialogHelp, HelpTopicUrl(helptopic::kDataDlg));
    // Removes the dialog's viewer, so the one found after the next command must have been opened
    // by it.
    delete CHelpViewer::Current();

    frame->RunCommand(ID_HELP_CONTENTS);
    ASSERT_NE(CHelpViewer::Current(), nullptr);
    EXPECT_EQ(CHelpViewer::Current()->Browser()->source(), HelpTopicUrl(nullptr));
    CHelpViewer::Current()->close();

    QString about, version;
    WhenModal([&](QWidget* modal) {
        about = modal->windowTitle();
        // If the label is missing, version stays empty and the comparison below reports it without
        // a null pointer being used.
        if (auto* label = modal->findChild<QLabel*>(QStringLiteral("version")))
            version = label->text();
        modal->close();
    });
    frame->RunCommand(ID_APP_ABOUT);
    EXPECT_EQ(about, Screen("О программе Quanvel"));
    EXPECT_EQ(version, Screen("<b>Quanvel</b>, версия ") + QString::fromLatin1(kVersionText)); // the build's version

    // "Выход" with nothing changed since the start closes at once, asking nothing.
    int closed = 0;
    QObject::connect(frame.get(), &CMainFrame::Closed, [&] { ++closed; });
    frame->RunCommand(ID_APP_EXIT);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(frame->isVisible());
    // The data dialog above was closed without «ok», so the project is still unchanged and leaving
    // it raises no question about saving.
    EXPECT_TRUE(sink.m_Questions.empty() && sink.m_Messages.empty());
}

} // namespace
