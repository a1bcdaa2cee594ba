#pragma once

#include "entry/EntryLogic.h"

#include <QString>
#include <QWidget>

#include <span>
#include <string_view>

class QPushButton;

// Dialog units of the templates ("MS Sans Serif" 8: 6 x 13 pixels per 4 x 8 units) in pixels.
inline int DialogUnitsX(int units) {
    return units * 6 / 4;
}
inline int DialogUnitsY(int units) {
    return (units * 13 + 4) / 8;
}

// A cp1251 model text for the screen.
QString ScreenText(std::string_view cp1251);

// A button bar docked at the bottom of a frame window, built from its template: each control at its
// place in dialog units, the bar as tall as the template. The buttons are named "ok", "cancel" and
// "help" by their ids (ID_BAR_OK, ID_BAR_CANCEL, ID_BAR_HELP).
class CDialogBar final : public QWidget {
public:
    CDialogBar(QWidget* parent, std::span<const CBarControl> controls, int heightUnits);
    QPushButton* Button(int id) const;
};
