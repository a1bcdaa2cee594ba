#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs copies of the program (through the probe, which prints and answers its message boxes) with
// their own runtime folder, so that nothing here meets a copy the user runs.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "single-instance-test";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance())
            new QCoreApplication(argc, argv);
        ASSERT_TRUE(runtime.isValid());
    }
    void TearDown() override {
        for (auto& process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // Starts a copy with `arguments`, in the source folder (so that a relative example path is found).
    QProcess* Start(const QStringList& arguments = {}) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(QStringLiteral(QUANVEL_SOURCE_DIR));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), runtime.path()); // not the user's settings
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral(QUANVEL_INSTANCE_PROBE), arguments);
        EXPECT_TRUE(process->waitForStarted(5000));
        processes.push_back(std::move(process));
        return processes.back().get();
    }

    // Reads the process's output until `line` appears; false after the time limit.
    static bool WaitForLine(QProcess* process, QString& output, const QString& line,
                            int milliseconds = 10000) {
        QElapsedTimer timer;
        timer.start();
        while (!output.contains(line)) {
            if (timer.elapsed() > milliseconds || process->state() == QProcess::NotRunning)
                return output.contains(line);
            process->waitForReadyRead(100);
            output += QString::fromUtf8(process->readAllStandardOutput());
        }
        return true;
    }

    // A first copy without a file, up and running; its output so far in `output`.
    QProcess* StartFirst(QString& output) {
        QProcess* first = Start();
        EXPECT_TRUE(WaitForLine(first, output, QStringLiteral("states|"))) << output.toStdString();
        return first;
    }

    // Runs a second copy with `arguments` to its end; its output.
    QString RunSecond(const QStringList& arguments) {
        QProcess* second = Start(arguments);
        EXPECT_TRUE(second->waitForFinished(10000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second->exitCode(), 0);
        return QString::fromUtf8(second->readAllStandardOutput());
    }

    QString SocketPath() const {
        return QDir(runtime.path()).filePath(QStringLiteral("QuanvelInstance-%1").arg(geteuid()));
    }

    QTemporaryDir runtime;
    std::vector<std::unique_ptr<QProcess>> processes;
};

const QString kExample = QStringLiteral("examples/mm1k.qvl"); // six states

const QString kMissingReport =
    QString::fromUtf8("Не удалось открыть файл \"%1\" для чтения.\nПричина: файл или папка не найдены");

// A file that cannot be opened is reported as the platform reports it: caption "Quanvel", warning icon.
QString FileReportLine(const QString& text) {
    return QStringLiteral("message|Quanvel|%1|%2\n").arg(2 /* QMessageBox::Warning */).arg(text);
}

TEST_F(SingleInstanceTest, SecondCopyWarnsAndEndsWhileTheFirstRunsOn) {
    QProcess* first = Start();
    QString firstOutput;
    ASSERT_TRUE(WaitForLine(first, firstOutput, QStringLiteral("ready"))) << firstOutput.toStdString();

    // A first copy that has run for a long time still holds its lock.
    const QString lock = QDir(runtime.path()).filePath(QStringLiteral("QuanvelMutex.lock"));
    ASSERT_TRUE(QFileInfo::exists(lock));
    QFile lockFile(lock);
    ASSERT_TRUE(lockFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        lockFile.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    lockFile.close();

    // A second start without a file brings the running copy to the front and ends, showing nothing.
    EXPECT_EQ(RunSecond({}), QString());

    // When the running copy cannot be reached, the second start says it runs: exactly one warning box,
    // caption "Quanvel", and no main window.
    ASSERT_TRUE(QFile::remove(SocketPath()));
    QProcess* second = Start();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromUtf8(second->readAllStandardOutput());
    const QString expected = QStringLiteral("message|Quanvel|%1|").arg(2 /* QMessageBox::Warning */) +
                             QString::fromUtf8("Приложение Quanvel уже запущено!") + QLatin1Char('\n');
    EXPECT_EQ(output, expected);

    EXPECT_EQ(first->state(), QProcess::Running);
    firstOutput += QString::fromUtf8(first->readAllStandardOutput());
    EXPECT_FALSE(firstOutput.contains(QStringLiteral("message")));

    // A copy that was killed leaves nothing that blocks the next start.
    first->kill();
    ASSERT_TRUE(first->waitForFinished(5000));
    QProcess* third = Start();
    QString thirdOutput;
    EXPECT_TRUE(WaitForLine(third, thirdOutput, QStringLiteral("ready"))) << thirdOutput.toStdString();
    EXPECT_FALSE(thirdOutput.contains(QStringLiteral("message")));
}

TEST_F(SingleInstanceTest, FileGivenAtStartIsOpened) {
    QProcess* first = Start({kExample});
    QString output;
    EXPECT_TRUE(WaitForLine(first, output, QStringLiteral("states|6"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("message"))) << output.toStdString();
}

TEST_F(SingleInstanceTest, FileGivenAtStartThatCannotBeReadIsReportedOverAnEmptyWork) {
    const QString missing = QDir(runtime.path()).filePath(QStringLiteral("gone.qvl"));
    QProcess* first = Start({missing});
    QString output;
    EXPECT_TRUE(WaitForLine(first, output, FileReportLine(kMissingReport.arg(missing))))
        << output.toStdString();
    EXPECT_TRUE(WaitForLine(first, output, QStringLiteral("states|3")))
        << output.toStdString(); // a new work's size
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, SecondStartWithAFileHandsItToTheRunningCopy) {
    QString firstOutput;
    QProcess* first = StartFirst(firstOutput);
    ASSERT_FALSE(firstOutput.contains(QStringLiteral("states|6")));

    // A relative name is taken from the second copy's folder; it ends without a word.
    EXPECT_EQ(RunSecond({kExample}), QString());
    EXPECT_TRUE(WaitForLine(first, firstOutput, QStringLiteral("states|6"))) << firstOutput.toStdString();
    EXPECT_FALSE(firstOutput.contains(QStringLiteral("message"))) << firstOutput.toStdString();
    EXPECT_EQ(first->state(), QProcess::Running);
}

// A killed copy leaves its socket behind; the next copy replaces it and takes files.
TEST_F(SingleInstanceTest, CopyStartedAfterAKilledOneTakesFiles) {
    QString killedOutput;
    QProcess* killed = StartFirst(killedOutput);
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(5000));
    ASSERT_TRUE(QFileInfo::exists(SocketPath()));

    QString output;
    QProcess* next = StartFirst(output);
    EXPECT_EQ(RunSecond({kExample}), QString());
    EXPECT_TRUE(WaitForLine(next, output, QStringLiteral("states|6"))) << output.toStdString();
}

TEST_F(SingleInstanceTest, HandedOverFileThatCannotBeReadShowsTheLoadMessagesInTheRunningCopy) {
    QString firstOutput;
    QProcess* first = StartFirst(firstOutput);
    const QString missing = QDir(runtime.path()).filePath(QStringLiteral("gone.qvl"));
    EXPECT_EQ(RunSecond({missing}), QString());
    EXPECT_TRUE(WaitForLine(first, firstOutput, QStringLiteral("message|"))) << firstOutput.toStdString();
    EXPECT_TRUE(firstOutput.contains(FileReportLine(kMissingReport.arg(missing))))
        << firstOutput.toStdString();
    // The running copy goes on and takes the next file.
    EXPECT_EQ(RunSecond({kExample}), QString());
    EXPECT_TRUE(WaitForLine(first, firstOutput, QStringLiteral("states|6"))) << firstOutput.toStdString();
}

// Whatever arrives on the socket, the running copy takes only a whole, bounded message carrying an
// absolute path, and stays up for the next start.
TEST_F(SingleInstanceTest, RunningCopyIgnoresMalformedMessages) {
    QString firstOutput;
    QProcess* first = StartFirst(firstOutput);
    auto frame = [](const QByteArray& text, quint32 length) {
        uchar header[4];
        qToBigEndian<quint32>(length, header);
        return QByteArray(reinterpret_cast<const char*>(header), 4) + text;
    };
    const QByteArray absolute = (QStringLiteral(QUANVEL_SOURCE_DIR "/") + kExample).toUtf8();
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a relative path", frame(kExample.toUtf8(), quint32(kExample.toUtf8().size()))},
        {"a length beyond the bound", frame(absolute, 0xFFFFFFFFu)},
        {"an empty message", frame({}, 0)},
        {"a NUL inside the path", frame(absolute + QByteArray(1, '\0') + "x", quint32(absolute.size() + 2))},
        // (A name that is not UTF-8 is no malformed message: it is the file's name as the system gives it.)
        {"a message cut short", frame(absolute.left(5), quint32(absolute.size()))},
        {"a bare header", QByteArray("\0\0", 2)},
    };
    for (const auto& c : cases) {
        QLocalSocket socket;
        socket.connectToServer(SocketPath());
        ASSERT_TRUE(socket.waitForConnected(3000)) << c.what;
        socket.write(c.bytes);
        ASSERT_TRUE(socket.waitForBytesWritten(3000)) << c.what;
        // Dropped without an answer (the cut messages once the running copy stops waiting for the rest).
        socket.waitForReadyRead(3000);
        EXPECT_EQ(socket.readAll(), QByteArray()) << c.what;
        EXPECT_NE(socket.state(), QLocalSocket::ConnectedState) << c.what;
    }
    first->waitForReadyRead(200);
    firstOutput += QString::fromUtf8(first->readAllStandardOutput());
    EXPECT_FALSE(firstOutput.contains(QStringLiteral("states|6"))) << firstOutput.toStdString();
    EXPECT_FALSE(firstOutput.contains(QStringLiteral("message"))) << firstOutput.toStdString();

    EXPECT_EQ(RunSecond({kExample}), QString());
    EXPECT_TRUE(WaitForLine(first, firstOutput, QStringLiteral("states|6"))) << firstOutput.toStdString();
}

// "Выход" with an edited matrix cell, answered Нет: one question, then the program ends with every
// window, and the next start finds the lock free.
TEST_F(SingleInstanceTest, LeavingWithAnEditedMatrixEndsTheProcess) {
    QProcess* first = Start({QStringLiteral("--leave-with-edited-matrix"), QStringLiteral("--answer-no")});
    ASSERT_TRUE(first->waitForFinished(10000)) << "the program did not end";
    EXPECT_EQ(first->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first->exitCode(), 0);
    const QString output = QString::fromUtf8(first->readAllStandardOutput());
    const QString question = QStringLiteral("message|%1|%2|%3\n")
                                 .arg(QString::fromUtf8("Подтверждение"))
                                 .arg(2 /* QMessageBox::Warning */)
                                 .arg(QString::fromUtf8("Сохранить изменения в работе?"));
    EXPECT_TRUE(output.contains(question)) << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("message|")), 1) << output.toStdString(); // the matrix asks nothing

    QProcess* second = Start();
    QString secondOutput;
    EXPECT_TRUE(WaitForLine(second, secondOutput, QStringLiteral("ready"))) << secondOutput.toStdString();
    EXPECT_FALSE(secondOutput.contains(QStringLiteral("message")));
}

} // namespace
