#pragma once

class CMainFrame;
class CProject;
class QApplication;

// The one project of the desktop program. It is made before any window and lives until the program
// ends; every window and dialog is given it by reference.
CProject& TheProject();

// The main frame while it exists, or null.
CMainFrame* TheMainFrame();

// Binds the commands whose windows live outside the shell (elements, matrix, formulas, variation,
// graph, report) to the frame. Each window's code adds its line here.
void BindWindowCommands(CMainFrame& frame, CProject& project);

// The program: refuses to run beside another copy ("Приложение Quanvel уже запущено!"), otherwise
// shows the main frame and runs until it closes. Returns the exit code.
int RunQuanvel(QApplication& app);
