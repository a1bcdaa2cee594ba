#pragma once

#include <QAbstractTableModel>

#include <utility>

class CGridCtrl;

// The view's picture of a grid's cell store. The first header row and column are the view's headers; the
// model's own rows and columns are the rest. Its counts change only between the begin and end
// notifications, and every read checks the store, so the view never sees a cell that is not there.
class CGridModel final : public QAbstractTableModel {
public:
    explicit CGridModel(CGridCtrl& grid);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_nRows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_nCols;
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The end of an in-place edit: a changed text replaces the cell's and marks it modified.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Tells the view about new counts; `change` brings the store to them in between.
    template <class F> void Reshape(int rows, int cols, F change);
    // Starts the view over with new counts; `change` brings the store to them in between.
    template <class F> void Reset(int rows, int cols, F change);
    // The rows were reordered.
    void Relayout();

private:
    CGridCtrl& m_Grid;
    int m_nRows = 0;
    int m_nCols = 0;
};

template <class F> void CGridModel::Reshape(int rows, int cols, F change) {
    bool bChanged = false;
    auto once = [&] {
        if (!std::exchange(bChanged, true))
            change();
    };
    if (cols > m_nCols) {
        beginInsertColumns(QModelIndex(), m_nCols, cols - 1);
        once();
        m_nCols = cols;
        endInsertColumns();
    } else if (cols < m_nCols) {
        beginRemoveColumns(QModelIndex(), cols, m_nCols - 1);
        once();
        m_nCols = cols;
        endRemoveColumns();
    }
    if (rows > m_nRows) {
        beginInsertRows(QModelIndex(), m_nRows, rows - 1);
        once();
        m_nRows = rows;
        endInsertRows();
    } else if (rows < m_nRows) {
        beginRemoveRows(QModelIndex(), rows, m_nRows - 1);
        once();
        m_nRows = rows;
        endRemoveRows();
    }
    once();
}

template <class F> void CGridModel::Reset(int rows, int cols, F change) {
    beginResetModel();
    change();
    m_nRows = rows;
    m_nCols = cols;
    endResetModel();
}
