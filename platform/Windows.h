#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

// The main window's name; other windows find it by this exact text, whatever its title shows besides
// (the work's file name) once MarkMainWindow has made it the main window.
inline const QString kMainWindowTitle = QStringLiteral("Quanvel");
void MarkMainWindow(QWidget* window);

// The open top-level window whose title is exactly `title`, or null. A window counts while it is
// shown (minimised included); one that was closed or never shown does not. A frame window is preferred
// to a dialog or message box of the same title.
QWidget* FindTopLevelWindow(const QString& title);

// Makes the window titled "Quanvel", when there is one, the active window.
void ActivateMainWindow();

// Brings `window` to the front in its normal state: active, restored when minimised or maximised.
void RestoreAndActivate(QWidget* window);

// Prepares a secondary window of the main frame: deleted when closed, closing it activates the main
// window, and it is owned by the window of its parent (KeepAboveOwner, so before it is placed).
void BindSecondaryWindow(QWidget* window);

// Makes the window of `window`'s parent widget its owner for the window manager (transient for it)
// each time it is shown: it stays above its owner and goes with it. A parent alone does not tell the
// window system so on every platform. Call it before the window is placed: it retypes the window, and
// a placement made before would then be taken as the frame's instead of the client area's.
void KeepAboveOwner(QWidget* window);

// The rectangle to give setGeometry (which places the client area) so that a top-level window's outer
// frame, title bar included, covers `outer` in screen pixels: `outer` less the frame the window manager
// draws around the main window. Without a window manager, or before it has framed the main window,
// the frame is none and the client area is `outer` itself.
QRect ClientRectForFrame(const QRect& outer);

// Where a secondary window's outer frame `outer` (its size kept) goes so that it leaves the main window's
// menu bar and toolbar in view: at the top-left of the main window's view pane, one cascade step on for
// each shown window whose frame already starts there, within the available area of the main window's
// screen. Without a main window, `outer` as it is.
QRect BelowMainWindowBars(const QRect& outer);

// Moves a top-level window to where BelowMainWindowBars puts its outer frame, its size kept but for a
// height that would not fit below the bars on the screen: that is cut down (not below the window's
// smallest) instead of the window being moved up over the bars.
void PlaceBelowMainWindowBars(QWidget* window);

// `size` cut down where needed so that `window` with its frame fits the available area of the screen
// it is on (or the primary screen).
QSize WithinScreen(const QWidget* window, QSize size);

// Gives `window` the size the user last gave a window of the same `kind` in this run, when there was
// one, and from now on remembers its size under `kind` whenever the user changes it (by the frame, not
// by maximising). Nothing outlives the run.
void KeepSizeWithinRun(QWidget* window, const QString& kind);
