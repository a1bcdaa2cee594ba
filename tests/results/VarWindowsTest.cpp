/*
 * Drives the sweep's input and results windows with real clicks and keys, then checks the cells,
 * the messages caught by the sink and what is left in the project. Chain prepares a solved project
 * with a sweep already set up, and the cell helpers turn grid rows and columns into mouse
 * positions and typing. The long-sweep tests slow each step with a hook so that the progress
 * dialog appears, and compare saved project files byte for byte. The fixture removes the hook and
 * any remaining windows after each test.
 */
#include "SweepProgress.h"
#include "VarInputLogic.h"
#include "VarWindows.h"

#include "App.h"
#include "Commands.h"
#include "GridCtrl.h"
#include "MainFrame.h"
#include "Project.h"
#include "ProjectFile.h"
#include "shell/QtTestSupport.h"
#include "RecordingSink.h"
#include "Texts.h"
#include "storage/StorageTestUtil.h"

#include "Cp1251.h"
#include "CpLiteral.h"

#include <QClipboard>
#include <QHeaderView>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using EOutcome = CVarResultsLogic::EOutcome;

// Copies the bytes unchanged into a std::string, the type in which cell texts and messages are
// compared.
std::string Cp(std::string_view text) {
    return std::string(text);
}

// N states in a birth-death chain: la on (k, k+1), mu on (k+1, k). la's own value 1.5 and mu's 2; la
// sweeps from laInitial by laStep, mu stays. One characteristic A = p0 * 2 computed at the point.
void Chain(CProject& project, std::uint16_t states, std::uint16_t steps, const char* formula = "p0*2",
           float laInitial = 1.0f, float laStep = 1.0f) {
    // Returns void because the ASSERT inside needs it. With the default sweep la is 1, 2, 3 and mu
    // stays 2, so for two states p0 = mu / (la + mu) is 2/3, 1/2, 2/5; the expected cells in the
    // tests come from these.
    CModel& model = project.GetModel();
    model.SetSize(states);
    model.SetElementCount(2);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(1.5f);
    model.GetElement(1)->SetName("mu");
    model.GetElement(1)->SetValue(2.0f);
    for (std::uint16_t k = 0; k + 1 < states; ++k) {
        model.SetCellElement(k, k + 1, 0);
        model.SetCellElement(k + 1, k, 1);
    }
    model.m_bMatrixEntered = true;
    // Solved at the elements' own values, before the characteristic is evaluated, since its
    // formula reads p0.
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    project.SetCharCount(1);
    project.GetCharacteristic(0)->SetStoredName("A");
    project.GetCharacteristic(0)->SetFormula(formula);
    project.GetCharacteristic(0)->Evaluate();
    project.m_bFormulasEntered = project.m_bCharsComputed = true;
    // Each setting is the element's own value, the initial value and the step. The own value is
    // what the element must show again after the sweep, which is why tests look for 1.5 when la
    // has been swept elsewhere.
    project.m_pVarSettings = std::vector<CVarSetting>{{1.5f, laInitial, laStep}, {2.0f, 2.0f, 0.0f}};
    project.m_nSteps = steps;
    project.m_bVarEntered = true;
}

std::string FileBytes(const CProject& project) {
    // One directory serves all calls and the file is overwritten each time; the bytes are returned
    // as a copy, so an earlier result stays good for comparison.
    static CTempDir dir;
    // Fresh axes and a zero width in every call, so two files can differ only through the project.
    CAxisSettings y, x;
    double width = 0.0;
    EXPECT_TRUE(SaveProject(project, dir / "p.qvl", CAxes{y, x, width}));
    return ReadBytes(dir / "p.qvl");
}

// The grids here have one header row and no header column: grid row r is the view's row r - 1.
QPoint CellPoint(CGridCtrl* grid, int row, int col) {
    const int r = row - 1;
    // The middle of the cell in viewport coordinates, which is why the clicks go to the viewport
    // and not to the grid itself. It is right only while the cell is scrolled into view.
    return {grid->columnViewportPosition(col) + grid->columnWidth(col) / 2,
            grid->rowViewportPosition(r) + grid->rowHeight(r) / 2};
}

void ClickCell(CGridCtrl* grid, int row, int col, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, CellPoint(grid, row, col));
}

// Clicks a cell and types `text` into it, ending with Enter. A click on the focus cell opens its editor
// with the cell's text, which the typing then replaces.
void TypeIntoCell(CGridCtrl* grid, int row, int col, const QString& text) {
    // Two paths lead to the same end. If the click opened the editor, its text is selected and
    // typed over. If it only moved the focus, the first character goes to the grid, which opens
    // the editor, and the rest goes to the editor that now has the focus.
    ClickCell(grid, row, col);
    if (grid->IsEditing()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        TypeText(QApplication::focusWidget(), text);
    } else {
        TypeText(grid, text.left(1));
        ASSERT_TRUE(grid->IsEditing());
        TypeText(QApplication::focusWidget(), text.mid(1));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Lets events run until the editor has closed, so that a caller can read the cell or click OK
    // at once.
    ASSERT_TRUE(WaitFor([&] { return !grid->IsEditing(); }));
}

class VarWindowsTest : public ::testing::Test {
protected:
    // Also covers a test that stopped at a failed ASSERT. The hook goes first, since it may refer
    // to locals of the finished test, and then any sweep window still open, so that the next test
    // starts with none.
    void TearDown() override {
        SetSweepStepHook(nullptr);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<CVar*>(widget) || qobject_cast<CVarDlg*>(widget))
                delete widget;
        // Gives events still posted a chance to be handled before the next test.
        QTest::qWait(1);
    }

    // Catches the messages the windows would otherwise show, so a test can read them without a box
    // waiting for a click. It is new for each test, so counts start from zero.
    CRecordingSink sink;
};

// A stand-in for the graph window that counts its repaints.
class CPaintCounter final : public QWidget {
public:
    // Read before and after an action; only the increase means something, as showing the window
    // paints it too.
    int m_nPaints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++m_nPaints; }
};

} // namespace

TEST_F(VarWindowsTest, InputWindowShowsTheSettingsAndOkStoresWhatWasTyped) {
    CProject project;
    Chain(project, 2, 5);
    project.m_pVarSettings.reset(); // the window makes the settings from the elements
    // A QPointer turns null when the window is deleted, which is how the tests see that OK or
    // cancel really closed it.
    QPointer<CVar> window = CVar::Open(project, nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    CGridCtrl* grid = window->Grid();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Ввод параметров варьирования"));
    // The header, one row for each of the two elements, and the row with the number of steps.
    EXPECT_EQ(grid->GetGridRowCount(), 4);
    EXPECT_EQ(grid->GetCellText(0, 1), Cp(CP("Нач. Значение")));
    EXPECT_EQ(grid->GetCellText(1, 0), "la");
    // Without stored settings the initial value starts at the element's own 1.5 and the step at 0.
    EXPECT_EQ(grid->GetCellText(1, 1), "1.5000");
    EXPECT_EQ(grid->GetCellText(2, 2), "0.0000");
    EXPECT_EQ(grid->GetCellText(3, 0), Cp(CP("Количество шагов")));
    EXPECT_EQ(grid->GetCellText(3, 1), "5");
    EXPECT_EQ(grid->GetCellBackground(3, 2), CVarInputLogic::kGreyBackground);
    EXPECT_EQ(window->height(),
              CVarInputLogic::WindowHeight(2, 0, window->Button(ID_BAR_OK)->parentWidget()->height()));
    EXPECT_EQ(window->minimumSize(), window->maximumSize()); // dragging does not resize it

    // A negative initial value is refused with the element's number from 0; the window stays.
    TypeIntoCell(grid, 1, 1, QStringLiteral("-1"));
    QTest::mouseClick(window->Button(ID_BAR_OK), Qt::LeftButton);
    // Grid row 1 is element 0, so the message names element 0.
    ASSERT_EQ(sink.Texts(),
              std::vector<std::string>{Cp(CP("Ошибка при задании начального значения 0-го элемента!"))});
    EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Error);
    EXPECT_TRUE(window && window->isVisible());
    // A refused OK must not store part of the input: the number of steps is still the one from
    // before.
    EXPECT_EQ(project.m_nSteps, 5);

    // "2,5" reads as 2.5 (a decimal comma); the step and the number of steps as typed. OK closes the window.
    TypeIntoCell(grid, 1, 1, QStringLiteral("2,5"));
    TypeIntoCell(grid, 1, 2, QStringLiteral("0.5"));
    TypeIntoCell(grid, 3, 1, QStringLiteral("12"));
    QTest::mouseClick(window->Button(ID_BAR_OK), Qt::LeftButton);
    EXPECT_EQ(sink.m_Messages.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
    ASSERT_TRUE(project.m_pVarSettings);
    EXPECT_EQ((*project.m_pVarSettings)[0].m_fInitial, 2.5f);
    EXPECT_EQ((*project.m_pVarSettings)[0].m_fStep, 0.5f);
    // The saved value stays la's own 1.5 and does not follow the typed 2.5.
    EXPECT_EQ((*project.m_pVarSettings)[0].m_fSaved, 1.5f);
    EXPECT_EQ(project.m_nSteps, 12);
    EXPECT_TRUE(project.m_bVarEntered);
}

TEST_F(VarWindowsTest, ResultsWindowRunsTheSweepShowsItAndOkAcceptsAndRepaintsTheGraphs) {
    CProject project;
    Chain(project, 2, 3);
    CPaintCounter graphs;
    // The results window is given no pointer to this widget; the title is the only thing that
    // marks it as the graph window.
    graphs.setWindowTitle(QString::fromUtf8("Графики характеристик"));
    graphs.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&graphs));

    QPointer<CVarDlg> window = CVarDlg::Open(project, nullptr);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // Open runs the whole sweep before it returns, so the outcome and the cells can be read
    // straight away.
    EXPECT_EQ(window->Outcome(), EOutcome::Done);
    CGridCtrl* grid = window->Grid();
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Результаты варьирования"));
    // The header with p0, p1 and A make four rows; the name column with three steps makes four
    // columns.
    ASSERT_EQ(grid->GetGridRowCount(), 4);
    ASSERT_EQ(grid->GetGridColumnCount(), 4);
    EXPECT_EQ(grid->GetCellText(0, 3), Cp(CP("Шаг3")));
    EXPECT_EQ(grid->GetCellText(1, 0), "p0");
    EXPECT_EQ(grid->GetCellText(3, 0), "A");
    EXPECT_EQ(grid->GetCellText(1, 1), "0.6667"); // 2 / (2 + 1)
    // At the second step la is 2, so p0 = 2 / (2 + 2), and A = p0 * 2 is 1 in the same column.
    EXPECT_EQ(grid->GetCellText(1, 2), "0.5000");
    EXPECT_EQ(grid->GetCellText(3, 2), "1.0000");
    EXPECT_EQ(grid->GetGridColumnWidth(0), 100);
    EXPECT_EQ(grid->GetGridColumnWidth(1), 80);
    // The sweep alone does not count as accepted; the flag waits for OK. la is back at 1.5
    // although the last step had it at 3.
    EXPECT_FALSE(project.m_bVarDone);
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.5f);

    // Typing into the table changes nothing.
    ClickCell(grid, 1, 1);
    QTest::keyClick(grid, Qt::Key_5);
    EXPECT_FALSE(grid->IsEditing());
    EXPECT_EQ(grid->GetCellText(1, 1), "0.6667");

    // Taken right before the click, so paints from showing the window are not mistaken for the
    // repaint that OK causes.
    const int paints = graphs.m_nPaints;
    QTest::mouseClick(window->Button(ID_BAR_OK), Qt::LeftButton);
    EXPECT_TRUE(project.m_bVarDone);
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(WaitFor([&] { return graphs.m_nPaints > paints; }));
    EXPECT_TRUE(sink.m_Messages.empty());
}

TEST_F(VarWindowsTest, ResultsWindowAfterAFailedSweepShowsTheMessageAndEmptyCells) {
    struct Case {
        const char* m_pszFormula;
        std::string m_strMessage;
        bool m_bCharsFailed;
    } cases[] = {
        {"1/(p0-0.5)", Cp(CP("Произошло деление на ноль при расчете характеристик")),
         true}, // p0 = 0.5 at step 1
        {"p0+nothing", Cp(CP("Ошибка варьирования")), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszFormula);
        // A new sink for each case receives that case's messages, so the list below holds exactly
        // one and nothing from the case before.
        CRecordingSink messages;
        CProject project;
        // The first formula still works at la's own value, where p0 = 2 / 3.5, about 0.571; it
        // fails only inside the sweep.
        Chain(project, 2, 3, c.m_pszFormula);
        QPointer<CVarDlg> window = CVarDlg::Open(project, nullptr);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.m_strMessage});
        // la = 1 gives p0 = 2/3 and a good value, and the division by zero comes only at la = 2.
        // The first column must be empty all the same: a failed sweep shows no partial results.
        for (int r = 1; r < window->Grid()->GetGridRowCount(); ++r)
            for (int s = 1; s < window->Grid()->GetGridColumnCount(); ++s)
                EXPECT_EQ(window->Grid()->GetCellText(r, s), "");
        // Set for a failure while calculating, such as the division by zero, and not for the
        // formula with an unknown name.
        EXPECT_EQ(project.m_bVarCharsFailed, c.m_bCharsFailed);
        EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.5f);
        // Отмена keeps m_bVarDone as it was.
        QTest::mouseClick(window->Button(ID_BAR_CANCEL), Qt::LeftButton);
        EXPECT_FALSE(project.m_bVarDone);
        ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
    }
}

// Ctrl+C puts the selected cells on the clipboard as tab-separated lines; the header row never comes
// with them, whole columns selected or not.
TEST_F(VarWindowsTest, ResultsCanBeSelectedAndCopied) {
    CProject project;
    Chain(project, 2, 3);
    QPointer<CVarDlg> window = CVarDlg::Open(project, nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    CGridCtrl* grid = window->Grid();
    QClipboard* clipboard = QApplication::clipboard();
    auto copy = [&] {
        // Cleared before each copy, so text left from the previous one cannot pass for a new
        // result.
        clipboard->clear();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        return clipboard->text();
    };
    ClickCell(grid, 1, 0);
    // Shift extends the selection from the cell clicked before, which gives rows 1 to 2 and
    // columns 0 to 2. The name column is part of it, and no line end follows the last row.
    ClickCell(grid, 2, 2, Qt::ShiftModifier);
    EXPECT_EQ(copy(), QStringLiteral("p0\t0.6667\t0.5000\np1\t0.3333\t0.5000"));
    grid->selectAll();
    EXPECT_EQ(copy(), QString::fromUtf8("p0\t0.6667\t0.5000\t0.4000\n"
                                        "p1\t0.3333\t0.5000\t0.6000\n"
                                        "A\t1.3333\t1.0000\t0.8000"));
}

// A sweep that runs longer than the delay shows a modal progress dialog while it runs on its own
// thread; when it ends the dialog goes and the project is as a sweep on the interface thread leaves it.
TEST_F(VarWindowsTest, LongSweepShowsProgressAndEndsAsASweepWithoutIt) {
    CProject expected, project;
    Chain(expected, 20, 120, "p0*2", 1.0f, 0.01f);
    Chain(project, 20, 120, "p0*2", 1.0f, 0.01f);
    // Finished before the hook is set, on this thread and without a dialog; it is the reference
    // for the sweep run through the window.
    ASSERT_EQ(CVarResultsLogic::Run(expected), EOutcome::Done);
    // 120 steps of at least 8 ms take about a second or more, which has to exceed
    // kSweepProgressDelayMs. If that delay grows, the steps or the sleep must grow with it.
    SetSweepStepHook([](unsigned) { std::this_thread::sleep_for(std::chrono::milliseconds(8)); });

    int largestShown = -1;
    QString label;
    bool shown = false;
    // Open does not return until the sweep ends, so the dialog can only be watched from a timer
    // that fires in between. Ticks before the dialog appears find no modal widget and do nothing.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            largestShown = std::max(largestShown, progress->value());
            label = progress->labelText();
            EXPECT_EQ(progress->maximum(), 120);
            EXPECT_EQ(progress->findChild<QPushButton*>()->text(), QString::fromUtf8("Отмена"));
        }
    });
    poll->start(20);
    const auto start = std::chrono::steady_clock::now();
    QPointer<CVarDlg> window = CVarDlg::Open(project, nullptr);
    const auto took = std::chrono::steady_clock::now() - start;
    delete poll;
    ASSERT_TRUE(window);
    EXPECT_TRUE(shown);
    // Above 0 shows that the bar moved during the sweep and did not just appear.
    EXPECT_GT(largestShown, 0);
    EXPECT_TRUE(label.startsWith(QString::fromUtf8("Выполнено шагов: "))) << label.toStdString();
    EXPECT_TRUE(label.endsWith(QString::fromUtf8(" из 120"))) << label.toStdString();
    EXPECT_GT(took, std::chrono::milliseconds(kSweepProgressDelayMs));
    EXPECT_EQ(window->Outcome(), EOutcome::Done);
    EXPECT_TRUE(sink.m_Messages.empty());
    // Written as a comparison inside EXPECT_TRUE, which keeps the file's bytes out of the output
    // on failure.
    EXPECT_TRUE(FileBytes(project) == FileBytes(expected));
    // With 20 states the results 0, 19 and 20 are p0, p19 and A. The grid is shifted by one both
    // ways by its header row and name column, so column 120 is step index 119.
    for (unsigned r : {0u, 19u, 20u})
        EXPECT_EQ(window->Grid()->GetCellText(static_cast<int>(r) + 1, 120),
                  FormatResult(expected.m_pVarResults->At(r, 119)));
}

// "Отмена" stops the sweep at a step boundary; the project is exactly as before, the value cells stay
// empty, and OK afterwards accepts nothing.
TEST_F(VarWindowsTest, CancellingALongSweepLeavesTheProjectAsItWas) {
    CProject project;
    // 200 steps with at least 5 ms of sleep each leave about a second in which to press the
    // button.
    Chain(project, 300, 200, "p0*2", 2.0f, 0.00001f);
    const std::string before = FileBytes(project);
    // Atomic because the hook writes it on the sweep's thread while this test reads it on the
    // interface thread.
    std::atomic<unsigned> reached{0};
    SetSweepStepHook([&reached](unsigned done) {
        reached.store(done);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    unsigned shownWhenCancelled = 0;
    // Has to be arranged before Open, which blocks until the dialog is gone.
    WhenModal([&](QWidget* modal) {
        auto* progress = qobject_cast<QProgressDialog*>(modal);
        ASSERT_TRUE(progress);
        // Waits for at least one finished step, so the cancel lands in the middle of a sweep and
        // there is something to undo.
        ASSERT_TRUE(WaitFor([&] { return progress->value() > 0; }));
        shownWhenCancelled = reached.load();
        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
    });
    QPointer<CVarDlg> window = CVarDlg::Open(project, nullptr);
    ASSERT_TRUE(window);
    EXPECT_GT(shownWhenCancelled, 0u);
    // Fewer than all 200 steps were reached, so the sweep stopped early and did not merely end
    // under another name.
    EXPECT_LT(reached.load(), 200u);
    EXPECT_EQ(window->Outcome(), EOutcome::Cancelled);
    EXPECT_EQ(sink.Texts(), std::vector<std::string>{Cp(CP("Варьирование прервано"))});
    EXPECT_TRUE(FileBytes(project) == before);
    for (int s = 1; s <= 200; s += 50)
        EXPECT_EQ(window->Grid()->GetCellText(1, s), "");
    // The row names are filled in even though no values are; only the step columns stay empty.
    EXPECT_EQ(window->Grid()->GetCellText(1, 0), "p0");

    QTest::mouseClick(window->Button(ID_BAR_OK), Qt::LeftButton);
    EXPECT_FALSE(project.m_bVarDone);
    ASSERT_TRUE(WaitFor([&] { return window.isNull(); }));
    // OK closes the window but changes nothing in the project, down to the saved bytes.
    EXPECT_TRUE(FileBytes(project) == before);
}

// The main frame's commands: every "Варьируемые элементы..." opens another input window and
// "Варьирование..." a results window.
TEST_F(VarWindowsTest, CommandsOpenTheWindows) {
    CProject project;
    Chain(project, 2, 3);
    CMainFrame frame(project);
    BindWindowCommands(frame, project);
    frame.show();
    const QString input = QString::fromUtf8("Ввод параметров варьирования");
    // Counts only visible top-level windows with exactly this title, each adding 1 when both
    // conditions hold.
    auto count = [](const QString& title) {
        int n = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            n += widget->isVisible() && widget->windowTitle() == title;
        return n;
    };
    frame.RunCommand(ID_VARIED_ELEMENTS);
    frame.RunCommand(ID_VARIED_ELEMENTS);
    // The command makes a new window each time and does not bring the open one forward.
    EXPECT_EQ(count(input), 2);
    frame.RunCommand(ID_VARIATION);
    EXPECT_EQ(count(QString::fromUtf8("Результаты варьирования")), 1);
    // The command also ran the sweep, so the results exist before any OK.
    EXPECT_TRUE(project.m_pVarResults);

    bool reportShown = false;
    // The report dialog is modal and would hold RunCommand until it is closed, so the handler that
    // notes its title and closes it is set up first.
    WhenModal([&](QWidget* modal) {
        reportShown = modal->windowTitle() == QString::fromUtf8("Создание отчета");
        modal->close();
    });
    frame.RunCommand(ID_REPORT);
    EXPECT_TRUE(reportShown);
}
