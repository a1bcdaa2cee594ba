#include "Windows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QScreen>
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

QRect ClientRectForFrame(const QRect& outer) {
    const QWidget* main = FindTopLevelWindow(kMainWindowTitle);
    if (!main)
        return outer;
    const QRect client = main->geometry();
    const QRect frame = main->frameGeometry();
    return outer.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                          client.right() - frame.right(), client.bottom() - frame.bottom());
}

QSize WithinScreen(const QWidget* window, QSize size) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return size;
    const QRect area = ClientRectForFrame(screen->availableGeometry());
    return size.boundedTo(area.size());
}

namespace {

QHash<QString, QSize>& KeptSizes() {
    static QHash<QString, QSize> sizes;
    return sizes;
}

// Writes the window's size down whenever the user changes it.
class CSizeKeeper final : public QObject {
public:
    CSizeKeeper(QWidget* window, const QString& kind) : QObject(window), m_strKind(kind) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A spontaneous resize comes from the window system: the user dragged the frame (or maximised).
        if (event->type() == QEvent::Resize && event->spontaneous()) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isVisible() && !window->isMaximized() && !window->isFullScreen())
                KeptSizes().insert(m_strKind, window->size());
        }
        return false;
    }

private:
    QString m_strKind;
};

} // namespace

void KeepSizeWithinRun(QWidget* window, const QString& kind) {
    const auto kept = KeptSizes().constFind(kind);
    if (kept != KeptSizes().constEnd())
        window->resize(*kept);
    new CSizeKeeper(window, kind);
}
