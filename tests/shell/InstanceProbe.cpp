// The desktop program as the single-instance test runs it: every message box it shows is printed on
// stdout ("message|caption|icon|text") and answered, "ready" is printed once the main window is up, and
// "states|N" whenever the work's number of states changes (a load) while the main window exists.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

#include "App.h"
#include "Model.h"
#include "Project.h"
#include "Windows.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bool ready = false;
    int states = -1;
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
        if (ready && TheMainFrame() && TheProject().GetModel().GetSize() != states) {
            states = TheProject().GetModel().GetSize();
            std::printf("states|%d\n", states);
            std::fflush(stdout);
        }
    });
    watcher.start(10);
    return RunQuanvel(app);
}
