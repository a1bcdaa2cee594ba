/*
 * Sends requests through ShowHelpTopic and checks the page and anchor that open, the place of the
 * viewer window and the reports for pages that cannot be found. The viewer and the help file path
 * outlive a single request, so the fixture sets the path before a test, then deletes the viewer
 * and clears the path after it. Errors land in a recording sink, where an empty list stands for
 * requests that went through.
 */
#include "Help.h"
#include "HelpTopics.h"
#include "RecordingSink.h"

#include "CpLiteral.h"
#include "QtTestSupport.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

class HelpTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetHelpFilePath(QStringLiteral(QUANVEL_TEST_HELP));
        owner.setWindowTitle(QStringLiteral("owner"));
        owner.show();
    }
    void TearDown() override {
        // Deleting the viewer while owner still exists takes it off owner's list of children, so
        // owner's destructor does not delete it again.
        if (CHelpViewer* viewer = CHelpViewer::Current())
            delete viewer;
        SetHelpFilePath(QString());
    }
    CRecordingSink sink;
    QDialog owner;
};

TEST_F(HelpTest, EveryTopicOpensItsPageAtItsAnchor) {
    // Scroll values start at 0, so -1 lets the first topic sit at the very top of the page and
    // still pass the "further down" check.
    int previous = -1;
    for (const char* topic : helptopic::kAll) {
        ShowHelpTopic(&owner, topic);
        CHelpViewer* viewer = CHelpViewer::Current();
        ASSERT_NE(viewer, nullptr) << topic;
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->parentWidget(), &owner); // stays usable over the dialog that asked
        EXPECT_EQ(viewer->Browser()->source(), HelpTopicUrl(topic));
        EXPECT_FALSE(viewer->Browser()->toPlainText().isEmpty());
        // The anchors of the page follow each other down the page: each topic scrolls further.
        QTest::qWait(1);
        const int position = viewer->Browser()->verticalScrollBar()->value();
        EXPECT_GT(position, previous) << topic;
        previous = position;
    }
    EXPECT_TRUE(sink.m_Messages.empty());
    // One viewer for every request.
    EXPECT_EQ(owner.findChildren<CHelpViewer*>().size(), 1);
}

// The viewer opens beside the window that asked, not over it.
TEST_F(HelpTest, ViewerOpensBesideTheWindowThatAsked) {
    owner.setGeometry(20, 40, 120, 100); // room on its right on the small test screen
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    ShowHelpTopic(&owner, helptopic::kDataDlg);
    CHelpViewer* viewer = CHelpViewer::Current();
    ASSERT_NE(viewer, nullptr);
    EXPECT_FALSE(viewer->frameGeometry().intersects(owner.frameGeometry()))
        << viewer->frameGeometry().x() << "," << viewer->frameGeometry().y();
}

TEST_F(HelpTest, DefaultTopicAndCurrentDirectoryLeftAlone) {
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    ShowHelpTopic(nullptr, nullptr);
    // The temporary folder may be reached through a symbolic link while the current path comes
    // back resolved, so the expected side is made canonical.
    EXPECT_EQ(QDir::currentPath(), QDir(elsewhere.path()).canonicalPath());
    // Restored before the ASSERT below, which leaves the function on failure, and before elsewhere
    // removes its folder.
    QDir::setCurrent(before);
    ASSERT_NE(CHelpViewer::Current(), nullptr);
    EXPECT_EQ(CHelpViewer::Current()->Browser()->source(), HelpTopicUrl(nullptr));
    EXPECT_TRUE(CHelpViewer::Current()->Browser()->toPlainText().contains(QStringLiteral("Quanvel")));
}

TEST_F(HelpTest, MissingFileReportsEveryRequest) {
    ShowHelpTopic(&owner, helptopic::kDataDlg); // registered once, then the file goes away
    // With the earlier viewer gone, the null check further down shows that refused requests open
    // none.
    delete CHelpViewer::Current();
    QTemporaryDir folder;
    SetHelpFilePath(folder.filePath(QStringLiteral("Quanvel.rcc")));
    ShowHelpTopic(&owner, helptopic::kDataDlg);
    ShowHelpTopic(&owner, nullptr);
    const std::string message(CP("Не открыть файл помощи!").View());
    EXPECT_EQ(sink.m_Messages, (std::vector<std::pair<IMessageSink::EKind, std::string>>{
                                   {IMessageSink::EKind::Error, message}, {IMessageSink::EKind::Error, message}}));
    EXPECT_EQ(CHelpViewer::Current(), nullptr);

    // A page the file does not hold is refused the same way.
    SetHelpFilePath(QStringLiteral(QUANVEL_TEST_HELP));
    // The missing file has already left two reports, so this refusal makes three.
    ShowHelpTopic(&owner, "nothing.htm#here");
    EXPECT_EQ(sink.m_Messages.size(), 3u);
}

TEST_F(HelpTest, PackagedHelpHoldsEveryTopic) {
    // The help file built beside the program.
    SetHelpFilePath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quanvel.rcc")));
    ShowHelpTopic(nullptr, nullptr);
    ASSERT_TRUE(sink.m_Messages.empty()) << "no default page in the packaged help";
    delete CHelpViewer::Current();
    QFile windows(QStringLiteral(":/quanvel-help/windows.htm"));
    if (!windows.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the packaged help has no windows.htm yet";
    const QString page = QString::fromUtf8(windows.readAll());
    for (const char* topic : helptopic::kAll) {
        // Keeps what follows the first '#': "windows.htm#viewchar" gives "viewchar".
        const QString anchor = QString::fromUtf8(topic).section(QLatin1Char('#'), 1);
        // The closing quote is part of the search, so an anchor that is only the beginning of a
        // longer one does not count as found.
        EXPECT_TRUE(page.contains(QStringLiteral("name=\"") + anchor + QLatin1Char('"')) ||
                    page.contains(QStringLiteral("id=\"") + anchor + QLatin1Char('"')))
            << topic;
        ShowHelpTopic(nullptr, topic);
    }
    EXPECT_TRUE(sink.m_Messages.empty());
}

} // namespace
