/*
 * Answers the view's questions straight from the grid control's cell store and keeps no cell text
 * of its own. The reads and setData first turn the model's index or section into store coordinates
 * and give an empty or refusing answer when these lie outside the store. An edit comes back
 * through setData, which writes the store, marks the cell and then tells the view.
 */
#include "GridModel.h"

#include "GridCtrl.h"
#include "GridText.h"

#include <QBrush>

using grid::CellColour;
using grid::ModelCellText;
using grid::ScreenCellText;

CGridModel::CGridModel(CGridCtrl& grid) : QAbstractTableModel(&grid), m_Grid(grid) {}

QVariant CGridModel::data(const QModelIndex& index, int role) const {
    const CGridCell cell = m_Grid.ToGrid(index);
    if (!m_Grid.m_Cells.Inside(cell.row, cell.col))
        return {};
    const bool header = m_Grid.IsHeaderCell(cell.row, cell.col);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return ScreenCellText(m_Grid.m_Cells.GetText(cell.row, cell.col));
    case Qt::BackgroundRole:
        // A cell's own colour goes before the palette's button colour of header cells; a cell with
        // neither gets no brush from the model.
        if (m_Grid.m_Cells.HasBackground(cell.row, cell.col))
            return QBrush(CellColour(m_Grid.m_Cells.GetBackground(cell.row, cell.col)));
        if (header)
            return m_Grid.palette().button();
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(header ? Qt::Alignment(Qt::AlignCenter) : (Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ToolTipRole:
        if (!header && m_Grid.m_CellToolTips) {
            const QString tip = m_Grid.m_CellToolTips(cell.row, cell.col);
            if (!tip.isEmpty())
                return tip;
        }
        return {};
    default:
        return {};
    }
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Titles come from store row 0 or column 0, however many head rows and columns are in view.
    // With 1 head row and 2 head columns, horizontal section 0 reads store cell (0, 2) and
    // vertical section 0 reads (1, 0).
    const int row = orientation == Qt::Horizontal ? 0 : section + m_Grid.HeadRowsInView();
    const int col = orientation == Qt::Horizontal ? section + m_Grid.HeadColsInView() : 0;
    if (!m_Grid.m_Cells.Inside(row, col))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return ScreenCellText(m_Grid.m_Cells.GetText(row, col));
    case Qt::BackgroundRole:
        if (m_Grid.m_Cells.HasBackground(row, col))
            return QBrush(CellColour(m_Grid.m_Cells.GetBackground(row, col)));
        return {};
    case Qt::ToolTipRole:
        if (m_Grid.m_HeaderToolTips) {
            const QString tip = m_Grid.m_HeaderToolTips(row, col);
            if (!tip.isEmpty())
                return tip;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const {
    const CGridCell cell = m_Grid.ToGrid(index);
    if (!m_Grid.m_Cells.Inside(cell.row, cell.col))
        return Qt::NoItemFlags;
    if (m_Grid.IsHeaderCell(cell.row, cell.col))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_Grid.IsCellEditable(cell.row, cell.col))
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool CGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const CGridCell cell = m_Grid.ToGrid(index);
    // Tests editability again, since setData can be called without flags having been asked.
    if (role != Qt::EditRole || !m_Grid.m_Cells.Inside(cell.row, cell.col) || !m_Grid.IsCellEditable(cell.row, cell.col))
        return false;
    const std::string text = ModelCellText(value.toString());
    // Compared in the store's encoding, so an editor closed without a change neither marks the
    // cell modified nor signals; the result is still true, as the value was accepted.
    if (m_Grid.m_Cells.GetText(cell.row, cell.col) != text) {
        m_Grid.m_Cells.SetText(cell.row, cell.col, text);
        m_Grid.SetCellModified(true, cell.row, cell.col);
        emit dataChanged(index, index);
    }
    return true;
}

void CGridModel::Relayout() {
    // Persistent indexes are not remapped here, so they keep their row numbers and do not follow
    // the moved texts.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}
