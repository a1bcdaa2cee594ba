#pragma once

#include <QString>

class QWidget;

// The main window's title; other windows find it by this exact text.
inline const QString kMainWindowTitle = QStringLiteral("Quanvel");

// The open top-level window whose title is exactly `title`, or null. A window counts while it is
// shown (minimised included); one that was closed or never shown does not. A frame window is preferred
// to a dialog or message box of the same title.
QWidget* FindTopLevelWindow(const QString& title);

// Makes the window titled "Quanvel", when there is one, the active window.
void ActivateMainWindow();

// Brings `window` to the front in its normal state: active, restored when minimised or maximised.
void RestoreAndActivate(QWidget* window);

// Prepares a secondary window of the main frame: deleted when closed, and closing it activates the
// main window.
void BindSecondaryWindow(QWidget* window);
