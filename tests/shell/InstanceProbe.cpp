// The desktop program as the single-instance test runs it: every message box it shows is printed on
// stdout ("message|caption|icon|text") and answered, and "ready" is printed once the main window is up.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

#include "App.h"
#include "Windows.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool ready = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) {
                const QString line = QStringLiteral("message|%1|%2|%3\n")
                                         .arg(box->windowTitle())
                                         .arg(int(box->icon()))
                                         .arg(box->text());
                std::fputs(line.toUtf8().constData(), stdout);
                std::fflush(stdout);
                box->done(QMessageBox::Ok);
            }
        }
        if (!ready && qobject_cast<QMainWindow*>(FindTopLevelWindow(kMainWindowTitle))) {
            ready = true;
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    });
    watcher.start(10);
    return RunQuanvel(app);
}
