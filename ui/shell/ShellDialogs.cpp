/*
 * Builds three small dialogs that edit the project and two list views that show computed values.
 * In the editing dialogs the constructor copies the current values into the edits, and accept()
 * reads them back and hands them to an Apply function; an empty message from it lets the base
 * class close the dialog, any other text is shown and the dialog stays open. The value views do
 * their work in the constructor: rows and tooltips are collected first, then put into the list and
 * laid out. The project is held by reference, so it has to outlive an editing dialog.
 */
#include "ShellDialogs.h"

#include "ScreenText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "Cp1251.h"
#include "DialogButtons.h"
#include "DialogLogic.h"
#include "HelpTopics.h"
#include "MessageSink.h"
#include "Project.h"
#include "ValueViewRows.h"

namespace {

// Gives the edit a parent at once, so Qt owns it even though the constructors call this from their
// initializer lists, before a layout exists. The object name has to be Latin-1.
QLineEdit* MakeEdit(const char* objectName, QWidget* parent, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setFixedWidth(width);
    return edit;
}

// The field a dialog opens in, its text selected so that typing replaces it (as the desktop's dialogs
// give their first field). Called once the texts are set.
void StartInField(QLineEdit* edit) {
    // Selecting has to follow setText(), which drops a selection made earlier.
    edit->setFocus();
    edit->selectAll();
}

// Checks a numeric field; on a refusal shows the standard message and puts the focus on the field with
// its text selected.
std::optional<unsigned> TakeField(QLineEdit* edit, unsigned min, unsigned max) {
    // The check gives either a value or a message. An empty optional goes back to the caller as
    // the sign to leave accept() without closing, and by then the user has already seen the
    // reason.
    const CFieldCheck check = CheckUnsignedField(edit->text().toStdString(), min, max);
    if (!check.m_nValue) {
        MessageSink().Show(IMessageSink::EKind::Exclamation, check.m_strMessage);
        edit->setFocus();
        edit->selectAll();
    }
    return check.m_nValue;
}

// Shows a refusal of an OK step, when there is one; true when the dialog may close.
bool StepSucceeded(const std::string& message) {
    // The Apply functions report success by an empty string, so the text itself is the status.
    if (message.empty())
        return true;
    MessageSink().Error(message);
    return false;
}

// Two equal columns, the name header given by the caller and a fixed one for the value. The list
// is flat, so the space for expand arrows is turned off.
QTreeWidget* MakeValueList(QWidget* parent, const QString& nameHeader, int columnWidth) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("values"));
    list->setRootIsDecorated(false);
    list->setColumnCount(2);
    list->setHeaderLabels({nameHeader, QStringLiteral("Значение")});
    list->header()->setDefaultAlignment(Qt::AlignCenter);
    // A tree view's header stretches its last section by default, which would override the width
    // set for column 1 below.
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, columnWidth);
    list->setColumnWidth(1, columnWidth);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// The rows, each value with its tooltip.
void FillValueList(QTreeWidget* list, const std::vector<CValueRow>& rows, const std::vector<std::string>& tips) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const CValueRow& row = rows[k];
        // Constructing the item with the list as parent appends it and hands over ownership, so
        // the rows appear in the order of the vector.
        auto* item = new QTreeWidgetItem(list, {ScreenText(row.first), ScreenText(row.second)});
        item->setTextAlignment(0, Qt::AlignCenter);
        item->setTextAlignment(1, Qt::AlignCenter);
        // Tips are matched to rows by index. The list of tips may be shorter than the rows, and an
        // empty tip, as a row without a value has, leaves the cell without a tooltip.
        if (k < tips.size() && !tips[k].empty())
            item->setToolTip(1, ScreenText(tips[k]));
    }
}

// The value views' layout: the list above, then the note when there is one, OK and "Справка" below.
void LayOutValueView(QDialog* dialog, QTreeWidget* list, QPushButton* ok, QPushButton* help,
                     const std::string& note = {}) {
    // The stretches at both ends keep the two buttons centred when the window is resized. The row
    // has no parent until addLayout() below puts it into the dialog's layout.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addSpacing(16);
    buttons->addWidget(help);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    // Without a note no label is created, so the list gets the whole height above the buttons.
    if (!note.empty()) {
        auto* label = new QLabel(ScreenText(note), dialog);
        label->setObjectName(QStringLiteral("note"));
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addLayout(buttons);
}

} // namespace

// Remembers the matrix size as it was when the dialog opened. accept() can run several times,
// after refusals, and passes this same opening size every time, not the one typed last.
CDataDlg::CDataDlg(CProject& project, QWidget* parent)
    : QDialog(parent), m_Project(project), m_nOldSize(project.GetModel().m_nSize),
      m_pElements(MakeEdit("elementCount", this, 50)), m_pSize(MakeEdit("matrixSize", this, 50)) {
    setWindowTitle(QStringLiteral("Данные"));
    const CDialogButtons buttons = MakeDialogButtons(this, helptopic::kDataDlg);
    m_pElements->setText(QString::number(project.GetModel().m_nElementCount));
    m_pSize->setText(QString::number(project.GetModel().m_nSize));

    auto* layout = new QGridLayout(this);
    layout->setHorizontalSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("Количество элементов"), this), 0, 0);
    layout->addWidget(m_pElements, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Размер матрицы"), this), 1, 0);
    layout->addWidget(m_pSize, 1, 1);
    auto* column = new QVBoxLayout;
    column->addWidget(buttons.m_pOk);
    column->addWidget(buttons.m_pCancel);
    column->addWidget(buttons.m_pHelp);
    // The button column spans both field rows, from row 0 in column 2.
    layout->addLayout(column, 0, 2, 2, 1);
    layout->setColumnMinimumWidth(2, 90);
    layout->setColumnStretch(1, 1);
    // Has to come after the layout is filled, as the hint is computed from its contents; the
    // window then cannot be resized.
    setFixedSize(sizeHint());
    StartInField(m_pElements);
}

// Both fields are checked before anything is applied, so a bad size leaves the project as it was
// even when the element count is good. The first refusal ends the step, and the user gets one
// message at a time. Leaving without QDialog::accept() is what keeps the dialog open.
void CDataDlg::accept() {
    const auto elements = TakeField(m_pElements, kElementCountMin, kElementCountMax);
    if (!elements)
        return;
    const auto size = TakeField(m_pSize, kMatrixSizeMin, kMatrixSizeMax);
    if (!size)
        return;
    if (StepSucceeded(ApplyDataDialog(m_Project, *elements, *size, m_nOldSize)))
        QDialog::accept();
}

// The edit starts from FormulaCountShown(), and the project gets a new count only through
// accept().
CFormulaCountDlg::CFormulaCountDlg(CProject& project, QWidget* parent)
    : QDialog(parent), m_Project(project), m_pCount(MakeEdit("formulaCount", this, 56)) {
    setWindowTitle(QStringLiteral("Формулы"));
    const CDialogButtons buttons = MakeDialogButtons(this, helptopic::kFormulaCountDlg);
    m_pCount->setText(QString::number(FormulaCountShown(project)));

    auto* field = new QHBoxLayout;
    field->addStretch();
    field->addWidget(new QLabel(QStringLiteral("Количество формул"), this));
    field->addSpacing(10);
    field->addWidget(m_pCount);
    field->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(buttons.m_pOk);
    row->addWidget(buttons.m_pCancel);
    row->addWidget(buttons.m_pHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(field);
    layout->addSpacing(12);
    layout->addLayout(row);
    setFixedSize(sizeHint());
    StartInField(m_pCount);
}

// The range check has its own message and focus handling; a refusal by ApplyFormulaCount() after
// it shows an error and leaves the focus alone.
void CFormulaCountDlg::accept() {
    const auto count = TakeField(m_pCount, kFormulaCountMin, kFormulaCountMax);
    if (!count)
        return;
    if (StepSucceeded(ApplyFormulaCount(m_Project, *count)))
        QDialog::accept();
}

// The texts pass through ScreenText() on their way into the edits and through ModelText() on their
// way back; the two have to stay paired, as the project keeps its strings in another form than
// QString.
CUserInfoDlg::CUserInfoDlg(CProject& project, QWidget* parent)
    : QDialog(parent), m_Project(project), m_pDate(MakeEdit("date", this, 110)),
      m_pSurname(MakeEdit("surname", this, 110)), m_pName(MakeEdit("name", this, 110)),
      m_pGroup(MakeEdit("group", this, 110)) {
    setWindowTitle(QStringLiteral("Информация о работе"));
    const CDialogButtons buttons = MakeDialogButtons(this, helptopic::kUserDlg);
    m_pDate->setText(ScreenText(project.m_strDate));
    m_pSurname->setText(ScreenText(project.m_strSurname));
    m_pName->setText(ScreenText(project.m_strName));
    m_pGroup->setText(ScreenText(project.m_strGroup));

    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("Сегодняшнее число:"), this));
    date->addStretch();
    date->addWidget(m_pDate);
    auto* user = new QGroupBox(QStringLiteral("Пользователь"), this);
    auto* fields = new QGridLayout(user);
    fields->addWidget(new QLabel(QStringLiteral("Фамилия"), user), 0, 0);
    // The edits were created as children of the dialog; adding them to the grid installed on the
    // group box moves them under the box.
    fields->addWidget(m_pSurname, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Имя"), user), 1, 0);
    fields->addWidget(m_pName, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Группа"), user), 2, 0);
    fields->addWidget(m_pGroup, 2, 1);
    fields->setColumnStretch(0, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(buttons.m_pOk);
    row->addWidget(buttons.m_pCancel);
    row->addWidget(buttons.m_pHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(date);
    layout->addWidget(user);
    layout->addLayout(row);
    setFixedSize(sizeHint());
    StartInField(m_pDate);
}

void CUserInfoDlg::accept() {
    // The date goes last here although it is the first field in the window. All four arguments are
    // texts, so the compiler would not notice two of them swapped. No field is checked here: a
    // refusal can come only from ApplyUserInfo().
    if (StepSucceeded(ApplyUserInfo(m_Project, ModelText(m_pSurname->text()), ModelText(m_pName->text()),
                               ModelText(m_pGroup->text()), ModelText(m_pDate->text()))))
        QDialog::accept();
}

// Reads the project without changing it. An unsolved model gives no rows and no note, so the list
// is simply empty.
CProbabilitiesDlg::CProbabilitiesDlg(const CProject& project, QWidget* parent)
    : QDialog(parent), m_pList(MakeValueList(this, QStringLiteral("Вероятность"), 120)) {
    setWindowTitle(QStringLiteral("Стационарные вероятности"));
    const CDialogButtons buttons = MakeDialogButtons(this, nullptr);
    // The view has nothing to undo, so OK is the one way out offered; the shared helper makes
    // Cancel anyway, hence the hiding.
    buttons.m_pCancel->hide();
    std::vector<std::string> tips;
    const std::vector<CValueRow> rows = ProbabilityRows(project.GetModel(), &tips, &project.m_StateLabels);
    FillValueList(m_pList, rows, tips);
    const std::string note = ProbabilityNote(project.GetModel());
    LayOutValueView(this, m_pList, buttons.m_pOk, buttons.m_pHelp, note);
    // State labels lengthen the value texts, so they widen the window, and a note adds height:
    // with labels and no note it opens at 420 by 260. Unlike the editing dialogs, the size is not
    // fixed.
    resize(project.m_StateLabels.empty() ? 300 : 420, note.empty() ? 260 : 320);
}

// Takes the project as non-const because filling the rows evaluates the characteristics and stores
// the results in it. The rows are a snapshot from the moment of construction.
CCharValuesDlg::CCharValuesDlg(CProject& project, QWidget* parent)
    : QDialog(parent), m_pList(MakeValueList(this, QStringLiteral("Характеристика"), 110)) {
    setWindowTitle(QStringLiteral("Значения характеристик"));
    const CDialogButtons buttons = MakeDialogButtons(this, helptopic::kCharValues);
    buttons.m_pCancel->hide();
    std::vector<std::string> tips;
    const std::vector<CValueRow> rows = EvaluateCharacteristicRows(project, &tips);
    FillValueList(m_pList, rows, tips);
    LayOutValueView(this, m_pList, buttons.m_pOk, buttons.m_pHelp);
    resize(300, 300);
}
