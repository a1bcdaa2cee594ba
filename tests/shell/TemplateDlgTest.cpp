/*
 * Drives the template dialog as a user would, through the main frame's command and clicks on its
 * buttons. SetUp puts a recognisable work into the project; RunCommand then issues the command and
 * runs a test's steps on the open dialog. What happened is read afterwards from the project, from
 * the messages caught by the sink and from a counter of ProjectReplaced signals. Together these
 * tell a replaced work from one left alone.
 */
#include "TemplateDlg.h"

#include "Commands.h"
#include "Help.h"
#include "HelpTopics.h"
#include "MainFrame.h"
#include "Project.h"
#include "RecordingSink.h"
#include "ShellDialogs.h"
#include "Templates.h"

#include "CpLiteral.h"
#include "QtTestSupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace templates;

namespace {

// Finds a widget by object name at any depth below the parent. The type must match too, and a
// missing widget is reported by its name.
template <typename T> T* Child(QWidget* parent, const QString& name) {
    T* child = parent->findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name.toStdString();
    return child;
}

// The frame works on the fixture's project, so the project is declared first and outlives it.
// GoogleTest builds a new fixture for each test, so the counter starts at 0 every time.
class TemplateDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHelpFilePath(QStringLiteral(QUANVEL_TEST_HELP));
        frame = std::make_unique<CMainFrame>(project);
        QObject::connect(frame.get(), &CMainFrame::ProjectReplaced, [this] { ++replaced; });
        frame->show();
        // The work in memory before the command: one element and a solved two-state chain.
        project.GetModel().SetSize(2);
        project.GetModel().SetElementCount(1);
        project.GetModel().GetElement(0)->SetName("x");
        // A surname serves as a marker: it is empty once a template has replaced the work and
        // still there after a cancel.
        project.SetUserSurname(CP("Петров"));
    }
    void TearDown() override {
        // The frame goes while the project still exists; the short wait at the end lets Qt handle
        // events that are still pending.
        frame.reset();
        SetHelpFilePath(QString());
        QTest::qWait(1);
    }

    // The template dialog, with `act` run on it once it is up.
    void RunCommand(std::function<void(CTemplateDlg*)> act) {
        EXPECT_TRUE(RunWithDialog<CTemplateDlg>([this] { frame->RunCommand(ID_FILE_TEMPLATE); }, act));
    }

    CProject project;
    std::unique_ptr<CMainFrame> frame;
    CRecordingSink sink;
    int replaced = 0;
};

TEST_F(TemplateDlgTest, OkBuildsTheWorkAndShowsItsProbabilities) {
    // Starts at -1 so that a view that never opened differs from one that opened with no rows.
    int shownRows = -1;
    QString firstShown;
    RunCommand([&](CTemplateDlg* dialog) {
        EXPECT_EQ(dialog->List()->count(), static_cast<int>(Templates().size()));
        EXPECT_EQ(dialog->List()->currentRow(), 0);
        EXPECT_TRUE(dialog->List()->item(1)->text().startsWith(QStringLiteral("M/M/c/K \u2014 c каналов")));
        dialog->List()->setCurrentRow(1);
        // M/M/c/K at its defaults, and its p_k.
        EXPECT_EQ(Child<QLineEdit>(dialog, QStringLiteral("param_c"))->text(), QStringLiteral("2"));
        EXPECT_EQ(Child<QLineEdit>(dialog, QStringLiteral("param_K"))->text(), QStringLiteral("10"));
        EXPECT_EQ(Child<QLineEdit>(dialog, QStringLiteral("param_la"))->text(), QStringLiteral("1"));
        EXPECT_EQ(Child<QLineEdit>(dialog, QStringLiteral("param_mu"))->text(), QStringLiteral("0.75"));
        EXPECT_TRUE(Child<QLabel>(dialog, QStringLiteral("formula"))
                        ->text()
                        .startsWith(QStringLiteral("p_k = p_0 a^k / k!")));
        // This template has no parameter m. findChild is called directly because Child would count
        // the absence as a failure.
        EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("param_m")), nullptr);
        Child<QLineEdit>(dialog, QStringLiteral("param_K"))->setText(QStringLiteral("8"));
        QLineEdit* la = Child<QLineEdit>(dialog, QStringLiteral("param_la"));
        la->clear();
        la->setFocus();
        // Sent as key presses, since setText would put the comma in without passing the checks a
        // field can make on typed input.
        TypeText(la, QStringLiteral("1,5")); // a decimal comma, as a Russian user types it
        EXPECT_EQ(la->text(), QStringLiteral("1,5"));
        // The probabilities view follows.
        WhenModal([&](QWidget* modal) {
            // This handler is set up before the click on OK, because the view opens as a result of
            // it. The values are copied out while the view exists, and any other modal window is
            // closed as well, so that the test cannot hang on it.
            if (auto* view = qobject_cast<CProbabilitiesDlg*>(modal)) {
                shownRows = view->List()->topLevelItemCount();
                firstShown = view->List()->topLevelItem(0)->text(1);
            }
            modal->close();
        });
        QTest::mouseClick(Child<QPushButton>(dialog, QStringLiteral("ok")), Qt::LeftButton);
    });
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(replaced, 1);
    const CModel& model = project.GetModel();
    // K = 8 gives the states 0 to 8, which makes nine.
    ASSERT_EQ(model.GetSize(), 9);
    EXPECT_EQ(model.GetElement(0)->GetValue(), 1.5f);
    EXPECT_EQ(model.GetCellElementName(3, 2), "mu");
    // With 3 customers and 2 channels only two are being served, so the rate from state 3 to state
    // 2 is 2 * mu.
    EXPECT_EQ(model.GetCoefficient(3, 2), 2.0f);
    ASSERT_TRUE(model.GetProbabilities());
    EXPECT_TRUE(project.m_bCharsComputed);
    EXPECT_EQ(project.m_strSurname, "");
    EXPECT_EQ(shownRows, 9);
    EXPECT_EQ(firstShown, QString::number(model.GetProbabilities()[0], 'f', 4));
    // The commands follow the new work at once.
    EXPECT_TRUE(frame->Action(ID_CHARACTERISTICS)->isEnabled());
}

TEST_F(TemplateDlgTest, ABadParameterKeepsTheDialogAndTheWork) {
    RunCommand([&](CTemplateDlg* dialog) {
        dialog->List()->setCurrentRow(5); // the breakdown chain: no closed form
        EXPECT_FALSE(
            Child<QLabel>(dialog, QStringLiteral("formula"))->text().startsWith(QStringLiteral("p_k")));
        // Beyond the limit for K: the message names the parameter and the dialog stays open for a
        // correction.
        Child<QLineEdit>(dialog, QStringLiteral("param_K"))->setText(QStringLiteral("1000"));
        QTest::mouseClick(Child<QPushButton>(dialog, QStringLiteral("ok")), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(sink.m_Messages.size(), 1u);
        EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Error);
        // Searching backwards from position 0 can match only at the start, so this tests how the
        // message begins.
        EXPECT_EQ(sink.m_Messages[0].second.rfind(std::string(CP("Параметр K (")), 0), 0u);

        Child<QLineEdit>(dialog, QStringLiteral("param_K"))->setText(QStringLiteral("пять"));
        QTest::mouseClick(Child<QPushButton>(dialog, QStringLiteral("ok")), Qt::LeftButton);
        ASSERT_EQ(sink.m_Messages.size(), 2u);
        // The message quotes the text that could not be read as a number.
        EXPECT_NE(sink.m_Messages[1].second.find(std::string(CP("а не \"пять\""))), std::string::npos);
        QTest::mouseClick(Child<QPushButton>(dialog, QStringLiteral("cancel")), Qt::LeftButton);
    });
    // Two refusals and a cancel leave the size, the element and the surname as SetUp made them.
    EXPECT_EQ(replaced, 0);
    EXPECT_EQ(project.GetModel().GetSize(), 2);
    EXPECT_EQ(project.GetModel().GetElement(0)->GetName(), "x");
    EXPECT_EQ(project.m_strSurname, std::string(CP("Петров")));
}

TEST_F(TemplateDlgTest, HelpOpensTheDialogsSection) {
    RunCommand([&](CTemplateDlg* dialog) {
        QTest::mouseClick(Child<QPushButton>(dialog, QStringLiteral("help")), Qt::LeftButton);
        CHelpViewer* viewer = CHelpViewer::Current();
        EXPECT_NE(viewer, nullptr);
        // EXPECT_NE does not stop the test, so the pointer is checked again before use.
        if (viewer) {
            EXPECT_EQ(viewer->Browser()->source(), HelpTopicUrl(helptopic::kTemplateDlg));
        }
        // Ends the dialog without building a work, so the command can return.
        dialog->reject();
    });
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(replaced, 0);
}

} // namespace
