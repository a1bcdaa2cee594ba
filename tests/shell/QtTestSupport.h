#pragma once

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

// One QApplication for the whole test program.
class CQtEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "quanvel-test";
        static char* argv[] = {name, nullptr};
        m_pApp = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        // What the program remembers (recent works, folders) goes to a folder of the test's own, never
        // into the user's settings.
        m_pSettings = new QTemporaryDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_pSettings->path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_pSettings->path());
    }
    void TearDown() override {
        delete m_pApp;
        m_pApp = nullptr;
        delete m_pSettings;
        m_pSettings = nullptr;
    }

private:
    QApplication* m_pApp = nullptr;
    QTemporaryDir* m_pSettings = nullptr;
};

// Runs `act` on the next modal dialog once it is up; `act` must close it. For code that calls exec().
inline void WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

// Runs `command`, which opens a modal dialog, with `act` run on that dialog once it is up if it is a T
// (any other is closed); `act` must close it. True when a T came up.
template <class T> bool RunWithDialog(const std::function<void()>& command, std::function<void(T*)> act) {
    bool seen = false;
    WhenModal([&seen, act](QWidget* modal) {
        auto* dialog = qobject_cast<T*>(modal);
        seen = dialog != nullptr;
        if (!dialog) {
            modal->close();
            return;
        }
        act(dialog);
    });
    command();
    return seen;
}

// Runs the event loop until `condition` holds; false when it still does not after `milliseconds`.
inline bool WaitFor(const std::function<bool()>& condition, int milliseconds = 5000) {
    for (int waited = 0; !condition(); waited += 5) {
        if (waited > milliseconds)
            return false;
        QTest::qWait(5);
    }
    return true;
}

// Sends `text` to `widget` key by key (Cyrillic included) as typed characters.
void TypeText(QWidget* widget, const QString& text);
