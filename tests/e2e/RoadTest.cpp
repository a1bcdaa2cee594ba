// One piece of work from the first dialog to the saved file, done as a student does it: through the
// main frame's menus and toolbar, the entry windows' grids, the dialogs and the keyboard, checking what
// each step shows. The report and the data file it ends with are compared with committed copies
// (QUANVEL_UPDATE_GOLDEN=1 writes them anew).

#include "RoadSupport.h"

#include "App.h"
#include "AxisSettings.h"
#include "Commands.h"
#include "Cp1251.h"
#include "CpLiteral.h"
#include "ElementsLogic.h"
#include "EnterFormulasWnd.h"
#include "EnterItemsWnd.h"
#include "EnterMatrixWnd.h"
#include "FileCommands.h"
#include "FormulasLogic.h"
#include "GraphWnd.h"
#include "MatrixLogic.h"
#include "NumberText.h"
#include "Project.h"
#include "RecordingSink.h"
#include "ReportDlg.h"
#include "VarWindows.h"
#include "Windows.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace road;

namespace {

using EKind = IMessageSink::EKind;

// Stationary probabilities of a birth-death chain: up[k] from state k to k+1, down[k] from k+1 to k.
std::vector<double> BirthDeath(const std::vector<double>& up, const std::vector<double>& down) {
    std::vector<double> p{1.0};
    for (std::size_t k = 0; k < up.size(); ++k)
        p.push_back(p.back() * up[k] / down[k]);
    double sum = 0.0;
    for (double v : p)
        sum += v;
    for (double& v : p)
        v /= sum;
    return p;
}

// A value with four decimals and a point, as the windows show it.
QString Fixed4(double value) {
    return QString::fromLatin1(FixedText(value, 4));
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// `actual` against the committed copy tests/fixtures/e2e/<name>; with QUANVEL_UPDATE_GOLDEN=1 set the
// copy is written instead.
void CompareWithGolden(const QByteArray& actual, const char* name) {
    const QString path = QStringLiteral(QUANVEL_FIXTURES "/e2e/") + QString::fromLatin1(name);
    if (std::getenv("QUANVEL_UPDATE_GOLDEN")) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(actual);
        return;
    }
    const QByteArray expected = ReadFile(path);
    ASSERT_FALSE(expected.isEmpty()) << "missing " << path.toStdString();
    if (actual == expected)
        return;
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    ADD_FAILURE() << name << " differs from its committed copy at byte " << at << " (" << actual.size()
                  << " bytes written, " << expected.size() << " expected)";
}

// Runs `act` on the next modal dialog. Whatever `act` leaves open is cancelled, so that a failed
// check inside it cannot leave the test waiting in the dialog's loop.
void Modal(std::function<void(QWidget*)> act) {
    WhenModal([act](QWidget* modal) {
        QPointer<QWidget> alive(modal);
        act(modal);
        if (alive && alive->isVisible()) {
            ADD_FAILURE() << "the dialog " << alive->windowTitle().toStdString() << " stayed open";
            if (auto* dialog = qobject_cast<QDialog*>(alive.data()))
                dialog->reject();
            else
                alive->close();
        }
    });
}

template <class TWindow> TWindow* FindWindowOf() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The window a command has just opened, once it is the active one.
template <class TWindow> TWindow* Opened() {
    TWindow* window = nullptr;
    EXPECT_TRUE(WaitFor([&] {
        window = FindWindowOf<TWindow>();
        return window && QApplication::activeWindow() == window;
    }));
    return window;
}

bool Gone(const QPointer<QWidget>& window) {
    return WaitFor([&] { return window.isNull(); });
}

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_AxisY = CAxisSettings::DefaultY();
        g_AxisX = CAxisSettings::DefaultX();
        g_dYLabelWidth = 0.0;
        ASSERT_TRUE(dir.isValid());
        OpenFrame();
    }
    void TearDown() override {
        frame.reset();
        SetFileNameChooser(nullptr);
        SetImageFileChooser(nullptr);
        SetReportFileChooser(nullptr);
        SetFolderChooser(nullptr);
        SetReportOpener(nullptr);
        ForgetReportChoices();
        QTest::qWait(1);
    }

    void OpenFrame() {
        project = std::make_unique<CProject>();
        frame = std::make_unique<CMainFrame>(*project);
        BindWindowCommands(*frame, *project);
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // "Данные → Ввод данных...": the number of elements and of states.
    void SetData(const char* elements, const char* states) {
        Modal([=](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), Utf8("Данные"));
            // The dialog opens in its first field, ready to be typed over.
            auto* count = Child<QLineEdit>(dialog, "elementCount");
            ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == count; }));
            TypeText(count, QString::fromLatin1(elements));
            EXPECT_EQ(count->text(), QString::fromLatin1(elements));
            TypeOver(Child<QLineEdit>(dialog, "matrixSize"), QString::fromLatin1(states));
            ClickChild(dialog, "ok");
        });
        ClickFrameMenu(*frame, ID_DATA);
    }

    // The elements window from its toolbar button: each row's name and value, then OK.
    void EnterElements(const std::vector<std::pair<const char*, const char*>>& elements) {
        ClickToolButton(*frame, ID_ELEMENTS);
        auto* window = Opened<CEnterItemsWnd>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), ScreenText(CElementsLogic::kTitle));
        CGridCtrl* grid = window->Grid();
        ASSERT_EQ(grid->GetGridRowCount(), static_cast<int>(elements.size()) + 1);
        for (std::size_t k = 0; k < elements.size(); ++k) {
            const int row = static_cast<int>(k) + 1;
            EditCell(grid, row, 0, QString::fromLatin1(elements[k].first));
            EditCell(grid, row, 1, QString::fromLatin1(elements[k].second));
        }
        QPointer<QWidget> alive(window);
        Click(window->Bar()->Button(ID_BAR_OK));
        ASSERT_TRUE(Gone(alive));
    }

    // "Формулы → Количество формул..." and the formulas window from its toolbar button.
    void EnterFormulas(const std::vector<std::pair<const char*, const char*>>& formulas) {
        Modal([n = formulas.size()](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), Utf8("Формулы"));
            TypeOver(Child<QLineEdit>(dialog, "formulaCount"), QString::number(n));
            ClickChild(dialog, "ok");
        });
        ClickFrameMenu(*frame, ID_FORMULA_COUNT);
        ClickToolButton(*frame, ID_FORMULAS);
        auto* window = Opened<CEnterFormulasWnd>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), ScreenText(CFormulasLogic::kTitle));
        CGridCtrl* grid = window->Grid();
        ASSERT_EQ(grid->GetGridRowCount(), static_cast<int>(formulas.size()) + 1);
        for (std::size_t q = 0; q < formulas.size(); ++q) {
            const int row = static_cast<int>(q) + 1;
            EditCell(grid, row, 0, QString::fromLatin1(formulas[q].first));
            EditCell(grid, row, 1, QString::fromLatin1(formulas[q].second));
        }
        QPointer<QWidget> alive(window);
        Click(window->Bar()->Button(ID_BAR_OK));
        ASSERT_TRUE(Gone(alive));
    }

    // The rows of the value view that command `id` opens, read before its OK closes it.
    QStringList ValueView(int id, const char* title, bool fromToolbar) {
        QStringList rows;
        Modal([&rows, title](QWidget* view) {
            EXPECT_EQ(view->windowTitle(), Utf8(title));
            rows = ViewRows(view);
            ClickChild(view, "ok");
        });
        if (fromToolbar)
            ClickToolButton(*frame, id);
        else
            ClickFrameMenu(*frame, id);
        return rows;
    }

    // The variation input window: the steps of the elements, the number of steps, OK.
    void SetUpSweep(const std::vector<std::pair<int, const char*>>& steps, const char* count) {
        ClickToolButton(*frame, ID_VARIED_ELEMENTS);
        auto* window = Opened<CVar>();
        ASSERT_NE(window, nullptr);
        CGridCtrl* grid = window->Grid();
        for (const auto& [row, step] : steps)
            EditCell(grid, row, 2, QString::fromLatin1(step));
        EditCell(grid, grid->GetGridRowCount() - 1, 1, QString::fromLatin1(count));
        QPointer<QWidget> alive(window);
        Click(window->Button(ID_BAR_OK));
        ASSERT_TRUE(Gone(alive));
    }

    // "Расчет → Варьирование...": the results window, `check`ed, then accepted with OK.
    void RunSweep(const std::function<void(CGridCtrl*)>& check) {
        ClickFrameMenu(*frame, ID_VARIATION);
        auto* window = Opened<CVarDlg>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), Utf8("Результаты варьирования"));
        check(window->Grid());
        QPointer<QWidget> alive(window);
        Click(window->Button(ID_BAR_OK));
        ASSERT_TRUE(Gone(alive));
        EXPECT_TRUE(project->m_bVarDone);
    }

    // "Файл → Отчет..." with every offered section, the graphs from `graphs`; the page written.
    QByteArray WriteReport(const QString& graphs) {
        const QString path = dir.filePath(QStringLiteral("report.html"));
        QFile::remove(path);
        SetFolderChooser([graphs](QWidget*, const QString&) { return graphs; });
        SetReportFileChooser([path](QWidget*) { return path; });
        QString opened;
        SetReportOpener([&opened](const QString& file) {
            opened = file;
            return true;
        });
        Modal([](QWidget* modal) {
            auto* dialog = qobject_cast<CReportDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            for (int id = 1033; id <= 1037; ++id) {
                EXPECT_TRUE(dialog->Box(id)->isEnabled() && dialog->Box(id)->isChecked()) << id;
            }
            if (!dialog->Box(1038)->isChecked()) // a second report of the run keeps the first one's choice
                ClickBox(dialog->Box(1038));
            EXPECT_TRUE(dialog->Box(1038)->isChecked());
            Click(dialog->BrowseButton());
            EXPECT_TRUE(dialog->Box(1039)->isChecked()); // the report opens once written
            ClickChild(dialog, "create");
        });
        ClickFrameMenu(*frame, ID_REPORT);
        EXPECT_EQ(opened, path);
        // The page names the graph folder as it is on this machine: compare it without.
        QByteArray page = ReadFile(path);
        page.replace(QByteArray::fromStdString(ModelText(graphs)), "GRAPHS");
        return page;
    }

    // "Сохранить" on the toolbar, into `name` in the test's folder; the file's bytes.
    QByteArray Save(const char* name) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        SetFileNameChooser([path](QWidget*, bool save) {
            EXPECT_TRUE(save);
            return path;
        });
        ClickToolButton(*frame, ID_FILE_SAVE);
        return ReadFile(path);
    }

    CRecordingSink sink;
    QTemporaryDir dir;
    std::unique_ptr<CProject> project;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace

// An M/M/2/3 system: arrivals la, two servers of rate mu, three places. The matrix holds element
// names, a coefficient 2 on one service cell and a plain number 4 (= 2 mu) on the last.
//   rates up 1, 1, 1 and down 2, 4, 4 at la = 1, mu = 2: p = (32, 16, 4, 1) / 53.
TEST_F(RoadTest, OnePieceOfWorkFromTheDataDialogToTheSavedFile) {
    // The student's particulars, with a fixed date, from the toolbar.
    Modal([](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), Utf8("Информация о работе"));
        TypeOver(Child<QLineEdit>(dialog, "date"), QStringLiteral("01.09.2024"));
        TypeOver(Child<QLineEdit>(dialog, "surname"), Utf8("Петрова"));
        TypeOver(Child<QLineEdit>(dialog, "name"), Utf8("Анна"));
        TypeOver(Child<QLineEdit>(dialog, "group"), QStringLiteral("4512"));
        ClickChild(dialog, "ok");
    });
    ClickToolButton(*frame, ID_USER_INFO);
    EXPECT_EQ(project->m_strSurname, std::string(CP("Петрова")));

    // 1. Two elements, four states.
    SetData("2", "4");
    EXPECT_EQ(project->GetModel().m_nSize, 4);

    // 2. Their names and values.
    EnterElements({{"la", "1"}, {"mu", "2"}});

    // 3. The matrix: names typed, one picked from the list, a coefficient, a number.
    ClickFrameMenu(*frame, ID_MATRIX);
    {
        auto* window = Opened<CEnterMatrixWnd>();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), ScreenText(CMatrixLogic::kTitle));
        QTreeWidget* list = window->ElementList();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(list->topLevelItem(0)->text(0) + QLatin1Char('=') + list->topLevelItem(0)->text(1),
                  QStringLiteral("la=1.0000"));
        EXPECT_EQ(list->topLevelItem(1)->text(0) + QLatin1Char('=') + list->topLevelItem(1)->text(1),
                  QStringLiteral("mu=2.0000"));
        CGridCtrl* grid = window->Grid();
        ASSERT_EQ(grid->GetGridRowCount(), 5);
        EXPECT_EQ(GridRow(grid, 1),
                  QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0.0000"),
                               QStringLiteral("0.0000"), QStringLiteral("0.0000")}));
        EditCell(grid, 1, 2, QStringLiteral("la")); // (0, 1)
        EditCell(grid, 2, 3, QStringLiteral("la")); // (1, 2)
        EditCell(grid, 2, 1, QStringLiteral("mu")); // (1, 0)
        EditCell(grid, 3, 2, QStringLiteral("mu")); // (2, 1), served by two
        TypeOver(window->CoefficientBox(), QStringLiteral("2"));
        ClickCell(grid, 3, 4); // (2, 3): stores the coefficient of (2, 1); la picked from the list
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(0)).center());
        EXPECT_EQ(grid->GetCellText(3, 4), "la");
        EditCell(grid, 4, 3, QStringLiteral("4")); // (3, 2)
        EXPECT_EQ(window->CoefficientBox()->text(), QStringLiteral("1.0000"));
        QPointer<QWidget> alive(window);
        ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
        ASSERT_TRUE(Gone(alive));
    }
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(project->GetModel().GetCoefficient(2, 1), 2.0f);
    EXPECT_EQ(project->GetModel().GetRate(2, 2), -5.0f); // the diagonal: -(2 x 2 + 1)

    // 4. The probabilities.
    EXPECT_EQ(ValueView(ID_PROBABILITIES, "Стационарные вероятности", true),
              QStringList({QStringLiteral("p0=0.6038"), QStringLiteral("p1=0.3019"),
                           QStringLiteral("p2=0.0755"), QStringLiteral("p3=0.0189")}));

    // 5. Three characteristics, the last built on the first two and an element.
    EnterFormulas({{"Ploss", "p3"}, {"L", "p1+2*p2+3*p3"}, {"W", "L/(la*(1-Ploss))"}});

    // 6. Their values: 1/53, 27/53 and 27/52.
    EXPECT_EQ(ValueView(ID_CHARACTERISTICS, "Значения характеристик", false),
              QStringList(
                  {QStringLiteral("Ploss=0.0189"), QStringLiteral("L=0.5094"), QStringLiteral("W=0.5192")}));

    // 7. la from 1 in steps of 0.5, four steps; the table against the closed form at every step.
    SetUpSweep({{1, "0.5"}}, "4");
    RunSweep([](CGridCtrl* grid) {
        ASSERT_EQ(grid->GetGridRowCount(), 8);
        ASSERT_EQ(grid->GetGridColumnCount(), 5);
        EXPECT_EQ(GridRow(grid, 0),
                  QStringList({Utf8("Элемент"), Utf8("Шаг1"), Utf8("Шаг2"), Utf8("Шаг3"), Utf8("Шаг4")}));
        for (int s = 0; s < 4; ++s) {
            const double la = 1.0 + 0.5 * s;
            const std::vector<double> p = BirthDeath({la, la, la}, {2, 4, 4});
            const double L = p[1] + 2 * p[2] + 3 * p[3];
            const double expected[] = {p[0], p[1], p[2], p[3], p[3], L, L / (la * (1 - p[3]))};
            for (int r = 0; r < 7; ++r)
                EXPECT_EQ(ScreenText(grid->GetCellText(r + 1, s + 1)), Fixed4(expected[r]))
                    << "row " << r << " step " << s;
        }
        EXPECT_EQ(GridRow(grid, 1, 0).first(), QStringLiteral("p0"));
        EXPECT_EQ(GridRow(grid, 7, 0).first(), QStringLiteral("W"));
    });
    EXPECT_EQ(project->GetModel().GetElement(0)->GetValue(), 1.0f); // la back at its own value

    // 8. The graph window: p0 and L added, the Y axis by hand with grid lines; saved as PNG.
    ClickFrameMenu(*frame, ID_GRAPH);
    CGraficsWnd* graphs = Opened<CGraficsWnd>();
    ASSERT_NE(graphs, nullptr);
    QTreeWidget* steps = graphs->VarList();
    ASSERT_EQ(steps->topLevelItemCount(), 4);
    EXPECT_EQ(steps->headerItem()->text(1), QStringLiteral("la"));
    EXPECT_EQ(steps->topLevelItem(3)->text(1), QStringLiteral("2.5000"));
    const auto addGraph = [&](int name, int color, int marker) {
        Modal([=](QWidget* dialog) {
            auto* names = Child<QComboBox>(dialog, "name");
            EXPECT_EQ(names->count(), 7); // p0 .. p3, Ploss, L, W
            ChooseByKeys(names, name);
            ChooseByKeys(Child<QComboBox>(dialog, "lineColor"), color);
            ChooseByKeys(Child<QComboBox>(dialog, "lineWidth"), 1);
            ChooseByKeys(Child<QComboBox>(dialog, "markerType"), marker);
            ClickChild(dialog, "ok");
        });
        ClickMenuItem(graphs, graphs->Action(ID_GRAPH_ADD));
    };
    addGraph(0, 12, 0);
    addGraph(5, 9, 1);
    ASSERT_EQ(project->m_Graphs.size(), 2u);
    EXPECT_EQ(project->m_Graphs[0]->GetDisplayName(), "p0");
    EXPECT_EQ(project->m_Graphs[1]->GetDisplayName(), "L");
    Modal([](QWidget* dialog) {
        auto* min = Child<QLineEdit>(dialog, "yMin");
        min->setFocus();
        TypeText(min, QStringLiteral("0"));
        EXPECT_TRUE(Child<QRadioButton>(dialog, "yManual")->isChecked());
        TypeText(Child<QLineEdit>(dialog, "yMax"), QStringLiteral("1.5"));
        TypeText(Child<QLineEdit>(dialog, "yStep"), QStringLiteral("0.25"));
        ClickBox(Child(dialog, "yGrid"));
        ClickChild(dialog, "ok");
    });
    ClickMenuItem(graphs, graphs->Action(ID_GRAPH_AXES));
    EXPECT_TRUE(g_AxisY.m_bManual && g_AxisY.m_bGrid);
    EXPECT_EQ(g_AxisY.m_dMax, 1.5);
    EXPECT_EQ(g_AxisY.m_dStep, 0.25);

    QDir(dir.path()).mkdir(QStringLiteral("graphs"));
    const QString folder = dir.filePath(QStringLiteral("graphs"));
    const QString png = folder + QStringLiteral("/Graph0.png");
    SetImageFileChooser([png](QWidget*) { return png; });
    ClickMenuItem(graphs, graphs->Action(ID_GRAPH_SAVE));
    const QImage saved = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(saved.isNull());
    EXPECT_TRUE(saved == graphs->PlotView()->grab().toImage().convertToFormat(QImage::Format_RGB32))
        << "the file differs from the plot on the screen";
    EXPECT_FALSE(saved.allGray()); // the curves' colours are there
    EXPECT_TRUE(sink.m_Messages.empty()) << sink.Texts().front();

    // 9. The report with every section and the graph folder.
    const QByteArray page = WriteReport(folder);
    EXPECT_TRUE(page.contains(QByteArray::fromStdString(std::string(CP("Фамилия: Петрова<br>")))));
    EXPECT_TRUE(page.contains("<IMG SRC=\"GRAPHS/Graph0.png\" border = 2>"));
    CompareWithGolden(page, "road_report.html");

    // 10. The work saved, then loaded into a new project and a new main frame.
    const QByteArray file = Save("work.qvl");
    ASSERT_FALSE(file.isEmpty());
    CompareWithGolden(file, "road_work.qvl");
    EXPECT_TRUE(sink.m_Messages.empty());

    frame.reset();
    g_AxisY = CAxisSettings::DefaultY();
    OpenFrame();
    const QString path = dir.filePath(QStringLiteral("work.qvl"));
    SetFileNameChooser([path](QWidget*, bool save) {
        EXPECT_FALSE(save);
        return path;
    });
    ClickToolButton(*frame, ID_FILE_LOAD);
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(project->m_strSurname, std::string(CP("Петрова")));
    EXPECT_TRUE(g_AxisY.m_bManual); // the axes came with the file
    EXPECT_EQ(ValueView(ID_PROBABILITIES, "Стационарные вероятности", false),
              QStringList({QStringLiteral("p0=0.6038"), QStringLiteral("p1=0.3019"),
                           QStringLiteral("p2=0.0755"), QStringLiteral("p3=0.0189")}));
    ClickToolButton(*frame, ID_GRAPH);
    ASSERT_NE(Opened<CGraficsWnd>(), nullptr);
    EXPECT_EQ(Opened<CGraficsWnd>()->VarList()->topLevelItemCount(), 4);
    // The loaded work writes the same report and the same file.
    CompareWithGolden(WriteReport(folder), "road_report.html");
    EXPECT_TRUE(Save("again.qvl") == file);
    EXPECT_TRUE(sink.m_Messages.empty());
}

// M/M/1/K with la = 1, mu = 2, K = 3 against its closed form: p_k = rho^k (1 - rho) / (1 - rho^4),
// p = 8/15, 4/15, 2/15, 1/15, the loss probability p3 = 1/15 and the mean number L = 11/15; then la
// swept so that rho passes 1.
TEST_F(RoadTest, MM1KMatchesItsClosedForm) {
    SetData("2", "4");
    EnterElements({{"la", "1"}, {"mu", "2"}});
    ClickToolButton(*frame, ID_MATRIX);
    {
        auto* window = Opened<CEnterMatrixWnd>();
        ASSERT_NE(window, nullptr);
        for (int k = 1; k <= 3; ++k) {
            EditCell(window->Grid(), k, k + 1, QStringLiteral("la"));
            EditCell(window->Grid(), k + 1, k, QStringLiteral("mu"));
        }
        QPointer<QWidget> alive(window);
        ClickMenuItem(window, window->MenuAction(CMatrixLogic::ID_MATRIX_SAVE));
        ASSERT_TRUE(Gone(alive));
    }
    EXPECT_EQ(ValueView(ID_PROBABILITIES, "Стационарные вероятности", false),
              QStringList({QStringLiteral("p0=0.5333"), QStringLiteral("p1=0.2667"),
                           QStringLiteral("p2=0.1333"), QStringLiteral("p3=0.0667")}));
    const float* p = project->GetModel().GetProbabilities();
    ASSERT_NE(p, nullptr);
    const double exact[] = {8.0 / 15, 4.0 / 15, 2.0 / 15, 1.0 / 15};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(p[k], exact[k], 2e-7) << "p" << k;

    EnterFormulas({{"Ploss", "p3"}, {"L", "p1+2*p2+3*p3"}});
    EXPECT_EQ(ValueView(ID_CHARACTERISTICS, "Значения характеристик", true),
              QStringList({QStringLiteral("Ploss=0.0667"), QStringLiteral("L=0.7333")}));
    EXPECT_NEAR(project->GetCharacteristic(0)->GetValue(), 1.0 / 15, 2e-7);
    EXPECT_NEAR(project->GetCharacteristic(1)->GetValue(), 11.0 / 15, 1e-6);

    // la = 1, 1.5, 2, 2.5: rho = 0.5, 0.75, 1, 1.25.
    SetUpSweep({{1, "0.5"}}, "4");
    RunSweep([](CGridCtrl* grid) {
        ASSERT_EQ(grid->GetGridRowCount(), 7);
        EXPECT_EQ(GridRow(grid, 1),
                  QStringList({QStringLiteral("p0"), QStringLiteral("0.5333"), QStringLiteral("0.3657"),
                               QStringLiteral("0.2500"), QStringLiteral("0.1734")}));
        EXPECT_EQ(GridRow(grid, 6),
                  QStringList({QStringLiteral("L"), QStringLiteral("0.7333"), QStringLiteral("1.1486"),
                               QStringLiteral("1.5000"), QStringLiteral("1.7751")}));
    });
    const CVarResults& table = *project->m_pVarResults;
    for (unsigned s = 0; s < 4; ++s) {
        const double rho = (1.0 + 0.5 * s) / 2.0;
        const auto pk = [rho](unsigned k) {
            return rho == 1.0 ? 0.25 : std::pow(rho, k) * (1 - rho) / (1 - std::pow(rho, 4));
        };
        double L = 0.0;
        for (unsigned k = 0; k < 4; ++k) {
            L += k * pk(k);
            EXPECT_NEAR(table.At(k, s), pk(k), 3e-7) << "p" << k << " at step " << s;
        }
        EXPECT_NEAR(table.At(4, s), pk(3), 3e-7) << "Ploss at step " << s;
        EXPECT_NEAR(table.At(5, s), L, 2e-6) << "L at step " << s;
    }
    EXPECT_TRUE(sink.m_Messages.empty());
}
