/*
 * Builds the report dialog, lets the user pick the sections, and writes the report to a chosen
 * file. The constructor lays out the controls, OnInitDialog sets the boxes from what the project
 * holds, and RestoreChoices then puts the choices of the last written report over them.
 * DoDataExchange moves ticks between the boxes and the members, which accept hands to WriteReport.
 * The remembered choices and the three replaceable choosers and opener are globals of this source,
 * shared by all dialogs of the run.
 */
#include "ReportDlg.h"

#include "ScreenText.h"

#include "DialogBar.h"
#include "ReportPictures.h"

#include "Cp1251.h"
#include "CpLiteral.h"
#include "MessageSink.h"
#include "Project.h"
#include "ProjectFile.h"
#include "RecentFiles.h"
#include "StorageTexts.h"
#include "entry/EntryLogic.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

constexpr auto kCaption = CP("Создание отчета");
constexpr auto kGroup = CP("Состав отчета");
constexpr auto kFolderTitle = CP("Расположение папки с графиками");
constexpr auto kBrowse = CP("Обзор...");
constexpr auto kCreate = CP("Создать");
constexpr auto kCancel = CP("Отмена");
constexpr auto kReportWritten = CP("Отчет создан");

// The box ids run on from IDC_FIRST_BOX, so an id minus 1033 is the index into kBoxes and
// m_pBoxes: IDC_GRAPHS gives 5 and IDC_SHOW_REPORT gives 6.
constexpr int IDC_FOLDER = 1007, IDC_BROWSE = 1015, IDC_FOLDER_LABEL = 1018;
constexpr int IDC_FIRST_BOX = 1033, IDC_GRAPHS = 1038, IDC_SHOW_REPORT = 1039;

constexpr auto kBoxMatrix = CP("Матрица интенсивности переходов");
constexpr auto kBoxCharsAtPoint = CP("Значения характеристик в точке");
constexpr auto kBoxProbsAtPoint = CP("Значения стационарных вероятностей в точке");
constexpr auto kBoxCharsVaried = CP("Значения характеристик при варьировании");
constexpr auto kBoxProbsVaried = CP("Значения стационарных вероятностей при варьировании");
constexpr auto kBoxGraphs = CP("Графики");
constexpr auto kBoxShowReport = CP("Показать отчет после создания");
constexpr auto kBoxEmbed = CP("Встроить картинки в отчет");
constexpr auto kBoxDiagram = CP("Граф состояний");
constexpr auto kBoxEquations = CP("Уравнения Колмогорова");

// The template's check boxes, 1033 .. 1039 in order.
struct CBoxTemplate {
    const char* m_pszName;
    std::string_view m_strText;
    int m_nX, m_nY, m_nWidth, m_nHeight;
};
// The order is relied on throughout: 0 to 4 are the sections that depend on the project, 5 is the
// graphs box, 6 lies below the group. DoDataExchange lists its members in the same order.
constexpr CBoxTemplate kBoxes[7] = {
    {"matrix", kBoxMatrix, 29, 27, 135, 10},
    {"charsAtPoint", kBoxCharsAtPoint, 29, 45, 127, 10},
    {"probsAtPoint", kBoxProbsAtPoint, 29, 63, 173, 10},
    {"charsVaried", kBoxCharsVaried, 29, 81, 164, 10},
    {"probsVaried", kBoxProbsVaried, 29, 99, 211, 10},
    {"graphs", kBoxGraphs, 29, 117, 45, 10},
    {"showReport", kBoxShowReport, 29, 179, 125, 10},
};

// A control at its template place, widened when this platform's font needs more room for the text.
void Place(QWidget* control, const QRect& place, int maxRight) {
    // The wider size stops at maxRight: a control at x 50, 100 wide and wanting 140, with maxRight
    // 170, gets min(140, 120) = 120 pixels.
    QRect rect = place;
    const int wanted = control->sizeHint().width();
    if (rect.width() < wanted)
        rect.setWidth(std::min(wanted, maxRight - rect.left()));
    control->setGeometry(rect);
}

// What the reports written in this run were made with. A section box takes the choice made the last time
// the project offered it; one never offered before is offered (ticked) as at the first report.
struct CReportChoices {
    std::optional<bool> m_Sections[5];
    bool m_bGraphs = false;
    bool m_bDiagram = false;
    bool m_bEquations = false;
    QString m_strFolder;
    bool m_bShowReport = true;
    bool m_bEmbed = false;
};
// Empty until a report has been written successfully, and again after ForgetReportChoices; a
// dialog opened then keeps the states OnInitDialog gave it.
std::optional<CReportChoices> g_Choices;

// While one of these is empty, the matching function below uses the real dialog or the desktop's
// opener.
ReportFileChooser g_FileChooser;
FolderChooser g_FolderChooser;
ReportOpener g_Opener;

// An empty result means cancelled. The default suffix turns a typed "report" into "report.html",
// and the dialog does not ask before an existing file is replaced.
QString ChooseReportFile(QWidget* owner) {
    if (g_FileChooser)
        return g_FileChooser(owner);
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Html Files (*.html)"));
    dialog.setDefaultSuffix(QStringLiteral("html"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (ExecInLastFolder(dialog, EFolderKind::Report) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString ChooseFolder(QWidget* owner, const QString& title) {
    if (g_FolderChooser)
        return g_FolderChooser(owner, title);
    return ChooseFolderInLast(owner, title, EFolderKind::ReportImages);
}

void OpenReport(const QString& path) {
    if (g_Opener)
        g_Opener(path);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

void SetReportFileChooser(ReportFileChooser chooser) {
    g_FileChooser = std::move(chooser);
}

void SetFolderChooser(FolderChooser chooser) {
    g_FolderChooser = std::move(chooser);
}

void SetReportOpener(ReportOpener opener) {
    g_Opener = std::move(opener);
}

void ForgetReportChoices() {
    g_Choices.reset();
}

CReportDlg::CReportDlg(CProject& project, QWidget* parent) : QDialog(parent), m_Project(project) {
    setObjectName(QStringLiteral("reportDlg"));
    setWindowTitle(ScreenText(kCaption));
    // Set before any size hint is read, since the layout below measures the texts in this font.
    setFont(DialogFont());
    for (int k = 0; k < 7; ++k) {
        m_pBoxes[k] = new QCheckBox(ScreenText(kBoxes[k].m_strText), this);
        m_pBoxes[k]->setObjectName(QString::fromLatin1(kBoxes[k].m_pszName));
        m_pBoxes[k]->setProperty("controlId", IDC_FIRST_BOX + k);
    }
    // Where this platform's font makes a section's text longer than its group, the group and the
    // dialog grow by the difference, and the two buttons keep to the middle.
    int overflow = 0;
    // Measures how far the widest of the six boxes inside the group passes a limit 4 units short
    // of the group's right edge (17 + 226 = 243). With a box at pixel 58 wanting 460 and a limit
    // of 478, overflow is 40. Starting from 0 means the dialog can grow but not shrink.
    for (int k = 0; k < 6; ++k)
        overflow = std::max(overflow, DialogUnitsX(kBoxes[k].m_nX) + m_pBoxes[k]->sizeHint().width() -
                                          (DialogUnitsX(17 + 226) - DialogUnitsX(4)));
    // The embedding box sits below the template's last box; the buttons and the bottom edge move down.
    const int embedRow = DialogUnitsY(14);
    // The state diagram and the equations share a row at the bottom of the group, which grows by it.
    const int diagramRow = DialogUnitsY(12);
    // Must come before the Place calls that use width(). In units the height is 230 + 14 + 12 =
    // 256, apart from rounding.
    setFixedSize(DialogUnitsX(264) + overflow, DialogUnitsY(230) + embedRow + diagramRow);
    QRect groupPlace = DialogUnitsRect(17, 14, 226, 157);
    groupPlace.setWidth(groupPlace.width() + overflow);
    groupPlace.setHeight(groupPlace.height() + diagramRow);

    auto* group = new QGroupBox(ScreenText(kGroup), this);
    group->setGeometry(groupPlace);
    // The group is a sibling of the boxes and was created after them, so without this it would lie
    // on top of them and take their clicks.
    group->lower();
    for (int k = 0; k < 7; ++k) {
        const CBoxTemplate& box = kBoxes[k];
        // Box 6 sits below the group, so it moves down by the added row and may widen towards the
        // dialog's edge; the others stop at the group's edge.
        Place(m_pBoxes[k],
              DialogUnitsRect(box.m_nX, box.m_nY, box.m_nWidth, box.m_nHeight).translated(0, k == 6 ? diagramRow : 0),
              k == 6 ? width() - DialogUnitsX(8) : groupPlace.right() - DialogUnitsX(2));
    }
    m_pDiagram = new QCheckBox(ScreenText(kBoxDiagram), this);
    m_pDiagram->setObjectName(QStringLiteral("diagram"));
    // The row covers units 163 to 173. The template's group ends at 14 + 157 = 171, and the added
    // 12 units take it to 183.
    Place(m_pDiagram, DialogUnitsRect(29, 163, 80, 10), groupPlace.right() - DialogUnitsX(2));
    m_pEquations = new QCheckBox(ScreenText(kBoxEquations), this);
    m_pEquations->setObjectName(QStringLiteral("equations"));
    Place(m_pEquations, DialogUnitsRect(115, 163, 110, 10), groupPlace.right() - DialogUnitsX(2));
    m_pEmbed = new QCheckBox(ScreenText(kBoxEmbed), this);
    m_pEmbed->setObjectName(QStringLiteral("embed"));
    // With the 12-unit shift the show-report box covers units 191 to 201, this one 205 to 215, and
    // the buttons start at 199 + 14 + 12 = 225.
    Place(m_pEmbed, DialogUnitsRect(29, 193, 125, 10).translated(0, diagramRow), width() - DialogUnitsX(8));
    m_pFolderLabel = new QLabel(ScreenText(kFolderTitle), this);
    m_pFolderLabel->setObjectName(QStringLiteral("folderLabel"));
    m_pFolderLabel->setProperty("controlId", IDC_FOLDER_LABEL);
    Place(m_pFolderLabel, DialogUnitsRect(41, 132, 119, 8), groupPlace.right() - DialogUnitsX(2));
    m_pFolder = new QLineEdit(this);
    m_pFolder->setObjectName(QStringLiteral("folder"));
    m_pFolder->setProperty("controlId", IDC_FOLDER);
    m_pFolder->setGeometry(DialogUnitsRect(41, 145, 104, 14));
    m_pBrowse = new QPushButton(ScreenText(kBrowse), this);
    m_pBrowse->setObjectName(QStringLiteral("browse"));
    m_pBrowse->setProperty("controlId", IDC_BROWSE);
    m_pBrowse->setAutoDefault(false);
    m_pBrowse->setGeometry(DialogUnitsRect(153, 145, 50, 14));

    auto* create = new QPushButton(ScreenText(kCreate), this);
    create->setObjectName(QStringLiteral("create"));
    create->setDefault(true);
    create->setGeometry(DialogUnitsRect(70, 199, 50, 14).translated(overflow / 2, embedRow + diagramRow));
    auto* cancel = new QPushButton(ScreenText(kCancel), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setAutoDefault(false);
    cancel->setGeometry(DialogUnitsRect(138, 199, 50, 14).translated(overflow / 2, embedRow + diagramRow));

    connect(create, &QPushButton::clicked, this, &CReportDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CReportDlg::reject);
    // clicked is emitted for the user's clicks but not for setChecked, so code that sets this box
    // has to call OnGraphsCheck itself, as RestoreChoices does.
    connect(m_pBoxes[IDC_GRAPHS - IDC_FIRST_BOX], &QCheckBox::clicked, this, &CReportDlg::OnGraphsCheck);
    connect(m_pBrowse, &QPushButton::clicked, this, &CReportDlg::OnBrowseFolder);

    m_pFolderLabel->setEnabled(false);
    m_pFolder->setEnabled(false);
    m_pBrowse->setEnabled(false);
    // This order matters: OnInitDialog fills m_bOffered and the enabled states that RestoreChoices
    // reads, and it would overwrite restored ticks if it ran second.
    OnInitDialog();
    RestoreChoices();
}

// Covers ids 1033 to 1039 and gives null for others; the diagram, equations and embedding boxes
// have no id here.
QCheckBox* CReportDlg::Box(int id) const {
    const int k = id - IDC_FIRST_BOX;
    return k >= 0 && k < 7 ? m_pBoxes[k] : nullptr;
}

// With take true the boxes are read into the members, otherwise the members are shown in the
// boxes. The folder text is not part of the exchange; it is read from its field when needed.
void CReportDlg::DoDataExchange(bool take) {
    // Entry k must belong to kBoxes[k]; a changed order would tie a tick to the wrong section.
    bool* members[7] = {&m_Sections.m_bMatrix,
                        &m_Sections.m_bCharsAtPoint,
                        &m_Sections.m_bProbsAtPoint,
                        &m_Sections.m_bCharsVaried,
                        &m_Sections.m_bProbsVaried,
                        &m_Sections.m_bGraphs,
                        &m_bShowReport};
    for (int k = 0; k < 7; ++k) {
        if (take)
            *members[k] = m_pBoxes[k]->isChecked();
        else
            m_pBoxes[k]->setChecked(*members[k]);
    }
    if (take) {
        m_bEmbed = m_pEmbed->isChecked();
        // Unlike the section boxes, which OnInitDialog clears when it greys them, these two may be
        // grey and still ticked, so the enabled state is tested as well.
        m_Sections.m_bDiagram = m_pDiagram->isEnabled() && m_pDiagram->isChecked();
        m_Sections.m_bEquations = m_pEquations->isEnabled() && m_pEquations->isChecked();
    } else {
        m_pEmbed->setChecked(m_bEmbed);
        m_pDiagram->setChecked(m_Sections.m_bDiagram);
        m_pEquations->setChecked(m_Sections.m_bEquations);
    }
}

// A section is offered (enabled and ticked) when the project holds what it shows, otherwise greyed
// and cleared. "Графики" and "Показать отчет после создания" keep their first states.
void CReportDlg::OnInitDialog() {
    const CReportSections offered = DefaultReportSections(m_Project);
    const bool available[5] = {offered.m_bMatrix, offered.m_bCharsAtPoint, offered.m_bProbsAtPoint,
                               offered.m_bCharsVaried, offered.m_bProbsVaried};
    m_Sections.m_bMatrix = available[0];
    m_Sections.m_bCharsAtPoint = available[1];
    m_Sections.m_bProbsAtPoint = available[2];
    m_Sections.m_bCharsVaried = available[3];
    m_Sections.m_bProbsVaried = available[4];
    for (int k = 0; k < 5; ++k) {
        m_bOffered[k] = available[k];
        m_pBoxes[k]->setEnabled(available[k]);
    }
    // Both the diagram and the equations depend on an entered matrix, not on the offered sections.
    // Only their enabled state is set here; their ticks come from m_Sections.
    const bool chain = m_Project.GetModel().m_bMatrixEntered;
    m_pDiagram->setEnabled(chain);
    m_pEquations->setEnabled(chain);
    DoDataExchange(false);
}

// Ticks are restored just for boxes enabled now. A section offered for the first time has no
// stored value and keeps the tick from OnInitDialog, while one the user had cleared comes back
// cleared.
void CReportDlg::RestoreChoices() {
    if (!g_Choices)
        return;
    for (int k = 0; k < 5; ++k)
        if (m_bOffered[k] && g_Choices->m_Sections[k])
            m_pBoxes[k]->setChecked(*g_Choices->m_Sections[k]);
    m_pBoxes[IDC_GRAPHS - IDC_FIRST_BOX]->setChecked(g_Choices->m_bGraphs);
    m_pBoxes[IDC_SHOW_REPORT - IDC_FIRST_BOX]->setChecked(g_Choices->m_bShowReport);
    m_pEmbed->setChecked(g_Choices->m_bEmbed);
    m_pDiagram->setChecked(m_pDiagram->isEnabled() && g_Choices->m_bDiagram);
    m_pEquations->setChecked(m_pEquations->isEnabled() && g_Choices->m_bEquations);
    m_pFolder->setText(g_Choices->m_strFolder);
    // Brings the members and the folder controls in line with the ticks just set, as setChecked
    // does not trigger it.
    OnGraphsCheck();
}

// Reads several members as well as the boxes, so DoDataExchange(true) must have run before, as it
// does in accept.
void CReportDlg::RememberChoices() const {
    CReportChoices choices;
    // A section not offered this time keeps the choice made when it last was.
    for (int k = 0; k < 5; ++k)
        choices.m_Sections[k] = m_bOffered[k] ? std::optional<bool>(m_pBoxes[k]->isChecked())
                                : g_Choices  ? g_Choices->m_Sections[k]
                                             : std::nullopt;
    choices.m_bGraphs = m_Sections.m_bGraphs;
    // Like a section, a box the work does not offer keeps the choice made when it last was offered.
    choices.m_bDiagram = m_pDiagram->isEnabled() ? m_pDiagram->isChecked() : g_Choices && g_Choices->m_bDiagram;
    choices.m_bEquations = m_pEquations->isEnabled() ? m_pEquations->isChecked() : g_Choices && g_Choices->m_bEquations;
    choices.m_strFolder = m_pFolder->text();
    choices.m_bShowReport = m_bShowReport;
    choices.m_bEmbed = m_bEmbed;
    // Replaced last, because the lines above still read the earlier choices for boxes that are not
    // offered now.
    g_Choices = std::move(choices);
}

// Takes over all ticks, then enables the folder controls to match the graphs box. Unticking it
// greys the folder field but keeps its text.
void CReportDlg::OnGraphsCheck() {
    DoDataExchange(true);
    m_pFolderLabel->setEnabled(m_Sections.m_bGraphs);
    m_pFolder->setEnabled(m_Sections.m_bGraphs);
    m_pBrowse->setEnabled(m_Sections.m_bGraphs);
}

void CReportDlg::OnBrowseFolder() {
    const QString folder = ChooseFolder(this, ScreenText(kFolderTitle));
    // An empty answer means cancelled and leaves the typed folder as it was.
    if (!folder.isEmpty())
        m_pFolder->setText(QDir::toNativeSeparators(folder));
}

// Runs on the create button. A cancelled file choice or a failed write returns early, so the
// dialog stays open with its settings and the user can try again.
void CReportDlg::accept() {
    // The exchange comes first because WriteReport and the steps after it work from the members,
    // not from the boxes.
    DoDataExchange(true);
    const QString fileName = ChooseReportFile(this);
    if (fileName.isEmpty())
        return;
    // Going through UTF-16 keeps Cyrillic and other non-ASCII letters of the name whatever the
    // narrow encoding is.
    const std::filesystem::path path(fileName.toStdU16String());
    std::error_code error;
    // Lives until the end of accept, so the pointer passed below stays valid for the whole write;
    // null is passed when pictures are not to be embedded.
    const CQtPictureSource pictures;
    if (!WriteReport(m_Project, m_Sections, ModelText(m_pFolder->text()), path, &error,
                     m_bEmbed ? &pictures : nullptr)) {
        MessageSink().Show(IMessageSink::EKind::Exclamation,
                           FillIn(texts::kCreateFailed, {ModelText(fileName), SystemCause(error.value())}));
        return;
    }
    // Reached after a successful write, so a cancelled or failed attempt does not change what the
    // next dialog starts with.
    RememberChoices();
    if (m_bShowReport)
        OpenReport(fileName);
    else
        MessageSink().Show(IMessageSink::EKind::Exclamation, std::string(kReportWritten));
    // The base class call closes the dialog as accepted; without the qualifier this function would
    // call itself.
    QDialog::accept();
}
