/*
 * Checks how a work file given to the program gets loaded: a path is picked from the command line,
 * then the main frame either swaps in the new work or reports why it cannot. The argument tests
 * need no window; the others share a fixture with a project, a shown frame, a sink that records
 * messages and a count of replacements. A failed load is judged against a plain LoadProject of the
 * same path, so the expected number and kinds of messages come from the loader itself.
 */
#include "App.h"
#include "Cp1251.h"
#include "FileCommands.h"
#include "MainFrame.h"
#include "NativePath.h"
#include "Project.h"
#include "ProjectFile.h"
#include "RecordingSink.h"
#include "Windows.h"

#include "QtTestSupport.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString kExample = QStringLiteral(QUANVEL_SOURCE_DIR "/examples/mm1k.qvl"); // six states

// A work whose name is not UTF-8 (cp1251, copied from another system) opens from the command line.
TEST(WorkFileArgumentTest, ANameThatIsNotUtf8Opens) {
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xd0\xe0\xe1\xee\xf2\xe0.qvl";
    // A hard link gives the example a second name without copying it. ::link takes raw bytes, so
    // the name reaches the disk exactly as written; both folders have to be on one file system for
    // it to succeed.
    ASSERT_EQ(::link(QFile::encodeName(kExample).constData(), name.constData()), 0);
    const QStringList arguments = {QStringLiteral("quanvel"), nativepath::FromBytes(name)};
    const QString file = WorkFileArgument(arguments);
    CProject project;
    CRecordingSink sink;
    EXPECT_TRUE(LoadWorkFile(project, file)) << (sink.Texts().empty() ? "" : sink.Texts()[0]);
    EXPECT_EQ(project.GetModel().GetSize(), 6);
}

// The program name at index 0 is passed over, as are empty arguments and those that start with a
// dash. After "--" a dash no longer marks an option, so "-odd.qvl" counts as a file. Of two files
// the first wins, and an empty result means that none was given.
TEST(WorkFileArgumentTest, TakesTheFirstArgumentThatIsNoOption) {
    const struct {
        QStringList arguments;
        QString file;
    } cases[] = {
        {{QStringLiteral("quanvel")}, QString()},
        {{QStringLiteral("quanvel"), QStringLiteral("work.qvl")}, QStringLiteral("work.qvl")},
        {{QStringLiteral("quanvel"), QStringLiteral("a.qvl"), QStringLiteral("b.qvl")}, QStringLiteral("a.qvl")},
        {{QStringLiteral("quanvel"), QStringLiteral("--help-check")}, QString()},
        {{QStringLiteral("quanvel"), QStringLiteral("-x"), QStringLiteral("/w/work.qvl")}, QStringLiteral("/w/work.qvl")},
        {{QStringLiteral("quanvel"), QStringLiteral("--"), QStringLiteral("-odd.qvl")}, QStringLiteral("-odd.qvl")},
        {{QStringLiteral("quanvel"), QString(), QStringLiteral("w.qvl")}, QStringLiteral("w.qvl")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorkFileArgument(c.arguments), c.file) << c.arguments.join(QLatin1Char(' ')).toStdString();
}

class OpenWorkFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        frame = std::make_unique<CMainFrame>(project);
        QObject::connect(frame.get(), &CMainFrame::ProjectReplaced, [this] { ++replaced; });
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }
    void TearDown() override {
        // The frame goes while the project and the sink still exist; the short wait then runs
        // events still queued, so they do not reach the next test.
        frame.reset();
        QTest::qWait(1);
    }

    // The messages a plain load of `path` shows, and whether it succeeded.
    static std::vector<std::pair<IMessageSink::EKind, std::string>> LoadMessages(const QString& path) {
        // Receives the messages of this load in place of the fixture's sink, which has to take
        // over again once this one is destroyed, because the caller goes on recording with it.
        CRecordingSink reference;
        CProject fresh;
        LoadProject(fresh, QFile::encodeName(path).toStdString(), GlobalAxes());
        return reference.m_Messages;
    }

    QTemporaryDir folder;
    CRecordingSink sink;
    CProject project;
    std::unique_ptr<CMainFrame> frame;
    int replaced = 0;
};

TEST_F(OpenWorkFileTest, OpensTheWorkAndBringsTheFrameAndTheGraphsToTheFront) {
    auto* graph = new QMainWindow(frame.get(), Qt::Window);
    graph->setWindowTitle(QString::fromUtf8("Графики характеристик"));
    BindSecondaryWindow(graph);
    graph->show();
    graph->showMinimized();
    frame->showMinimized();
    // Window state changes arrive through the event loop. Without this wait the checks for
    // restored windows could pass on windows that were never minimized.
    ASSERT_TRUE(WaitFor([&] { return frame->isMinimized() && graph->isMinimized(); }));

    EXPECT_TRUE(frame->OpenWorkFile(kExample));
    EXPECT_EQ(project.GetModel().GetSize(), 6);
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_FALSE(graph->isMinimized()); // restored to repaint from the loaded graphs
}

// A file that cannot be loaded shows the load's own messages over the work that was there, which stays.
TEST_F(OpenWorkFileTest, FileThatCannotBeLoadedShowsTheLoadMessagesAndChangesNothing) {
    const QString empty = folder.filePath(QStringLiteral("empty.qvl"));
    const QString cut = folder.filePath(QStringLiteral("cut.qvl"));
    const QString locked = folder.filePath(QStringLiteral("locked.qvl"));
    // The temporary QFile closes at the end of the statement and leaves a file of zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    QFile::copy(kExample, locked);
    QFile::setPermissions(locked, QFileDevice::WriteOwner);
    {
        // Leaving the block closes both files, which flushes the written half before anything
        // loads it.
        QFile source(kExample), target(cut);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly));
        target.write(source.read(source.size() / 2));
    }
    const struct {
        const char* what;
        QString path;
        const char* message; // the first message's text, when fixed here
    } cases[] = {
        {"missing", folder.filePath(QStringLiteral("gone.qvl")),
         "Не удалось открыть файл \"%1\" для чтения.\nПричина: файл или папка не найдены"},
        {"a folder", folder.path(), "Не удалось открыть файл \"%1\" для чтения.\nПричина: это папка, а не файл"},
        {"below a file", empty + QStringLiteral("/x.qvl"),
         "Не удалось открыть файл \"%1\" для чтения.\nПричина: часть пути не является папкой"},
        {"empty", empty, nullptr},
        {"cut short", cut, nullptr},
        {"unreadable", locked, nullptr},
    };
    // Nine differs from the example's six states, so a work replaced or altered by a failed load
    // shows in the size check.
    project.GetModel().SetSize(9);
    for (const auto& c : cases) {
        if (c.path == locked && geteuid() == 0)
            continue; // every file is readable for root
        sink.m_Messages.clear();
        EXPECT_FALSE(frame->OpenWorkFile(c.path)) << c.what;
        // The reader's messages, each of them naming the file.
        const auto expected = LoadMessages(c.path);
        // With an empty list the loop below would check nothing and pass.
        ASSERT_FALSE(expected.empty()) << c.what;
        ASSERT_EQ(sink.m_Messages.size(), expected.size()) << c.what;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            EXPECT_EQ(sink.m_Messages[k].first, expected[k].first) << c.what;
            // Recorded texts are in cp1251 and toStdString() gives UTF-8, so the text is converted
            // before the path is searched for.
            EXPECT_NE(Cp1251ToUtf8(sink.m_Messages[k].second).find(c.path.toStdString()), std::string::npos)
                << c.what << ": " << Cp1251ToUtf8(sink.m_Messages[k].second);
        }
        if (c.path == cut) {
            EXPECT_EQ(Cp1251ToUtf8(sink.m_Messages.front().second),
                      QStringLiteral("Ошибка при чтении файла \"%1\":\nВстречен конец файла").arg(cut).toStdString());
        }
        if (c.message) {
            const std::string text = QString::fromUtf8(c.message).arg(c.path).toStdString();
            EXPECT_EQ(Cp1251ToUtf8(sink.m_Messages.front().second), text) << c.what;
        }
        EXPECT_EQ(project.GetModel().GetSize(), 9) << c.what;
        EXPECT_EQ(replaced, 0) << c.what;
        EXPECT_TRUE(frame->isVisible()) << c.what;
    }
}

// A file handed over while a dialog is open waits until the dialog has closed.
TEST_F(OpenWorkFileTest, HandedOverFileWaitsForTheOpenDialog) {
    // Starts as true so that the test fails if the dialog's handler never runs.
    bool loadedWhileOpen = true;
    WhenModal([&](QWidget* dialog) {
        OpenHandedOverFile(*frame, kExample);
        // Running the event loop inside the dialog gives a load that does not wait the chance to
        // happen and be counted.
        QTest::qWait(500);
        loadedWhileOpen = replaced != 0;
        static_cast<QDialog*>(dialog)->reject();
    });
    QDialog dialog(frame.get());
    dialog.exec();
    EXPECT_FALSE(loadedWhileOpen);
    // The load comes from the event loop some time after exec() returns, so it is waited for
    // rather than checked at once.
    EXPECT_TRUE(WaitFor([&] { return replaced == 1; }));
    EXPECT_EQ(project.GetModel().GetSize(), 6);
}

} // namespace
