/*
 * Converts dialog units to pixels and puts push buttons on a fixed-height bar. A click passes
 * through a lambda holding the button's id to the one handler given at construction, and a map
 * finds a button by the same id.
 */
#include "DialogBar.h"

#include "ScreenText.h"

#include <QPushButton>

namespace {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

} // namespace

int DialogUnitsX(int units) {
    // Adding half the divisor rounds to nearest: 5 units are 30 / 4 = 7.5 pixels, and (30 + 2) / 4
    // gives 8.
    return (units * kBaseUnitX + 2) / 4;
}

int DialogUnitsY(int units) {
    return (units * kBaseUnitY + 4) / 8;
}

QRect DialogUnitsRect(int x, int y, int width, int height) {
    return {DialogUnitsX(x), DialogUnitsY(y), DialogUnitsX(width), DialogUnitsY(height)};
}

QFont DialogFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

CDialogBar::CDialogBar(QWidget* parent, int heightUnits, CommandHandler onCommand)
    : QWidget(parent), m_OnCommand(std::move(onCommand)) {
    setObjectName(QStringLiteral("bar"));
    setFont(DialogFont());
    setFixedHeight(DialogUnitsY(heightUnits));
}

QPushButton* CDialogBar::AddButton(int id, std::string_view text, const QRect& place) {
    // The bar is the button's Qt parent and deletes it, so m_Buttons holds plain pointers that it
    // does not own.
    auto* button = new QPushButton(ScreenText(text), this);
    button->setObjectName(QStringLiteral("bar%1").arg(id));
    button->setProperty("controlId", id);
    button->setGeometry(place);
    connect(button, &QPushButton::clicked, this, [this, id] {
        if (m_OnCommand)
            m_OnCommand(id);
    });
    m_Buttons[id] = button;
    return button;
}

QPushButton* CDialogBar::Button(int id) const {
    const auto found = m_Buttons.find(id);
    return found == m_Buttons.end() ? nullptr : found->second;
}
