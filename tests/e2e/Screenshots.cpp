// Opens the program's main windows on the sample M/M/1/K project and writes a picture of each into a
// folder: quanvel_screenshots OUT_DIR. Each picture is exactly the window's client area
// (QWidget::grab), so that the pictures do not depend on the window manager's frames.
// scripts/screenshots runs it under Xvfb with a window manager and writes docs/screenshots/.

#include "AddGraphLogic.h"
#include "App.h"
#include "AxisFormatDlg.h"
#include "Commands.h"
#include "EnterFormulasWnd.h"
#include "EnterItemsWnd.h"
#include "EnterMatrixWnd.h"
#include "GraphDialogs.h"
#include "GraphWnd.h"
#include "Cp1251.h"
#include "MainFrame.h"
#include "MessageSink.h"
#include "Project.h"
#include "ProjectFile.h"
#include "ReportDlg.h"
#include "RuleTextDlg.h"
#include "ShellDialogs.h"
#include "TransientWnd.h"
#include "VarWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Messages go to the terminal: a box would wait for a click nobody gives.
class CPrintingSink final : public IMessageSink {
public:
    void Show(EKind, const std::string& text) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    bool Ask(const std::string& text) override {
        std::fprintf(stderr, "question (answered no): %s\n", text.c_str());
        return false;
    }
    EAnswer AskYesNoCancel(const std::string& text) override {
        std::fprintf(stderr, "question (answered no): %s\n", text.c_str());
        return EAnswer::No;
    }
};

QString g_OutDir;
int g_nFailures = 0;

void Settle() {
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        QTest::qWait(20);
    }
}

void Save(const QImage& image, const char* name) {
    const QString path = g_OutDir + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_nFailures;
    } else {
        std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
    }
}

void Shoot(QWidget* widget, const char* name) {
    if (!widget) {
        std::fprintf(stderr, "no window for %s\n", name);
        ++g_nFailures;
        return;
    }
    Settle();
    Save(widget->grab().toImage(), name);
}

template <class TWindow> TWindow* Find() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

void Close(QWidget* window) {
    if (window)
        window->close();
    Settle();
}

// A dialog shown without its own event loop, pictured and discarded.
void ShootDialog(QDialog* dialog, const char* name) {
    dialog->show();
    Shoot(dialog, name);
    delete dialog;
}

// The main frame with the menu "Данные" open, drawn over it where it drops.
QImage FrameWithMenu(CMainFrame& frame) {
    QMenuBar* bar = frame.menuBar();
    QAction* top = bar->actions().at(1);
    QMenu* menu = top->menu();
    frame.UpdateCommandUI();
    menu->popup(bar->mapToGlobal(bar->actionGeometry(top).bottomLeft()));
    Settle();
    QImage image = frame.grab().toImage();
    QPainter painter(&image);
    painter.drawPixmap(frame.mapFromGlobal(menu->pos()), menu->grab());
    painter.end();
    menu->hide();
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quanvel_screenshots OUT_DIR\n");
        return 2;
    }
    g_OutDir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(g_OutDir);
    QApplication::setApplicationName(QStringLiteral("Quanvel"));
    QApplication::setQuitOnLastWindowClosed(false);
    CPrintingSink sink;
    SetMessageSink(&sink);

    CProject& project = TheProject();
    if (!LoadProject(project, QUANVEL_EXAMPLES "/mm1k.qvl", GlobalAxes()))
        return 1;
    // A third curve beside the file's two, so that the legend has company.
    ApplyAddGraph(project, {"p5", g_Palette[9], 3, 1, 2, g_Palette[4], 10});

    CMainFrame frame(project);
    BindWindowCommands(frame, project);
    frame.move(0, 0);
    frame.resize(800, 300);
    frame.show();
    frame.activateWindow();
    Settle();
    Save(FrameWithMenu(frame), "main");

    ShootDialog(new CUserInfoDlg(project, &frame), "user");
    ShootDialog(new CDataDlg(project, &frame), "data");

    frame.RunCommand(ID_ELEMENTS);
    Shoot(Find<CEnterItemsWnd>(), "elements");
    Close(Find<CEnterItemsWnd>());

    frame.RunCommand(ID_MATRIX);
    if (auto* matrix = Find<CEnterMatrixWnd>()) {
        matrix->resize(800, 250);
        Shoot(matrix, "matrix");
        Close(matrix);
    } else {
        Shoot(nullptr, "matrix");
    }

    ShootDialog(new CProbabilitiesDlg(project, &frame), "probabilities");

    frame.RunCommand(ID_FORMULAS);
    Shoot(Find<CEnterFormulasWnd>(), "formulas");
    Close(Find<CEnterFormulasWnd>());

    ShootDialog(new CCharValuesDlg(project, &frame), "characteristics");

    frame.RunCommand(ID_VARIED_ELEMENTS);
    Shoot(Find<CVar>(), "variation-input");
    Close(Find<CVar>());

    frame.RunCommand(ID_VARIATION);
    Shoot(Find<CVarDlg>(), "variation-results");
    Close(Find<CVarDlg>());

    frame.RunCommand(ID_GRAPH);
    CGraficsWnd* graphs = FindGraphWindow();
    if (graphs) {
        graphs->move(0, 0);
        graphs->resize(900, 520);
    }
    Shoot(graphs, "graph");
    if (graphs) {
        ShootDialog(new CAddGraphDlg(project, graphs), "graph-add");
        ShootDialog(new CAxisFormatDlg(GlobalAxes(), project.m_nSteps, {"la"}, graphs), "graph-axes");
    }

    auto* report = new CReportDlg(project, &frame);
    report->Box(1038)->click();
    report->FolderEdit()->setText(QStringLiteral("/home/student/graphs"));
    ShootDialog(report, "report");

    // The rule text window on the tandem example, built, with one warning to show the messages.
    {
        std::ifstream in(QUANVEL_EXAMPLES "/rules/tandem.txt", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto* rules = new CRuleTextDlg(Utf8ToCp1251(text + "rule extra: n1 = 1 and n2 = 0 -> la : n1 += 1\n"), &frame);
        rules->resize(760, 560);
        rules->Build();
        ShootDialog(rules, "rules");
    }

    // The queue from empty to t = 10 with its queue length and waiting time.
    project.m_TransientSettings.m_dTo = 10.0;
    project.m_TransientSettings.m_dStep = 0.1;
    project.m_TransientSettings.m_States = {0, 1, 5};
    project.m_TransientSettings.m_Characteristics = {"L"};
    frame.RunCommand(ID_TRANSIENT);
    if (auto* transient = Find<CTransientWnd>()) {
        transient->move(0, 0);
        transient->resize(960, 720);
        transient->ComputeAndWait();
        Shoot(transient, "transient");
        Close(transient);
    } else {
        Shoot(nullptr, "transient");
    }

    SetMessageSink(nullptr);
    return g_nFailures == 0 ? 0 : 1;
}
