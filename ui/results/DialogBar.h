#pragma once

#include "ScreenText.h"

#include "entry/EntryLogic.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <span>
#include <string_view>

class QPushButton;

class QFontMetrics;

// Dialog units of the templates in pixels for a font: a horizontal unit is a quarter of the font's
// average letter width, a vertical unit an eighth of its height, as the templates were laid out.
class CDialogUnits {
public:
    explicit CDialogUnits(const QFontMetrics& metrics);
    int X(int units) const { return (units * m_nBaseX + 2) / 4; }
    int Y(int units) const { return (units * m_nBaseY + 4) / 8; }
    QRect Rect(int x, int y, int width, int height) const { return {X(x), Y(y), X(width), Y(height)}; }

private:
    int m_nBaseX;
    int m_nBaseY;
};

// A button bar docked at the bottom of a frame window, built from its template: each control at its
// place in dialog units, the bar as tall as the template. The buttons are named "ok", "cancel" and
// "help" by their ids (ID_BAR_OK, ID_BAR_CANCEL, ID_BAR_HELP).
class CDialogBar final : public QWidget {
public:
    CDialogBar(QWidget* parent, std::span<const CBarControl> controls, int heightUnits);
    QPushButton* Button(int id) const;
};
