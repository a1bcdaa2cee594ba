/*
 * Lets the user pick a model template and type its parameters, leaving the chosen template, the
 * values and the way out for the caller to read. Selecting a row rebuilds the formula text and the
 * parameter fields; accept() turns the field texts into numbers and closes the dialog only if they
 * are all accepted. List rows, the template table and the edits are tied together by position, so
 * their orders must stay the same.
 */
#include "TemplateDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "HelpTopics.h"
#include "MessageSink.h"
#include "ScreenText.h"
#include "Templates.h"

// The form layout starts without a parent and is taken over when it is added to the main layout
// below.
CTemplateDlg::CTemplateDlg(QWidget* parent)
    : QDialog(parent), m_pList(new QListWidget(this)), m_pFormula(new QLabel(this)),
      m_pFields(new QFormLayout) {
    setWindowTitle(QStringLiteral("Новая работа по шаблону"));
    m_pList->setObjectName(QStringLiteral("templates"));
    // Rows are added in table order, because ShowTemplate() and accept() use the row number as the
    // index into Templates(). Sorting or filtering the list would break that.
    for (const templates::CTemplate& templ : templates::Templates())
        m_pList->addItem(ScreenText(templ.m_Title) + QStringLiteral(" \u2014 ") +
                         ScreenText(templ.m_Summary));
    // Each row the title and the whole description, wrapped rather than cut.
    m_pList->setWordWrap(true);
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setSpacing(2);
    m_pList->setMinimumWidth(560);
    m_pFormula->setObjectName(QStringLiteral("formula"));
    m_pFormula->setWordWrap(true);
    m_pFormula->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_pFormula->setFont(mono);

    const CDialogButtons buttons = MakeDialogButtons(this, helptopic::kTemplateDlg);
    auto* asRules = new QPushButton(QStringLiteral("Описание цепи..."), this);
    asRules->setObjectName(QStringLiteral("rules"));
    // Push buttons in a dialog are auto-default unless told otherwise; this keeps Enter from
    // triggering the rule text button.
    asRules->setAutoDefault(false);
    connect(asRules, &QPushButton::clicked, this, [this] {
        // The flag is set before accept() so that it already holds when the dialog finishes. If a
        // parameter is refused, the result is not Accepted and the flag is taken back; otherwise
        // correcting the value and pressing OK would still report the rule text route.
        m_bAsRuleText = true;
        accept();
        if (result() != QDialog::Accepted)
            m_bAsRuleText = false;
    });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(asRules);
    buttonRow->addStretch();
    buttonRow->addWidget(buttons.m_pOk);
    buttonRow->addWidget(buttons.m_pCancel);
    buttonRow->addWidget(buttons.m_pHelp);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Модель:"), this));
    layout->addWidget(m_pList, 1);
    layout->addWidget(m_pFormula);
    layout->addWidget(new QLabel(QStringLiteral("Параметры:"), this));
    layout->addLayout(m_pFields);
    layout->addLayout(buttonRow);

    // Connected before the first row is selected, since that selection is what fills in the
    // formula and the fields for the first template.
    connect(m_pList, &QListWidget::currentRowChanged, this, &CTemplateDlg::ShowTemplate);
    m_pList->setCurrentRow(0);
    resize(700, 520);
}

// Puts up the fields of the template in `row`, each with its default.
void CTemplateDlg::ShowTemplate(int row) {
    // removeRow() also deletes the row's label and edit, so the pointers in m_Edits are dead after
    // this loop and have to be cleared before anything reads them.
    while (m_pFields->rowCount() > 0)
        m_pFields->removeRow(0);
    m_Edits.clear();
    // The row is -1 when nothing is selected; the form then stays empty.
    if (row < 0 || row >= static_cast<int>(templates::Templates().size())) {
        m_pFormula->clear();
        return;
    }
    const templates::CTemplate& templ = templates::Templates()[std::size_t(row)];
    m_pFormula->setText(templ.m_Formula.empty() ? QStringLiteral("Решение в замкнутой форме не выписывается: "
                                                                 "вероятности находит программа.")
                                                : ScreenText(templ.m_Formula));
    for (const templates::CTemplateParam& param : templ.m_Params) {
        auto* edit = new QLineEdit(QString::fromStdString(templates::TemplateValueText(param, param.m_dDefault)), this);
        edit->setObjectName(QStringLiteral("param_") +
                            QString::fromLatin1(param.m_Name.data(), qsizetype(param.m_Name.size())));
        edit->setFixedWidth(100);
        m_pFields->addRow(QString::fromLatin1(param.m_Name.data(), qsizetype(param.m_Name.size())) +
                              QStringLiteral(" \u2014 ") + ScreenText(param.m_Description) + QLatin1Char(':'),
                          edit);
        // Kept in the order of m_Params, since accept() passes the texts on without names.
        m_Edits.push_back(edit);
    }
}

// With no row selected OK does nothing. m_pChosen is set only after the values have been read
// successfully, so it stays null until then; it points at the template itself, not at a copy.
void CTemplateDlg::accept() {
    const int row = m_pList->currentRow();
    if (row < 0 || row >= static_cast<int>(templates::Templates().size()))
        return;
    const templates::CTemplate& templ = templates::Templates()[std::size_t(row)];
    std::vector<std::string> texts;
    for (QLineEdit* edit : m_Edits)
        texts.push_back(ModelText(edit->text()));
    const std::string message = templates::ReadTemplateValues(templ, texts, m_Values);
    if (!message.empty()) {
        MessageSink().Error(message);
        return;
    }
    m_pChosen = &templ;
    QDialog::accept();
}
