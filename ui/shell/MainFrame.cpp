#include "MainFrame.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include "AxisSettings.h"
#include "Commands.h"
#include "CpLiteral.h"
#include "FileCommands.h"
#include "Help.h"
#include "MessageSink.h"
#include "Project.h"
#include "RecentFiles.h"
#include "ScreenText.h"
#include "ShellDialogs.h"
#include "RuleWorkCommands.h"
#include "TemplateDlg.h"
#include "Templates.h"
#include "rules/TemplateRules.h"
#include "Texts.h"
#include "Version.h"
#include "Windows.h"
#include "WorkWindows.h"

namespace {

const QString kIdleMessage = QStringLiteral("Готово");

constexpr auto kSaveChangesQuestion = CP("Сохранить изменения в работе?");
constexpr auto kRecentWorkMissing = CP("Файл %s не найден.\nОн убран из списка последних работ.");

// How many characters of a recent work's path its menu item shows; the middle of a longer one is left out.
constexpr int kRecentPathChars = 60;

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

CMainFrame::CMainFrame(CProject& project) : m_Project(project), m_pView(new QFrame(this)) {
    g_bEntryWindowsClosed = true;
    MarkMainWindow(this);
    if (QFile::exists(QStringLiteral(":/icons/graph.png")))
        setWindowIcon(QIcon(QStringLiteral(":/icons/graph.png")));

    // The view pane paints nothing: a sunken area in the window colour.
    m_pView->setObjectName(QStringLiteral("view"));
    m_pView->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_pView->setBackgroundRole(QPalette::Base);
    m_pView->setAutoFillBackground(true);
    m_pView->setFocusPolicy(Qt::StrongFocus);
    setCentralWidget(m_pView);
    setFocusProxy(m_pView);

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    resize(800, 560);

    // Idle update: whenever the event loop is about to wait, and at least every tenth of a second, the
    // commands follow the flags (changes made inside nested loops included).
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &CMainFrame::UpdateCommandUI);
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    idle->start(kIdleUpdateMs);
    UpdateCommandUI();

    // What is there when the frame opens counts as saved, and so does every work that replaces it.
    MarkWorkSaved();
    UpdateTitle();
    UpdateRecentWorks();
    // F1 reaches the frame wherever the focus is, modal dialogs included.
    qApp->installEventFilter(this);
    // The changes mark follows the work whenever a window is left: the fingerprint costs a pass over the
    // work, too much for every idle moment at 2000 states.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &CMainFrame::UpdateTitle);
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier && watched->isWidgetType()) {
            ShowHelpOnActiveWindow();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateTitle() {
    const QString name = m_WorkPath.isEmpty() ? QString() : QFileInfo(m_WorkPath).fileName();
    setWindowTitle(name.isEmpty() ? kMainWindowTitle + QStringLiteral("[*]")
                                  : name + QStringLiteral("[*] \u2014 ") + kMainWindowTitle);
    setWindowModified(WorkChanged());
}

void CMainFrame::CreateActions() {
    for (const CCommandInfo& command : CommandTable()) {
        auto* action = new QAction(Utf8(command.m_pszMenuText), this);
        if (command.m_pszStatusPrompt)
            action->setStatusTip(Utf8(command.m_pszStatusPrompt));
        if (command.m_pszToolTip) {
            action->setToolTip(Utf8(command.m_pszToolTip));
            // A button without its picture shows this short name instead.
            action->setIconText(Utf8(command.m_pszToolTip));
        }
        if (command.m_pszIcon) {
            const QString picture =
                QStringLiteral(":/icons/") + Utf8(command.m_pszIcon) + QStringLiteral(".png");
            if (QFile::exists(picture))
                action->setIcon(QIcon(picture));
        }
        action->setData(command.m_nId);
        action->setIconVisibleInMenu(false);
        const int id = command.m_nId;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        m_Actions[id] = action;
    }
    for (const CCommandKeys& keys : CommandKeys()) {
        QList<QKeySequence> sequences;
        for (const QString& text : Utf8(keys.m_pszKeys).split(QLatin1Char(';')))
            sequences << QKeySequence(text, QKeySequence::PortableText);
        Action(keys.m_nId)->setShortcuts(sequences);
    }
    Action(ID_VIEW_TOOLBAR)->setCheckable(true);
    Action(ID_VIEW_STATUS_BAR)->setCheckable(true);
}

void CMainFrame::CreateMenus() {
    for (const CMenuInfo& info : MenuLayout()) {
        QMenu* menu = menuBar()->addMenu(Utf8(info.m_pszTitle));
        for (int id : info.m_Items) {
            if (id == 0)
                menu->addSeparator();
            else
                menu->addAction(Action(id));
        }
        // Brings the items up to date just before they are seen, without waiting for the idle
        // update.
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);
        if (menu->actions().contains(Action(ID_APP_EXIT)))
            m_pFileMenu = menu;
    }
    // The recent works go between the last separator and "Выход", with a separator of their own.
    m_pRecentEnd = m_pFileMenu->insertSeparator(Action(ID_APP_EXIT));
    // The list is read again on each opening, so the menu shows its current contents.
    connect(m_pFileMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentWorks);
}

// Rebuilds the recent items from scratch. Deleting a QAction also takes it out of the menu, so no
// separate removal is needed.
void CMainFrame::UpdateRecentWorks() {
    for (QAction* action : m_RecentActions)
        delete action;
    m_RecentActions.clear();
    const QStringList works = RecentWorks();
    for (qsizetype k = 0; k < works.size(); ++k) {
        const QString path = works[k];
        QString shown = QDir::toNativeSeparators(path);
        if (shown.size() > kRecentPathChars) {
            const qsizetype head = kRecentPathChars / 3;
            // A longer path keeps its first 20 characters, three dots and its last 37, 60 in all,
            // so that the file name at the end normally stays readable.
            shown = shown.left(head) + QStringLiteral("...") + shown.right(kRecentPathChars - head - 3);
        }
        // A single & would be taken as a mnemonic mark. Doubling comes after the shortening, which
        // could otherwise split a pair.
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The number becomes the mnemonic. The path is filled in last, so a % sequence within it
        // is not taken for a placeholder.
        auto* action = new QAction(QStringLiteral("&%1 %2").arg(k + 1).arg(shown), this);
        action->setStatusTip(QDir::toNativeSeparators(path));
        connect(action, &QAction::triggered, this, [this, path] { OnRecentWork(path); });
        // Each item goes directly before the separator, which keeps the order of the list.
        m_pFileMenu->insertAction(m_pRecentEnd, action);
        m_RecentActions.push_back(action);
    }
    // With no recent works this separator would stand right next to the menu's own one before
    // "Выход".
    m_pRecentEnd->setVisible(!works.isEmpty());
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = new QToolBar(QStringLiteral("Панель инструментов"), this);
    m_pToolBar->setObjectName(QStringLiteral("toolbar"));
    m_pToolBar->setIconSize(QSize(32, 32));
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : ToolbarLayout()) {
        if (id == 0)
            m_pToolBar->addSeparator();
        else
            m_pToolBar->addAction(Action(id));
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    // The lock-key indicators; their state is not read on this platform, so they stay greyed.
    for (const QString& text : {QStringLiteral("CAP"), QStringLiteral("NUM"), QStringLiteral("SCRL")}) {
        auto* indicator = new QLabel(text, bar);
        indicator->setEnabled(false);
        indicator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        indicator->setAlignment(Qt::AlignCenter);
        // Measured on the longest of the three texts, so that the cells get the same minimum
        // width.
        indicator->setMinimumWidth(indicator->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 12);
        bar->addPermanentWidget(indicator);
    }
    // The message pane shows the highlighted command's prompt, and the idle text otherwise.
    connect(bar, &QStatusBar::messageChanged, this, [bar](const QString& message) {
        // Showing the idle text emits messageChanged again, but with a non-empty message, so the
        // handler does not loop.
        if (message.isEmpty())
            bar->showMessage(kIdleMessage);
    });
    bar->showMessage(kIdleMessage);
}

// Gives null for an id without a row in the command table; the callers here pass ids that have
// one.
QAction* CMainFrame::Action(int id) const {
    const auto found = m_Actions.find(id);
    return found == m_Actions.end() ? nullptr : found->second;
}

// A second call for the same id replaces the handler. Only ids that Dispatch has no case for get
// this far, such as ID_REPORT and the window commands.
void CMainFrame::SetCommandHandler(int id, std::function<void()> handler) {
    m_Handlers[id] = std::move(handler);
}

void CMainFrame::UpdateCommandUI() {
    for (const auto& [id, action] : m_Actions)
        action->setEnabled(IsCommandEnabled(id, m_Project, g_bEntryWindowsClosed));
    // isHidden tells the bar's own state; isVisible would also be false whenever the frame itself
    // is not shown.
    Action(ID_VIEW_TOOLBAR)->setChecked(m_pToolBar && !m_pToolBar->isHidden());
    Action(ID_VIEW_STATUS_BAR)->setChecked(!statusBar()->isHidden());
}

void CMainFrame::RunCommand(int id) {
    Dispatch(id);
    UpdateCommandUI();
    UpdateTitle();
}

bool CMainFrame::OpenWorkFile(const QString& path) {
    // In front in the state it had (a maximised frame stays maximised), so that the questions and
    // messages appear over it.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
    return ReplaceWork({[path](CProject& project, QString& file) {
                            file = path;
                            return LoadWorkFile(project, path);
                        },
                        CWorkBuild::EAxes::Built, true});
}

void CMainFrame::Dispatch(int id) {
    const CWindowCommand window = WindowCommandOf(id);
    if (window.m_eRule != EWindowRule::None) {
        if (QWidget* open = FindTopLevelWindow(Utf8(window.m_pszTitle))) {
            if (window.m_eRule == EWindowRule::KeepExisting)
                return;
            if (window.m_eRule == EWindowRule::BringForward) {
                RestoreAndActivate(open);
                return;
            }
        }
    }
    switch (id) {
    case ID_FILE_NEW:
        OnNewWork();
        return;
    case ID_FILE_LOAD:
        OnLoad();
        return;
    case ID_FILE_SAVE:
        SaveWork();
        return;
    case ID_FILE_TEMPLATE:
        OnTemplate();
        return;
    case ID_RULES:
        NewWorkFromRules(*this, m_Project);
        return;
    case ID_RULES_REBUILD:
        RebuildWorkFromRules(*this, m_Project);
        return;
    case ID_APP_EXIT:
        close();
        return;
    case ID_DATA: {
        CDataDlg dialog(m_Project, this);
        dialog.exec();
        return;
    }
    case ID_USER_INFO: {
        CUserInfoDlg dialog(m_Project, this);
        dialog.exec();
        return;
    }
    case ID_FORMULA_COUNT: {
        CFormulaCountDlg dialog(m_Project, this);
        dialog.exec();
        return;
    }
    case ID_PROBABILITIES:
        OnProbabilities();
        return;
    case ID_CHARACTERISTICS: {
        CCharValuesDlg dialog(m_Project, this);
        dialog.exec();
        return;
    }
    case ID_VIEW_TOOLBAR:
        m_pToolBar->setVisible(m_pToolBar->isHidden());
        return;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(statusBar()->isHidden());
        return;
    case ID_HELP_CONTENTS:
        ShowHelpTopic(this, nullptr);
        return;
    case ID_APP_ABOUT:
        ShowAboutBox(this);
        return;
    default:
        break;
    }
    const auto handler = m_Handlers.find(id);
    if (handler != m_Handlers.end() && handler->second)
        handler->second();
}

bool CMainFrame::WorkChanged() const {
    return m_SavedWork.Differs(m_Project, GlobalAxes());
}

void CMainFrame::MarkWorkSaved() {
    m_SavedWork.Remember(m_Project, GlobalAxes());
    setWindowModified(false);
}

bool CMainFrame::SaveWork() {
    const QString path = SaveCommand(m_Project, this);
    if (path.isEmpty())
        return false;
    m_WorkPath = path;
    MarkWorkSaved();
    UpdateTitle();
    UpdateRecentWorks();
    return true;
}

std::optional<EWindowEdits> CMainFrame::AskToSaveWork(EEditScope scope) {
    // The windows first: ending their open edits is what makes an edit typed a moment ago count.
    if (!CommitCellEditsAndFindEdited(scope) && !WorkChanged())
        return EWindowEdits::Unconfirmed;
    switch (MessageSink().AskYesNoCancel(std::string(kSaveChangesQuestion.View()))) {
    case IMessageSink::EAnswer::Yes:
        // The changes to save include those still typed into the windows: each window confirms its own
        // as its OK would, and one that refuses a cell keeps the work where it is.
        if (ApplyWorkWindowsEdits() && SaveWork())
            return EWindowEdits::Applied;
        break;
    case IMessageSink::EAnswer::No:
        return EWindowEdits::Unconfirmed;
    case IMessageSink::EAnswer::Cancel:
        break;
    }
    return std::nullopt;
}

// Has to succeed before the project is touched. It fails when the question is cancelled or when
// CloseWorkWindows reports false.
bool CMainFrame::MakeWayForOtherWork() {
    const std::optional<EWindowEdits> edits = AskToSaveWork(EEditScope::WithoutOwnQuestion);
    return edits && CloseWorkWindows(*edits);
}

bool CMainFrame::ReplaceWork(const CWorkBuild& build) {
    QString file;
    if (!MakeWayForOtherWork() || !build.m_Build(m_Project, file))
        return false;
    m_WorkPath = file;
    if (build.m_eAxes == CWorkBuild::EAxes::NewProgram)
        ResetGlobalAxes();
    UpdateRecentWorks();
    MarkWorkSaved();
    UpdateTitle();
    emit ProjectReplaced();
    if (QWidget* graph = FindTopLevelWindow(Utf8(WindowCommandOf(ID_GRAPH).m_pszTitle))) {
        if (build.m_bShowGraphs)
            RestoreAndActivate(graph);
        graph->update();
    }
    UpdateCommandUI();
    return true;
}

void CMainFrame::OnNewWork() {
    ReplaceWork({[](CProject& project, QString&) {
        project.Reset();
        return true;
    }});
}

void CMainFrame::OnLoad() {
    // The file is chosen once the work has made way, so that the questions come first.
    ReplaceWork({[this](CProject& project, QString& file) {
                     file = ChooseDataFile(this, false);
                     return !file.isEmpty() && LoadWorkFile(project, file);
                 },
                 CWorkBuild::EAxes::Built, true});
}

void CMainFrame::OnRecentWork(const QString& path) {
    // Tested before OpenWorkFile, so a vanished file neither raises the save question nor closes
    // windows; its entry is dropped from the list.
    if (!QFileInfo::exists(path)) {
        ForgetWork(path);
        UpdateRecentWorks();
        const std::string shown = ModelText(QDir::toNativeSeparators(path));
        MessageSink().Show(IMessageSink::EKind::Warning, FillIn(kRecentWorkMissing.View(), {shown}));
        return;
    }
    OpenWorkFile(path);
}

// The template is chosen before the work makes way: cancelling the dialog asks nothing. The new work is
// solved by its build; its probabilities are shown, or why the solve failed.
void CMainFrame::OnTemplate() {
    CTemplateDlg dialog(this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return;
    if (dialog.AsRuleText()) {
        NewWorkFromRuleText(*this, rules::TemplateRuleText(*dialog.Chosen(), dialog.Values()));
        return;
    }
    std::uint8_t code = SOLVE_OK;
    const bool bReplaced = ReplaceWork({[&](CProject& project, QString&) {
        const std::string message = templates::MakeTemplateWork(*dialog.Chosen(), dialog.Values(), project, code);
        if (!message.empty())
            MessageSink().Error(message);
        return message.empty();
    }});
    if (!bReplaced)
        return;
    if (code != SOLVE_OK) {
        MessageSink().Error(SolveFailureMessage(code, m_Project.GetModel().m_SolveNote));
        return;
    }
    CProbabilitiesDlg probabilities(m_Project, this);
    probabilities.exec();
}

void CMainFrame::OnProbabilities() {
    const std::uint8_t code = m_Project.GetModel().Solve();
    if (code != SOLVE_OK) {
        MessageSink().Error(SolveFailureMessage(code, m_Project.GetModel().m_SolveNote));
        return;
    }
    CProbabilitiesDlg dialog(m_Project, this);
    dialog.exec();
}

void CMainFrame::focusInEvent(QFocusEvent* event) {
    QMainWindow::focusInEvent(event);
    m_pView->setFocus();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Once set, m_bLeaving lets a further close event pass without asking again.
    if (!m_bLeaving) {
        if (!AskToSaveWork(EEditScope::All).has_value()) {
            event->ignore();
            return;
        }
        m_bLeaving = true;
    }
    // The one question has been answered for every window: none may ask again and keep the program
    // from ending.
    DestroySecondaryWindows(this);
    QMainWindow::closeEvent(event);
    // Sent only when the frame really goes; an ignored event has returned earlier.
    emit Closed();
}

// Puts both axes back to their defaults and clears the label width kept beside them, so that a new
// work takes nothing over from the previous graph.
void ResetGlobalAxes() {
    g_AxisY = CAxisSettings::DefaultY();
    g_AxisX = CAxisSettings::DefaultX();
    g_dYLabelWidth = 0.0;
}

void ShowAboutBox(QWidget* parent) {
    QDialog box(parent);
    box.setWindowTitle(QStringLiteral("О программе Quanvel"));
    auto* picture = new QLabel(&box);
    if (QFile::exists(QStringLiteral(":/icons/graph.png")))
        picture->setPixmap(QPixmap(QStringLiteral(":/icons/graph.png")));
    auto* title = new QLabel(QStringLiteral("<b>Quanvel</b>, версия ") + QString::fromLatin1(kVersionText), &box);
    title->setObjectName(QStringLiteral("version"));
    auto* about = new QLabel(QStringLiteral("Исследование систем массового обслуживания,\n"
                                            "заданных цепями Маркова с непрерывным временем:\n"
                                            "стационарные вероятности, характеристики,\n"
                                            "варьирование элементов, графики и отчет."),
                             &box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(about);
    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(texts);
    auto* layout = new QVBoxLayout(&box);
    layout->addLayout(top);
    layout->addWidget(buttons);
    box.exec();
}
