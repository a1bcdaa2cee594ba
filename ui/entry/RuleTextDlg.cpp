/*
 * Implements a text editor with a line-number margin and the dialog that turns its rule text into
 * a chain. Build passes the current text to the rule builder, keeps the result in m_Built and
 * lists each diagnostic with its position, which a later click hands to the editor's GoTo. The
 * flag m_bBuiltCurrent links editing and OK: a build sets it, a text change clears it, and OK
 * builds again unless a build of the present text succeeded.
 */
#include "RuleTextDlg.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "CpLiteral.h"
#include "DialogButtons.h"
#include "HelpTopics.h"
#include "ScreenText.h"
#include "Templates.h"
#include "rules/RuleTexts.h"
#include "Windows.h"
#include "rules/TemplateRules.h"

namespace {

// Each message item carries its diagnostic's line and column under these roles, so a click needs
// no parsing of the shown text.
constexpr int kLineRole = Qt::UserRole;
constexpr int kColumnRole = Qt::UserRole + 1;

constexpr auto kTitle = CP("Описание цепи");
constexpr auto kBuildButton = CP("Построить");
constexpr auto kTextLabel = CP("Описание цепи правилами (справка: кнопка \"Справка\"):");
constexpr auto kMessagesLabel = CP("Ошибки и предупреждения (щелчок ставит курсор на место):");
constexpr auto kNotBuilt = CP("Нажмите \"Построить\", чтобы получить цепь.");
constexpr auto kStatesFound = CP("Построено состояний: %s, переходов: %s.");
constexpr auto kHasErrors = CP("В описании есть ошибки: цепь не построена.");

} // namespace

// Only a surface to draw on: the numbers depend on block geometry that QPlainTextEdit exposes as
// protected members, so painting goes back to the editor, which names this class a friend.
class CLineNumberArea final : public QWidget {
public:
    explicit CLineNumberArea(CRuleTextEdit* editor) : QWidget(editor), m_pEditor(editor) {}
    QSize sizeHint() const override { return {m_pEditor->NumberWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { m_pEditor->PaintNumbers(event); }

private:
    CRuleTextEdit* m_pEditor;
};

CRuleTextEdit::CRuleTextEdit(QWidget* parent) : QPlainTextEdit(parent), m_pNumbers(new CLineNumberArea(this)) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTabChangesFocus(false);
    connect(this, &QPlainTextEdit::blockCountChanged, this, &CRuleTextEdit::UpdateMargin);
    // A nonzero dy means the text scrolled by that many pixels, so the strip's picture is shifted
    // with it; otherwise only the band level with the changed text is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy)
            m_pNumbers->scroll(0, dy);
        else
            m_pNumbers->update(0, rect.y(), m_pNumbers->width(), rect.height());
    });
    // An empty document emits no blockCountChanged, so the first margin has to be set by hand.
    UpdateMargin();
}

// Counts the digits of the last line number: 120 goes 120, 12, 1 and gives 3. Two digits are
// reserved at least, so the text does not shift when the tenth line appears.
int CRuleTextEdit::NumberWidth() const {
    int digits = 1;
    for (int n = std::max(1, blockCount()); n >= 10; n /= 10)
        ++digits;
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(digits, 2);
}

void CRuleTextEdit::UpdateMargin() {
    setViewportMargins(NumberWidth(), 0, 0, 0);
}

void CRuleTextEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    const QRect r = contentsRect();
    // The strip covers exactly the space that UpdateMargin keeps free of text; both take their
    // width from NumberWidth and must go on doing so.
    m_pNumbers->setGeometry(QRect(r.left(), r.top(), NumberWidth(), r.height()));
}

void CRuleTextEdit::PaintNumbers(QPaintEvent* event) {
    QPainter painter(m_pNumbers);
    painter.fillRect(event->rect(), palette().window());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // Starts at the first block on screen and stops below the area to repaint, so the cost follows
    // the visible lines and not the length of the text.
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    while (block.isValid() && top <= event->rect().bottom()) {
        const int height = qRound(blockBoundingRect(block).height());
        if (block.isVisible())
            painter.drawText(0, top, m_pNumbers->width() - 4, fontMetrics().height(), Qt::AlignRight,
                             QString::number(block.blockNumber() + 1));
        top += height;
        block = block.next();
    }
}

void CRuleTextEdit::GoTo(unsigned line, unsigned column) {
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(line) - 1);
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    // A block's length counts its separator, so length - 1 is the end of the line: in "abc"
    // (length 4) column 10 becomes min(9, 3) = 3 steps.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::min(static_cast<int>(column) - 1, block.length() - 1));
    setTextCursor(cursor);
    setFocus();
}

CRuleTextDlg::CRuleTextDlg(const std::string& text, QWidget* parent)
    : QDialog(parent), m_pEdit(new CRuleTextEdit(this)), m_pMessages(new QListWidget(this)),
      m_pStates(new QLabel(ScreenText(kNotBuilt), this)) {
    setWindowTitle(ScreenText(kTitle));
    m_pEdit->setObjectName(QStringLiteral("text"));
    m_pEdit->setPlainText(ScreenText(text));
    m_pMessages->setObjectName(QStringLiteral("messages"));
    // A message is read whole: long ones wrap rather than run off to the right.
    m_pMessages->setWordWrap(true);
    m_pMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pStates->setObjectName(QStringLiteral("states"));
    m_pStates->setWordWrap(true);

    const CDialogButtons buttons = MakeDialogButtons(this, helptopic::kRuleTextDlg);
    // OK must not reach accept directly, or the dialog would close on a text with errors; OnOk
    // decides instead.
    disconnect(buttons.m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    buttons.m_pOk->setDefault(false);
    buttons.m_pOk->setAutoDefault(false);
    connect(buttons.m_pOk, &QPushButton::clicked, this, &CRuleTextDlg::OnOk);
    QPushButton* build = MakeDialogButton(this, kBuildButton, "build");
    build->setAutoDefault(false);
    connect(build, &QPushButton::clicked, this, [this] { Build(); });

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(build);
    buttonRow->addWidget(m_pStates, 1);
    buttonRow->addWidget(buttons.m_pOk);
    buttonRow->addWidget(buttons.m_pCancel);
    buttonRow->addWidget(buttons.m_pHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(ScreenText(kTextLabel), this));
    layout->addWidget(m_pEdit, 3);
    layout->addWidget(new QLabel(ScreenText(kMessagesLabel), this));
    layout->addWidget(m_pMessages, 1);
    layout->addLayout(buttonRow);

    // The old result stays in m_Built after an edit; only the flag tells that it no longer belongs
    // to the text.
    connect(m_pEdit, &QPlainTextEdit::textChanged, this, [this] { m_bBuiltCurrent = false; });
    connect(m_pMessages, &QListWidget::itemClicked, this, &CRuleTextDlg::OnMessageClicked);
    // Activation adds the keyboard route. Where one click raises both signals, the second GoTo
    // just sets the same position again.
    connect(m_pMessages, &QListWidget::itemActivated, this, &CRuleTextDlg::OnMessageClicked);
    resize(760, 600);
    PlaceBelowMainWindowBars(this);
}

std::string CRuleTextDlg::Text() const {
    return ModelText(m_pEdit->toPlainText());
}

bool CRuleTextDlg::Build() {
    const std::string text = Text();
    m_Built = rules::BuildChain(text);
    // Set for a failed build too: the flag says which text was built, not that it succeeded, so
    // users of it must also check HasErrors.
    m_bBuiltCurrent = true;
    m_pMessages->clear();
    for (const rules::SDiagnostic& diagnostic : m_Built.m_Diagnostics) {
        // Giving the list as parent appends the item and makes the list its owner; clear() above
        // deletes the items of the previous build.
        auto* item = new QListWidgetItem(ScreenText(rules::DiagnosticText(diagnostic)), m_pMessages);
        item->setData(kLineRole, diagnostic.m_Pos.m_nLine);
        item->setData(kColumnRole, diagnostic.m_Pos.m_nColumn);
        item->setForeground(diagnostic.m_bWarning ? palette().color(QPalette::Text) : QColor(0xB0, 0, 0));
    }
    if (m_Built.HasErrors()) {
        m_pStates->setText(ScreenText(kHasErrors));
        return false;
    }
    m_pStates->setText(ScreenText(rules::texts::Fill(
        kStatesFound, {std::to_string(m_Built.m_Chain.m_nStates), std::to_string(m_Built.m_Chain.m_Cells.size())})));
    return true;
}

void CRuleTextDlg::OnOk() {
    // A current build without errors is accepted as it is. In the other cases Build runs,
    // refreshes the messages and leaves the dialog open when it returns false.
    if ((m_bBuiltCurrent && !m_Built.HasErrors()) || Build())
        accept();
}

void CRuleTextDlg::OnMessageClicked(QListWidgetItem* item) {
    if (item)
        m_pEdit->GoTo(item->data(kLineRole).toUInt(), item->data(kColumnRole).toUInt());
}

std::string StarterRuleText() {
    // The pointer is dereferenced at once, so a template with the key "mm1k" has to exist.
    const templates::CTemplate& mm1k = *templates::FindTemplate("mm1k");
    return rules::TemplateRuleText(mm1k, templates::TemplateDefaults(mm1k));
}
