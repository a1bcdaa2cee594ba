// Lays out the graph window or one of its dialogs with a loaded example, for a screenshot of the
// display: quanvel_graph_shots window | options | add [list] | remove | axis, where `list` is the picture list
// opened in the add dialog (lineColor, lineStyle, lineWidth, markerType, markerColor); `options` shows
// the window with the axis options set (X by la, both titles, logarithmic Y). The program
// runs until it is killed. Under Xvfb:
//   Xvfb :23 -screen 0 1100x700x24 & DISPLAY=:23 quanvel_graph_shots add markerType &
//   DISPLAY=:23 import -window root shot.png
#include "AddGraphLogic.h"
#include "AxisFormatDlg.h"
#include "AxisSettings.h"
#include "CpLiteral.h"
#include "GraphDialogs.h"
#include "GraphWnd.h"
#include "PictureCombos.h"
#include "Project.h"
#include "ProjectFile.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* what = argc > 1 ? argv[1] : "window";
    static CProject project;
    if (!LoadProject(project, std::string(QUANVEL_EXAMPLES) + "/mmck.qvl", GlobalAxes()))
        return 1;
    // Two more graphs beside the file's, so that the legend and the markers have company.
    ApplyAddGraph(project, {"p2", g_Palette[9], 3, 1, 2, g_Palette[4], 10});
    ApplyAddGraph(project, {"p4", g_Palette[6], 0, 2, 3, g_Palette[11], 8});

    if (std::strcmp(what, "options") == 0 || std::strcmp(what, "axis") == 0) {
        g_AxisX.m_strElement = "la";
        g_AxisX.m_strTitle = "la, 1/s";
        g_AxisY.m_strTitle = CP("Вероятность, среднее");
        g_AxisY.m_bLog = std::strcmp(what, "options") == 0;
    }
    auto* window = new CGraficsWnd(project, nullptr);
    window->move(0, 0);
    window->resize(900, 560);
    window->show();
    window->activateWindow();
    QDialog* dialog = nullptr;
    const char* popup = nullptr;
    if (std::strcmp(what, "add") == 0) {
        dialog = new CAddGraphDlg(project, window);
        popup = argc > 2 ? argv[2] : "lineColor";
    } else if (std::strcmp(what, "remove") == 0) {
        dialog = new CRemoveGraphDlg(project, {}, window);
        popup = "name";
    } else if (std::strcmp(what, "axis") == 0) {
        dialog = new CAxisFormatDlg(GlobalAxes(), project.m_nSteps, {"la"}, window);
    }
    if (dialog) {
        dialog->move(120, 80);
        dialog->show();
        dialog->activateWindow();
        if (popup)
            QTimer::singleShot(300, dialog, [dialog, popup] {
                if (auto* combo = dialog->findChild<QComboBox*>(QString::fromLatin1(popup)))
                    combo->showPopup();
            });
    }
    return QApplication::exec();
}
