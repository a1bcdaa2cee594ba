/*
 * Runs a table widget whose texts, flags and colours live in m_Cells, while the Qt model and
 * delegate show them. Positions in the public methods are grid positions that count the headers;
 * ToGrid and ToModel convert to and from the view's indexes, which leave out the row and column
 * drawn by the view's own headers. Changes to the counts go through ResetLayout, so that cells,
 * model and headers change together. Mouse presses on the headers arrive through eventFilter and
 * on the cells through mousePressEvent, and both may end in HeaderPress. Pasting is only signalled
 * to the owner.
 */
#include "GridCtrl.h"

#include "GridDelegate.h"
#include "GridModel.h"
#include "GridText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

using grid::ModelCellText;
using grid::ScreenCellText;

CGridCtrl::CGridCtrl(QWidget* pParent, int nControlId) : QTableView(pParent), m_nControlId(nControlId) {
    setObjectName(QStringLiteral("grid%1").arg(nControlId));
    m_pModel = new CGridModel(*this);
    setModel(m_pModel);
    setItemDelegate(new CGridDelegate(this));

    // The sizes are taken from the font once, here. With a line height of 16 and digits 7 pixels
    // wide, a row is 24 pixels high and a column 80 wide.
    const QFontMetrics metrics = fontMetrics();
    m_nDefaultRowHeight = metrics.height() + 8;
    m_nDefaultColumnWidth = metrics.horizontalAdvance(QStringLiteral("0000000000")) + 10;
    m_nHeaderColumnWidth = m_nDefaultColumnWidth;

    QHeaderView* pTop = horizontalHeader();
    QHeaderView* pLeft = verticalHeader();
    // Presses are delivered to a header's viewport, not to the header itself, so the filter goes
    // on the viewport. Sections are not clickable because eventFilter handles presses itself.
    for (QHeaderView* pHeader : {pTop, pLeft}) {
        pHeader->setSectionsClickable(false);
        pHeader->setHighlightSections(false);
        pHeader->setMinimumSectionSize(1);
        pHeader->setDefaultAlignment(Qt::AlignCenter);
        pHeader->viewport()->installEventFilter(this);
    }
    pTop->setDefaultSectionSize(m_nDefaultColumnWidth);
    pLeft->setDefaultSectionSize(m_nDefaultRowHeight);
    pLeft->setSectionResizeMode(QHeaderView::Fixed);
    pTop->setSectionResizeMode(QHeaderView::Interactive);

    // Qt's own select-all on the corner button is switched off; the filter turns a press there
    // into HeaderPress(0, 0), which respects the selection and sorting switches.
    setCornerButtonEnabled(false);
    if (auto* pCorner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
        pCorner->installEventFilter(this);

    setWordWrap(false);
    setSortingEnabled(false);
    setHorizontalScrollMode(ScrollPerPixel);
    setVerticalScrollMode(ScrollPerPixel);
    // A single click on the focus cell is not among the triggers: mouseReleaseEvent opens that
    // editor, once it knows the press did not turn into a drag to another cell.
    setEditTriggers(AnyKeyPressed | DoubleClicked | EditKeyPressed);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectItems);
    // Both header counts are still 0, so this hides both headers until a layout with headers is
    // set.
    UpdateHeaders();
}

CGridCtrl::~CGridCtrl() = default;

// With two header rows and one header column, model index (0, 0) is grid cell (1, 1): grid row 0
// belongs to the view's header, while the second header row is model row 0. An invalid index gives
// (-1, -1).
CGridCell CGridCtrl::ToGrid(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    return {index.row() + HeadRowsInView(), index.column() + HeadColsInView()};
}

// The inverse of ToGrid. A cell drawn by the view's header would come out as row or column -1, so
// the callers first rule such cells out or raise the position to the body.
QModelIndex CGridCtrl::ToModel(int row, int col) const {
    return m_pModel->index(row - HeadRowsInView(), col - HeadColsInView());
}

// The bounds test stands before the flag lookup, so a focus of (-1, -1) is answered with false
// without reading a cell.
bool CGridCtrl::IsCellEditable(int row, int col) const {
    return m_bEditable && m_Cells.Inside(row, col) && !IsHeaderCell(row, col) &&
           (m_Cells.GetFlags(row, col) & CELL_READONLY) == 0;
}

// Common path of the four count setters. Negative counts become 0 before anything is compared or
// resized.
void CGridCtrl::ResetLayout(int nHeaderRows, int nHeaderCols, int nRows, int nCols) {
    nHeaderRows = std::max(nHeaderRows, 0);
    nHeaderCols = std::max(nHeaderCols, 0);
    nRows = std::max(nRows, 0);
    nCols = std::max(nCols, 0);
    // Handed to the model instead of being run here: the comparison and the saving of widths below
    // still need the old header counts and the old column count.
    auto change = [&] {
        m_nHeaderRows = nHeaderRows;
        m_nHeaderCols = nHeaderCols;
        m_Cells.Resize(nRows, nCols);
    };
    // One row less than the grid when a header row exists, however many there are: 10 rows with 2
    // header rows make 9 model rows. The outer maximum keeps an empty grid with headers at 0
    // rather than -1.
    const int modelRows = std::max(0, nRows - (nHeaderRows > 0 ? 1 : 0));
    const int modelCols = std::max(0, nCols - (nHeaderCols > 0 ? 1 : 0));
    // With unchanged header counts each grid cell keeps its model position, so the view can keep
    // its sections and their sizes.
    if (nHeaderRows == m_nHeaderRows && nHeaderCols == m_nHeaderCols) {
        m_pModel->Reshape(modelRows, modelCols, change);
    } else {
        // The view's sections move between header and body: start over, keeping the column widths.
        const int nOldCols = m_Cells.GetColumnCount();
        // Widths are saved by grid column, not by section. When the header columns go from 0 to 1,
        // grid column 1 moves from section 1 to section 0 and its width has to follow it.
        std::vector<int> widths(std::size_t(std::min(nOldCols, nCols)));
        for (int c = 0; c < int(widths.size()); ++c)
            widths[std::size_t(c)] = GetGridColumnWidth(c);
        m_pModel->Reset(modelRows, modelCols, change);
        // Runs after the reset, when the column lookups already use the new header counts; a
        // column that became the header column puts its width into m_nHeaderColumnWidth.
        for (int c = 0; c < int(widths.size()); ++c)
            if (widths[std::size_t(c)] != GetGridColumnWidth(c))
                SetGridColumnWidth(c, widths[std::size_t(c)]);
    }
    // Comes last, so that the headers are shown or hidden by the new counts and the left header
    // takes the width just restored.
    UpdateHeaders();
}

// Brings both headers in line with the current fields and can be called again at any time; it
// changes no cells.
void CGridCtrl::UpdateHeaders() {
    horizontalHeader()->setVisible(m_nHeaderRows > 0);
    verticalHeader()->setVisible(m_nHeaderCols > 0);
    horizontalHeader()->setFixedHeight(m_nDefaultRowHeight);
    verticalHeader()->setFixedWidth(m_nHeaderColumnWidth);
    horizontalHeader()->setSectionResizeMode(m_bColumnResize ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// Each count setter changes one count and passes the other three as they stand, so setting several
// counts lays the grid out once per call.
void CGridCtrl::SetHeaderRowCount(int n) {
    ResetLayout(n, m_nHeaderCols, m_Cells.GetRowCount(), m_Cells.GetColumnCount());
}

void CGridCtrl::SetHeaderColumnCount(int n) {
    ResetLayout(m_nHeaderRows, n, m_Cells.GetRowCount(), m_Cells.GetColumnCount());
}

void CGridCtrl::SetGridRowCount(int n) {
    ResetLayout(m_nHeaderRows, m_nHeaderCols, n, m_Cells.GetColumnCount());
}

void CGridCtrl::SetGridColumnCount(int n) {
    ResetLayout(m_nHeaderRows, m_nHeaderCols, m_Cells.GetRowCount(), n);
}

// Marking the cell modified is a separate step here, as the Delete handling in keyPressEvent
// shows. False means the position is outside the grid and nothing was stored.
bool CGridCtrl::SetCellText(int row, int col, std::string_view text) {
    if (!m_Cells.Inside(row, col))
        return false;
    m_Cells.SetText(row, col, text);
    ScheduleRepaint();
    return true;
}

std::string CGridCtrl::GetCellText(int row, int col) const {
    return m_Cells.Inside(row, col) ? std::string(m_Cells.GetText(row, col)) : std::string();
}

// Replaces the whole set of flags, CELL_MODIFIED included, and asks for no repaint. To change one
// bit, read the flags first as SetCellModified does.
void CGridCtrl::SetCellFlags(int row, int col, unsigned flags) {
    if (m_Cells.Inside(row, col))
        m_Cells.SetFlags(row, col, flags);
}

unsigned CGridCtrl::GetCellFlags(int row, int col) const {
    return m_Cells.Inside(row, col) ? m_Cells.GetFlags(row, col) : 0u;
}

void CGridCtrl::SetCellBackground(int row, int col, std::uint32_t colour) {
    if (!m_Cells.Inside(row, col))
        return;
    m_Cells.SetBackground(row, col, colour);
    ScheduleRepaint();
}

std::uint32_t CGridCtrl::GetCellBackground(int row, int col) const {
    return m_Cells.Inside(row, col) ? m_Cells.GetBackground(row, col) : CGridCells::DEFAULT_BACKGROUND;
}

// Changes the one bit and writes the others back, so a CELL_READONLY cell stays read-only.
void CGridCtrl::SetCellModified(bool modified, int row, int col) {
    if (!m_Cells.Inside(row, col))
        return;
    const unsigned flags = m_Cells.GetFlags(row, col);
    m_Cells.SetFlags(row, col, modified ? (flags | CELL_MODIFIED) : (flags & ~CELL_MODIFIED));
}

bool CGridCtrl::IsCellModified(int row, int col) const {
    return (GetCellFlags(row, col) & CELL_MODIFIED) != 0;
}

// Texts and colours change in bulk (a whole matrix at a time): one repaint on the next pass of the event
// loop covers them all.
void CGridCtrl::ScheduleRepaint() {
    // While a repaint is waiting, further changes add nothing: a thousand SetCellText calls in a
    // row post one call.
    if (m_bRepaintPosted)
        return;
    m_bRepaintPosted = true;
    // The grid is the context object, so Qt drops the queued call if the grid is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the updates, so that a change made from here on posts a repaint of
            // its own.
            m_bRepaintPosted = false;
            viewport()->update();
            horizontalHeader()->viewport()->update();
            verticalHeader()->viewport()->update();
        },
        Qt::QueuedConnection);
}

// Asks for the update at once instead of queueing it. A cell in a view header repaints that whole
// header; a second or later header row is an ordinary cell of the view and goes through
// visualRect. A hidden grid needs nothing, as showing it paints it.
void CGridCtrl::RedrawGridCell(int row, int col) {
    if (!isVisible() || !m_Cells.Inside(row, col))
        return;
    if (row < HeadRowsInView())
        horizontalHeader()->viewport()->update();
    else if (col < HeadColsInView())
        verticalHeader()->viewport()->update();
    else
        viewport()->update(visualRect(ToModel(row, col)));
}

int CGridCtrl::GetGridRowHeight(int row) const {
    if (!m_Cells.Inside(row, 0))
        return -1;
    return row < HeadRowsInView() ? m_nDefaultRowHeight : rowHeight(row - HeadRowsInView());
}

int CGridCtrl::GetGridColumnWidth(int col) const {
    if (!m_Cells.Inside(0, col))
        return -1;
    return col < HeadColsInView() ? m_nHeaderColumnWidth : columnWidth(col - HeadColsInView());
}

bool CGridCtrl::SetGridColumnWidth(int col, int nPixels) {
    if (!m_Cells.Inside(0, col) || nPixels < 0)
        return false;
    if (col < HeadColsInView()) {
        // Kept in the field as well as set on the header, because UpdateHeaders applies the field
        // again on each layout change.
        m_nHeaderColumnWidth = nPixels;
        verticalHeader()->setFixedWidth(nPixels);
    } else {
        setColumnWidth(col - HeadColsInView(), nPixels);
    }
    return true;
}

// Clearing the selection leaves the current index in place, so the focus cell has to be cleared
// separately.
void CGridCtrl::ClearGridSelection() {
    clearSelection();
    selectionModel()->clearCurrentIndex();
}

CGridCell CGridCtrl::GetGridFocusCell() const {
    return ToGrid(currentIndex());
}

// Moving the focus from code does not emit GridLeftButtonDown; that signal comes from the mouse
// handling alone.
bool CGridCtrl::SetGridFocusCell(int row, int col) {
    if (!m_Cells.Inside(row, col) || IsHeaderCell(row, col))
        return false;
    setCurrentIndex(ToModel(row, col));
    return true;
}

bool CGridCtrl::IsEditing() const {
    return state() == EditingState;
}

void CGridCtrl::EndEdit() {
    if (state() != EditingState)
        return;
    // The view returns the open editor as the widget of the current index. The text is committed
    // before the editor closes, since closing alone would drop it.
    if (QWidget* pEditor = indexWidget(currentIndex())) {
        commitData(pEditor);
        closeEditor(pEditor, QAbstractItemDelegate::NoHint);
    }
}

void CGridCtrl::GridEditable(bool bOn) {
    m_bEditable = bOn;
}

void CGridCtrl::GridSelectionEnabled(bool bOn) {
    m_bSelectionEnabled = bOn;
    // Changing the selection mode does not remove ranges that are already selected, so they are
    // cleared here.
    if (!bOn)
        clearSelection();
    setSelectionMode(bOn ? ExtendedSelection : NoSelection);
}

void CGridCtrl::GridHeaderClickSorts(bool bOn) {
    m_bHeaderClickSorts = bOn;
}

void CGridCtrl::GridColumnResize(bool bOn) {
    m_bColumnResize = bOn;
    UpdateHeaders();
}

std::string CGridCtrl::GetSelectionText() const {
    const QItemSelection selection = selectionModel()->selection();
    // Without a focus cell the position is (-1, -1), which IsHeaderCell counts as a header since
    // the counts are never negative, so the result is empty.
    if (selection.isEmpty()) {
        const CGridCell focus = GetGridFocusCell();
        return IsHeaderCell(focus.row, focus.col) ? std::string() : GetCellText(focus.row, focus.col);
    }
    // The copied block is the smallest rectangle around all selected ranges, and its unselected
    // cells become empty texts. With (2, 2) holding a and (3, 4) holding b selected, the text is
    // a, two tabs, a line break, two tabs, b.
    int top = INT_MAX, left = INT_MAX, bottom = -1, right = -1;
    for (const QItemSelectionRange& range : selection) {
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    // Body cells only: a header pasted back would land in the cells as values.
    const int firstRow = std::max(top + HeadRowsInView(), FirstBodyRow());
    // With two header rows and a selection from model row 0, the first row would be 1 and is
    // raised to 2. A selection lying wholly in scrolling header rows leaves the first row past the
    // last, and nothing is copied.
    const int firstCol = std::max(left + HeadColsInView(), FirstBodyCol());
    const int lastRow = bottom + HeadRowsInView();
    const int lastCol = right + HeadColsInView();
    std::string text;
    for (int row = firstRow; row <= lastRow; ++row) {
        if (row > firstRow)
            text += '\n';
        for (int col = firstCol; col <= lastCol; ++col) {
            if (col > firstCol)
                text += '\t';
            // A blanked cell still gets its tab, so the columns after it stay aligned. Without a
            // callback no cell is blanked.
            const bool bBlank = m_CopiedBlank && m_CopiedBlank(row, col);
            if (!bBlank && selection.contains(ToModel(row, col)))
                text += m_Cells.GetText(row, col);
        }
    }
    return text;
}

void CGridCtrl::CopySelection() {
    QApplication::clipboard()->setText(ScreenCellText(GetSelectionText()));
}

// Handles a press on a header cell, whether a view header, the corner or a scrolling header cell.
// It either sorts, or moves the focus into the body and selects a row, a column or everything.
// Taking the keyboard focus comes first, so that an open edit is stored in its cell before a sort
// moves the rows.
void CGridCtrl::HeaderPress(int row, int col) {
    setFocus(Qt::MouseFocusReason); // ends an edit that is still open
    if (row < m_nHeaderRows && col >= 0 && m_bHeaderClickSorts) {
        // The first press on a column sorts ascending and the next one on the same column reverses
        // it: columns 3, 3, 1 give ascending, descending, ascending.
        m_bSortAscending = col == m_nSortColumn ? !m_bSortAscending : true;
        m_nSortColumn = col;
        m_Cells.SortRows(m_nHeaderRows, col, m_bSortAscending);
        // The view is told only after the rows have their new order. The sort then returns without
        // moving the focus or emitting GridLeftButtonDown.
        m_pModel->Relayout();
        ScheduleRepaint();
        return;
    }
    const int focusRow = std::max(row, FirstBodyRow());
    const int focusCol = std::max(col, FirstBodyCol());
    // In a grid without body cells there is nothing to focus; the signal below is still emitted,
    // with the focus as it stands.
    if (m_Cells.Inside(focusRow, focusCol)) {
        // Only the focus moves; the view stays where the user is looking.
        const QModelIndex index = ToModel(focusRow, focusCol);
        // While auto-scroll is on, the view scrolls to a new current index. The earlier setting is
        // put back rather than simply switched on.
        const bool bAutoScroll = hasAutoScroll();
        setAutoScroll(false);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        setAutoScroll(bAutoScroll);
        if (m_bSelectionEnabled) {
            // In a grid of 5 rows and 4 columns with one header row and column, a press on (0, 2)
            // focuses (1, 2) and selects model rows 0 to 3 of model column 1. A press on the
            // corner stretches both directions. Scrolling header cells may be part of the range;
            // GetSelectionText leaves them out.
            const int lastRow = m_pModel->rowCount() - 1;
            const int lastCol = m_pModel->columnCount() - 1;
            const int topRow = row < FirstBodyRow() ? 0 : index.row();
            const int leftCol = col < FirstBodyCol() ? 0 : index.column();
            const int bottomRow = row < FirstBodyRow() ? lastRow : index.row();
            const int rightCol = col < FirstBodyCol() ? lastCol : index.column();
            selectionModel()->select(QItemSelection(m_pModel->index(topRow, leftCol), m_pModel->index(bottomRow, rightCol)),
                                     QItemSelectionModel::ClearAndSelect);
        }
    }
    const CGridCell focus = GetGridFocusCell();
    emit GridLeftButtonDown(focus.row, focus.col);
}

// Tells whether x lies in the zone where the header starts a resize. For a section from 80 to 160
// with a grip of 4, that is 80 to 83 and 157 to 159. The left edge of the first visible column
// does not count, as no column before it could be resized.
bool CGridCtrl::IsOnColumnBorder(int x) const {
    const QHeaderView* pHeader = horizontalHeader();
    const int visual = pHeader->visualIndexAt(x);
    if (visual < 0)
        return false;
    const int logical = pHeader->logicalIndex(visual);
    const int left = pHeader->sectionViewportPosition(logical);
    const int right = left + pHeader->sectionSize(logical);
    const int grip = pHeader->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, pHeader);
    return (visual > 0 && x < left + grip) || x > right - grip;
}

// Watches the two header viewports, the corner button and the open editor. Returning true keeps an
// event from the watched widget, false lets it through.
bool CGridCtrl::eventFilter(QObject* pWatched, QEvent* pEvent) {
    if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->matches(QKeySequence::Paste) &&
        state() == EditingState && pWatched == indexWidget(currentIndex()))
        return PasteBlockFromEditor(static_cast<QWidget*>(pWatched));
    if (pEvent->type() != QEvent::MouseButtonPress && pEvent->type() != QEvent::MouseButtonDblClick)
        return QTableView::eventFilter(pWatched, pEvent);
    auto* pMouse = static_cast<QMouseEvent*>(pEvent);
    if (pMouse->button() != Qt::LeftButton)
        return QTableView::eventFilter(pWatched, pEvent);
    const QPoint pos = pMouse->position().toPoint();
    if (pWatched == horizontalHeader()->viewport()) {
        if (m_bColumnResize && IsOnColumnBorder(pos.x())) {
            // The header drags the border; the focus stays where it is.
            if (pEvent->type() == QEvent::MouseButtonPress) {
                // Done here because HeaderPress, which otherwise takes the keyboard focus and
                // emits the signal, is skipped for a border.
                setFocus(Qt::MouseFocusReason);
                const CGridCell focus = GetGridFocusCell();
                emit GridLeftButtonDown(focus.row, focus.col);
            }
            // The header has to receive this event itself to start dragging the border.
            return false;
        }
        const int section = horizontalHeader()->logicalIndexAt(pos.x());
        // A double click brings its second press as a separate event type, which is swallowed
        // without another HeaderPress, so it sorts once instead of sorting and reversing. A press
        // beyond the last section is swallowed too.
        if (section >= 0 && pEvent->type() == QEvent::MouseButtonPress)
            HeaderPress(0, section + HeadColsInView());
        return true;
    }
    if (pWatched == verticalHeader()->viewport()) {
        const int section = verticalHeader()->logicalIndexAt(pos.y());
        if (section >= 0 && pEvent->type() == QEvent::MouseButtonPress)
            HeaderPress(section + HeadRowsInView(), 0);
        return true;
    }
    // The parent test limits this to the table's corner button.
    if (qobject_cast<QAbstractButton*>(pWatched) && pWatched->parent() == this) {
        if (pEvent->type() == QEvent::MouseButtonPress)
            HeaderPress(0, 0);
        return true;
    }
    return QTableView::eventFilter(pWatched, pEvent);
}

void CGridCtrl::mousePressEvent(QMouseEvent* pEvent) {
    m_bPressOnFocus = false;
    if (pEvent->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(pEvent);
        return;
    }
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    const CGridCell cell = ToGrid(index);
    // Header rows and columns after the first are ordinary cells to the view, so their presses
    // arrive here and not in eventFilter.
    if (index.isValid() && IsHeaderCell(cell.row, cell.col)) {
        HeaderPress(cell.row, cell.col);
        return;
    }
    // Read before the base class handles the press, which moves the current index; afterwards a
    // press on the focus cell could not be told from one that moved the focus.
    const QModelIndex before = currentIndex();
    QTableView::mousePressEvent(pEvent);
    if (!index.isValid())
        return;
    if (index == before) {
        m_bPressOnFocus = true; // the release opens the editor
        return;
    }
    // Signalled only if the view really made the pressed cell current.
    if (currentIndex() == index) {
        const CGridCell focus = GetGridFocusCell();
        emit GridLeftButtonDown(focus.row, focus.col);
    }
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* pEvent) {
    // Taken and cleared at once, so a press counts for one release only.
    const bool bPressOnFocus = std::exchange(m_bPressOnFocus, false);
    QTableView::mouseReleaseEvent(pEvent);
    const QModelIndex index = indexAt(pEvent->position().toPoint());
    // The release must be on the cell that still has the focus; a drag that ends on another cell
    // selects and opens nothing.
    if (bPressOnFocus && pEvent->button() == Qt::LeftButton && index.isValid() && index == currentIndex() &&
        state() != EditingState && (index.flags() & Qt::ItemIsEditable))
        edit(index);
}

// Hooks each editor as it opens. Qt asks the filter installed last first, so the grid sees Ctrl+V
// before the delegate's filter and before the line edit pastes.
bool CGridCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent) {
    if (!QTableView::edit(index, trigger, pEvent))
        return false;
    if (QWidget* pEditor = indexWidget(index))
        pEditor->installEventFilter(this);
    return true;
}

namespace {

// Whether a clipboard text is a block of cells rather than one cell's text: it has a tab, or a line
// break with more text after it (a single cell copied from a spreadsheet ends with a break).
bool IsCellBlock(const QString& text) {
    // Trailing breaks are cut before the test: 12 followed by a line break is one cell, while 1, a
    // break and 2 is a block. Text made of breaks alone is not a block.
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u'\n' || text[end - 1] == u'\r'))
        --end;
    const QStringView body = QStringView(text).left(end);
    return body.contains(u'\t') || body.contains(u'\n') || body.contains(u'\r');
}

} // namespace

bool CGridCtrl::PasteBlockFromEditor(QWidget* pEditor) {
    const QString text = QApplication::clipboard()->text();
    if (!IsCellBlock(text))
        return false; // the editor's own paste
    // The focus is read before the editor goes. The editor is closed without a commit and before
    // the keyboard focus moves, because losing the focus would otherwise store the half-typed
    // text.
    const CGridCell focus = GetGridFocusCell();
    QTableView::closeEditor(pEditor, QAbstractItemDelegate::RevertModelCache);
    setFocus(Qt::OtherFocusReason);
    emit GridPaste(focus.row, focus.col, ModelCellText(text));
    return true;
}

// Tab ends the edit and moves to the next cell without opening another editor.
void CGridCtrl::closeEditor(QWidget* pEditor, QAbstractItemDelegate::EndEditHint hint) {
    if (hint != QAbstractItemDelegate::EditNextItem && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTableView::closeEditor(pEditor, hint);
        return;
    }
    // Passing the original hint on would make the base class open an editor on the next cell.
    QTableView::closeEditor(pEditor, QAbstractItemDelegate::NoHint);
    // Goes through this class's moveCursor, so Tab does not end in a header cell. If there is no
    // next cell, the focus stays.
    const QModelIndex next = moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
    if (next.isValid())
        setCurrentIndex(next);
}

void CGridCtrl::keyPressEvent(QKeyEvent* pEvent) {
    if (pEvent->matches(QKeySequence::Copy)) {
        CopySelection();
        pEvent->accept();
        return;
    }
    if (pEvent->matches(QKeySequence::Paste)) {
        // The focus cell's own flags are not consulted, so the owner receives the paste even when
        // that cell is CELL_READONLY.
        const CGridCell focus = GetGridFocusCell();
        if (m_bEditable && focus.row >= 0)
            emit GridPaste(focus.row, focus.col, ModelCellText(QApplication::clipboard()->text()));
        pEvent->accept();
        return;
    }
    if (pEvent->key() == Qt::Key_Delete && pEvent->modifiers() == Qt::NoModifier) {
        const CGridCell focus = GetGridFocusCell();
        // Empties the focus cell alone, even when a block is selected, and marks it modified even
        // if it was already empty. Where no edit is allowed the key is still used up.
        if (IsCellEditable(focus.row, focus.col)) {
            m_Cells.SetText(focus.row, focus.col, {});
            SetCellModified(true, focus.row, focus.col);
            RedrawGridCell(focus.row, focus.col);
        }
        pEvent->accept();
        return;
    }
    QTableView::keyPressEvent(pEvent);
}

// The grid has no focus cell until the user picks one: coming into the grid by keyboard does not make
// one, so that the first press on a cell is a press that moves the focus.
void CGridCtrl::focusInEvent(QFocusEvent* pEvent) {
    // The base class makes a cell current when focus arrives and there is none. Remembering the
    // state beforehand lets only that automatic choice be undone; a focus cell the user picked
    // survives.
    const bool bHadCurrent = currentIndex().isValid();
    QTableView::focusInEvent(pEvent);
    if (!bHadCurrent && currentIndex().isValid())
        selectionModel()->clearCurrentIndex();
}

// Arrow keys and Tab stay inside the body cells.
QModelIndex CGridCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The base class knows nothing of scrolling header rows. With three header rows, Up from grid
    // row 3 leads to row 2, which is raised back to 3, so the focus stays where it was.
    const QModelIndex index = QTableView::moveCursor(action, modifiers);
    if (!index.isValid())
        return index;
    const CGridCell cell = ToGrid(index);
    return ToModel(std::max(cell.row, FirstBodyRow()), std::max(cell.col, FirstBodyCol()));
}
