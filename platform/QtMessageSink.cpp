#include "QtMessageSink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "ScreenText.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace {

// The interface thread may be busy for a moment (a sweep shows its progress dialog after half a second
// of waiting), so a box from another thread waits this long to be taken.
constexpr std::chrono::milliseconds kTakeTimeout{2000};

bool OnOtherThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() != app->thread();
}

// Runs `show` on the interface thread and waits for it to return. False, with `show` never run, when
// there is no application or the interface thread does not take it within kTakeTimeout.
bool RunOnInterfaceThread(const std::function<void()>& show) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return false;
    struct SState {
        std::mutex m_Mutex;
        std::condition_variable m_Changed;
        bool m_bTaken = false, m_bEnded = false, m_bAbandoned = false;
    };
    const auto state = std::make_shared<SState>();
    // `show` refers to the caller's frame: it runs only while the caller still waits for it.
    QMetaObject::invokeMethod(
        app,
        [state, show] {
            {
                std::lock_guard lock(state->m_Mutex);
                if (state->m_bAbandoned)
                    return;
                state->m_bTaken = true;
            }
            state->m_Changed.notify_all();
            show();
            {
                std::lock_guard lock(state->m_Mutex);
                state->m_bEnded = true;
            }
            state->m_Changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(state->m_Mutex);
    if (!state->m_Changed.wait_for(lock, kTakeTimeout, [&] { return state->m_bTaken; })) {
        state->m_bAbandoned = true;
        return false;
    }
    state->m_Changed.wait(lock, [&] { return state->m_bEnded; });
    return true;
}

// A question box ("Подтверждение", warning icon) with `buttons` in Russian; the button pressed. Escape
// and the close box answer Cancel when it is offered, else No.
int RunQuestion(const std::string& text, QMessageBox::StandardButtons buttons) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Подтверждение"), ScreenText(text), buttons,
                    MessageOwner());
    const std::pair<QMessageBox::StandardButton, QString> names[] = {
        {QMessageBox::Yes, QStringLiteral("Да")},
        {QMessageBox::No, QStringLiteral("Нет")},
        {QMessageBox::Cancel, QStringLiteral("Отмена")},
    };
    for (const auto& [button, name] : names) {
        if (QAbstractButton* shown = box.button(button))
            shown->setText(name);
    }
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::No);
    return box.exec();
}

} // namespace

QWidget* MessageOwner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void CQtMessageSink::Show(EKind kind, const std::string& text) {
    if (OnOtherThread()) {
        if (!RunOnInterfaceThread([&] { Show(kind, text); }))
            StandardErrorSink().Show(kind, text);
        return;
    }
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString caption = QStringLiteral("Ошибка");
    switch (kind) {
    case EKind::Error:
        break;
    case EKind::Warning:
        icon = QMessageBox::Warning;
        break;
    case EKind::Exclamation:
        icon = QMessageBox::Warning;
        caption = QStringLiteral("Quanvel");
        break;
    case EKind::Information:
        icon = QMessageBox::Information;
        caption = QStringLiteral("Quanvel");
        break;
    }
    QMessageBox box(icon, caption, ScreenText(text), QMessageBox::Ok, MessageOwner());
    box.exec();
}

bool CQtMessageSink::Ask(const std::string& text) {
    if (OnOtherThread()) {
        bool yes = false;
        if (!RunOnInterfaceThread([&] { yes = Ask(text); }))
            return StandardErrorSink().Ask(text);
        return yes;
    }
    return RunQuestion(text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

IMessageSink::EAnswer CQtMessageSink::AskYesNoCancel(const std::string& text) {
    if (OnOtherThread()) {
        EAnswer answer = EAnswer::Cancel;
        if (!RunOnInterfaceThread([&] { answer = AskYesNoCancel(text); }))
            return StandardErrorSink().AskYesNoCancel(text);
        return answer;
    }
    switch (RunQuestion(text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return EAnswer::Yes;
    case QMessageBox::No:
        return EAnswer::No;
    default:
        return EAnswer::Cancel;
    }
}
