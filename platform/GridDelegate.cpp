#include "GridDelegate.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

void CGridDelegate::paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The focus cell of a selected block is drawn as a plain cell with its frame, so that a click
    // (which selects the one cell) shows the cell as it is.
    const auto* pView = qobject_cast<const QAbstractItemView*>(option.widget);
    const bool bCurrent = pView && pView->currentIndex() == index;
    const bool bSelected = (option.state & QStyle::State_Selected) != 0 && !bCurrent;
    const QVariant background = index.data(Qt::BackgroundRole);
    QColor fill = option.palette.color(QPalette::Base);
    if (bSelected)
        fill = option.palette.color(QPalette::Highlight);
    else if (background.isValid())
        fill = background.value<QBrush>().color();
    pPainter->fillRect(option.rect, fill);
    pPainter->setPen(option.palette.color(bSelected ? QPalette::HighlightedText : QPalette::Text));
    const int alignment = index.data(Qt::TextAlignmentRole).toInt();
    pPainter->drawText(option.rect.adjusted(TEXT_MARGIN, 0, -TEXT_MARGIN, 0), alignment | Qt::TextSingleLine,
                       index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
        pPainter->setPen(QPen(option.palette.color(QPalette::Highlight), 2));
        pPainter->setBrush(Qt::NoBrush);
        pPainter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    }
}

QWidget* CGridDelegate::createEditor(QWidget* pParent, const QStyleOptionViewItem&, const QModelIndex&) const {
    auto* pEditor = new QLineEdit(pParent);
    pEditor->setFrame(false);
    pEditor->setStyleSheet(QStringLiteral("QLineEdit { border: 2px solid palette(highlight); padding-left: 1px; }"));
    QObject::connect(pEditor, &QLineEdit::textEdited, pEditor, [pEditor] { KeepFirstLine(*pEditor); });
    return pEditor;
}

// A cell holds one line, and a line edit takes the line breaks a paste or a drop brings (a cell copied
// from a spreadsheet ends with one), which the cell would then hold unseen. The inserted text, which ends
// at the cursor, is kept up to its first break, as a single-line edit box pastes.
void CGridDelegate::KeepFirstLine(QLineEdit& editor) {
    const QString text = editor.text();
    qsizetype cut = 0;
    while (cut < text.size() && text[cut] != u'\r' && text[cut] != u'\n')
        ++cut;
    if (cut == text.size())
        return;
    QString kept = text.left(cut) + text.mid(std::max<qsizetype>(cut, editor.cursorPosition()));
    kept.remove(u'\r');
    kept.remove(u'\n');
    editor.setText(kept);
    editor.setCursorPosition(int(cut));
}
