#pragma once

#include "ScreenText.h"

#include "EntryLogic.h"

#include <QFont>
#include <QMainWindow>
#include <QString>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

class CGridCtrl;
class QPushButton;

// Pixels of the bars' dialog units. The bar templates are laid out in the 8-point sans serif font whose
// base unit is 6 x 13 pixels; the windows' rectangles are given in pixels of the same screen, so the
// bars keep that scale whatever font the buttons are drawn in.
int DialogUnitsX(int units);
int DialogUnitsY(int units);

// The bars' font: an 8-point sans serif with the narrow metrics the templates were laid out in, so
// that every text fits its control.
QFont BarFont();

// The window rectangle given as left, top, right, bottom.
QRect ToQRect(const CWindowRect& rect);

// Moves `editor`'s grid out of an in-place edit that is still open, as a click elsewhere would.
void EndGridEdit(CGridCtrl* grid);

// A button bar built from a template: the buttons at their template places, the bar as wide as its
// window. Each button is named "bar<id>" and calls `onCommand` with its id.
class CButtonBar final : public QWidget {
    Q_OBJECT
public:
    CButtonBar(QWidget* parent, std::span<const CBarControl> controls, int heightUnits,
               std::function<void(int)> onCommand);
    QPushButton* Button(int id) const;

private:
    std::map<int, QPushButton*> m_Buttons;
};

// The frame of the elements and formulas windows: a grid filling the client area above a button bar
// docked at the bottom. No maximize box; once sized to its rows the window cannot be resized.
// The subclass fills the grid, sizes the window and handles the bar's commands.
class CGridBarWnd : public QMainWindow {
    Q_OBJECT
public:
    CGridBarWnd(QWidget* parent, std::string_view title, const CWindowRect& rect,
                std::span<const CBarControl> bar, int barHeightUnits);

    CGridCtrl* Grid() const { return m_pGrid; }
    CButtonBar* Bar() const { return m_pBar; }

protected:
    // Sets the client height and fixes the window at its current width and that height.
    void FixClientHeight(int height);
    // Grid switches shared by both windows: editable, no selection, no focus cell.
    void FinishGrid();
    virtual void OnBarCommand(int id) = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutClient();

    QWidget* m_pClient;
    CGridCtrl* m_pGrid;
    CButtonBar* m_pBar;
};
