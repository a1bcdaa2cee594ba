#pragma once

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// What the program remembers between runs, in the user's settings under the organisation and
// application name "Quanvel" (on Linux ~/.config/Quanvel/Quanvel.conf): the works last loaded or
// saved, and the folder last used for each kind of file. Nothing else is kept.

// The kinds of file whose dialogs each start in the folder used last for that kind.
enum class EFolderKind { DataFile, Report, ReportImages, GraphImage };

// The folder last used for `kind`; empty when none was used yet or it no longer exists.
QString LastFolder(EFolderKind kind);
// Remembers the folder of `fileOrFolder` (a folder is taken as it is) for `kind`. Empty: nothing.
void RememberFolder(EFolderKind kind, const QString& fileOrFolder);

// Runs `dialog` in the folder last used for `kind` and, when a file or folder was chosen, remembers
// its folder. Returns what exec() returns.
int ExecInLastFolder(QFileDialog& dialog, EFolderKind kind);
// The platform's folder picker, titled `title`, starting in the folder last used for `kind`; the folder
// chosen (remembered for `kind`), or empty when cancelled.
QString ChooseFolderInLast(QWidget* owner, const QString& title, EFolderKind kind);

// How many works the list keeps.
inline constexpr int kRecentWorkCount = 4;

// The works last loaded or saved, most recent first, as absolute paths; at most kRecentWorkCount.
QStringList RecentWorks();
// Puts `path` at the top of the list (once), dropping the oldest beyond kRecentWorkCount, and remembers
// its folder for the data-file dialogs.
void RememberWork(const QString& path);
// Takes `path` out of the list.
void ForgetWork(const QString& path);
