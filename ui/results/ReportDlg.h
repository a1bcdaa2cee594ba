#pragma once

#include "ReportPage.h"

#include <QDialog>
#include <QString>

#include <functional>

class CProject;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Создание отчета": which sections the HTML report holds, where the graph images are, whether the
// pictures are embedded in the page (so that the one file travels) and whether the report opens once
// written. "Создать" asks for the file, writes the page and closes; a cancelled file dialog or a file
// that cannot be written leaves the dialog open. Created for each report; the choices of the last
// report written come back in the next dialog of the same run, where the project still offers them.
//
// Control ids and object names: 1033 "matrix", 1034 "charsAtPoint", 1035 "probsAtPoint",
// 1036 "charsVaried", 1037 "probsVaried", 1038 "graphs", 1039 "showReport" (check boxes); 1018
// "folderLabel", 1007 "folder", 1015 "browse"; 1 "create", 2 "cancel"; the check boxes "embed",
// "diagram" and "equations" (the state diagram and the balance equations, offered once the matrix is
// entered, never ticked at first).
class CReportDlg final : public QDialog {
    Q_OBJECT
public:
    CReportDlg(CProject& project, QWidget* parent);

    QCheckBox* Box(int id) const;
    QCheckBox* EmbedBox() const { return m_pEmbed; }
    QCheckBox* DiagramBox() const { return m_pDiagram; }
    QCheckBox* EquationsBox() const { return m_pEquations; }
    QLineEdit* FolderEdit() const { return m_pFolder; }
    QPushButton* BrowseButton() const { return m_pBrowse; }
    QLabel* FolderLabel() const { return m_pFolderLabel; }

    // "Создать": writes the report (the dialog's OK).
    void accept() override;

private:
    // Check boxes to members (take) or members to check boxes.
    void DoDataExchange(bool take);
    void OnInitDialog();
    // The choices of the last report written in this run, where the project offers them.
    void RestoreChoices();
    void RememberChoices() const;
    void OnGraphsCheck();
    void OnBrowseFolder();

    CProject& m_Project;
    CReportSections m_Sections;
    bool m_bShowReport = true;
    bool m_bEmbed = false;
    bool m_bOffered[5] = {}; // which of the five sections the project offers
    QCheckBox* m_pBoxes[7];
    QCheckBox* m_pEmbed;
    QCheckBox* m_pDiagram;
    QCheckBox* m_pEquations;
    QLabel* m_pFolderLabel;
    QLineEdit* m_pFolder;
    QPushButton* m_pBrowse;
};

// Asks for the report file to write ("Html Files (*.html)", ".html" added, no question before
// overwriting); empty when cancelled.
using ReportFileChooser = std::function<QString(QWidget* owner)>;
// Asks for a folder, titled `title`; empty when cancelled.
using FolderChooser = std::function<QString(QWidget* owner, const QString& title)>;
// Opens a written report with the system's default application for it.
using ReportOpener = std::function<void(const QString& path)>;

// Replace the file dialogs and the opening of the report (tests script them); null restores each.
void SetReportFileChooser(ReportFileChooser chooser);
void SetFolderChooser(FolderChooser chooser);
void SetReportOpener(ReportOpener opener);
// Forgets the choices kept from the last report (tests start each dialog afresh).
void ForgetReportChoices();
