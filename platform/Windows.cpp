#include "Windows.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

QWidget* FindTopLevelWindow(const QString& title) {
    // Message boxes carry the program's title as their caption; a frame window of that title wins.
    QWidget* dialog = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isWindow() || widget->isHidden() || widget->windowTitle() != title)
            continue;
        if (!qobject_cast<QDialog*>(widget))
            return widget;
        if (!dialog)
            dialog = widget;
    }
    return dialog;
}

void ActivateMainWindow() {
    if (QWidget* main = FindTopLevelWindow(kMainWindowTitle)) {
        main->raise();
        main->activateWindow();
    }
}

void RestoreAndActivate(QWidget* window) {
    window->showNormal();
    window->raise();
    window->activateWindow();
}

void BindSecondaryWindow(QWidget* window) {
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Deferred: when the main frame itself is going, its windows are destroyed inside its destructor,
    // and by the next pass of the loop it is no longer among the top-level windows.
    QObject::connect(window, &QObject::destroyed, [] { QTimer::singleShot(0, qApp, &ActivateMainWindow); });
}
