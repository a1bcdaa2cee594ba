#include "FileCommands.h"

#include <QFile>
#include <QFileDialog>

#include <filesystem>

#include "AxisSettings.h"
#include "CpLiteral.h"
#include "MessageSink.h"
#include "NativePath.h"
#include "ProjectFile.h"
#include "RecentFiles.h"
#include "ScreenText.h"
#include "StorageTexts.h"
#include "entry/EntryLogic.h"

namespace {

// Empty by default, which makes ChooseDataFile run the real dialog.
FileNameChooser g_Chooser;

const QString kFilter = QStringLiteral("Работы Quanvel (*.qvl)");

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
    // The second test protects constFirst, which must not be called on an empty list.
    if (ExecInLastFolder(dialog, EFolderKind::DataFile) != QDialog::Accepted ||
        dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

constexpr auto kReadErrorNamed = CP("Ошибка при чтении файла \"%s\":\n");
constexpr auto kOpenErrorNamed = CP("Ошибка при открытии файла \"%s\"!");
constexpr auto kCannotOpenNamed = CP("Невозможно открыть файл \"%s\"");

// Passes every message of a load on with the file named in it.
class CFileNamingSink final : public IMessageSink {
public:
    explicit CFileNamingSink(std::string file) : m_strFile(std::move(file)), m_pNext(SetMessageSink(this)) {}
    ~CFileNamingSink() override { SetMessageSink(m_pNext); }
    CFileNamingSink(const CFileNamingSink&) = delete;
    CFileNamingSink& operator=(const CFileNamingSink&) = delete;
    void Show(EKind kind, const std::string& text) override { m_pNext->Show(kind, NameFileInLoadMessage(text, m_strFile)); }
    bool Ask(const std::string& text) override { return m_pNext->Ask(text); }
    EAnswer AskYesNoCancel(const std::string& text) override { return m_pNext->AskYesNoCancel(text); }

private:
    std::string m_strFile;
    IMessageSink* m_pNext;
};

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

std::string NameFileInLoadMessage(const std::string& text, const std::string& file) {
    const std::string_view readPrefix = texts::kFileReadErrorPrefix.View();
    if (text.starts_with(readPrefix))
        return FillIn(kReadErrorNamed.View(), {file}) + text.substr(readPrefix.size());
    if (text == texts::kFileOpenError.View())
        return FillIn(kOpenErrorNamed.View(), {file});
    if (text == texts::kCannotOpenFile.View())
        return FillIn(kCannotOpenNamed.View(), {file});
    return text;
}

bool LoadWorkFile(CProject& project, const QString& path) {
    CFileNamingSink naming(ModelText(path));
    if (!LoadProject(project, FilePath(path), GlobalAxes()))
        return false;
    // A file does not say whether its results were current when it was saved: the probabilities and
    // characteristics are computed afresh once (the sweep, which may take long, is taken as it is).
    stale::StampAs(project, stale::Recheck(project, false));
    RememberWork(path);
    return true;
}
