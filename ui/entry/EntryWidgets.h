#pragma once

#include "DialogBar.h"
#include "ScreenText.h"

#include "EntryLogic.h"

#include <QMainWindow>
#include <QString>

#include <span>
#include <string>
#include <string_view>

class CGridCtrl;

// The window rectangle given as left, top, right, bottom.
QRect ToQRect(const CWindowRect& rect);

// Moves `editor`'s grid out of an in-place edit that is still open, as a click elsewhere would.
void EndGridEdit(CGridCtrl* grid);

// The frame of the elements and formulas windows: a grid filling the client area above a button bar
// docked at the bottom. No maximize box; once sized to its rows the window cannot be resized.
// The subclass fills the grid, sizes the window and handles the bar's commands.
class CGridBarWnd : public QMainWindow {
    Q_OBJECT
public:
    CGridBarWnd(QWidget* parent, std::string_view title, const CWindowRect& rect,
                std::span<const CBarControl> bar, int barHeightUnits);

    CGridCtrl* Grid() const { return m_pGrid; }
    CDialogBar* Bar() const { return m_pBar; }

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
    CDialogBar* m_pBar;
};
