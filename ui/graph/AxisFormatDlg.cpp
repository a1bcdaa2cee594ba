/*
 * Builds the axis format dialog and keeps its widgets in step with m_State, which holds the values
 * being edited. In the axis groups a user action first changes m_State through an OnAxis function,
 * then ShowAxis copies the outcome back to the widgets; the options group writes its values
 * straight into m_State. On OK, accept hands the state to AxisFormatOk and either closes the
 * dialog or returns the user to the field at fault.
 */
#include "AxisFormatDlg.h"

#include "ScreenText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AxisSettings.h"
#include "Cp1251.h"
#include "DialogButtons.h"
#include "GraphUiTexts.h"
#include "Help.h"
#include "HelpTopics.h"
#include "Scaling.h"

namespace {

// Prefixes the object name with the axis, so "Min" becomes "yMin" or "xMin", and returns the
// widget with its own type so that a creation expression can be wrapped in the call.
template <class Widget>
Widget* Named(Widget* widget, EAxis axis, const char* name) {
    widget->setObjectName(QString::fromLatin1(axis == EAxis::Y ? "y" : "x") + QString::fromLatin1(name));
    return widget;
}

// The index order minimum, maximum, step is shared with the name, enum and label arrays in
// MakeAxisGroup; they must change together.
std::string& EditText(CAxisFormatFields& fields, int edit) {
    return edit == 0 ? fields.m_strMin : edit == 1 ? fields.m_strMax : fields.m_strStep;
}

} // namespace

// m_State is filled in the initialiser list because the group builders called from the body read
// their starting values from it.
CAxisFormatDlg::CAxisFormatDlg(const CAxes& axes, unsigned sweepSteps,
                               const std::vector<std::string>& variedElements, QWidget* parent)
    : QDialog(parent), m_State(InitAxisFormat(axes, &TrimNumber, variedElements)), m_nSweepSteps(sweepSteps) {
    setWindowTitle(ScreenText(graphtexts::kAxisCaption));

    const CDialogButtons trio = MakeDialogButtons(this, helptopic::kAxisDlg);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(trio.m_pOk);
    buttons->addWidget(trio.m_pCancel);
    buttons->addWidget(trio.m_pHelp);

    auto* groups = new QHBoxLayout;
    groups->addWidget(MakeAxisGroup(EAxis::Y));
    groups->addWidget(MakeAxisGroup(EAxis::X));
    // The nested layouts are created without a parent; adding them here passes their ownership to
    // the dialog's layout.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(MakeOptionsGroup());
    layout->addLayout(buttons);
}

QWidget* CAxisFormatDlg::MakeOptionsGroup() {
    // The handlers made below keep references into this member. They stay valid after the function
    // returns because m_State lives as long as the dialog.
    CAxisOptionFields& options = m_State.m_Options;
    auto* group = new QGroupBox(ScreenText(graphtexts::kAxisOptionsGroup), this);
    auto* grid = new QGridLayout(group);

    auto* sources = new QComboBox(group);
    sources->setObjectName(QStringLiteral("xLabels"));
    for (const std::string& name : options.m_XSources)
        sources->addItem(ScreenText(name));
    sources->setCurrentIndex(options.m_nXSource);
    connect(sources, &QComboBox::activated, this, [this](int position) { m_State.m_Options.m_nXSource = position; });

    // `text` must refer to a string inside m_State, never to a local one: the handler writes
    // through it on each keystroke.
    auto title = [&](const char* name, std::string& text) {
        auto* edit = new QLineEdit(ScreenText(text), group);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaxLength(255);
        connect(edit, &QLineEdit::textEdited, this, [&text](const QString& typed) { text = ModelText(typed); });
        return edit;
    };
    auto check = [&](const char* name, std::string_view label, bool& value) {
        auto* box = new QCheckBox(ScreenText(label), group);
        box->setObjectName(QString::fromLatin1(name));
        // Set before the connection is made, since toggled also fires for changes made by code.
        box->setChecked(value);
        connect(box, &QCheckBox::toggled, this, [&value](bool on) { value = on; });
        return box;
    };
    grid->addWidget(new QLabel(ScreenText(graphtexts::kAxisXLabelsLabel), group), 0, 0);
    grid->addWidget(sources, 0, 1);
    grid->addWidget(new QLabel(ScreenText(graphtexts::kAxisXTitleLabel), group), 1, 0);
    grid->addWidget(title("xTitle", options.m_strXTitle), 1, 1, 1, 2);
    grid->addWidget(new QLabel(ScreenText(graphtexts::kAxisYTitleLabel), group), 2, 0);
    grid->addWidget(title("yTitle", options.m_strYTitle), 2, 1, 1, 2);
    grid->addWidget(check("yLog", graphtexts::kAxisLogY, options.m_bLogY), 3, 0, 1, 2);
    grid->addWidget(check("yFromZero", graphtexts::kAxisYFromZero, options.m_bYFromZero), 4, 0, 1, 2);
    auto* help = new QPushButton(ScreenText(graphtexts::kAxisOptionsHelp), group);
    help->setObjectName(QStringLiteral("optionsHelp"));
    // Push buttons in a QDialog are auto-default unless told otherwise; switching this off keeps
    // Enter in a title field from opening the help.
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, helptopic::kAxisOptions); });
    grid->addWidget(help, 4, 2);
    return group;
}

QWidget* CAxisFormatDlg::MakeAxisGroup(EAxis axis) {
    CAxisWidgets& w = Widgets(axis);
    CAxisFormatFields& fields = m_State.Fields(axis);
    auto* group = new QGroupBox(ScreenText(axis == EAxis::Y ? graphtexts::kAxisYGroup : graphtexts::kAxisXGroup), this);

    w.m_pAuto = Named(new QRadioButton(ScreenText(graphtexts::kAxisAuto), group), axis, "Auto");
    w.m_pManual = Named(new QRadioButton(ScreenText(graphtexts::kAxisManual), group), axis, "Manual");
    // The ids tell the handler which mode was chosen: 1 is manual, 0 automatic. idClicked reports
    // user clicks only, so ShowAxis can check a button without coming back here.
    auto* modes = new QButtonGroup(group);
    modes->addButton(w.m_pAuto, 0);
    modes->addButton(w.m_pManual, 1);
    connect(modes, &QButtonGroup::idClicked, this, [this, axis](int id) {
        OnAxisModeChosen(m_State, axis, id == 1);
        ShowAxis(axis);
    });

    // Static, so the typing handler can still read kEdits after this function has returned,
    // without capturing it.
    static const char* const kEditNames[] = {"Min", "Max", "Step"};
    static const EAxisEdit kEdits[] = {EAxisEdit::Min, EAxisEdit::Max, EAxisEdit::Step};
    for (int e = 0; e < 3; ++e) {
        auto* edit = Named(new QLineEdit(group), axis, kEditNames[e]);
        edit->setMaxLength(int(kAxisEditMaxLength));
        edit->setFixedWidth(70);
        edit->setText(ScreenText(EditText(fields, e)));
        // Only the user's typing switches the axis to "Вручную"; setting the text above does not.
        connect(edit, &QLineEdit::textEdited, this, [this, axis, e](const QString& text) {
            // The typed text goes into m_State at once; the refresh that follows updates the mode
            // buttons but not the edits, so the caret is not disturbed.
            OnAxisEditTyped(m_State, axis, kEdits[e], ModelText(text));
            ShowAxis(axis);
        });
        w.m_pEdits[e] = edit;
    }

    w.m_pGrid = Named(new QCheckBox(ScreenText(graphtexts::kAxisGrid), group), axis, "Grid");
    // Connected to clicked rather than toggled: ShowAxis calls setChecked, which would emit
    // toggled and run the handler again.
    connect(w.m_pGrid, &QCheckBox::clicked, this, [this, axis] {
        OnAxisGridClicked(m_State, axis);
        ShowAxis(axis);
    });
    w.m_pAutoFont = Named(new QCheckBox(ScreenText(graphtexts::kAxisFontSize), group), axis, "AutoFont");
    // The box shows the state after the click: a checked box stays checked.
    connect(w.m_pAutoFont, &QCheckBox::clicked, this, [this, axis] {
        OnAxisAutoFontClicked(m_State, axis);
        ShowAxis(axis);
    });
    w.m_pFontSize = Named(new QComboBox(group), axis, "FontSize");
    for (const std::string& size : AxisFontSizeTexts())
        w.m_pFontSize->addItem(QString::fromStdString(size));
    // activated is likewise emitted for a user's choice only, not for the setCurrentIndex in
    // ShowAxis.
    connect(w.m_pFontSize, &QComboBox::activated, this, [this, axis](int position) {
        OnAxisFontSizeChosen(m_State, axis, position);
        ShowAxis(axis);
    });

    auto* grid = new QGridLayout(group);
    grid->addWidget(w.m_pAuto, 0, 0, 1, 2);
    grid->addWidget(w.m_pManual, 1, 0, 1, 2);
    const std::string_view labels[] = {graphtexts::kAxisMinLabel, graphtexts::kAxisMaxLabel,
                                       graphtexts::kAxisStepLabel};
    // The three edits take grid rows 2 to 4, below the two mode buttons and above the grid check
    // box in row 5.
    for (int e = 0; e < 3; ++e) {
        grid->addWidget(new QLabel(ScreenText(labels[e]), group), 2 + e, 0);
        grid->addWidget(w.m_pEdits[e], 2 + e, 1);
    }
    grid->addWidget(w.m_pGrid, 5, 0, 1, 2);
    grid->addWidget(new QLabel(ScreenText(graphtexts::kAxisFontAutoLabel), group), 6, 0);
    grid->addWidget(w.m_pAutoFont, 7, 0);
    grid->addWidget(w.m_pFontSize, 7, 1);
    // Has to come after all of the axis's widgets exist, as ShowAxis uses the pointers stored in
    // `w` without testing them.
    ShowAxis(axis);
    return group;
}

// Copies m_State to the widgets, never the other way. The three edits are left out, so their text
// is set only when they are created. Checking one mode button unchecks the other through their
// exclusive group.
void CAxisFormatDlg::ShowAxis(EAxis axis) {
    CAxisWidgets& w = Widgets(axis);
    const CAxisFormatFields& fields = m_State.Fields(axis);
    (fields.m_bManual ? w.m_pManual : w.m_pAuto)->setChecked(true);
    w.m_pGrid->setChecked(fields.m_bGrid);
    w.m_pAutoFont->setChecked(fields.m_bAutoFont);
    w.m_pFontSize->setCurrentIndex(fields.m_nFontSelection);
}

// m_Result is overwritten on every attempt, a refused one included, so its values count only when
// m_bAccepted is set. The base accept, which closes the dialog, is reached only then.
void CAxisFormatDlg::accept() {
    m_Result = AxisFormatOk(m_State, m_nSweepSteps);
    if (m_Result.m_bAccepted) {
        QDialog::accept();
        return;
    }
    raise();
    // Keyboard focus takes effect in the active window, so the dialog is activated before the edit
    // is given the focus.
    activateWindow();
    // The enum value serves as an array index, so EAxisEdit must keep Min, Max and Step at 0, 1
    // and 2, the order in which m_pEdits was filled.
    QLineEdit* edit = Widgets(m_Result.m_FocusAxis).m_pEdits[int(m_Result.m_FocusEdit)];
    edit->setFocus(Qt::OtherFocusReason);
    // With the whole text selected, the next keystroke replaces the refused value.
    edit->selectAll();
}
