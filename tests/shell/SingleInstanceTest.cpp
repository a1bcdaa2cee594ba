#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

    QProcess* Start(const QStringList& arguments = {}) {
        auto process = std::make_unique<QProcess>();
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

    QTemporaryDir runtime;
    std::vector<std::unique_ptr<QProcess>> processes;
};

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

    QProcess* second = Start();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromUtf8(second->readAllStandardOutput());
    // Exactly one warning box, caption "Quanvel", and no main window.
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
    EXPECT_EQ(output, QStringLiteral("ready\n") + question);

    QProcess* second = Start();
    QString secondOutput;
    EXPECT_TRUE(WaitForLine(second, secondOutput, QStringLiteral("ready"))) << secondOutput.toStdString();
    EXPECT_FALSE(secondOutput.contains(QStringLiteral("message")));
}

} // namespace
