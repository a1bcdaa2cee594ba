/*
 * Puts the matrix grid beside a side bar with the element list and the coefficient box, and hands
 * what the user does there to CMatrixLogic. The constructor builds the widgets, while the list,
 * the box and the grid's cells are filled on the first show. Grid presses and saving pass the
 * box's text and the focus cell to m_Logic and put the text it returns back in the box. Closing
 * runs through closeEvent, where CMatrixLogic::Close can refuse it, unless a successful save has
 * set m_bCloseWithoutAsking.
 */
#include "EnterMatrixWnd.h"

#include "GridCtrl.h"
#include "Help.h"
#include "HelpTopics.h"
#include "Project.h"
#include "Windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

#include <optional>

namespace {

constexpr int kNameRole = Qt::UserRole; // the element's name as cp1251 bytes

} // namespace

// The grid is created as a child of m_pClient, so m_pClient must stay declared before m_pGrid:
// members are initialised in the order of their declaration.
CEnterMatrixWnd::CEnterMatrixWnd(CProject& project, QWidget* parent)
    : QMainWindow(parent, Qt::Window), m_Project(project), m_pClient(new QWidget(this)),
      m_pGrid(new CGridCtrl(m_pClient, IDC_GRID)) {
    setObjectName(QStringLiteral("matrixwnd"));
    setWindowTitle(ScreenText(CMatrixLogic::kTitle));
    SetWindowHelpTopic(this, helptopic::kMatrixWnd);
    setCentralWidget(m_pClient);
    // The client widget has no Qt layout; its resize events, caught in eventFilter, run
    // LayoutClient instead. That function uses the side bar's widgets, so CreateSideBar must have
    // run before such an event arrives.
    m_pClient->installEventFilter(this);

    CreateMenu();
    CMatrixLogic::Build(*m_pGrid, m_Project.GetModel(), &m_Project.m_StateLabels);
    m_pGrid->GridHeaderClickSorts(false);
    m_pGrid->GridColumnResize(true);
    m_pGrid->GridEditable(true);
    // Selecting stays on, so that a block of cells can be copied out (Ctrl+C); a selection changes
    // nothing else.
    m_pGrid->ClearGridSelection();
    m_pGrid->GridSelectionEnabled(true);
    m_pGrid->ClearGridSelection();
    CreateSideBar();

    connect(m_pGrid, &CGridCtrl::GridLeftButtonDown, this, [this] { OnGridPress(); });
    ConnectGridPaste(m_pGrid);
    m_pGrid->SetCellToolTips([this](int row, int col) { return CellToolTip(row, col); });
    // A state's label, which a narrow header cuts short.
    if (!m_Project.m_StateLabels.empty())
        m_pGrid->SetHeaderToolTips([this](int row, int col) {
            // The corner cell heads neither a row nor a column, so it gets no tip.
            return row == 0 && col == 0 ? QString() : ScreenText(m_pGrid->GetCellText(row, col));
        });
    // The diagonal shows state numbers, which pasted elsewhere would become rates.
    m_pGrid->SetCellsCopiedBlank([](int row, int col) { return row == col; });
    BindSecondaryWindow(this);
    setGeometry(ClientRectForFrame(ToQRect(CMatrixLogic::kInitialRect)));
    // FullSize measures the menu, the side bar and the grid, so this has to follow their creation.
    // expandedTo can enlarge the initial rectangle but not shrink it, and WithinScreen is applied
    // to the result.
    resize(WithinScreen(this, size().expandedTo(FullSize())));
    KeepSizeWithinRun(this, QStringLiteral("matrix"));
}

// Large enough for the side bar and up to eight states' rows and columns of the grid.
QSize CEnterMatrixWnd::FullSize() const {
    // The extra 1 is the header row or column. A model of 3 states gives 4; one of 20 is held to
    // eight states and gives 9.
    const int shown = 1 + std::min<int>(kFullyShownStates, m_Project.GetModel().GetSize());
    const QSize grid = GridSizeFor(*m_pGrid, shown, shown);
    return {m_pBar->width() + grid.width(), menuBar()->sizeHint().height() + grid.height()};
}

void CEnterMatrixWnd::CreateMenu() {
    struct CItem {
        int m_nId;
        std::string_view m_strText;
        const char* m_pszName;
    };
    // An id of 0 marks a separator, so a command cannot use 0 as its id.
    const CItem data[] = {
        {CMatrixLogic::ID_MATRIX_SAVE, CMatrixLogic::kMenuSave, "save"},
        {CMatrixLogic::ID_MATRIX_RESET, CMatrixLogic::kMenuReset, "reset"},
        {0, {}, nullptr},
        {CMatrixLogic::ID_MATRIX_CANCEL, CMatrixLogic::kMenuCancel, "cancel"},
    };
    const CItem help[] = {{CMatrixLogic::ID_MATRIX_HELP, CMatrixLogic::kMenuHelp, "help"}};
    auto addMenu = [this](std::string_view title, std::span<const CItem> items) {
        QMenu* menu = menuBar()->addMenu(ScreenText(title));
        for (const CItem& item : items) {
            if (item.m_nId == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(ScreenText(item.m_strText));
            action->setObjectName(QString::fromLatin1(item.m_pszName));
            action->setData(item.m_nId);
            // Copied because the lambda below runs long after CreateMenu has returned, when the
            // item arrays no longer exist.
            const int id = item.m_nId;
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
            m_Actions[id] = action;
        }
    };
    addMenu(CMatrixLogic::kMenuData, data);
    addMenu(CMatrixLogic::kMenuHelpPopup, help);
}

void CEnterMatrixWnd::CreateSideBar() {
    // The list, label and box get starting positions here, which LayoutClient replaces at each
    // resize of the client. The title is not placed there and keeps the geometry set below.
    m_pBar = new QWidget(m_pClient);
    m_pBar->setObjectName(QStringLiteral("sidebar"));
    m_pBar->setFont(DialogFont());
    m_pBar->setFixedWidth(DialogUnitsX(CMatrixLogic::kBarWidth));

    m_pTitle = new QLabel(ScreenText(CMatrixLogic::kListTitle), m_pBar);
    m_pTitle->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_pTitle->setWordWrap(true);
    m_pTitle->setGeometry(DialogUnitsX(2), DialogUnitsY(2), DialogUnitsX(94), DialogUnitsY(17));

    m_pList = new QTreeWidget(m_pBar);
    m_pList->setObjectName(QStringLiteral("elementlist"));
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels(
        {ScreenText(CMatrixLogic::kListColumnName), ScreenText(CMatrixLogic::kListColumnValue)});
    m_pList->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pList->header()->setStretchLastSection(false);
    m_pList->setColumnWidth(0, CMatrixLogic::kListNameWidth);
    m_pList->setColumnWidth(1, CMatrixLogic::kListValueWidth);
    m_pList->setRootIsDecorated(false);
    m_pList->setItemsExpandable(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->setGeometry(DialogUnitsX(2), DialogUnitsY(24), DialogUnitsX(94), DialogUnitsY(89));
    connect(m_pList, &QTreeWidget::itemClicked, this, [this] { OnElementPick(); });
    // Qt reports a quick second click as a double click, so this makes that one count as a pick
    // too.
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnElementPick(); });

    m_pBox = new QLineEdit(m_pBar);
    m_pBox->setObjectName(QStringLiteral("coefficient"));
    m_pBox->setGeometry(DialogUnitsX(52), DialogUnitsY(116), DialogUnitsX(42), DialogUnitsY(12));

    m_pLabel = new QLabel(ScreenText(CMatrixLogic::kCoefficientLabel), m_pBar);
    m_pLabel->setObjectName(QStringLiteral("coefficientlabel"));
    m_pLabel->setGeometry(DialogUnitsX(3), DialogUnitsY(117), DialogUnitsX(49), DialogUnitsY(12));
}

// Answers null for an id that CreateMenu did not add.
QAction* CEnterMatrixWnd::MenuAction(int id) const {
    const auto found = m_Actions.find(id);
    return found == m_Actions.end() ? nullptr : found->second;
}

CCellPos CEnterMatrixWnd::FocusCell() const {
    const CGridCell focus = m_pGrid->GetGridFocusCell();
    return {focus.row, focus.col};
}

// The box and its label change together: the label names the cell the box's value belongs to.
void CEnterMatrixWnd::SetBoxText(const std::string& text) {
    m_pBox->setText(ScreenText(text));
    // The caller's m_Logic call that produced the text has finished by now, since arguments are
    // evaluated before the body runs. The label is therefore read from the logic's state after
    // that call, so callers should update m_Logic first.
    m_pLabel->setText(ScreenText(m_Logic.CoefficientLabel()));
}

QString CEnterMatrixWnd::CellToolTip(int row, int col) const {
    const std::optional<CMatrixLogic::CCellMeaning> meaning =
        CMatrixLogic::CellMeaning(*m_pGrid, row, col, m_Project.GetModel());
    if (!meaning)
        return {};
    // The tip is built from right to left, leaving out empty parts. Factor "2", operand "a" and
    // value "0.5" give "2 × a = 0.5"; without an operand it is "2 × 0.5".
    QString tip = ScreenText(meaning->m_strValue);
    if (!meaning->m_strOperand.empty())
        tip = ScreenText(meaning->m_strOperand) + QStringLiteral(" = ") + tip;
    if (!meaning->m_strFactor.empty())
        tip = ScreenText(meaning->m_strFactor) + QStringLiteral(" \u00D7 ") + tip;
    return tip;
}

void CEnterMatrixWnd::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Show events come again when a window is hidden and shown or restored. Filling again then
    // would overwrite edits in the grid that are not saved yet.
    if (!m_bShown) {
        m_bShown = true;
        FillOnFirstShow();
    }
}

void CEnterMatrixWnd::FillOnFirstShow() {
    const CModel& model = m_Project.GetModel();
    m_pList->clear();
    QList<QTreeWidgetItem*> items;
    for (const CMatrixLogic::CListRow& row : CMatrixLogic::ElementListRows(model)) {
        auto* item = new QTreeWidgetItem({ScreenText(row.m_strName), ScreenText(row.m_strValue)});
        // Keeps the model's own bytes beside the displayed text, so that OnElementPick can hand
        // the name back without converting it from screen text.
        item->setData(0, kNameRole, QByteArray::fromStdString(row.m_strName));
        items.append(item);
    }
    m_pList->addTopLevelItems(items);
    SetBoxText(m_Logic.ShowCoefficient(FocusCell(), model));
    CMatrixLogic::FillGrid(*m_pGrid, model);
}

bool CEnterMatrixWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pClient && event->type() == QEvent::Resize)
        LayoutClient();
    // The resize is observed, not consumed: the base class decides, and the client still receives
    // its event.
    return QMainWindow::eventFilter(watched, event);
}

// The side bar runs down the left of the client area; the grid takes the rest.
void CEnterMatrixWnd::LayoutClient() {
    const int barWidth = m_pBar->width();
    const int height = m_pClient->height();
    m_pBar->setGeometry(0, 0, barWidth, height);
    const CMatrixLogic::CLayout layout = CMatrixLogic::Layout(m_pClient->width(), height, barWidth);
    auto place = [](QWidget* widget, const CChildBox& box) {
        // In a very small window the computed sizes can drop below zero, so they are held at 0.
        widget->setGeometry(box.m_nX, box.m_nY, std::max(0, box.m_nWidth), std::max(0, box.m_nHeight));
    };
    place(m_pList, layout.m_List);
    place(m_pLabel, layout.m_Label);
    place(m_pBox, layout.m_Box);
    place(m_pGrid, layout.m_Grid);
}

void CEnterMatrixWnd::OnCommand(int id) {
    switch (id) {
    case CMatrixLogic::ID_MATRIX_SAVE:
        Save();
        break;
    case CMatrixLogic::ID_MATRIX_RESET:
        Reset();
        break;
    case CMatrixLogic::ID_MATRIX_CANCEL:
        // Goes through closeEvent like the close box, so the logic can still refuse it.
        close();
        break;
    case CMatrixLogic::ID_MATRIX_HELP:
        ShowHelpTopic(this, helptopic::kMatrixWnd);
        break;
    default:
        break;
    }
}

// The grid passed a press on: the focus has already moved to the cell pressed.
void CEnterMatrixWnd::OnGridPress() {
    // The box still holds the text shown before the press, while FocusCell already gives the new
    // cell. The logic receives both and returns the text to show next.
    SetBoxText(m_Logic.OnGridPress(ModelText(m_pBox->text()), FocusCell(), m_Project.GetModel()));
}

void CEnterMatrixWnd::OnElementPick() {
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    // Stays empty when nothing is selected, which PickElement receives as nullopt, distinct from
    // an empty name.
    std::optional<std::string> name;
    if (!selected.isEmpty())
        name = selected.front()->data(0, kNameRole).toByteArray().toStdString();
    const CCellPos focus = FocusCell();
    // The string_view points into the local name, which outlives the call. The cell is redrawn
    // only if PickElement answers true.
    if (CMatrixLogic::PickElement(*m_pGrid, focus,
                                  name ? std::optional<std::string_view>(*name) : std::nullopt))
        m_pGrid->RedrawGridCell(focus.m_nRow, focus.m_nCol);
}

// Menu commands commit an edit still open in the grid first, so that what the grid shows is what they
// work on.
void CEnterMatrixWnd::Save() {
    if (ApplyEdits())
        CloseConfirmed();
}

bool CEnterMatrixWnd::ApplyEdits() {
    EndGridEdit(m_pGrid);
    const CMatrixLogic::CSaveOutcome outcome =
        m_Logic.Save(*m_pGrid, ModelText(m_pBox->text()), FocusCell(), m_Project.GetModel());
    // The box and label are refreshed whether or not the save succeeded, so they match the logic's
    // state if the window stays open.
    SetBoxText(outcome.m_strCoefficient);
    return outcome.m_bClose;
}

void CEnterMatrixWnd::CloseConfirmed() {
    // Must be set before close(), which calls closeEvent at once; otherwise the logic would be
    // consulted again after a finished save.
    m_bCloseWithoutAsking = true;
    close();
}

void CEnterMatrixWnd::Reset() {
    EndGridEdit(m_pGrid);
    CMatrixLogic::Reset(*m_pGrid, m_Project.GetModel());
}

void CEnterMatrixWnd::closeEvent(QCloseEvent* event) {
    if (!m_bCloseWithoutAsking) {
        // An edit still open in a cell is committed first, so that Close judges the grid with that
        // text included.
        EndGridEdit(m_pGrid);
        if (!CMatrixLogic::Close(*m_pGrid, m_Project.GetModel())) {
            // Ignoring the event keeps the window open, and the return keeps the base class from
            // handling the refused close.
            event->ignore();
            return;
        }
    }
    QMainWindow::closeEvent(event);
}
