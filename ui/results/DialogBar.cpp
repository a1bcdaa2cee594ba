#include "DialogBar.h"

#include "Cp1251.h"

#include <QPushButton>

QString ScreenText(std::string_view cp1251) {
    return QString::fromStdString(Cp1251ToUtf8(cp1251));
}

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

CDialogBar::CDialogBar(QWidget* parent, std::span<const CBarControl> controls, int heightUnits)
    : QWidget(parent) {
    setObjectName(QStringLiteral("dialogBar"));
    setFixedHeight(DialogUnitsY(heightUnits));
    for (const CBarControl& control : controls) {
        auto* button = new QPushButton(ScreenText(control.m_strText), this);
        button->setObjectName(ButtonName(control.m_nId));
        button->setProperty("controlId", control.m_nId);
        button->setGeometry(DialogUnitsX(control.m_nX), DialogUnitsY(control.m_nY), DialogUnitsX(control.m_nWidth),
                            DialogUnitsY(control.m_nHeight));
    }
}

QPushButton* CDialogBar::Button(int id) const {
    return findChild<QPushButton*>(ButtonName(id), Qt::FindDirectChildrenOnly);
}
