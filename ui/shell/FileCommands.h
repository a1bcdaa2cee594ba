#pragma once

#include <QString>

#include <functional>

class CProject;
class QWidget;

// Asks the user for a data file to save to (`save`) or load from; empty when cancelled. The dialogs
// start in the folder of the data file last loaded or saved.
using FileNameChooser = std::function<QString(QWidget* owner, bool save)>;
// Replaces the file dialogs (tests script the answers); null restores them.
void SetFileNameChooser(FileNameChooser chooser);
QString ChooseDataFile(QWidget* owner, bool save);

// "Сохранить...": asks for a name ("Безымянный" proposed, .qvl added, overwriting asked) and writes
// the project and the axes there. The file saved to; empty when cancelled or when the save failed
// (already reported).
QString SaveCommand(CProject& project, QWidget* owner);

// Reads the data file `path` into the project and the axes. True only when the project was replaced;
// a failed load has reported itself and left the project as it was. A file loaded or saved heads the
// list of recent works.
bool LoadWorkFile(CProject& project, const QString& path);
