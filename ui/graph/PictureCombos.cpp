/*
 * Draws combo boxes whose items are pictures. The base class fills the list with empty items and
 * calls the virtual PaintItem from two places: the delegate, for rows of the open list, and
 * paintEvent, for the closed field. Each derived class maps the item's position to a colour, pen
 * style, pen width or marker shape, so item order carries the meaning and the index is the chosen
 * value.
 */
#include "PictureCombos.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "AxisSettings.h"
#include "QtDrawSurface.h"

namespace {

QColor ToQColor(std::uint32_t color) {
    return QColor(int(RedOf(color)), int(GreenOf(color)), int(BlueOf(color)));
}

// A 1-pixel frame just inside `rect`.
void DrawFrame(QPainter& painter, const QRect& rect, const QColor& color) {
    // Save and restore keep the caller's pen, brush and hints. A one-pixel outline covers one
    // pixel more than the rectangle's size in each direction, hence the -1: for a 60 by 20 item,
    // drawRect gets 59 by 19.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

// The open list's items are the combo's pictures.
class CPictureDelegate final : public QStyledItemDelegate {
public:
    // The combo is also the Qt parent, so it deletes the delegate and the plain pointer stays
    // valid while painting.
    explicit CPictureDelegate(CPictureCombo* combo) : QStyledItemDelegate(combo), m_pCombo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        painter->save();
        // Clipping keeps a picture from spilling into neighbouring rows.
        painter->setClipRect(option.rect);
        m_pCombo->PaintItem(*painter, option.rect, index.row(), option.state & QStyle::State_Selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), CPictureCombo::kItemHeight};
    }

private:
    CPictureCombo* m_pCombo;
};

// A horizontal black line across the middle of the item, from 5 to 95 per cent of its width.
void PaintLine(QPainter& painter, const QRect& rect, int style, int width) {
    // For an item 60 wide and 20 high at the origin, the line runs from x 3 to x 57 at y 10. The
    // integer products are formed before dividing by 100; dividing first would give 0.
    painter.fillRect(rect, Qt::white);
    CQtDrawSurface surface(painter);
    // Declared after the surface it refers to, and therefore destroyed before it.
    const CPenSelection pen(surface, CPen{style, width, Rgb(0, 0, 0)});
    const int y = rect.top() + rect.height() / 2;
    surface.MoveTo(rect.left() + rect.width() * 5 / 100, y);
    surface.LineTo(rect.left() + rect.width() * 95 / 100, y);
}

} // namespace

CPictureCombo::CPictureCombo(int itemCount, QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new CPictureDelegate(this));
    // The items carry no text; they only give the list its number of rows.
    for (int k = 0; k < itemCount; ++k)
        addItem(QString());
    setCurrentIndex(0);
}

QSize CPictureCombo::sizeHint() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The items have no text to measure, so a content size of 60 by 20 is given and the style adds
    // its frame and arrow.
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(60, kItemHeight), this);
}

// Equal to the preferred size, so layouts do not squeeze the picture.
QSize CPictureCombo::minimumSizeHint() const {
    return sizeHint();
}

void CPictureCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // With no current item only the empty control is drawn.
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.save();
    painter.setClipRect(field);
    // In the closed field, keyboard focus takes the place of the selection.
    PaintItem(painter, field, currentIndex(), hasFocus());
    painter.restore();
}

CColorCombo::CColorCombo(QWidget* parent) : CPictureCombo(int(g_Palette.size()), parent) {
    setObjectName(QStringLiteral("colorCombo"));
}

void CColorCombo::PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const {
    if (index < 0 || index >= int(g_Palette.size()))
        return;
    const std::uint32_t color = g_Palette[std::size_t(index)];
    painter.fillRect(rect, ToQColor(color));
    // The inverse of (255, 0, 128) is (0, 255, 127).
    if (selected)
        DrawFrame(painter, rect, ToQColor(Rgb(255 - RedOf(color), 255 - GreenOf(color), 255 - BlueOf(color))));
}

CLineStyleCombo::CLineStyleCombo(QWidget* parent) : CPictureCombo(int(kLineStyleCount), parent) {}

void CLineStyleCombo::PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const {
    // The index is passed on directly as the pen style, so the items follow the numeric order of
    // the styles.
    PaintLine(painter, rect, index, 1);
    if (selected)
        DrawFrame(painter, rect, Qt::black);
}

CLineWidthCombo::CLineWidthCombo(QWidget* parent) : CPictureCombo(int(kLineWidthCount), parent) {}

void CLineWidthCombo::PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const {
    // Item 0 is 1 pixel wide, hence the + 1.
    PaintLine(painter, rect, PEN_SOLID, index + 1);
    if (selected)
        DrawFrame(painter, rect, Qt::black);
}

CMarkerCombo::CMarkerCombo(QWidget* parent) : CPictureCombo(int(kMarkerTypeCount), parent) {}

void CMarkerCombo::PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const {
    painter.fillRect(rect, Qt::white);
    {
        CQtDrawSurface surface(painter);
        const CPenSelection pen(surface, CPen{PEN_SOLID, 1, Rgb(0, 0, 0)});
        const CBrushSelection brush(surface, CBrush{Rgb(0, 0, 0)});
        // In a 60 by 20 item at the origin the centre is (30, 10), and the marker spans x 26 to 34
        // and y 6 to 14. Since y grows downwards, case 2 points up and case 3 down.
        const int cx = rect.left() + rect.width() / 2;
        const int cy = rect.top() + rect.height() / 2;
        switch (index) {
        case 0:
            surface.Ellipse(cx - 4, cy - 4, cx + 4, cy + 4);
            break;
        case 1:
            surface.Rectangle(cx - 4, cy - 4, cx + 4, cy + 4);
            break;
        case 2:
            surface.Polygon({{cx - 4, cy + 4}, {cx, cy - 4}, {cx + 4, cy + 4}});
            break;
        case 3:
            surface.Polygon({{cx, cy + 4}, {cx - 4, cy - 4}, {cx + 4, cy - 4}});
            break;
        default:
            break;
        }
    }
    if (selected)
        DrawFrame(painter, rect, Qt::black);
}
