// Pictures of the state diagram and equations windows for the guide: quanvel_diagram_screenshots
// OUT_DIR writes diagram-mm1k.png (M/M/1/5, shaded), diagram-tandem.png (the tandem rule example: two
// stations in a row, on the grid of their queue lengths), diagram-random.png (a random 30-state chain
// laid out by Graphviz), diagram-large.png (around state 1000 of a 2000-state chain) and equations.png. scripts/screenshots runs it
// under Xvfb with a window manager.

#include "BirthDeathChain.h"
#include "DiagramChains.h"
#include "DiagramWnd.h"
#include "EquationsWnd.h"
#include "Project.h"
#include "ProjectFile.h"
#include "Templates.h"

#include <QAction>
#include <QSpinBox>
#include <QApplication>
#include <QTest>

#include <clocale>
#include <cstdio>

namespace {

QString g_OutDir;
int g_nFailures = 0;

void Shoot(QWidget* window, const char* name) {
    window->show();
    window->raise();
    window->activateWindow();
    for (int i = 0; i < 15; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
    const QString path = g_OutDir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    if (!window->grab().toImage().save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_nFailures;
    } else {
        std::printf("%s\n", qPrintable(path));
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc != 2) {
        std::fprintf(stderr, "usage: quanvel_diagram_screenshots OUT_DIR\n");
        return 2;
    }
    g_OutDir = QString::fromLocal8Bit(argv[1]);
    {
        CProject project;
        std::uint8_t code = 0;
        templates::MakeTemplateWork(*templates::FindTemplate("mm1k"), {5, 1, 2}, project, code);
        CDiagramWnd window(project, nullptr);
        window.resize(820, 300);
        window.ShadeAction()->setChecked(true);
        window.View()->Fit();
        Shoot(&window, "diagram-mm1k");
        CEquationsWnd equations(project, nullptr);
        equations.resize(520, 300);
        Shoot(&equations, "equations");
    }
    {
        // The tandem example as a user opens it: the grid and the labels come from its rule text.
        CProject project;
        if (!LoadProject(project, QUANVEL_EXAMPLES "/rules/tandem.qvl", GlobalAxes())) {
            std::fprintf(stderr, "cannot load the tandem example\n");
            ++g_nFailures;
        }
        if (!project.GetModel().GetProbabilities())
            project.GetModel().Solve();
        CDiagramWnd window(project, nullptr);
        window.resize(980, 700);
        window.ShadeAction()->setChecked(true);
        window.View()->Fit();
        Shoot(&window, "diagram-tandem");
    }
    {
        CProject project;
        BuildRandomChain(project.GetModel(), 30);
        CDiagramWnd window(project, nullptr);
        window.resize(1000, 760);
        Shoot(&window, "diagram-random");
    }
    {
        CProject project;
        FillBirthDeath(project.GetModel(), MM1K(1, 2, 2000));
        project.GetModel().m_bMatrixEntered = true;
        CDiagramWnd window(project, nullptr);
        window.resize(820, 320);
        window.StateBox()->setValue(1000);
        Shoot(&window, "diagram-large");
    }
    return g_nFailures ? 1 : 0;
}
