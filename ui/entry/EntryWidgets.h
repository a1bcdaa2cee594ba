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
class QLabel;

// The window rectangle given as left, top, right, bottom.
QRect ToQRect(const CWindowRect& rect);

// The size `grid` needs to show its first `columns` columns and `rows` rows (headers included) without
// scrolling them, with room for the scroll bars that the rest of the grid still needs.
QSize GridSizeFor(const CGridCtrl& grid, int columns, int rows);

// Ctrl+V on `grid` pastes the clipboard's block of cells at its focus cell (PasteCells).
void ConnectGridPaste(CGridCtrl* grid);

// Moves `editor`'s grid out of an in-place edit that is still open, as a click elsewhere would.
void EndGridEdit(CGridCtrl* grid);

// A window whose edits reach the work only when the user confirms them: the elements, matrix, formulas
// and variation input windows. Its confirming command (OK; in the matrix window «Сохранить...») is
// ApplyEdits, then CloseConfirmed when that answers true, so that a question about the whole work can
// confirm the edits in the very same way.
class IEditWindow {
public:
    virtual ~IEditWindow() = default;
    // Puts the grid's edits (its open in-place edit ended first) into the work with the confirming
    // command's checks and messages, and leaves the window open. False when a cell is refused: its
    // message has been shown and the window keeps its edits.
    virtual bool ApplyEdits() = 0;
    // Closes the window as the confirming command does once its edits are in: without asking about them.
    virtual void CloseConfirmed() = 0;
};

// The frame of the windows that edit or show one grid above a button bar docked at the bottom: the
// elements, formulas, variation input and variation results windows. The bar's OK calls OnOk, Отмена
// closes the window and Справка opens `helpTopic`. By default the frame has no maximize box; once sized
// to its rows the window cannot be resized. Header clicks do not sort the grid; its columns resize;
// Ctrl+V pastes a block of cells into it while it is editable. The window's outer frame, title bar
// included, opens on `rect` (screen pixels). The subclass fills the grid, sizes the window and does
// what OK means.
class CGridBarWnd : public QMainWindow {
    Q_OBJECT
public:
    static constexpr Qt::WindowFlags kNoMaximizeFrame =
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

    CGridBarWnd(QWidget* parent, std::string_view title, const CWindowRect& rect,
                std::span<const CBarControl> bar, int barHeightUnits, const char* helpTopic,
                Qt::WindowFlags flags = kNoMaximizeFrame);

    CGridCtrl* Grid() const { return m_pGrid; }
    CDialogBar* Bar() const { return m_pBar; }
    // The note line's text (see SetNoteLine); empty while there is none.
    QString NoteLine() const;

protected:
    // Sets the client height and fixes the window at its current width and that height.
    void FixClientHeight(int height);
    // Sets whether the grid's cells can be edited and selected, with no selection and no focus cell.
    void FinishGrid(bool editable, bool selectable);
    virtual void OnOk() = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A line of text between the grid and the bar (wrapped, several lines if it holds breaks); an empty
    // text removes it. A window of fixed size grows or shrinks by the line's height, so the grid keeps
    // its rows in view.
    void SetNoteLine(const QString& text);

private:
    void OnBarCommand(int id);
    void LayoutClient();
    int NoteHeight() const;

    const char* m_pszHelpTopic;
    QWidget* m_pClient;
    CGridCtrl* m_pGrid;
    CDialogBar* m_pBar;
    QLabel* m_pNote;
};

// The frame of the grid windows that edit the work (elements, formulas, variation input): OK is
// ApplyEdits, then closing.
class CEditGridWnd : public CGridBarWnd, public IEditWindow {
    Q_OBJECT
public:
    using CGridBarWnd::CGridBarWnd;

    bool ApplyEdits() final;
    void CloseConfirmed() final;

protected:
    // Writes the grid (its in-place edit already ended) into the work as OK does; false when refused.
    virtual bool WriteEdits() = 0;
    // Asked by OK after the edits went in: whether the window closes now. A window that has just put
    // something in its note line for the user to read answers false.
    virtual bool CloseAfterOk() { return true; }

private:
    void OnOk() final;
};
