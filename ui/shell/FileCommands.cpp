#include "FileCommands.h"

#include <QFile>
#include <QFileDialog>

#include <filesystem>

#include "AxisSettings.h"
#include "NativePath.h"
#include "ProjectFile.h"
#include "RecentFiles.h"

namespace {

FileNameChooser g_Chooser;

const QString kFilter = QStringLiteral("Quanvel Files (*.qvl)");

QString RunFileDialog(QWidget* owner, bool save) {
    QFileDialog dialog(owner);
    dialog.setNameFilter(kFilter);
    dialog.setDefaultSuffix(QStringLiteral("qvl"));
    if (save) {
        dialog.setWindowTitle(QStringLiteral("Сохранить"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(QStringLiteral("Безымянный"));
    } else {
        dialog.setWindowTitle(QStringLiteral("Загрузить"));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (ExecInLastFolder(dialog, EFolderKind::DataFile) != QDialog::Accepted ||
        dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

std::filesystem::path FilePath(const QString& name) {
    return nativepath::ToPath(name);
}

} // namespace

void SetFileNameChooser(FileNameChooser chooser) {
    g_Chooser = std::move(chooser);
}

QString ChooseDataFile(QWidget* owner, bool save) {
    return g_Chooser ? g_Chooser(owner, save) : RunFileDialog(owner, save);
}

QString SaveCommand(CProject& project, QWidget* owner) {
    const QString name = ChooseDataFile(owner, true);
    if (name.isEmpty() || !SaveProject(project, FilePath(name), GlobalAxes()))
        return {};
    RememberWork(name);
    return name;
}

bool LoadWorkFile(CProject& project, const QString& path) {
    if (!LoadProject(project, FilePath(path), GlobalAxes()))
        return false;
    RememberWork(path);
    return true;
}
