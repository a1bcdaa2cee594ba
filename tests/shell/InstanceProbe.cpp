// The desktop program as the single-instance test runs it: every message box it shows is printed on
// stdout ("message|caption|icon|text") and answered, "ready" is printed once the main window is up, and
// "states|N" whenever the work's number of states changes (a load) while the main window exists.
// A box is answered with its default button, or with "Нет" when the probe runs with --answer-no.
// With --leave-with-edited-matrix the probe opens the matrix window on a three-state work, types into
// a cell and chooses "Выход", as a user would.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

#include "App.h"
#include "NativePath.h"
#include "Commands.h"
#include "EnterMatrixWnd.h"
#include "GridCtrl.h"
#include "MainFrame.h"
#include "Model.h"
#include "Project.h"
#include "Windows.h"

namespace {

void LeaveWithEditedMatrix() {
    CMainFrame* frame = TheMainFrame();
    frame->RunCommand(ID_MATRIX);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* matrix = qobject_cast<CEnterMatrixWnd*>(widget)) {
            matrix->Grid()->SetCellText(1, 2, "5");
            matrix->Grid()->SetCellModified(true, 1, 2);
        }
    }
    frame->RunCommand(ID_APP_EXIT);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    const bool answerNo = arguments.contains(QStringLiteral("--answer-no"));
    const bool leave = arguments.contains(QStringLiteral("--leave-with-edited-matrix"));
    if (leave) {
        CModel& model = TheProject().GetModel();
        model.SetSize(3);
        model.SetRate(0, 1, 1.0f);
    }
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
                if (answerNo && box->button(QMessageBox::No))
                    box->button(QMessageBox::No)->click();
                else
                    box->done(QMessageBox::Ok);
            }
        }
        if (!ready && qobject_cast<QMainWindow*>(FindTopLevelWindow(kMainWindowTitle))) {
            ready = true;
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
            if (leave)
                QTimer::singleShot(0, &LeaveWithEditedMatrix);
        }
        if (ready && TheMainFrame() && TheProject().GetModel().GetSize() != states) {
            states = TheProject().GetModel().GetSize();
            std::printf("states|%d\n", states);
            std::fflush(stdout);
        }
    });
    watcher.start(10);
    QStringList raw;
    for (int k = 0; k < argc; ++k)
        raw << nativepath::FromBytes(QByteArray(argv[k]));
    return RunQuanvel(app, raw);
}
