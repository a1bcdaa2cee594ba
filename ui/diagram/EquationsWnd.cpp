/*
 * Shows the balance equations of the project's model in a read-only text view and copies them to
 * the clipboard as plain text or LaTeX. The view, the check for changes and both copy commands go
 * through EquationsOf, which generates the equations afresh from the model. Between calls the
 * window remembers a hash of the text it last displayed, which Rebuild sets together with that
 * text. Activating the window compares this hash with one of the current equations and calls
 * Rebuild on a difference. The title doubles as the key by which an open window is found again.
 */
#include "EquationsWnd.h"

#include "DiagramLogic.h"

#include "BalanceEquations.h"
#include "Cp1251.h"
#include "Help.h"
#include "HelpTopics.h"
#include "Project.h"
#include "ScreenText.h"
#include "Windows.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QToolBar>

namespace {

const QString& WindowTitle() {
    static const QString title = ScreenText(diagramui::kEquationsTitle);
    return title;
}

// The text of the work's equations; empty when no matrix was entered.
std::string EquationsOf(const CProject& project, bool latex) {
    const CModel& model = project.GetModel();
    if (!model.m_bMatrixEntered)
        return {};
    const std::vector<balance::CEquation> equations = balance::BalanceEquations(model);
    return latex ? balance::EquationsLatex(equations) : balance::EquationsText(equations);
}

} // namespace

CEquationsWnd::CEquationsWnd(CProject& project, QWidget* parent) : QMainWindow(parent), m_Project(project) {
    setObjectName(QStringLiteral("equationsWnd"));
    setWindowTitle(WindowTitle());
    BindSecondaryWindow(this);
    resize(640, 480);
    PlaceBelowMainWindowBars(this);
    m_pText = new QPlainTextEdit(this);
    m_pText->setObjectName(QStringLiteral("equations"));
    m_pText->setReadOnly(true);
    m_pText->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = m_pText->font();
    font.setPointSize(font.pointSize() + 2);
    m_pText->setFont(font);
    setCentralWidget(m_pText);
    QToolBar* bar = addToolBar(WindowTitle());
    bar->setMovable(false);
    QAction* copyText = bar->addAction(ScreenText(diagramui::kCopyText), this, &CEquationsWnd::CopyText);
    copyText->setObjectName(QStringLiteral("copyText"));
    QAction* copyLatex = bar->addAction(ScreenText(diagramui::kCopyLatex), this, &CEquationsWnd::CopyLatex);
    copyLatex->setObjectName(QStringLiteral("copyLatex"));
    bar->addSeparator();
    QAction* help = bar->addAction(ScreenText(diagramui::kHelp), this,
                                   [this] { ShowHelpTopic(this, helptopic::kEquationsWnd); });
    help->setObjectName(QStringLiteral("help"));
    help->setShortcut(QKeySequence::HelpContents);
    // Comes after m_pText is created because Rebuild writes into it. It also sets m_nShownFor, so
    // the first activation finds nothing to redo while the model is unchanged.
    Rebuild();
}

void CEquationsWnd::Rebuild() {
    const std::string text = EquationsOf(m_Project, false);
    // The hash is taken of the raw equations, not of the kNoMatrix notice shown in place of an
    // empty text. While no matrix is entered both sides of the comparison in event() hash the
    // empty string, and the notice is left alone.
    m_nShownFor = std::hash<std::string>()(text);
    m_pText->setPlainText(text.empty() ? ScreenText(diagramui::kNoMatrix) : ScreenText(text));
}

bool CEquationsWnd::event(QEvent* event) {
    // Replacing the text would reset the cursor and selection, so an activation with unchanged
    // equations leaves the view as it is.
    if (event->type() == QEvent::WindowActivate &&
        std::hash<std::string>()(EquationsOf(m_Project, false)) != m_nShownFor)
        Rebuild();
    return QMainWindow::event(event);
}

void CEquationsWnd::CopyText() {
    // Taken from the model rather than from the view, so the kNoMatrix notice does not end up on
    // the clipboard.
    QApplication::clipboard()->setText(ScreenText(EquationsOf(m_Project, false)));
}

void CEquationsWnd::CopyLatex() {
    QApplication::clipboard()->setText(ScreenText(EquationsOf(m_Project, true)));
}

CEquationsWnd* FindEquationsWindow() {
    // The cast also gives null when the window found under this title is of another class.
    return qobject_cast<CEquationsWnd*>(FindTopLevelWindow(WindowTitle()));
}

CEquationsWnd* OpenEquationsWindow(CProject& project, QWidget* owner) {
    // Each call creates another window; to reuse an open one, ask FindEquationsWindow first. The
    // owner, when given, deletes the window as its Qt parent.
    auto* window = new CEquationsWnd(project, owner);
    window->show();
    RestoreAndActivate(window);
    return window;
}
