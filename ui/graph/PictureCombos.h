#pragma once

#include <QComboBox>

class QPainter;

// A drop-down list of pictures without texts: every item, the selection field included, is 20 pixels
// high and painted from its position by PaintItem. The item under the mouse in the open list, and the
// field while the list has the focus, carry the selection mark.
class CPictureCombo : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 20;

    CPictureCombo(int itemCount, QWidget* parent);

    // Paints item `index` into `rect`; `selected` adds the selection mark.
    virtual void PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const = 0;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The 15 colours of the plot's palette, each item filled with its colour; the selected one is framed in
// the inverse colour.
class CColorCombo final : public CPictureCombo {
    Q_OBJECT
public:
    explicit CColorCombo(QWidget* parent);
    void PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const override;
};

// The 5 line types, each a black line 1 pixel wide.
class CLineStyleCombo final : public CPictureCombo {
    Q_OBJECT
public:
    explicit CLineStyleCombo(QWidget* parent);
    void PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const override;
};

// The 4 line widths, item k a solid black line k + 1 pixels wide.
class CLineWidthCombo final : public CPictureCombo {
    Q_OBJECT
public:
    explicit CLineWidthCombo(QWidget* parent);
    void PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const override;
};

// The 4 marker types, each a black filled marker 8 pixels across.
class CMarkerCombo final : public CPictureCombo {
    Q_OBJECT
public:
    explicit CMarkerCombo(QWidget* parent);
    void PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const override;
};
