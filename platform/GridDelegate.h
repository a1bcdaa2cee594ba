#pragma once

#include <QStyledItemDelegate>

class QLineEdit;

// Paints a grid cell as a filled rectangle and one clipped line of text: the style's general item painting
// lays out every text anew and dominates a repaint of thousands of cells. Edits in a framed line edit.
class CGridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A framed line edit over the cell, so that the cell being edited stands out.
    QWidget* createEditor(QWidget* pParent, const QStyleOptionViewItem&, const QModelIndex&) const override;

private:
    static void KeepFirstLine(QLineEdit& editor);

    static constexpr int TEXT_MARGIN = 3;
};
