#pragma once

#include <QString>
#include <QStringList>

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

// The program. `quanvel [FILE.qvl]`: when a copy already runs, a start with a file hands the file to
// that copy, which opens it; a start without one (or whose file that copy did not take) shows
// "Приложение Quanvel уже запущено!" and ends. Otherwise shows the main frame, opens the file when one
// was given (a failed load reports itself over the empty project) and runs until the frame closes.
//
// `quanvel --help-check` checks an installed program instead: it opens the main frame and its help at
// the default page offscreen, prints the help file and page on stdout and ends with 0, or 1 when the
// help could not be shown (the reason on stderr). It takes no lock and touches no file.
// Returns the exit code.
int RunQuanvel(QApplication& app);
// The same with the command line's arguments as nativepath::FromBytes decodes them.
int RunQuanvel(QApplication& app, const QStringList& arguments);

// The work file named on the command line: the first argument after the program's name that is not an
// option ("--" ends the options), or empty.
QString WorkFileArgument(const QStringList& arguments);

// Opens a file a later start handed over, once no dialog or message box is open: replacing the work
// under an open dialog would leave the dialog working on data that is gone.
void OpenHandedOverFile(CMainFrame& frame, const QString& path);
