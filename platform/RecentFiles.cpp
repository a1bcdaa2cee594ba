/*
 * Reads and writes the user's settings afresh on each call, with no copy held in memory between
 * calls. Folders pass through LastFolder and RememberFolder, which the two dialog helpers call
 * before and after the user's choice. RememberWork and ForgetWork read the whole list through
 * RecentWorks, change it and store it back.
 */
#include "RecentFiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {

QSettings Settings() {
    return QSettings(QStringLiteral("Quanvel"), QStringLiteral("Quanvel"));
}

QString FolderKey(EFolderKind kind) {
    switch (kind) {
    case EFolderKind::DataFile:
        return QStringLiteral("folders/data");
    case EFolderKind::Report:
        return QStringLiteral("folders/report");
    case EFolderKind::ReportImages:
        return QStringLiteral("folders/reportImages");
    case EFolderKind::GraphImage:
        return QStringLiteral("folders/graphImage");
    }
    return {};
}

const QString kWorksKey = QStringLiteral("recent/works");

// Gives differing spellings of a path one form, so that the list can compare works as plain
// strings: "/a/b/../c.x" becomes "/a/c.x". Symbolic links are not resolved.
QString Absolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void StoreWorks(const QStringList& works) {
    QSettings settings = Settings();
    settings.setValue(kWorksKey, works);
}

} // namespace

QString LastFolder(EFolderKind kind) {
    const QString folder = Settings().value(FolderKey(kind)).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void RememberFolder(EFolderKind kind, const QString& fileOrFolder) {
    if (fileOrFolder.isEmpty())
        return;
    const QFileInfo info(fileOrFolder);
    // A path that does not exist is not a folder, so its parent is stored.
    const QString folder = info.isDir() ? Absolute(fileOrFolder) : QDir::cleanPath(info.absolutePath());
    QSettings settings = Settings();
    settings.setValue(FolderKey(kind), folder);
}

int ExecInLastFolder(QFileDialog& dialog, EFolderKind kind) {
    const QString folder = LastFolder(kind);
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    const int result = dialog.exec();
    if (result == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        RememberFolder(kind, dialog.selectedFiles().constFirst());
    return result;
}

QString ChooseFolderInLast(QWidget* owner, const QString& title, EFolderKind kind) {
    const QString folder =
        QFileDialog::getExistingDirectory(owner, title, LastFolder(kind), QFileDialog::ShowDirsOnly);
    // A cancelled picker returns an empty string, which RememberFolder ignores, so the earlier
    // folder stays.
    RememberFolder(kind, folder);
    return folder;
}

QStringList RecentWorks() {
    QStringList works = Settings().value(kWorksKey).toStringList();
    works.removeAll(QString());
    works.removeDuplicates();
    while (works.size() > kRecentWorkCount)
        works.removeLast();
    return works;
}

void RememberWork(const QString& path) {
    if (path.isEmpty())
        return;
    const QString work = Absolute(path);
    QStringList works = RecentWorks();
    // Removing before prepending moves a known work up instead of doubling it: with A, B, C, D
    // stored, C gives C, A, B, D, while a new E gives E, A, B, C.
    works.removeAll(work);
    works.prepend(work);
    while (works.size() > kRecentWorkCount)
        works.removeLast();
    StoreWorks(works);
    RememberFolder(EFolderKind::DataFile, work);
}

void ForgetWork(const QString& path) {
    QStringList works = RecentWorks();
    if (works.removeAll(Absolute(path)) > 0)
        StoreWorks(works);
}
