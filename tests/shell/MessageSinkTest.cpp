/*
 * Drives the Qt message sink through real message boxes and checks both what a box shows and what
 * the call returns. Show and the questions block their caller, so a test first gives WhenModal a
 * handler that will read and answer the box, and only then makes the call. Calls from a worker
 * also need the test's own thread, which is the interface thread, to keep handling events
 * meanwhile. One test needs no box: it checks the three-way question that a minimal sink inherits
 * from the interface.
 */
#include "QtMessageSink.h"

#include "CpLiteral.h"
#include "QtTestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

const std::string kText = std::string(CP("Ошибка при выделении памяти!"));

// A message from another thread is shown on the interface thread, and the call returns once it is
// answered.
TEST(QtMessageSink, BoxesFromAnotherThreadOpenOnTheInterfaceThread) {
    CQtMessageSink sink;
    QString caption, text;
    // Starts false, so the check below fails if the handler never runs.
    bool onInterfaceThread = false;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A fatal assertion returns from this lambda only, which must therefore return void.
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        text = box->text();
        onInterfaceThread = box->thread() == qApp->thread();
        box->button(QMessageBox::Ok)->click();
    });
    // Set only after Show has returned, so true proves that the blocking call ended. It is atomic
    // because the test thread polls it while the worker writes it.
    std::atomic<bool> shown{false};
    std::thread worker([&] {
        sink.Show(IMessageSink::EKind::Exclamation, kText);
        shown = true;
    });
    // Waiting comes before join because this thread has to open the box; joining first would block
    // it, as the last test does deliberately.
    EXPECT_TRUE(WaitFor([&] { return shown.load(); }));
    worker.join();
    EXPECT_TRUE(onInterfaceThread);
    EXPECT_EQ(caption, QStringLiteral("Quanvel"));
    EXPECT_EQ(text, QStringLiteral("Ошибка при выделении памяти!"));

    WhenModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    // -1 means no answer yet, which keeps a No (0) distinct from a question still open.
    std::atomic<int> answer{-1};
    std::thread asker([&] { answer = sink.Ask(kText) ? 1 : 0; });
    EXPECT_TRUE(WaitFor([&] { return answer.load() != -1; }));
    asker.join();
    EXPECT_EQ(answer.load(), 1);
}

// The three-way question: caption, icon, Russian buttons in order, and each way of answering.
TEST(QtMessageSink, YesNoCancelQuestionOffersThreeAnswers) {
    using EAnswer = IMessageSink::EAnswer;
    const std::string question = std::string(CP("Сохранить изменения в работе?"));
    // The first three cases click a button directly. The two key cases instead check which buttons
    // the box takes as its escape and default ones: Cancel and Yes.
    struct Case {
        const char* m_pszWhat;
        std::function<void(QMessageBox*)> m_Answer;
        EAnswer m_eExpected;
    } cases[] = {
        {"Да", [](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); }, EAnswer::Yes},
        {"Нет", [](QMessageBox* box) { box->button(QMessageBox::No)->click(); }, EAnswer::No},
        {"Отмена", [](QMessageBox* box) { box->button(QMessageBox::Cancel)->click(); }, EAnswer::Cancel},
        {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, EAnswer::Cancel},
        {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, EAnswer::Yes},
    };
    CQtMessageSink sink;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszWhat);
        QStringList buttons;
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            // A missing button adds an empty string instead of dereferencing null, so the list
            // comparison below reports it.
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                buttons << (box->button(b) ? box->button(b)->text() : QString());
            // Answering comes last, since it closes the box whose properties were just read.
            c.m_Answer(box);
        });
        EXPECT_EQ(sink.AskYesNoCancel(question), c.m_eExpected);
        EXPECT_EQ(caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(text, QStringLiteral("Сохранить изменения в работе?"));
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(buttons,
                  QStringList({QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
    }
}

// A sink that asks only Yes or No takes its No as Отмена, which loses nothing.
TEST(QtMessageSink, YesNoSinksWithdrawTheThreeWayQuestionOnNo) {
    // Overrides only Show and Ask, so AskYesNoCancel is the interface's own and gets its result
    // from Ask: false becomes Cancel, true becomes Yes.
    class CYesNoSink final : public IMessageSink {
    public:
        void Show(EKind, const std::string&) override {}
        bool Ask(const std::string&) override { return m_bYes; }
        bool m_bYes = false;
    } sink;
    EXPECT_EQ(sink.AskYesNoCancel("?"), IMessageSink::EAnswer::Cancel);
    sink.m_bYes = true;
    EXPECT_EQ(sink.AskYesNoCancel("?"), IMessageSink::EAnswer::Yes);
}

// An interface thread that never gets to the box (here it waits for the worker) must not hang the
// worker: the text goes to stderr, and the box never opens later.
TEST(QtMessageSink, ABlockedInterfaceThreadGetsTheMessageOnStandardError) {
    CQtMessageSink sink;
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    std::thread worker([&] { sink.Show(IMessageSink::EKind::Exclamation, kText); });
    // Joining keeps this thread from handling events, so the worker can return only by giving up
    // on the box by itself.
    worker.join();
    const auto waited = std::chrono::steady_clock::now() - start;
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("Ошибка при выделении памяти!"), std::string::npos) << printed;
    EXPECT_LT(waited, std::chrono::seconds(10));
    // Gives a request still in the queue its chance to run; a withdrawn one leaves no modal
    // widget.
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
