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
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Подтверждение"), ScreenText(text),
                    QMessageBox::Yes | QMessageBox::No, MessageOwner());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    return box.exec() == QMessageBox::Yes;
}
