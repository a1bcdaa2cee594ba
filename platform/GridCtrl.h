#pragma once

#include "CellTable.h"
#include "GridCells.h"

#include <QTableView>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class CGridModel;

// A grid cell position; (-1, -1) is no cell.
struct CGridCell {
    int row = -1;
    int col = -1;
    bool operator==(const CGridCell&) const = default;
};

// The scrolling table of text cells that every entry window is built on: fixed header rows at the top
// and header columns at the left, in-place editing of one cell at a time, per-cell flags and colours.
// Texts are cp1251; they become QStrings only for painting and editing. Rows and columns count from 0
// and include the headers. The first header row and the first header column are drawn by the view's
// own headers and stay in place while scrolling; further header rows and columns scroll with the cells.
//
// Selecting: a drag, a Shift+click or Shift+arrows select a block of body cells (while selecting is
// switched on); the focus cell is drawn framed within it, the other selected cells highlighted. Ctrl+C
// copies the selection's cells; Ctrl+V hands the clipboard to the owner (GridPaste), in an open editor
// too when the clipboard holds a block (a tab, or more than one line).
//
// Editing: typing a character on the focus cell opens the editor with that character, a press on the
// focus cell, a double click or F2 opens it with the cell's text. Enter, Tab and losing the focus end an
// edit, Escape drops it. An ended edit whose text differs replaces the text and marks the cell
// modified; Delete empties an editable focus cell and marks it modified. Header cells, cells flagged
// CELL_READONLY and every cell of a grid switched non-editable take no edit.
//
// A left-button press that moves the focus cell is passed on through GridLeftButtonDown once the focus
// has moved. A press on a header cell moves the focus into the first body row or column (or, on a column
// border, leaves it where it is) and is passed on too; a press outside the cells or on the focus cell
// itself is not.
class CGridCtrl : public QTableView, public ICellTable {
    Q_OBJECT

public:
    CGridCtrl(QWidget* pParent, int nControlId);
    ~CGridCtrl() override;

    int GetControlId() const { return m_nControlId; }

    // ICellTable
    void SetHeaderRowCount(int n) override;
    void SetHeaderColumnCount(int n) override;
    int GetHeaderRowCount() const override { return m_nHeaderRows; }
    int GetHeaderColumnCount() const override { return m_nHeaderCols; }
    void SetGridRowCount(int n) override;
    void SetGridColumnCount(int n) override;
    int GetGridRowCount() const override { return m_Cells.GetRowCount(); }
    int GetGridColumnCount() const override { return m_Cells.GetColumnCount(); }
    bool SetCellText(int row, int col, std::string_view text) override;
    std::string GetCellText(int row, int col) const override;
    void SetCellFlags(int row, int col, unsigned flags) override;
    unsigned GetCellFlags(int row, int col) const override;
    void SetCellBackground(int row, int col, std::uint32_t colour) override;
    void SetCellModified(bool modified, int row, int col) override;
    bool IsCellModified(int row, int col) const override;

    // Colour 0x00BBGGRR; white when none was set or outside the grid.
    std::uint32_t GetCellBackground(int row, int col) const;
    void RedrawGridCell(int row, int col);

    // Pixels; -1 outside the grid. Header rows and columns have sizes too.
    int GetGridRowHeight(int row) const;
    int GetGridColumnWidth(int col) const;
    bool SetGridColumnWidth(int col, int nPixels);

    // No selected range and no focus cell.
    void ClearGridSelection();
    CGridCell GetGridFocusCell() const;
    // Moves the focus to a body cell; false (focus unchanged) for a header cell or outside the grid.
    bool SetGridFocusCell(int row, int col);
    // Whether the focus cell's editor is open; EndEdit ends it as losing the focus would.
    bool IsEditing() const;
    void EndEdit();

    // Switches.
    void GridEditable(bool bOn);
    void GridSelectionEnabled(bool bOn);
    void GridHeaderClickSorts(bool bOn);
    void GridColumnResize(bool bOn);
    bool IsGridEditable() const { return m_bEditable; }
    bool IsGridSelectionEnabled() const { return m_bSelectionEnabled; }
    bool IsGridHeaderClickSorts() const { return m_bHeaderClickSorts; }
    bool IsGridColumnResize() const { return m_bColumnResize; }

    // The selected body cells as cp1251 text, a line per row and a tab between cells; headers never
    // come with it, so that the text pasted at the block's first cell gives the block back. Without a
    // selection, the focus cell's text.
    std::string GetSelectionText() const;
    // Puts GetSelectionText on the clipboard (Ctrl+C).
    void CopySelection();
    // Body cells for which `blank` answers true are copied as empty texts: cells that show a label
    // rather than a value, which would turn into a value where the block is pasted.
    void SetCellsCopiedBlank(std::function<bool(int row, int col)> blank) { m_CopiedBlank = std::move(blank); }

    // The tooltip of body cell (row, col): what `source` answers for it; no tooltip for an empty text.
    void SetCellToolTips(std::function<QString(int row, int col)> source) {
        m_CellToolTips = std::move(source);
    }

    // The tooltip of header cell (row, col), the same way.
    void SetHeaderToolTips(std::function<QString(int row, int col)> source) {
        m_HeaderToolTips = std::move(source);
    }

    using QTableView::edit;

    // Typing never jumps to another cell.
    void keyboardSearch(const QString&) override {}

signals:
    // A left-button press was handled; (row, col) is the focus cell after it, or (-1, -1).
    void GridLeftButtonDown(int row, int col);
    // Ctrl+V on an editable grid with a focus cell (row, col): `text` is the clipboard's text in cp1251.
    // The grid changes nothing itself; its owner decides what pasting means.
    void GridPaste(int row, int col, const std::string& text);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* pEvent) override;
    void closeEditor(QWidget* pEditor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class CGridModel;

    // Grid rows (columns) drawn by the view's header: 1 when there are header rows (columns), else 0.
    int HeadRowsInView() const { return m_nHeaderRows > 0 ? 1 : 0; }
    int HeadColsInView() const { return m_nHeaderCols > 0 ? 1 : 0; }
    int FirstBodyRow() const { return m_nHeaderRows; }
    int FirstBodyCol() const { return m_nHeaderCols; }
    bool IsHeaderCell(int row, int col) const { return row < m_nHeaderRows || col < m_nHeaderCols; }
    bool IsCellEditable(int row, int col) const;
    CGridCell ToGrid(const QModelIndex& index) const;
    QModelIndex ToModel(int row, int col) const;

    void ResetLayout(int nHeaderRows, int nHeaderCols, int nRows, int nCols);
    void UpdateHeaders();
    void ScheduleRepaint();
    void HeaderPress(int row, int col);
    bool IsOnColumnBorder(int x) const;
    // Ctrl+V in the open editor: a block drops the edit and is handed over as from the grid.
    bool PasteBlockFromEditor(QWidget* pEditor);

    CGridModel* m_pModel = nullptr;
    CGridCells m_Cells;
    std::function<QString(int, int)> m_CellToolTips;
    std::function<QString(int, int)> m_HeaderToolTips;
    std::function<bool(int, int)> m_CopiedBlank;
    int m_nControlId = 0;
    int m_nHeaderRows = 0;
    int m_nHeaderCols = 0;
    int m_nDefaultRowHeight = 0;
    int m_nDefaultColumnWidth = 0;
    int m_nHeaderColumnWidth = 0;
    bool m_bEditable = true;
    bool m_bSelectionEnabled = true;
    bool m_bHeaderClickSorts = false;
    bool m_bColumnResize = true;
    bool m_bRepaintPosted = false;
    bool m_bPressOnFocus = false;
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;
};
