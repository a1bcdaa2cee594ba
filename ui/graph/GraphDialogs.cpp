/*
 * Runs the add and remove dialogs of the graph window, which treat the project in opposite ways.
 * The add dialog only collects: on OK its combo positions go into m_State, AddGraphDlgOk turns
 * that state into a result, and the caller applies the result after the dialog closes. The remove
 * dialog works on the project itself, so a removal takes effect at the click and is followed by
 * the repaint callback. Both exchange combo positions, not texts, with the logic functions, so the
 * items must stay in the order of m_State.m_Names.
 */
#include "GraphDialogs.h"
#include "MessageSink.h"
#include "Project.h"

#include "ScreenText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <initializer_list>

#include "Cp1251.h"
#include "DialogButtons.h"
#include "GraphUiTexts.h"
#include "HelpTopics.h"
#include "PictureCombos.h"

namespace {

// The graph dialogs' buttons never take the default role from the focus: Enter always means OK.
QPushButton* MakeButton(std::string_view text, const char* objectName, QWidget* parent) {
    QPushButton* button = MakeDialogButton(parent, text, objectName);
    button->setAutoDefault(false);
    return button;
}

// Hands back the same pointer with its concrete type, so a widget can be created, named and stored
// in its typed member in one expression.
template <class Combo>
Combo* Named(Combo* combo, const char* objectName) {
    combo->setObjectName(QString::fromLatin1(objectName));
    return combo;
}

QLabel* Label(std::string_view text, QWidget* parent) {
    return new QLabel(ScreenText(text), parent);
}

// One row for FieldGroup. The label is only a view, so its text must outlive the call, as the
// graphtexts constants do; the widget pointer carries no ownership.
struct CField {
    std::string_view m_strLabel;
    QWidget* m_pField;
};

// A group box of labelled fields, one per row, the labels on the left.
QGroupBox* FieldGroup(std::string_view title, std::initializer_list<CField> fields, QWidget* parent) {
    auto* group = new QGroupBox(ScreenText(title), parent);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const CField& field : fields) {
        grid->addWidget(Label(field.m_strLabel, group), row, 0);
        // The fields arrive as children of the dialog; adding them to the group's grid makes the
        // group box their parent, which then places and deletes them.
        grid->addWidget(field.m_pField, row, 1);
        ++row;
    }
    grid->setColumnMinimumWidth(1, 110);
    return group;
}

} // namespace

// m_State is filled from the project before the widgets exist, because the names, the marker type
// and the marker size position shown below are read from it. m_Result stays empty until an OK
// succeeds.
CAddGraphDlg::CAddGraphDlg(const CProject& project, QWidget* parent)
    : QDialog(parent), m_State(InitAddGraphDlg(project)) {
    setWindowTitle(ScreenText(graphtexts::kAddCaption));

    m_pName = Named(new QComboBox(this), "name");
    for (const std::string& name : m_State.m_Names)
        m_pName->addItem(ScreenText(name));
    // A combo box selects its first item by itself when it is filled. Clearing that to -1 makes
    // the user choose a name, and lets accept() see when none was chosen.
    m_pName->setCurrentIndex(-1);
    m_pName->setMinimumWidth(160);
    // The drop-down list is sized apart from the combo, so that long names are not cut to the
    // combo's own width. Names are measured with the list's font after ScreenText has converted
    // them, since the pixel width depends on the displayed characters and not on the stored bytes.
    const QFontMetrics metrics = m_pName->view()->fontMetrics();
    const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_pName);
    m_pName->view()->setMinimumWidth(NameDropDownWidth(
        m_State.m_Names,
        [&](const std::string& name) { return metrics.horizontalAdvance(ScreenText(name)); },
        style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pName), edge));

    m_pLineStyle = Named(new CLineStyleCombo(this), "lineStyle");
    m_pLineColor = Named(new CColorCombo(this), "lineColor");
    m_pLineWidth = Named(new CLineWidthCombo(this), "lineWidth");
    m_pMarkerType = Named(new CMarkerCombo(this), "markerType");
    m_pMarkerType->setCurrentIndex(int(m_State.m_nMarkerType));
    m_pMarkerColor = Named(new CColorCombo(this), "markerColor");
    m_pMarkerSize = Named(new QComboBox(this), "markerSize");
    for (const std::string& size : MarkerSizeTexts())
        m_pMarkerSize->addItem(QString::fromStdString(size));
    // Set after the loop has added the sizes, because a combo box cannot select a position it does
    // not hold yet.
    m_pMarkerSize->setCurrentIndex(int(m_State.m_nMarkerSizePosition));

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label(graphtexts::kGraphNameLabel, this));
    nameRow->addWidget(m_pName, 1);

    QGroupBox* lineGroup = FieldGroup(graphtexts::kLineGroup,
                                      {{graphtexts::kLineStyleLabel, m_pLineStyle},
                                       {graphtexts::kLineColorLabel, m_pLineColor},
                                       {graphtexts::kLineWidthLabel, m_pLineWidth}},
                                      this);
    QGroupBox* markerGroup = FieldGroup(graphtexts::kMarkerGroup,
                                        {{graphtexts::kMarkerTypeLabel, m_pMarkerType},
                                         {graphtexts::kMarkerColorLabel, m_pMarkerColor},
                                         {graphtexts::kMarkerSizeLabel, m_pMarkerSize}},
                                        this);

    auto* groups = new QHBoxLayout;
    groups->addWidget(lineGroup);
    groups->addWidget(markerGroup);

    const CDialogButtons trio = MakeDialogButtons(this, helptopic::kAddGraphDlg);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {trio.m_pOk, trio.m_pCancel, trio.m_pHelp}) {
        // These buttons come from the shared helper and not from MakeButton, so the automatic
        // default is cleared here as well; otherwise Enter on a focused Cancel or Help would press
        // that button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addLayout(nameRow);
    left->addLayout(groups);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

// Copies every widget's position into m_State and lets AddGraphDlgOk judge it. Without a result
// the base accept() is not called, so the dialog stays open with the user's choices intact and OK
// can be tried again.
void CAddGraphDlg::accept() {
    // Kept signed, unlike the positions below, because -1 is an ordinary value here: no name
    // chosen.
    m_State.m_nNameSelection = m_pName->currentIndex();
    m_State.m_nLineStyle = unsigned(m_pLineStyle->currentIndex());
    m_State.m_nLineColor = unsigned(m_pLineColor->currentIndex());
    m_State.m_nLineWidth = unsigned(m_pLineWidth->currentIndex());
    m_State.m_nMarkerType = unsigned(m_pMarkerType->currentIndex());
    m_State.m_nMarkerColor = unsigned(m_pMarkerColor->currentIndex());
    m_State.m_nMarkerSizePosition = unsigned(m_pMarkerSize->currentIndex());
    m_Result = AddGraphDlgOk(m_State);
    if (m_Result)
        QDialog::accept();
}

// Keeps a reference to the project, which must outlive the dialog. The callback may be empty; both
// removal handlers test it before the call.
CRemoveGraphDlg::CRemoveGraphDlg(CProject& project, std::function<void()> changed, QWidget* parent)
    : QDialog(parent), m_Project(project), m_Changed(std::move(changed)), m_State(InitRemoveGraphDlg(project)) {
    setWindowTitle(ScreenText(graphtexts::kRemoveCaption));
    m_pName = Named(new QComboBox(this), "name");
    for (const std::string& name : m_State.m_Names)
        m_pName->addItem(ScreenText(name));
    m_pName->setCurrentIndex(-1);
    m_pName->setMinimumWidth(160);

    QPushButton* remove = MakeButton(graphtexts::kRemoveButton, "remove", this);
    QPushButton* removeAll = MakeButton(graphtexts::kRemoveAllButton, "removeAll", this);
    QPushButton* ok = MakeButton(graphtexts::kButtonOk, "ok", this);
    ok->setDefault(true);
    QPushButton* help = MakeButton(graphtexts::kButtonHelp, "help", this);
    connect(remove, &QPushButton::clicked, this, &CRemoveGraphDlg::OnRemove);
    connect(removeAll, &QPushButton::clicked, this, &CRemoveGraphDlg::OnRemoveAll);
    // OK goes straight to QDialog::accept because there is nothing left to commit, and closing the
    // dialog in another way does not bring removed graphs back.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    BindHelpButton(help, this, helptopic::kRemoveGraphDlg);

    auto* left = new QVBoxLayout;
    left->addWidget(Label(graphtexts::kGraphNameLabel, this));
    left->addWidget(m_pName);
    auto* removeRow = new QHBoxLayout;
    removeRow->addWidget(remove);
    removeRow->addWidget(removeAll);
    left->addLayout(removeRow);
    left->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(help);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

// The item leaves the combo only after RemoveSelectedGraph has reported success, so a refused
// removal changes neither the list nor the plot. The position is read once, and the same value
// serves the state and the combo.
void CRemoveGraphDlg::OnRemove() {
    const int selection = m_pName->currentIndex();
    m_State.m_nSelection = selection;
    if (!RemoveSelectedGraph(m_Project, m_State))
        return;
    m_pName->removeItem(selection);
    // After removeItem Qt may select a neighbouring item by itself. Clearing the selection keeps a
    // second click from removing a graph the user did not pick.
    m_pName->setCurrentIndex(-1);
    if (m_Changed)
        m_Changed();
}

void CRemoveGraphDlg::OnRemoveAll() {
    // Every graph at once cannot be taken back: asked first.
    if (!m_Project.m_Graphs.empty() && !MessageSink().Ask(std::string(graphtexts::kRemoveAllQuestion)))
        return;
    // Reached without a question when the project has no graphs; the combo is then cleared and the
    // callback called all the same.
    RemoveAllGraphs(m_Project, m_State);
    m_pName->clear();
    if (m_Changed)
        m_Changed();
}
