/*
 * Drives the rule text window from a typed description to a solved chain, first on its own and
 * then through the main frame's commands. Those commands block in modal dialogs, so each test arms
 * a handler for the coming dialog, runs the command and checks the project, the recorded messages
 * and the questions afterwards. Handlers nest when one dialog leads to another: the inner one is
 * armed just before the click that brings up the next window.
 */
#include "RuleTextDlg.h"

#include "Commands.h"
#include "Help.h"
#include "MainFrame.h"
#include "Project.h"
#include "RecordingSink.h"
#include "ShellDialogs.h"

#include "Cp1251.h"
#include "CpLiteral.h"
#include "QtTestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// n1 takes 3 values and n2 takes 2, which gives 6 states. They are numbered with n2 changing
// fastest, so state 3 is n1=1, n2=1 (1 * 2 + 1). The tests below rely on this size and numbering,
// and on la being element 0.
const char* kTandem = "elem la = 1, mu1 = 1.5, mu2 = 1.2\n"
                      "const K1 = 2, K2 = 1\n"
                      "var n1 : 0..K1, n2 : 0..K2\n"
                      "rule arrive: n1 < K1 -> la : n1 += 1\n"
                      "rule move: n1 > 0 and n2 < K2 -> mu1 : n1 -= 1, n2 += 1\n"
                      "rule leave: n2 > 0 -> mu2 : n2 -= 1\n"
                      "char L = sum(n1 + n2)\n";

class RuleTextDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHelpFilePath(QStringLiteral(QUANVEL_TEST_HELP));
        frame = std::make_unique<CMainFrame>(project);
        QObject::connect(frame.get(), &CMainFrame::ProjectReplaced, [this] { ++replaced; });
        frame->show();
    }
    void TearDown() override {
        frame.reset();
        // The help path is set outside the fixture and outlives it, so it is cleared here for the
        // tests that follow.
        SetHelpFilePath(QString());
        QTest::qWait(1);
    }

    // Runs `command`; `act` gets the rule text window once it is up.
    void RunCommand(int command, std::function<void(CRuleTextDlg*)> act) {
        // Returns only after the dialog has closed, so `act` may capture the caller's locals by
        // reference. It fails if a different dialog came up, or none.
        EXPECT_TRUE(RunWithDialog<CRuleTextDlg>([this, command] { frame->RunCommand(command); }, act));
    }

    // Closes the probabilities view that follows a new work, keeping what it showed.
    void ExpectProbabilities(QStringList* shown) {
        // Acts on whichever modal window is active at the next tick of the timer. Call it right
        // before the click or command that opens the view: if the event loop ran in between, the
        // rule text window itself would be taken and closed. `shown` stays empty when another
        // window comes up.
        WhenModal([shown](QWidget* modal) {
            if (auto* view = qobject_cast<CProbabilitiesDlg*>(modal))
                for (int k = 0; k < view->List()->topLevelItemCount(); ++k)
                    shown->push_back(view->List()->topLevelItem(k)->text(1));
            modal->close();
        });
    }

    CProject project;
    std::unique_ptr<CMainFrame> frame;
    CRecordingSink sink;
    int replaced = 0;
};

TEST_F(RuleTextDlgTest, BuildListsTheMessagesAndAClickGoesToThePlace) {
    CRuleTextDlg dialog(std::string(CP("перем n : 0..3\nправило a: n < 4 -> 1 : n += 1\n")), frame.get());
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("build")), Qt::LeftButton);
    ASSERT_EQ(dialog.Messages()->count(), 1);
    const QString message = dialog.Messages()->item(0)->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("2:25: правило \"a\" в состоянии (n=3)"))) << message.toStdString();
    EXPECT_EQ(dialog.States()->text(), QStringLiteral("В описании есть ошибки: цепь не построена."));
    QListWidgetItem* item = dialog.Messages()->item(0);
    // Emits the list's signal directly instead of aiming a mouse click at the row.
    dialog.Messages()->itemClicked(item);
    const QTextCursor cursor = dialog.Editor()->textCursor();
    // The message counts lines and columns from 1 and the cursor from 0, so 2:25 becomes block 1,
    // position 24.
    EXPECT_EQ(cursor.blockNumber(), 1);
    EXPECT_EQ(cursor.positionInBlock(), 24);
    // OK keeps the window open while the text has errors.
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the result of a dialog that was never finished, so this shows that OK did
    // not accept it.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.Editor()->setPlainText(QString::fromUtf8(kTandem));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("build")), Qt::LeftButton);
    EXPECT_EQ(dialog.Messages()->count(), 0);
    // Nine transitions: arrive fires in 4 states (n1 < 2, either n2), move in 2 (n1 > 0, n2 = 0)
    // and leave in 3 (n2 = 1).
    EXPECT_EQ(dialog.States()->text(), QStringLiteral("Построено состояний: 6, переходов: 9."));
}

TEST_F(RuleTextDlgTest, OkReplacesTheWorkAndShowsTheLabelledProbabilities) {
    QStringList shown;
    RunCommand(ID_RULES, [&](CRuleTextDlg* dialog) {
        EXPECT_TRUE(dialog->Editor()->toPlainText().contains(QStringLiteral("rule arrive"))); // a text to start from
        dialog->Editor()->setPlainText(QString::fromUtf8(kTandem));
        // Typed as a user types: a comment at the end changes nothing built.
        dialog->Editor()->moveCursor(QTextCursor::End);
        // The text ends with a newline, so the typed comment gets a line of its own and leaves the
        // last declaration alone.
        dialog->Editor()->setFocus();
        TypeText(dialog->Editor(), QStringLiteral("# два накопителя"));
        ExpectProbabilities(&shown);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(replaced, 1);
    ASSERT_EQ(project.GetModel().GetSize(), 6);
    ASSERT_TRUE(project.GetModel().GetProbabilities());
    EXPECT_EQ(project.m_StateLabels[3], "n1=1, n2=1");
    ASSERT_EQ(shown.size(), 6);
    // The list shows states in the model's order, so row 3 has to carry the label of state 3.
    EXPECT_TRUE(shown[3].endsWith(QStringLiteral("  (n1=1, n2=1)"))) << shown[3].toStdString();
    EXPECT_TRUE(frame->Action(ID_RULES_REBUILD)->isEnabled());
    EXPECT_TRUE(frame->Action(ID_CHARACTERISTICS)->isEnabled());
}

TEST_F(RuleTextDlgTest, AWorkThatCannotBeSolvedSaysWhyUnderTheMessage) {
    // In the first case no rule fires at n = 2, so the chain cannot leave that state. In the
    // second, state 0 leads to 1 or 3, and from there the chain stays in the pair 1, 2 or the pair
    // 3, 4.
    const struct {
        const char* m_Name;
        const char* m_Text;
        const char* m_Why; // the line under the solve's message
    } cases[] = {
        {"an absorbing state", "elem la = 1\nvar n : 0..2\nrule a: n < 2 -> la : n += 1\n",
         "Из состояния 2 нет переходов: оно поглощающее; время до поглощения — «Расчет -> Время до поглощения»"},
        {"two closed classes",
         "elem la = 1\nvar s : 0..4\nrule a: s = 0 -> la : s := 1\nrule b: s = 0 -> la : s := 3\n"
         "rule c: s = 1 -> la : s := 2\nrule d: s = 2 -> la : s := 1\n"
         "rule e: s = 3 -> la : s := 4\nrule f: s = 4 -> la : s := 3\n",
         "Цепь приводима: у нее несколько замкнутых классов состояний ({1, 2} и {3, 4}), стационарное "
         "распределение не единственно"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        sink.m_Messages.clear();
        bool viewOpened = false;
        // Closing the unexpected view also matters: left open, it would block the command and the
        // test would hang instead of failing.
        QTimer guard; // any window after the rule text's would be the probabilities view
        QObject::connect(&guard, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal && !qobject_cast<CRuleTextDlg*>(modal)) {
                viewOpened = true;
                modal->close();
            }
        });
        RunCommand(ID_RULES, [&](CRuleTextDlg* dialog) {
            dialog->Editor()->setPlainText(QString::fromUtf8(c.m_Text));
            guard.start(5);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
        });
        guard.stop();
        EXPECT_FALSE(viewOpened);
        ASSERT_EQ(sink.m_Messages.size(), 1u);
        EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Error);
        const std::string shown = Cp1251ToUtf8(sink.m_Messages[0].second);
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(shown.rfind("Ошибка при расчете вероятностей:\n", 0), 0u) << shown;
        EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), c.m_Why) << shown;
        // Two newlines make three lines: the heading, one line between, and the reason checked
        // above.
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2) << shown;
    }
}

TEST_F(RuleTextDlgTest, RebuildTakesTheCurrentElementValuesWhenAsked) {
    QStringList first;
    RunCommand(ID_RULES, [&](CRuleTextDlg* dialog) {
        dialog->Editor()->setPlainText(QString::fromUtf8(kTandem));
        ExpectProbabilities(&first);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    // Sets the saved state, so that the two edits below are what makes the work count as changed.
    frame->MarkWorkSaved();
    project.GetModel().GetElement(0)->SetValue(0.25f);
    project.GetModel().SetCoefficient(0, 3, 5.0f); // a hand edit the rebuild undoes
    sink.m_bAnswer = true;
    QStringList shown;
    // Armed before the command, which does not return until the view is closed.
    ExpectProbabilities(&shown);
    frame->RunCommand(ID_RULES_REBUILD);
    // Which values, then the usual question about the changed work.
    ASSERT_EQ(sink.m_Questions.size(), 2u);
    EXPECT_EQ(sink.m_Questions[0].rfind(std::string(CP("Взять нынешние значения элементов?")), 0), 0u);
    // 0.25 is exact in binary, so comparing floats for equality holds here.
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 0.25f);
    EXPECT_EQ(project.GetModel().GetCoefficient(0, 3), 1.0f);
    // The value taken is written back into the rule text too; the comma is there because mu1
    // follows la on the same line.
    EXPECT_NE(project.m_strRuleText.find("elem la = 0.25,"), std::string::npos);
    EXPECT_EQ(shown.size(), 6);
}

// Cancelling the question about the changed work keeps the work, and the text typed for the new one
// comes back in the window rather than being thrown away.
TEST_F(RuleTextDlgTest, CancellingTheSaveQuestionGivesTheTypedTextBack) {
    QStringList shown;
    RunCommand(ID_RULES, [&](CRuleTextDlg* dialog) {
        dialog->Editor()->setPlainText(QString::fromUtf8(kTandem));
        ExpectProbabilities(&shown);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    ASSERT_EQ(replaced, 1);
    project.GetModel().GetElement(0)->SetValue(0.25f); // the work has changed since
    sink.m_eChoice = IMessageSink::EAnswer::Cancel;
    // With K2 = 2 the chain would have 3 * 3 = 9 states, so the size of 6 checked at the end
    // proves that the old work is still there.
    QString edited = QString::fromUtf8(kTandem).replace(QStringLiteral("K2 = 1"), QStringLiteral("K2 = 2"));
    QString reopened;
    RunCommand(ID_RULES, [&](CRuleTextDlg* dialog) {
        dialog->Editor()->setPlainText(edited);
        // Catches the window that comes back after the cancelled question. It must be closed here,
        // or the outer command would never return.
        WhenModal([&](QWidget* modal) {
            if (auto* again = qobject_cast<CRuleTextDlg*>(modal))
                reopened = again->Editor()->toPlainText();
            modal->close();
        });
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    // A single question shows that closing the reopened window does not ask about the changed work
    // again.
    EXPECT_EQ(sink.m_Questions.size(), 1u);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(project.GetModel().GetSize(), 6);
    EXPECT_EQ(reopened, edited);
}

} // namespace

namespace {

// The templates dialog offers each template as a rule text to start from.
TEST_F(RuleTextDlgTest, ATemplateStartsTheRuleTextWindow) {
    QString started;
    // Two dialogs follow each other: the outer handler gets the templates dialog, and the inner
    // one the rule text window that its button opens.
    WhenModal([&](QWidget* templates) {
        WhenModal([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<CRuleTextDlg*>(modal))
                started = dialog->Editor()->toPlainText();
            modal->close();
        });
        QTest::mouseClick(templates->findChild<QPushButton*>(QStringLiteral("rules")), Qt::LeftButton);
    });
    frame->RunCommand(ID_FILE_TEMPLATE);
    EXPECT_TRUE(started.contains(QStringLiteral("elem la = 1, mu = 1.5\nconst K = 5\n"))) << started.toStdString();
    // The window was closed without OK, so starting from a template has not touched the current
    // work.
    EXPECT_EQ(replaced, 0);
}

} // namespace
