/*
 * Drives CReportDlg by mouse clicks and compares the file it writes, byte for byte, with what
 * BuildReportPage makes for the same project and sections. A test prepares a project, builds the
 * dialog on it, clicks boxes and then "create" or "cancel", and looks at the result, the file and
 * the recorded messages. Lambdas take the place of the file picker, the folder picker and the step
 * that opens the finished report. Those replacements, and the choices remembered from the last
 * written report, live outside the dialog, so they carry over from one dialog to the next until
 * they are reset.
 */
#include "ReportDlg.h"
#include "ReportPictures.h"

#include "AxisSettings.h"
#include "Project.h"
#include "ProjectFile.h"
#include "RecordingSink.h"
#include "shell/QtTestSupport.h"
#include "storage/StorageTestUtil.h"

#include "Cp1251.h"
#include "CpLiteral.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using EKind = IMessageSink::EKind;

// QString::fromStdString reads its input as UTF-8, so the Cyrillic names used below need
// path.string() to give UTF-8 bytes.
QString Path(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

class ReportDlgTest : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too. The replaced choosers and opener often capture locals of the
    // test body by reference, which are gone once the body returns, so they must not stay
    // installed. Forgetting the choices lets the next test start from the default ticks.
    void TearDown() override {
        SetReportFileChooser(nullptr);
        SetFolderChooser(nullptr);
        SetReportOpener(nullptr);
        ForgetReportChoices();
    }

    static void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Finds a child by its Qt object name, at any depth. An unknown name gives null, which Click
    // would pass straight on to QTest.
    static QPushButton* Button(CReportDlg& dialog, const char* name) {
        return dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    // Records messages as pairs of kind and text, the text in cp1251. It starts empty for each
    // test, because gtest builds a new fixture object every time.
    CRecordingSink sink;
    CTempDir dir;
};

} // namespace

// The five section boxes are offered (enabled and ticked) by what the project holds, or greyed and
// cleared; "Графики" starts enabled and clear, "Показать отчет после создания" enabled and ticked.
TEST_F(ReportDlgTest, SectionsAreOfferedByWhatTheProjectHolds) {
    // m_bOffered[k] belongs to box 1033 + k: the matrix, characteristics at the point,
    // probabilities at the point, characteristics over the sweep, probabilities over the sweep.
    // "solved only" sets just index 2, so 1035 is the one box offered. The set-up is a plain
    // function pointer, so its lambdas cannot capture anything.
    struct Case {
        const char* m_pszName;
        void (*m_pSetUp)(CProject&);
        bool m_bOffered[5];
    } cases[] = {
        {"new project", [](CProject&) {}, {false, false, false, false, false}},
        {"solved only",
         [](CProject& p) { p.GetModel().m_bSolved = true; },
         {false, false, true, false, false}},
        {"matrix entered and solved",
         [](CProject& p) {
             // The matrix box needs both the element count and the entered matrix; the next case
             // sets the matrix flag alone and expects nothing offered.
             p.GetModel().m_bElementCountSet = p.GetModel().m_bMatrixEntered = p.GetModel().m_bSolved = true;
         },
         {true, false, true, false, false}},
        {"matrix without element count",
         [](CProject& p) { p.GetModel().m_bMatrixEntered = true; },
         {false, false, false, false, false}},
        {"characteristics computed",
         [](CProject& p) { p.m_bCharsComputed = true; },
         {false, true, false, false, false}},
        {"sweep accepted",
         [](CProject& p) {
             p.m_bVarDone = true;
             // No sweep is run: the flag and a result table of matching size are enough for the
             // sweep box to be offered.
             p.m_pVarResults = std::make_unique<CVarResults>(p.DerivedVarRows(), p.m_nSteps);
         },
         {false, false, false, false, true}},
        {"sweep accepted with characteristics",
         [](CProject& p) {
             // The characteristic is added before DerivedVarRows() is asked, so the table is sized
             // for the project as it finally stands.
             p.SetCharCount(1);
             p.m_bCharsComputed = p.m_bVarDone = true;
             p.m_pVarResults = std::make_unique<CVarResults>(p.DerivedVarRows(), p.m_nSteps);
         },
         {false, true, false, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszName);
        CProject project;
        c.m_pSetUp(project);
        // Built after the set-up, because the boxes are checked straight after construction. The
        // dialog is not shown; the enabled and ticked states can be read without a window.
        CReportDlg dialog(project, nullptr);
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Создание отчета"));
        for (int k = 0; k < 5; ++k) {
            SCOPED_TRACE(1033 + k);
            EXPECT_EQ(dialog.Box(1033 + k)->isEnabled(), c.m_bOffered[k]);
            EXPECT_EQ(dialog.Box(1033 + k)->isChecked(), c.m_bOffered[k]);
        }
        EXPECT_TRUE(dialog.Box(1038)->isEnabled());
        EXPECT_FALSE(dialog.Box(1038)->isChecked());
        EXPECT_TRUE(dialog.Box(1039)->isEnabled());
        EXPECT_TRUE(dialog.Box(1039)->isChecked());
        EXPECT_FALSE(dialog.FolderLabel()->isEnabled());
        EXPECT_FALSE(dialog.FolderEdit()->isEnabled());
        EXPECT_FALSE(dialog.BrowseButton()->isEnabled());
    }
}

// "Графики" switches the folder controls on and off and keeps the folder; "Обзор..." puts the picked
// folder in the box, and a cancelled picker leaves it.
TEST_F(ReportDlgTest, GraphsBoxAndFolderPicker) {
    CProject project;
    CReportDlg dialog(project, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    Click(dialog.Box(1038));
    EXPECT_TRUE(dialog.FolderLabel()->isEnabled());
    EXPECT_TRUE(dialog.FolderEdit()->isEnabled());
    ASSERT_TRUE(dialog.BrowseButton()->isEnabled());
    dialog.FolderEdit()->setFocus();
    TypeText(dialog.FolderEdit(), QStringLiteral("/tmp/Отчет"));
    EXPECT_EQ(dialog.FolderEdit()->text(), QStringLiteral("/tmp/Отчет"));

    QString title;
    // The chooser captures this by reference, so changing it later changes what the same chooser
    // returns on the next click.
    QString answer = QStringLiteral("/tmp/графики");
    SetFolderChooser([&](QWidget* owner, const QString& t) {
        EXPECT_EQ(owner, &dialog);
        title = t;
        return answer;
    });
    Click(dialog.BrowseButton());
    EXPECT_EQ(title, QString::fromUtf8("Расположение папки с графиками"));
    EXPECT_EQ(dialog.FolderEdit()->text(), answer);
    // An empty path is how the picker reports a cancel. The check below has to spell out the old
    // folder, since this variable no longer holds it.
    answer.clear();
    Click(dialog.BrowseButton());
    EXPECT_EQ(dialog.FolderEdit()->text(), QStringLiteral("/tmp/графики"));

    Click(dialog.Box(1038));
    EXPECT_FALSE(dialog.FolderLabel()->isEnabled());
    EXPECT_FALSE(dialog.FolderEdit()->isEnabled());
    EXPECT_FALSE(dialog.BrowseButton()->isEnabled());
    EXPECT_EQ(dialog.FolderEdit()->text(), QStringLiteral("/tmp/графики"));
    EXPECT_TRUE(sink.m_Messages.empty());
}

// "Создать" on the sample M/M/1/K project: the file holds the page the builder makes for the boxes as
// they were left (one offered box cleared, graphs from a folder with an image), and it is opened; with
// "Показать отчет после создания" cleared the dialog says "Отчет создан" instead.
TEST_F(ReportDlgTest, CreateWritesTheReportOfTheSampleProject) {
    CProject project;
    CAxisSettings y, x;
    double width = 0.0;
    // QUANVEL_EXAMPLES has to be a string literal, as it is joined with the file name at compile
    // time. The axis settings and width are there because loading asks for them; the test does not
    // look at them afterwards.
    ASSERT_TRUE(LoadProject(project, QUANVEL_EXAMPLES "/mm1k.qvl", CAxes{y, x, width}));
    const std::filesystem::path graphs = dir / "графики";
    std::filesystem::create_directories(graphs);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(Path(graphs / "Graph0.png")));

    for (const bool show : {true, false}) {
        SCOPED_TRACE(show);
        // Without this the second pass would come up with the first pass's choices, 1035 clear and
        // 1038 ticked, and the clicks below would switch both the wrong way.
        ForgetReportChoices();
        // A recorder for this pass alone, so the count of one message below is not mixed up with
        // the other pass.
        CRecordingSink messages;
        CReportDlg dialog(project, nullptr);
        dialog.show();
        // Clicks toggle, so the click on 1035 clears it just when it starts ticked. This also
        // confirms that the sample offers all five sections.
        for (int id = 1033; id <= 1037; ++id)
            ASSERT_TRUE(dialog.Box(id)->isChecked()) << id;
        Click(dialog.Box(1035)); // leave out the probabilities at the point
        // Must come before the click on the browse button, which is disabled while the graphs box
        // is clear.
        Click(dialog.Box(1038));
        SetFolderChooser([&](QWidget*, const QString&) { return Path(graphs); });
        Click(dialog.BrowseButton());
        if (!show)
            Click(dialog.Box(1039));
        // Different names keep the second pass from reading the first one's file, and the Cyrillic
        // one also tries a name outside ASCII.
        const std::filesystem::path file = dir / (show ? "отчет.html" : "report.html");
        SetReportFileChooser([&](QWidget*) { return Path(file); });
        QString opened;
        SetReportOpener([&](const QString& path) { opened = path; });
        Click(Button(dialog, "create"));

        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
        // Mirrors the clicks above: four of the five sections plus graphs. The flag for the
        // probabilities at the point is left unset because 1035 was cleared.
        CReportSections sections;
        sections.m_bMatrix = sections.m_bCharsAtPoint = sections.m_bCharsVaried = sections.m_bProbsVaried =
            true;
        sections.m_bGraphs = true;
        const std::string page = BuildReportPage(project, sections, Utf8ToCp1251(graphs.string()));
        // Compared inside EXPECT_TRUE so that a mismatch does not print two whole pages of cp1251
        // bytes.
        EXPECT_TRUE(ReadBytes(file) == page);
        EXPECT_NE(page.find("Graph0.png"), std::string::npos);
        EXPECT_EQ(page.find(std::string(CP("в точке</H3><P>p0"))), std::string::npos);
        if (show) {
            EXPECT_EQ(opened, Path(file));
            EXPECT_TRUE(messages.m_Messages.empty());
        } else {
            EXPECT_TRUE(opened.isEmpty());
            ASSERT_EQ(messages.m_Messages.size(), 1u);
            EXPECT_EQ(messages.m_Messages[0].first, EKind::Exclamation);
            EXPECT_EQ(messages.m_Messages[0].second, std::string(CP("Отчет создан")));
        }
    }
}

// A cancelled file dialog writes nothing and says nothing; a file that cannot be created is reported;
// the dialog stays open in both cases.
TEST_F(ReportDlgTest, CancelledOrFailedSaveKeepsTheDialogOpen) {
    CProject project;
    CReportDlg dialog(project, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    bool opened = false;
    SetReportOpener([&](const QString&) { opened = true; });

    // An empty name stands for a cancelled file dialog.
    SetReportFileChooser([](QWidget*) { return QString(); });
    Click(Button(dialog, "create"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(sink.m_Messages.empty());

    // The folder "missing" is not created, so opening the file for writing fails.
    const std::filesystem::path file = dir / "missing" / "r.html";
    SetReportFileChooser([&](QWidget*) { return Path(file); });
    Click(Button(dialog, "create"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(sink.m_Messages[0].first, EKind::Exclamation);
    EXPECT_EQ(sink.m_Messages[0].second, std::string(CP("Не удалось создать файл \"")) +
                                             Utf8ToCp1251(file.string()) +
                                             std::string(CP("\".\nПричина: файл или папка не найдены")));
    // The "show after" box is still ticked here, so this shows that a failed save does not go on
    // to open anything.
    EXPECT_FALSE(opened);

    Click(Button(dialog, "cancel"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
}

// «Встроить картинки в отчет» starts clear; ticked, the page declares its code page and carries the
// folder's pictures, the TIFF one as PNG.
TEST_F(ReportDlgTest, EmbedBoxWritesAPageThatTravels) {
    CProject project;
    const std::filesystem::path graphs = dir / "графики";
    std::filesystem::create_directories(graphs);
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(Path(graphs / "Graph0.png")));
    // Qt writes TIFF through an image format plugin; where that is absent save() returns false and
    // the test stops here.
    ASSERT_TRUE(image.save(Path(graphs / "Graph1.tiff"), "TIFF"));

    CReportDlg dialog(project, nullptr);
    dialog.show();
    ASSERT_NE(dialog.EmbedBox(), nullptr);
    EXPECT_EQ(dialog.EmbedBox()->text(), QString::fromUtf8("Встроить картинки в отчет"));
    EXPECT_TRUE(dialog.EmbedBox()->isEnabled());
    EXPECT_FALSE(dialog.EmbedBox()->isChecked());
    Click(dialog.Box(1038));
    SetFolderChooser([&](QWidget*, const QString&) { return Path(graphs); });
    Click(dialog.BrowseButton());
    Click(dialog.EmbedBox());
    const std::filesystem::path file = dir / "r.html";
    SetReportFileChooser([&](QWidget*) { return Path(file); });
    // "Show after" stays ticked, so the opener is called; this one does nothing, which keeps a
    // real viewer from starting.
    SetReportOpener([](const QString&) {});
    Click(Button(dialog, "create"));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);

    CReportSections sections;
    sections.m_bGraphs = true;
    const CQtPictureSource pictures;
    const std::string page = ReadBytes(file);
    // Embedding is not a section flag: it is asked for by passing a picture source as the last
    // argument.
    EXPECT_TRUE(page == BuildReportPage(project, sections, Utf8ToCp1251(graphs.string()), &pictures));
    // rfind with position 0 can match only at the start, so this tests that the page begins with
    // the header.
    EXPECT_EQ(page.rfind("<HTML><HEAD><META charset=windows-1251>", 0), 0u);
    EXPECT_EQ(page.find(graphs.string()), std::string::npos);
    const std::size_t first = page.find("SRC=\"data:image/png;base64,");
    ASSERT_NE(first, std::string::npos);
    // The search resumes one character past the first hit, so it finds a second picture. Both
    // carry the PNG type, though one came from a TIFF file.
    EXPECT_NE(page.find("SRC=\"data:image/png;base64,", first + 1), std::string::npos);
}

// The next dialog of the run comes back with the choices of the last report written: the sections the
// project still offers as they were left, the graphs box with its folder, "show after" and the embed box.
// A section offered for the first time is ticked as usual; a cancelled dialog changes nothing kept.
TEST_F(ReportDlgTest, ChoicesOfTheLastReportComeBack) {
    CProject project;
    project.GetModel().m_bSolved = true; // only 1035 is offered
    const std::filesystem::path file = dir / "r.html";
    SetReportFileChooser([&](QWidget*) { return Path(file); });
    SetReportOpener([](const QString&) {});
    SetFolderChooser([](QWidget*, const QString&) { return QStringLiteral("/tmp/pics"); });
    {
        CReportDlg first(project, nullptr);
        first.show();
        Click(first.Box(1035));
        Click(first.Box(1038));
        Click(first.BrowseButton());
        Click(first.Box(1039));
        Click(first.EmbedBox());
        Click(Button(first, "create"));
        ASSERT_EQ(first.result(), QDialog::Accepted);
    }
    // The state the first dialog left behind: 1035 offered but clear, graphs on with its folder,
    // "show after" clear, embedding on. Each later dialog that should bring these choices back is
    // held against it.
    const auto expectKept = [&](CReportDlg& dialog) {
        EXPECT_TRUE(dialog.Box(1035)->isEnabled());
        EXPECT_FALSE(dialog.Box(1035)->isChecked());
        EXPECT_TRUE(dialog.Box(1038)->isChecked());
        EXPECT_TRUE(dialog.FolderEdit()->isEnabled());
        EXPECT_TRUE(dialog.BrowseButton()->isEnabled());
        EXPECT_EQ(dialog.FolderEdit()->text(), QStringLiteral("/tmp/pics"));
        EXPECT_FALSE(dialog.Box(1039)->isChecked());
        EXPECT_TRUE(dialog.EmbedBox()->isChecked());
    };
    {
        SCOPED_TRACE("second dialog, cancelled after changes");
        CReportDlg second(project, nullptr);
        second.show();
        expectKept(second);
        // These two clicks reverse the kept choices before the cancel; the third dialog then shows
        // that neither change was stored.
        Click(second.Box(1035));
        Click(second.EmbedBox());
        Click(Button(second, "cancel"));
    }
    // Characteristics computed since: 1034 is offered afresh; 1035 keeps its choice.
    project.m_bCharsComputed = true;
    {
        SCOPED_TRACE("characteristics offered");
        CReportDlg third(project, nullptr);
        expectKept(third);
        EXPECT_TRUE(third.Box(1034)->isEnabled() && third.Box(1034)->isChecked());
    }
    // Not offered in a report written meanwhile: 1035 is greyed and clear, and keeps its choice for later.
    project.GetModel().m_bSolved = false;
    {
        CReportDlg fourth(project, nullptr);
        fourth.show();
        EXPECT_FALSE(fourth.Box(1035)->isEnabled());
        EXPECT_FALSE(fourth.Box(1035)->isChecked());
        // This report is written while 1035 is greyed. Had that dropped its stored choice, the
        // fifth dialog would offer 1035 as new and tick it, and expectKept would fail.
        Click(Button(fourth, "create"));
        ASSERT_EQ(fourth.result(), QDialog::Accepted);
    }
    project.GetModel().m_bSolved = true;
    {
        SCOPED_TRACE("offered again");
        CReportDlg fifth(project, nullptr);
        expectKept(fifth);
    }
}

// The state diagram and the equations are offered once the matrix is entered, never ticked at first,
// and written when ticked.
TEST_F(ReportDlgTest, DiagramAndEquationsBoxes) {
    CProject project;
    {
        CReportDlg dialog(project, nullptr);
        EXPECT_FALSE(dialog.DiagramBox()->isEnabled());
        EXPECT_FALSE(dialog.EquationsBox()->isEnabled());
    }
    CModel& model = project.GetModel();
    model.SetSize(2);
    // Rates go from the first state to the second: 0 to 1 at rate 1, 1 to 0 at rate 2. Balance at
    // state 0 is then 1·p0 = 2·p1, the line looked for in the page at the end.
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 2.0f);
    model.m_bMatrixEntered = true;
    // A new dialog is needed after the model is filled, as the first one was built on an empty
    // project.
    CReportDlg dialog(project, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.DiagramBox()->text(), QString::fromUtf8("Граф состояний"));
    EXPECT_EQ(dialog.EquationsBox()->text(), QString::fromUtf8("Уравнения Колмогорова"));
    EXPECT_TRUE(dialog.DiagramBox()->isEnabled());
    EXPECT_FALSE(dialog.DiagramBox()->isChecked());
    EXPECT_FALSE(dialog.EquationsBox()->isChecked());
    Click(dialog.DiagramBox());
    Click(dialog.EquationsBox());
    const std::filesystem::path file = dir / "r.html";
    SetReportFileChooser([&](QWidget*) { return Path(file); });
    SetReportOpener([](const QString&) {});
    Click(Button(dialog, "create"));
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    // The other boxes are left untouched, so the defaults for this project plus the two clicked
    // ones describe the expected page. Graphs stay off, hence the empty folder below.
    CReportSections sections = DefaultReportSections(project);
    sections.m_bDiagram = sections.m_bEquations = true;
    const std::string page = ReadBytes(file);
    EXPECT_TRUE(page == BuildReportPage(project, sections, ""));
    EXPECT_NE(page.find("<svg"), std::string::npos);
    // The page is in cp1251, where the middle dot is one byte instead of two as in UTF-8, so the
    // text must be converted before searching.
    EXPECT_NE(page.find(Utf8ToCp1251("1·p0 = 2·p1<br>")), std::string::npos);
}
