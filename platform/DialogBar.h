#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string_view>
#include <utility>

class QPushButton;

// Dialog units of the window templates in pixels. The templates are laid out in an 8-point sans serif
// whose base unit is 6 x 13 pixels, and the windows around them are given in pixels of the same
// screen; a fixed base unit keeps every template in proportion to its window whatever font this
// platform would pick. A horizontal unit is a quarter of the base width, a vertical unit an eighth of
// its height, rounded to the nearest pixel.
int DialogUnitsX(int units);
int DialogUnitsY(int units);
QRect DialogUnitsRect(int x, int y, int width, int height);

// The templates' font: an 8-point sans serif with the narrow metrics they were laid out in, so that
// every text fits its control.
QFont DialogFont();

// A button bar built from a template: each button at its template place, the bar as tall as the
// template and drawn in the templates' font. Each button is named "bar<id>", carries its id in the
// property "controlId" and, when clicked, calls the bar's command handler with that id.
class CDialogBar final : public QWidget {
public:
    using CommandHandler = std::function<void(int id)>;

    CDialogBar(QWidget* parent, int heightUnits, CommandHandler onCommand = {});
    // `controls`: the template's buttons, each with m_nId, m_strText (cp1251) and m_nX, m_nY,
    // m_nWidth, m_nHeight in dialog units.
    template <class Controls>
    CDialogBar(QWidget* parent, const Controls& controls, int heightUnits, CommandHandler onCommand = {})
        : CDialogBar(parent, heightUnits, std::move(onCommand)) {
        for (const auto& c : controls)
            AddButton(c.m_nId, c.m_strText, DialogUnitsRect(c.m_nX, c.m_nY, c.m_nWidth, c.m_nHeight));
    }

    // Adds a button with the cp1251 text at `place` (pixels).
    QPushButton* AddButton(int id, std::string_view text, const QRect& place);
    // The button of control `id`, or null.
    QPushButton* Button(int id) const;

private:
    CommandHandler m_OnCommand;
    std::map<int, QPushButton*> m_Buttons;
};
