/*
 * Builds the frame shared by the grid windows: a client widget with the grid on top, an optional
 * note line below it and the button bar at the bottom. The children are placed by hand in
 * LayoutClient, which runs on every resize of the client and whenever the note or the fixed height
 * changes. A bar button arrives in OnBarCommand; OK ends an open in-place edit and calls OnOk,
 * which in the editing windows writes the grid and closes only if that succeeded.
 */
#include "EntryWidgets.h"

#include "Cp1251.h"
#include "GridCtrl.h"
#include "Help.h"
#include "PasteLogic.h"
#include "Windows.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>

QRect ToQRect(const CWindowRect& rect) {
    // Built from a size because QRect's two-point form counts the corner pixel in: {0, 0, 445,
    // 200} has to give 445 x 200.
    return QRect(QPoint(rect.m_nLeft, rect.m_nTop),
                 QSize(rect.m_nRight - rect.m_nLeft, rect.m_nBottom - rect.m_nTop));
}

QSize GridSizeFor(const CGridCtrl& grid, int columns, int rows) {
    const int frame = 2 * grid.frameWidth();
    const int scrollBar = grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    // Asking for more than the grid has is allowed: the counts are cut to the real ones, and then
    // no scroll bar is added for that direction.
    columns = std::min(columns, grid.GetGridColumnCount());
    rows = std::min(rows, grid.GetGridRowCount());
    int width = frame, height = frame;
    for (int col = 0; col < columns; ++col)
        width += grid.GetGridColumnWidth(col);
    for (int row = 0; row < rows; ++row)
        height += grid.GetGridRowHeight(row);
    // Rows left out bring a vertical scroll bar, which takes width, and columns left out a
    // horizontal one, which takes height.
    if (rows < grid.GetGridRowCount())
        width += scrollBar;
    if (columns < grid.GetGridColumnCount())
        height += scrollBar;
    return {width, height};
}

void EndGridEdit(CGridCtrl* grid) {
    if (grid && grid->IsEditing())
        grid->EndEdit();
}

// The client is initialised before the grid, bar and note, which take it as their parent; the
// order of the members in the class has to keep that.
CGridBarWnd::CGridBarWnd(QWidget* parent, std::string_view title, const CWindowRect& rect,
                         std::span<const CBarControl> bar, int barHeightUnits, const char* helpTopic,
                         Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_pszHelpTopic(helpTopic), m_pClient(new QWidget(this)),
      m_pGrid(new CGridCtrl(m_pClient, IDC_GRID)),
      m_pBar(new CDialogBar(m_pClient, bar, barHeightUnits, [this](int id) { OnBarCommand(id); })),
      m_pNote(new QLabel(m_pClient)) {
    m_pNote->setWordWrap(true);
    m_pNote->setObjectName(QStringLiteral("noteline"));
    m_pNote->setContentsMargins(4, 2, 4, 2);
    m_pNote->hide();
    setWindowTitle(ScreenText(title));
    SetWindowHelpTopic(this, helpTopic);
    setCentralWidget(m_pClient);
    m_pClient->installEventFilter(this);
    BindSecondaryWindow(this);
    setGeometry(ClientRectForFrame(BelowMainWindowBars(ToQRect(rect))));
    m_pGrid->GridHeaderClickSorts(false);
    m_pGrid->GridColumnResize(true);
    ConnectGridPaste(m_pGrid);
}

void ConnectGridPaste(CGridCtrl* grid) {
    QObject::connect(grid, &CGridCtrl::GridPaste, grid, [grid](int row, int col, const std::string& text) {
        PasteCells(*grid, {row, col}, text);
    });
}

void CGridBarWnd::OnBarCommand(int id) {
    switch (id) {
    case ID_BAR_OK:
        // The button took the focus from an edit still open, which commits it first.
        EndGridEdit(m_pGrid);
        OnOk();
        break;
    case ID_BAR_CANCEL:
        close();
        break;
    case ID_BAR_HELP:
        ShowHelpTopic(this, m_pszHelpTopic);
        break;
    default:
        break;
    }
}

void CGridBarWnd::FinishGrid(bool editable, bool selectable) {
    m_pGrid->GridEditable(editable);
    m_pGrid->ClearGridSelection();
    m_pGrid->GridSelectionEnabled(selectable);
    m_pGrid->ClearGridSelection();
}

void CGridBarWnd::FixClientHeight(int height) {
    // Qt's window size is its client size; the frame around it is the window manager's, so the
    // non-client height of the sizing rules is 0 here: the client gets the rows' height.
    setFixedSize(width(), height + NoteHeight());
    LayoutClient();
}

int CGridBarWnd::NoteHeight() const {
    // isHidden rather than isVisible: a child of a window not yet shown is not visible, but its
    // note must already count in the height.
    return m_pNote->isHidden() ? 0 : m_pNote->heightForWidth(width());
}

QString CGridBarWnd::NoteLine() const {
    return m_pNote->isHidden() ? QString() : m_pNote->text();
}

void CGridBarWnd::SetNoteLine(const QString& text) {
    // Measured before the text changes, so that only the difference is applied: a 20 pixel note
    // replaced by a 35 pixel one adds 15.
    const int before = NoteHeight();
    m_pNote->setText(text);
    m_pNote->setVisible(!text.isEmpty());
    const int change = NoteHeight() - before;
    // Equal limits mean the height was fixed; a resizable window keeps its size and the grid gives
    // up the space.
    if (change != 0 && minimumHeight() == maximumHeight())
        setFixedSize(width(), height() + change);
    LayoutClient();
}

bool CGridBarWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pClient && event->type() == QEvent::Resize)
        LayoutClient();
    return QMainWindow::eventFilter(watched, event);
}

// The bar spans the bottom of the client area; the grid takes the rest above it.
void CGridBarWnd::LayoutClient() {
    const int width = m_pClient->width();
    const int height = m_pClient->height();
    const int barHeight = m_pBar->height();
    const int noteHeight = NoteHeight();
    m_pBar->setGeometry(0, height - barHeight, width, barHeight);
    m_pNote->setGeometry(0, height - barHeight - noteHeight, width, noteHeight);
    m_pGrid->setGeometry(0, 0, width, std::max(0, height - barHeight - noteHeight));
}

bool CEditGridWnd::ApplyEdits() {
    EndGridEdit(Grid());
    return WriteEdits();
}

void CEditGridWnd::CloseConfirmed() {
    close();
}

void CEditGridWnd::OnOk() {
    // A refused edit stops here, so CloseAfterOk is asked only once the edits are in the work.
    if (ApplyEdits() && CloseAfterOk())
        CloseConfirmed();
}
