#include "App.h"

#include "Commands.h"
#include "DiagramWnd.h"
#include "EnterFormulasWnd.h"
#include "EnterItemsWnd.h"
#include "EnterMatrixWnd.h"
#include "EquationsWnd.h"
#include "GraphWnd.h"
#include "MainFrame.h"
#include "ReportDlg.h"
#include "TransientWnd.h"
#include "VarWindows.h"

// Connects the commands that open the program's windows to their handlers. Each group of windows
// binds its own commands.
void BindWindowCommands(CMainFrame& frame, CProject& project) {
    // Entry windows: elements, matrix, formulas. The frame leaves an open one alone; a new one is shown
    // in its normal state, in front.
    {
        const auto showNew = [](QWidget* window) {
            window->show();
            window->raise();
            window->activateWindow();
        };
        frame.SetCommandHandler(
            ID_ELEMENTS, [&frame, &project, showNew] { showNew(new CEnterItemsWnd(project, &frame)); });
        frame.SetCommandHandler(
            ID_MATRIX, [&frame, &project, showNew] { showNew(new CEnterMatrixWnd(project, &frame)); });
        frame.SetCommandHandler(
            ID_FORMULAS, [&frame, &project, showNew] { showNew(new CEnterFormulasWnd(project, &frame)); });
    }


    // Variation windows and the report dialog.
    frame.SetCommandHandler(ID_VARIED_ELEMENTS, [&frame, &project] { CVar::Open(project, &frame); });
    frame.SetCommandHandler(ID_VARIATION, [&frame, &project] { CVarDlg::Open(project, &frame); });
    frame.SetCommandHandler(ID_REPORT, [&frame, &project] {
        CReportDlg dialog(project, &frame);
        dialog.exec();
    });

    // Transient probabilities and the time to absorption.
    frame.SetCommandHandler(ID_TRANSIENT, [&frame, &project] { CTransientWnd::Open(project, &frame); });
    frame.SetCommandHandler(ID_ABSORPTION, [&frame, &project] { OpenAbsorptionWindow(project, &frame); });
    QObject::connect(&frame, &CMainFrame::ProjectReplaced, &frame, [] { CTransientWnd::CloseOpen(); });


    // Graph window.
    frame.SetCommandHandler(ID_GRAPH, [&frame, &project] { OpenGraphWindow(project, &frame); });
    QObject::connect(&frame, &CMainFrame::ProjectReplaced, &frame, [] {
        if (CGraficsWnd* window = FindGraphWindow())
            window->OnProjectReplaced();
    });

    // The state diagram and the equations: they show the work loaded now.
    frame.SetCommandHandler(ID_STATE_DIAGRAM, [&frame, &project] { OpenDiagramWindow(project, &frame); });
    frame.SetCommandHandler(ID_EQUATIONS, [&frame, &project] { OpenEquationsWindow(project, &frame); });
    QObject::connect(&frame, &CMainFrame::ProjectReplaced, &frame, [] {
        if (CDiagramWnd* window = FindDiagramWindow())
            window->Rebuild(true);
        if (CEquationsWnd* window = FindEquationsWindow())
            window->Rebuild();
    });
}
