#include "Windows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {

constexpr char kMainWindowProperty[] = "quanvelMainWindow";

} // namespace

void MarkMainWindow(QWidget* window) {
    window->setProperty(kMainWindowProperty, true);
}

QWidget* FindTopLevelWindow(const QString& title) {
    // Message boxes carry the program's title as their caption; a frame window of that title wins.
    QWidget* dialog = nullptr;
    const bool bMain = title == kMainWindowTitle;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isWindow() || widget->isHidden())
            continue;
        if (widget->windowTitle() != title && !(bMain && widget->property(kMainWindowProperty).toBool()))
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
    KeepAboveOwner(window);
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

QRect BelowMainWindowBars(const QRect& outer) {
    const auto* main = qobject_cast<const QMainWindow*>(FindTopLevelWindow(kMainWindowTitle));
    if (!main || !main->centralWidget())
        return outer;
    constexpr int kCascadeStep = 24;
    const QPoint origin(main->frameGeometry().left(), main->centralWidget()->mapToGlobal(QPoint(0, 0)).y());
    const auto taken = [main](QPoint corner) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != main && widget->isVisible() && widget->frameGeometry().topLeft() == corner)
                return true;
        return false;
    };
    QPoint corner = origin;
    for (int k = 1; k < 16 && taken(corner); ++k)
        corner = origin + QPoint(k * kCascadeStep, k * kCascadeStep);
    QRect placed(corner, outer.size());
    if (const QScreen* screen = main->screen()) {
        const QRect area = screen->availableGeometry();
        if (placed.right() > area.right())
            placed.moveRight(std::max(area.right(), area.left() + placed.width() - 1));
        if (placed.bottom() > area.bottom())
            placed.moveBottom(area.bottom());
        if (placed.left() < area.left())
            placed.moveLeft(area.left());
        if (placed.top() < area.top())
            placed.moveTop(area.top());
    }
    return placed;
}

void PlaceBelowMainWindowBars(QWidget* window) {
    // The frame the window manager draws, as it draws it around the main window.
    const QRect probe = ClientRectForFrame(QRect(0, 0, 1000, 1000));
    const QSize frame(1000 - probe.width(), 1000 - probe.height());
    QSize outer = window->size() + frame;
    // A window taller than the room below the bars is cut down to it rather than moved up over them.
    const QWidget* main = FindTopLevelWindow(kMainWindowTitle);
    if (const QScreen* screen = main ? main->screen() : nullptr) {
        const QPoint corner = BelowMainWindowBars(QRect(QPoint(), QSize(outer.width(), 1))).topLeft();
        const int room = screen->availableGeometry().bottom() - corner.y() + 1;
        outer.setHeight(std::max(std::min(outer.height(), room), window->minimumSizeHint().height() + frame.height()));
    }
    window->setGeometry(ClientRectForFrame(BelowMainWindowBars(QRect(QPoint(), outer))));
}

QSize WithinScreen(const QWidget* window, QSize size) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return size;
    const QRect area = ClientRectForFrame(screen->availableGeometry());
    return size.boundedTo(area.size());
}

namespace {

// Sets the transient parent just before the window is mapped: the native window exists by then, and
// a parent set later would not be seen by the window manager until the next show.
class COwnerBinder final : public QObject {
public:
    explicit COwnerBinder(QWidget* window) : QObject(window) { window->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            QWidget* owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
            if (window->windowHandle() && owner && owner->windowHandle())
                window->windowHandle()->setTransientParent(owner->windowHandle());
        }
        return false;
    }
};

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

void KeepAboveOwner(QWidget* window) {
    // X11 window managers are told a window's owner only for windows of the dialog type; the owned
    // window keeps the buttons of a frame window.
    Qt::WindowFlags flags = window->windowFlags();
    if (!flags.testFlag(Qt::CustomizeWindowHint))
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    window->setWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Dialog);
    new COwnerBinder(window);
}

void KeepSizeWithinRun(QWidget* window, const QString& kind) {
    const auto kept = KeptSizes().constFind(kind);
    if (kept != KeptSizes().constEnd())
        window->resize(*kept);
    new CSizeKeeper(window, kind);
}
