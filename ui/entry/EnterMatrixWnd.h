#pragma once

#include "EntryWidgets.h"
#include "MatrixLogic.h"

#include <map>

class CGridCtrl;
class CProject;
class QAction;
class QLabel;
class QLineEdit;
class QTreeWidget;

// The matrix window "Ввод матрицы интенсивностей переходов": the N x N grid of rates and element
// names, a side bar with the element list and the coefficient box of the cell last clicked, and the
// menu "Данные" (save, reset, cancel) and "Справка". While the window exists the data dialog, the
// elements window and the matrix window cannot be opened. It opens with its frame on the given
// rectangle, widened to show up to eight states, or at the size the last one had in this run.
//
// The window holds no pointer into the model: every step re-reads it through the project, so a load
// while the window is open leaves nothing dangling.
class CEnterMatrixWnd final : public QMainWindow, public IEditWindow {
    Q_OBJECT
public:
    CEnterMatrixWnd(CProject& project, QWidget* parent);

    CGridCtrl* Grid() const { return m_pGrid; }
    QTreeWidget* ElementList() const { return m_pList; }
    QLineEdit* CoefficientBox() const { return m_pBox; }
    // The menu item of a command of menu 133.
    QAction* MenuAction(int id) const;

    // «Данные → Сохранить...» without its closing: the box's coefficient and every cell into the model.
    bool ApplyEdits() override;
    void CloseConfirmed() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // How many states' rows and columns the window shows when it opens, as far as the screen allows.
    static constexpr int kFullyShownStates = 8;

    void CreateMenu();
    QSize FullSize() const;
    void CreateSideBar();
    void FillOnFirstShow();
    void LayoutClient();
    void OnCommand(int id);
    void OnGridPress();
    void OnElementPick();
    void Save();
    void Reset();
    void SetBoxText(const std::string& text);
    QString CellToolTip(int row, int col) const;
    CCellPos FocusCell() const;

    CEntryWindowFlag m_EntryFlag;
    CProject& m_Project;
    QWidget* m_pClient;
    CGridCtrl* m_pGrid;
    QWidget* m_pBar = nullptr;
    QLabel* m_pTitle = nullptr;
    QTreeWidget* m_pList = nullptr;
    QLineEdit* m_pBox = nullptr;
    QLabel* m_pLabel = nullptr;
    std::map<int, QAction*> m_Actions;
    CMatrixLogic m_Logic;
    bool m_bShown = false;
    bool m_bCloseWithoutAsking = false;
};
