#pragma once

#include <QMainWindow>

#include <functional>

#include "GraphWindowLogic.h"
#include "SaveGraphLogic.h"

class CProject;
class QDockWidget;
class QLabel;
class QTreeWidget;

// The plot area of the graph window: white, with every graph drawn when a sweep has been entered.
class CPlotView final : public QWidget {
    Q_OBJECT
public:
    CPlotView(CProject& project, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CProject& m_Project;
};

// Asks for the image file of "Сохранить график"; empty when cancelled. The default is the save dialog
// with the five image formats and the proposed name "Graph0"; tests script the answer. Null restores
// the dialog.
using ImageFileChooser = std::function<QString(QWidget* owner)>;
void SetImageFileChooser(ImageFileChooser chooser);

// "Графики характеристик": the menu, the side bar listing the varied elements' values per sweep step,
// and the plot area right of it. It keeps no copy of the project's data: every paint reads the project
// and every activation checks the side bar against it. Widgets carry object names for tests: "varBar",
// "varList", "plot".
class CGraficsWnd final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kVarBarWidth = 230;

    // A new window owned by `owner` (the main frame): deleted when closed, and closing it activates the
    // main window.
    CGraficsWnd(CProject& project, QWidget* owner);

    // The menu's command `id` (ID_GRAPH_...), or null.
    QAction* Action(unsigned id) const;
    CPlotView* PlotView() const { return m_pPlot; }
    QTreeWidget* VarList() const { return m_pVarList; }
    QDockWidget* VarBar() const { return m_pVarBar; }

    // Brings the side bar in line with the sweep settings (run on activation and deactivation).
    void RefreshVarList();
    // A load replaced the project's contents: the side bar and the plot show the loaded ones.
    void OnProjectReplaced();
    // Refreshes the side bar and repaints the plot when the sweep it draws has changed. Runs whenever
    // another top-level window is shown or hidden (the variation windows' OK and Отмена among them).
    void CheckSweep();

    void OnSaveGraph();
    void OnAddGraph();
    void OnRemoveGraph();
    void OnAxisFormat();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class CSaveHost;

    void PlaceVarList();
    // The status bar's line when the sweep table plotted was computed for other data.
    void ShowStaleLine();
    void ShowVarList();

    CProject& m_Project;
    QDockWidget* m_pVarBar;
    QWidget* m_pVarBarBody;
    QTreeWidget* m_pVarList;
    CPlotView* m_pPlot;
    QLabel* m_pStaleLine;
    CVarList m_VarList;
    CDrawnSweep m_Drawn;
    CSaveGraphCommand m_Save; // holds the file chosen last
};

// The open graph window, found by its title, or null.
CGraficsWnd* FindGraphWindow();

// The graph command's handler: opens a new graph window and shows it (the command itself brings an
// open one forward instead).
CGraficsWnd* OpenGraphWindow(CProject& project, QWidget* owner);
