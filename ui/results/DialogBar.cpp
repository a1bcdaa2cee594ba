/*
 * Builds a row of push buttons from a template in dialog units, converting each place to pixels
 * with the widget's own font. The constructor and Button() both derive object names through
 * ButtonName, so a lookup by id finds the button made for it.
 */
#include "DialogBar.h"

#include "Cp1251.h"

#include <QFontMetrics>
#include <QPushButton>

namespace {

QString ButtonName(int id) {
    switch (id) {
    case ID_BAR_OK:
        return QStringLiteral("ok");
    case ID_BAR_CANCEL:
        return QStringLiteral("cancel");
    case ID_BAR_HELP:
        return QStringLiteral("help");
    default:
        return QStringLiteral("button%1").arg(id);
    }
}

} // namespace

CDialogUnits::CDialogUnits(const QFontMetrics& metrics) {
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing the 52 letters' width by 26 gives twice the average, and adding 1 before halving
    // rounds it: 390 pixels give 15, then 8.
    m_nBaseX = (letters / 26 + 1) / 2;
    m_nBaseY = metrics.height();
}

CDialogBar::CDialogBar(QWidget* parent, std::span<const CBarControl> controls, int heightUnits)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dialogBar"));
    const CDialogUnits units(fontMetrics());
    setFixedHeight(units.Y(heightUnits));
    for (const CBarControl& control : controls) {
        auto* button = new QPushButton(ScreenText(control.m_strText), this);
        button->setObjectName(ButtonName(control.m_nId));
        button->setProperty("controlId", control.m_nId);
        button->setGeometry(units.Rect(control.m_nX, control.m_nY, control.m_nWidth, control.m_nHeight));
    }
}

QPushButton* CDialogBar::Button(int id) const {
    // Null when the bar has no button with this id.
    return findChild<QPushButton*>(ButtonName(id), Qt::FindDirectChildrenOnly);
}
