// Leaving the program, loading and new work with windows open, recent works and the folders the file
// dialogs start in, and how the secondary windows are placed, sized and owned.
#include "App.h"
#include "Commands.h"
#include "DiagramWnd.h"
#include "EquationsWnd.h"
#include "EnterFormulasWnd.h"
#include "EnterItemsWnd.h"
#include "EnterMatrixWnd.h"
#include "FileCommands.h"
#include "GraphWnd.h"
#include "GridCtrl.h"
#include "MainFrame.h"
#include "Project.h"
#include "ProjectFile.h"
#include "RecentFiles.h"
#include "RecordingSink.h"
#include "RuleTextDlg.h"
#include "ScreenText.h"
#include "TransientWnd.h"
#include "VarWindows.h"
#include "Windows.h"
#include "WorkWindows.h"

#include "CpLiteral.h"
#include "QtTestSupport.h"

#include <QFileDialog>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

using EAnswer = IMessageSink::EAnswer;

const std::string kSaveQuestion = std::string(CP("Сохранить изменения в работе?"));

std::string Cp(std::string_view text) {
    return std::string(text);
}

// n states in a ring of rate 1 and one element "la" = 0.5: every entry and variation window can open.
void MakeWork(CProject& project, std::uint16_t n, std::string_view surname = {}) {
    project.Reset();
    CModel& model = project.GetModel();
    model.SetElementCount(1);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(0.5f);
    model.SetSize(n);
    for (std::uint16_t i = 0; i < n; ++i)
        model.SetRate(i, std::uint16_t((i + 1) % n), 1.0f);
    project.SetCharCount(1);
    project.m_bVarEntered = true;
    project.SetUserSurname(std::string(surname));
}

// Types into the focus cell: the first key opens the editor, the rest go to it. `commit` ends the edit.
void TypeIntoCell(CGridCtrl* grid, int row, int col, const QString& text, bool commit) {
    grid->window()->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == grid->window(); }));
    ASSERT_TRUE(grid->SetGridFocusCell(row, col));
    grid->setFocus();
    QTest::sendKeyEvent(QTest::Click, grid, Qt::Key_unknown, text.left(1), Qt::NoModifier);
    ASSERT_TRUE(grid->IsEditing());
    TypeText(QApplication::focusWidget(), text.mid(1));
    if (commit) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return grid->IsCellModified(row, col); }));
    }
}

template <class TWindow> TWindow* FindOpen() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TWindow*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The frame with every window bound, over a project that counts as just loaded. Data files go to and
// come from a folder of the test's own; the file dialogs are scripted.
class WorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Quanvel"), QStringLiteral("Quanvel")).clear();
        g_AxisY = CAxisSettings::DefaultY();
        g_AxisX = CAxisSettings::DefaultX();
        ASSERT_TRUE(folder.isValid());
        SetFileNameChooser([this](QWidget*, bool save) {
            ++(save ? savesAsked : loadsAsked);
            return save ? saveAnswer : loadAnswer;
        });
        MakeWork(project, 3, "Petrov");
        StartFrame();
    }
    void TearDown() override {
        frame.reset();
        SetFileNameChooser(nullptr);
        QTest::qWait(1);
    }

    void StartFrame() {
        frame = std::make_unique<CMainFrame>(project);
        BindWindowCommands(*frame, project);
        closed = replaced = 0;
        QObject::connect(frame.get(), &CMainFrame::Closed, [this] { ++closed; });
        QObject::connect(frame.get(), &CMainFrame::ProjectReplaced, [this] { ++replaced; });
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    // A work file of `n` states with the surname `surname`, written by a project of its own.
    QString WriteWork(const char* name, std::uint16_t n, std::string_view surname) {
        CProject other;
        MakeWork(other, n, surname);
        const QString path = folder.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(SaveProject(other, QFile::encodeName(path).toStdString(), GlobalAxes()));
        return path;
    }

    template <class TWindow> TWindow* Open(int command) {
        frame->RunCommand(command);
        auto* window = FindOpen<TWindow>();
        EXPECT_NE(window, nullptr) << command;
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        return window;
    }

    // Every top-level window still around except the frame, shown or not.
    static int OtherWindows(QWidget* frame) {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += widget != frame && qobject_cast<QMainWindow*>(widget) != nullptr;
        return count;
    }

    CRecordingSink sink;
    CProject project;
    std::unique_ptr<CMainFrame> frame;
    QTemporaryDir folder;
    QString saveAnswer, loadAnswer;
    int savesAsked = 0, loadsAsked = 0, closed = 0, replaced = 0;
};

// "Выход": one question for the work and every open window's edits; after Да or Нет nothing is left
// that could keep the program from ending, after Отмена everything stays as it was.
TEST_F(WorkTest, LeavingAsksOnceAboutTheWorkAndTheWindowsEdits) {
    enum class EEdit { None, MatrixCommitted, MatrixStillTyping, ElementsCommitted };
    struct Case {
        const char* m_pszWhat;
        bool m_bChangeWork;
        EEdit m_eEdit;
        EAnswer m_eAnswer;
        bool m_bSaveChosen; // the save dialog gives a file name
        bool m_bAsked, m_bLeft, m_bSaved;
    } cases[] = {
        {"nothing changed", false, EEdit::None, EAnswer::Cancel, false, false, true, false},
        {"changed, Отмена", true, EEdit::MatrixCommitted, EAnswer::Cancel, false, true, false, false},
        {"changed, Нет", true, EEdit::None, EAnswer::No, false, true, true, false},
        {"changed, Да", true, EEdit::None, EAnswer::Yes, true, true, true, true},
        {"changed, Да, save cancelled", true, EEdit::None, EAnswer::Yes, false, true, false, false},
        {"matrix cell only, Нет", false, EEdit::MatrixCommitted, EAnswer::No, false, true, true, false},
        {"matrix cell still typed, Отмена", false, EEdit::MatrixStillTyping, EAnswer::Cancel, false, true,
         false, false},
        {"elements cell only, Нет", false, EEdit::ElementsCommitted, EAnswer::No, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszWhat);
        MakeWork(project, 3, "Petrov");
        StartFrame();
        sink.m_Questions.clear();
        sink.m_eChoice = c.m_eAnswer;
        sink.m_bAnswer = true; // a window's own question would let it close
        saveAnswer = c.m_bSaveChosen ? folder.filePath(QStringLiteral("left.qvl")) : QString();
        QFile::remove(folder.filePath(QStringLiteral("left.qvl")));

        QPointer<QWidget> formulas = Open<CEnterFormulasWnd>(ID_FORMULAS);
        QPointer<QWidget> graph = Open<CGraficsWnd>(ID_GRAPH);
        QPointer<QWidget> edited;
        if (c.m_eEdit == EEdit::ElementsCommitted) {
            auto* items = Open<CEnterItemsWnd>(ID_ELEMENTS);
            TypeIntoCell(items->Grid(), 1, 1, QStringLiteral("0.7"), true);
            edited = items;
        } else if (c.m_eEdit != EEdit::None) {
            auto* matrix = Open<CEnterMatrixWnd>(ID_MATRIX);
            TypeIntoCell(matrix->Grid(), 1, 2, QStringLiteral("5"), c.m_eEdit == EEdit::MatrixCommitted);
            edited = matrix;
        }
        if (c.m_bChangeWork)
            project.SetUserSurname("Sidorov");

        frame->RunCommand(ID_APP_EXIT);
        EXPECT_EQ(sink.m_Questions,
                  c.m_bAsked ? std::vector<std::string>{kSaveQuestion} : std::vector<std::string>{});
        EXPECT_EQ(closed, c.m_bLeft ? 1 : 0);
        EXPECT_EQ(frame->isVisible(), !c.m_bLeft);
        EXPECT_EQ(QFile::exists(folder.filePath(QStringLiteral("left.qvl"))), c.m_bSaved);
        if (c.m_bLeft) {
            // Gone at once, not on a later pass, so that nothing is left to ask while the program ends.
            EXPECT_TRUE(formulas.isNull() && graph.isNull() && edited.isNull());
            EXPECT_EQ(OtherWindows(frame.get()), 0);
        } else {
            EXPECT_TRUE(formulas && formulas->isVisible() && graph && graph->isVisible());
            if (c.m_eEdit != EEdit::None) {
                ASSERT_TRUE(edited && edited->isVisible());
                EXPECT_EQ(edited->findChild<CGridCtrl*>()->GetCellText(1, 2), "5");
            }
        }
        EXPECT_TRUE(sink.m_Messages.empty());
        frame.reset();
        QTest::qWait(1);
    }
}

// Да saves the changes typed into the open entry windows as well: each window confirms its edits as its
// own OK (the matrix's «Сохранить...») would, then the work is saved and left or replaced. A cell the
// window refuses shows the window's message and keeps everything where it was, nothing written.
TEST_F(WorkTest, YesSavesTheEditsTypedIntoTheEntryWindows) {
    enum class EWindow { Matrix, Elements };
    struct Case {
        const char* m_pszWhat;
        int m_nCommand; // ID_APP_EXIT or ID_FILE_LOAD
        EWindow m_eWindow;
        const char* m_pszText;
        bool m_bCommit;
        std::string m_strRefusal; // the window's message for a refused cell; empty when it is taken
        float m_fSaved;           // the value the saved work holds otherwise
    };
    const Case cases[] = {
        {"leaving, matrix cell", ID_APP_EXIT, EWindow::Matrix, "5", true, {}, 5.0f},
        {"leaving, matrix cell still typed", ID_APP_EXIT, EWindow::Matrix, "6.5", false, {}, 6.5f},
        {"leaving, elements cell", ID_APP_EXIT, EWindow::Elements, "0.7", true, {}, 0.7f},
        {"leaving, bad matrix cell", ID_APP_EXIT, EWindow::Matrix, "zz", true,
         Cp(CP("Ошибка преобразования в ячейке [0;1]")), 0.0f},
        {"leaving, bad elements cell", ID_APP_EXIT, EWindow::Elements, "x", true,
         Cp(CP("Ошибка при задании значения элемента 1 (la): «x»\nЭто не число: введите, например, 2.5 или 2,5.")),
         0.0f},
        {"loading, matrix cell", ID_FILE_LOAD, EWindow::Matrix, "5", true, {}, 5.0f},
        {"loading, elements cell", ID_FILE_LOAD, EWindow::Elements, "0.9001", false, {}, 0.9001f},
        {"loading, bad elements cell", ID_FILE_LOAD, EWindow::Elements, "x", true,
         Cp(CP("Ошибка при задании значения элемента 1 (la): «x»\nЭто не число: введите, например, 2.5 или 2,5.")),
         0.0f},
    };
    const QString saved = folder.filePath(QStringLiteral("saved.qvl"));
    const QString other = WriteWork("other.qvl", 6, "Ivanov");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszWhat);
        MakeWork(project, 3, "Petrov");
        StartFrame();
        QFile::remove(saved);
        saveAnswer = saved;
        loadAnswer = other;
        savesAsked = loadsAsked = 0;
        sink.m_Questions.clear();
        sink.m_Messages.clear();
        sink.m_eChoice = EAnswer::Yes;
        sink.m_bAnswer = true; // a window's own question would let it close

        QPointer<QWidget> window;
        CGridCtrl* grid = nullptr;
        if (c.m_eWindow == EWindow::Matrix) {
            auto* matrix = Open<CEnterMatrixWnd>(ID_MATRIX);
            ASSERT_NE(matrix, nullptr);
            window = matrix;
            grid = matrix->Grid();
            TypeIntoCell(grid, 1, 2, QString::fromLatin1(c.m_pszText), c.m_bCommit);
        } else {
            auto* items = Open<CEnterItemsWnd>(ID_ELEMENTS);
            ASSERT_NE(items, nullptr);
            window = items;
            grid = items->Grid();
            TypeIntoCell(grid, 1, 1, QString::fromLatin1(c.m_pszText), c.m_bCommit);
        }
        // The matrix's edits alone leave loading to the matrix window's own question.
        project.SetUserSurname("Sidorov");

        frame->RunCommand(c.m_nCommand);
        EXPECT_EQ(sink.m_Questions, std::vector<std::string>{kSaveQuestion});
        if (!c.m_strRefusal.empty()) {
            EXPECT_EQ(sink.Texts(), std::vector<std::string>{c.m_strRefusal});
            EXPECT_EQ(savesAsked, 0);
            EXPECT_FALSE(QFile::exists(saved));
            EXPECT_EQ(closed, 0);
            EXPECT_EQ(loadsAsked, 0);
            EXPECT_TRUE(frame->isVisible());
            EXPECT_TRUE(window && window->isVisible());
            if (window) {
                EXPECT_EQ(grid->GetCellText(1, c.m_eWindow == EWindow::Matrix ? 2 : 1), c.m_pszText);
            }
            EXPECT_EQ(project.GetModel().m_nSize, 3);
        } else {
            EXPECT_TRUE(sink.m_Messages.empty());
            CProject written;
            const bool read = QFile::exists(saved) &&
                              LoadProject(written, QFile::encodeName(saved).toStdString(), GlobalAxes());
            EXPECT_TRUE(read);
            if (read) {
                EXPECT_EQ(written.m_strSurname, "Sidorov");
                if (c.m_eWindow == EWindow::Matrix)
                    EXPECT_EQ(written.GetModel().GetRate(0, 1), c.m_fSaved);
                else
                    EXPECT_EQ(written.GetModel().GetElement(0)->GetValue(), c.m_fSaved);
            }
            if (c.m_nCommand == ID_APP_EXIT) {
                EXPECT_EQ(closed, 1);
                EXPECT_TRUE(window.isNull());
            } else {
                EXPECT_EQ(loadsAsked, 1);
                EXPECT_EQ(project.m_strSurname, "Ivanov");
                EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
            }
        }
        frame.reset();
        QTest::qWait(1);
    }
}

// The close box asks the same question; Отмена keeps the frame open.
TEST_F(WorkTest, TheCloseBoxAsksTheSameQuestion) {
    project.SetUserSurname("Sidorov");
    sink.m_eChoice = EAnswer::Cancel;
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(sink.m_Questions, std::vector<std::string>{kSaveQuestion});
    sink.m_eChoice = EAnswer::No;
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(closed, 1);
}

// What the graph window works out as it paints (automatic axis ranges, the label width) is no change.
TEST_F(WorkTest, PaintingTheGraphsIsNoChange) {
    WriteWork("graphs.qvl", 4, "Petrov");
    ASSERT_TRUE(LoadProject(project,
                            QFile::encodeName(folder.filePath(QStringLiteral("graphs.qvl"))).toStdString(),
                            GlobalAxes()));
    frame->MarkWorkSaved();
    g_AxisY.m_dMax = 123.0; // as an automatic axis's range is left after a repaint
    g_dYLabelWidth = 42.0;
    EXPECT_FALSE(frame->WorkChanged());
    g_AxisY.m_bManual = true; // the user's choice is a change
    EXPECT_TRUE(frame->WorkChanged());
}

// "Загрузить" with windows open: each window that holds edits asks its own question first; one kept
// open keeps the load from happening, and no window of the old work survives a load.
TEST_F(WorkTest, LoadClosesTheWorkWindowsFirst) {
    loadAnswer = WriteWork("six.qvl", 6, "Ivanov");
    QPointer<CEnterMatrixWnd> matrix = Open<CEnterMatrixWnd>(ID_MATRIX);
    QPointer<QWidget> formulas = Open<CEnterFormulasWnd>(ID_FORMULAS);
    QPointer<QWidget> varied = Open<CVar>(ID_VARIED_ELEMENTS);
    frame->MarkWorkSaved(); // the variation window's opening brought the settings into step
    TypeIntoCell(matrix->Grid(), 1, 2, QStringLiteral("7"), true);

    // The matrix window's own question, answered Нет: it stays, and nothing is loaded.
    sink.m_bAnswer = false;
    frame->RunCommand(ID_FILE_LOAD);
    EXPECT_EQ(sink.m_Questions,
              std::vector<std::string>{Cp(CP("Ячейка [0;1] была изменена.\nВсе равно закрыть окно?"))});
    EXPECT_EQ(loadsAsked, 0);
    EXPECT_EQ(project.GetModel().m_nSize, 3);
    EXPECT_TRUE(matrix && matrix->isVisible() && formulas && formulas->isVisible() && varied &&
                varied->isVisible());

    // Answered Да: every work window goes, then the file is loaded.
    sink.m_bAnswer = true;
    sink.m_Questions.clear();
    frame->RunCommand(ID_FILE_LOAD);
    EXPECT_EQ(sink.m_Questions.size(), 1u); // the matrix's, not the work's: the work had no changes
    EXPECT_EQ(loadsAsked, 1);
    EXPECT_EQ(project.GetModel().m_nSize, 6);
    EXPECT_EQ(project.m_strSurname, "Ivanov");
    EXPECT_EQ(replaced, 1);
    EXPECT_TRUE(OpenWorkWindows().empty());
    EXPECT_TRUE(WaitFor([&] { return matrix.isNull() && formulas.isNull() && varied.isNull(); }));
    EXPECT_TRUE(WaitFor([] { return g_bEntryWindowsClosed; }));
    EXPECT_FALSE(frame->WorkChanged()); // the loaded work counts as saved
}

// The transient window shows p(t) of the work it was opened on: a loaded work closes it.
TEST_F(WorkTest, LoadClosesTheTransientWindow) {
    loadAnswer = WriteWork("six.qvl", 6, "Ivanov");
    project.GetModel().m_bMatrixEntered = true;
    QPointer<CTransientWnd> window = Open<CTransientWnd>(ID_TRANSIENT);
    ASSERT_TRUE(window && window->ComputeAndWait());
    frame->MarkWorkSaved();
    frame->RunCommand(ID_FILE_LOAD);
    EXPECT_EQ(project.GetModel().m_nSize, 6);
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
}

// Edits in a window that closes without a question of its own are the work's question's.
TEST_F(WorkTest, LoadAsksAboutEditsOfAWindowWithoutAQuestion) {
    loadAnswer = WriteWork("other.qvl", 2, "Ivanov");
    QPointer<CEnterItemsWnd> items = Open<CEnterItemsWnd>(ID_ELEMENTS);
    TypeIntoCell(items->Grid(), 1, 1, QStringLiteral("0.9001"), false);

    sink.m_eChoice = EAnswer::Cancel;
    frame->RunCommand(ID_FILE_LOAD);
    EXPECT_EQ(sink.m_Questions, std::vector<std::string>{kSaveQuestion});
    EXPECT_EQ(loadsAsked, 0);
    ASSERT_TRUE(items && items->isVisible());

    sink.m_eChoice = EAnswer::No;
    frame->RunCommand(ID_FILE_LOAD);
    EXPECT_EQ(loadsAsked, 1);
    EXPECT_EQ(project.GetModel().m_nSize, 2);
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 0.5f); // the file's, not the old window's
    EXPECT_TRUE(WaitFor([&] { return items.isNull(); }));
}

// "Новая работа": the same question and the same closing of windows, then a project as at start-up.
TEST_F(WorkTest, NewWorkAfterTheQuestion) {
    struct Case {
        const char* m_pszWhat;
        bool m_bChange;
        EAnswer m_eAnswer;
        bool m_bAsked, m_bReset, m_bSaved;
    } cases[] = {
        {"unchanged", false, EAnswer::Cancel, false, true, false},
        {"Отмена", true, EAnswer::Cancel, true, false, false},
        {"Нет", true, EAnswer::No, true, true, false},
        {"Да", true, EAnswer::Yes, true, true, true},
    };
    saveAnswer = folder.filePath(QStringLiteral("before-new.qvl"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszWhat);
        MakeWork(project, 3, "Petrov");
        g_AxisY.m_bManual = true;
        frame->MarkWorkSaved();
        replaced = 0;
        sink.m_Questions.clear();
        QFile::remove(saveAnswer);
        QPointer<QWidget> formulas = Open<CEnterFormulasWnd>(ID_FORMULAS);
        if (c.m_bChange)
            project.SetUserSurname("Sidorov");
        sink.m_eChoice = c.m_eAnswer;

        frame->RunCommand(ID_FILE_NEW);
        EXPECT_EQ(sink.m_Questions.size(), c.m_bAsked ? 1u : 0u);
        EXPECT_EQ(QFile::exists(saveAnswer), c.m_bSaved);
        EXPECT_EQ(replaced, c.m_bReset ? 1 : 0);
        if (c.m_bReset) {
            EXPECT_FALSE(project.GetModel().m_bSizeSet);
            EXPECT_EQ(project.m_nCharCount, 0);
            EXPECT_TRUE(project.m_strSurname.empty());
            EXPECT_FALSE(g_AxisY.m_bManual);
            EXPECT_FALSE(frame->WorkChanged());
            EXPECT_TRUE(WaitFor([&] { return formulas.isNull(); }));
            frame->UpdateCommandUI();
            EXPECT_FALSE(frame->Action(ID_MATRIX)->isEnabled());
        } else {
            EXPECT_EQ(project.GetModel().m_nSize, 3);
            EXPECT_TRUE(formulas && formulas->isVisible());
            delete formulas.data();
        }
    }
}

// The last four works loaded or saved are listed in «Файл», most recent first; choosing one loads it,
// and one that vanished is taken off the list with a message.
TEST_F(WorkTest, RecentWorksInTheFileMenu) {
    const auto shownWorks = [this] {
        emit frame->FileMenu()->aboutToShow();
        QStringList items;
        for (QAction* action : frame->FileMenu()->actions())
            if (action->isVisible() && !action->isSeparator() &&
                action->text().startsWith(QLatin1Char('&')) && action->text().at(1).isDigit())
                items << action->statusTip();
        return items;
    };
    EXPECT_TRUE(shownWorks().isEmpty());

    QStringList written;
    const char* const names[][2] = {
        {"a.qvl", "Adams"}, {"b.qvl", "Brown"}, {"c.qvl", "Clark"}, {"d.qvl", "Davis"}};
    for (const auto& [file, surname] : names)
        written << QDir::toNativeSeparators(WriteWork(file, 2, surname));
    saveAnswer = folder.filePath(QStringLiteral("saved.qvl"));
    frame->RunCommand(ID_FILE_SAVE);
    for (const QString& path : written) {
        loadAnswer = path;
        frame->RunCommand(ID_FILE_LOAD);
    }
    // Five works used, four kept, the last first.
    EXPECT_EQ(shownWorks(), QStringList({written[3], written[2], written[1], written[0]}));
    EXPECT_EQ(LastFolder(EFolderKind::DataFile), QDir::cleanPath(folder.path()));

    // Choosing an entry loads it and moves it to the top.
    QAction* third = nullptr;
    for (QAction* action : frame->FileMenu()->actions())
        if (action->statusTip() == written[1])
            third = action;
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->text().startsWith(QStringLiteral("&3 ")));
    third->trigger();
    EXPECT_EQ(project.m_strSurname, "Brown");
    EXPECT_EQ(shownWorks().front(), written[1]);

    // A work that vanished: a message, off the list, the work in memory untouched.
    ASSERT_TRUE(QFile::remove(written[3]));
    project.SetUserSurname("Sidorov");
    const int before = replaced;
    for (QAction* action : frame->FileMenu()->actions())
        if (action->statusTip() == written[3])
            action->trigger();
    ASSERT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Warning);
    EXPECT_EQ(sink.m_Messages[0].second, Cp(CP("Файл ")) + ModelText(written[3]) +
                                             Cp(CP(" не найден.\nОн убран из списка последних работ.")));
    EXPECT_TRUE(sink.m_Questions.empty());
    EXPECT_EQ(replaced, before);
    EXPECT_EQ(project.m_strSurname, "Sidorov");
    EXPECT_FALSE(shownWorks().contains(written[3]));
    EXPECT_EQ(shownWorks().size(), 3);
}

// An entry that is a folder, or a file that is no work, loads as «Загрузить» would: its messages, and
// the work in memory stays.
TEST_F(WorkTest, RecentEntryThatIsNoWorkGivesTheLoadMessages) {
    QFile broken(folder.filePath(QStringLiteral("broken.qvl")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("xyz");
    broken.close();
    for (const QString& path : {folder.path(), broken.fileName()}) {
        SCOPED_TRACE(path.toStdString());
        sink.m_Messages.clear();
        RememberWork(path);
        emit frame->FileMenu()->aboutToShow();
        for (QAction* action : frame->FileMenu()->actions())
            if (action->statusTip() == QDir::toNativeSeparators(path))
                action->trigger();
        EXPECT_FALSE(sink.m_Messages.empty());
        for (const auto& [kind, text] : sink.m_Messages)
            EXPECT_EQ(text.find(std::string(CP("убран из списка"))), std::string::npos) << text;
        EXPECT_EQ(project.m_strSurname, "Petrov");
        EXPECT_EQ(replaced, 0);
    }
}

// The data-file dialogs start in the folder of the work last loaded or saved.
TEST_F(WorkTest, FileDialogsStartInTheFolderLastUsed) {
    SetFileNameChooser(nullptr);
    RememberFolder(EFolderKind::DataFile, folder.filePath(QStringLiteral("some.qvl")));
    QString shown;
    WhenModal([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<QFileDialog*>(modal))
            shown = dialog->directory().absolutePath();
        qobject_cast<QDialog*>(modal)->reject();
    });
    EXPECT_TRUE(ChooseDataFile(frame.get(), false).isEmpty());
    EXPECT_EQ(shown, QDir(folder.path()).absolutePath());

    // A folder that is gone is not offered.
    QTemporaryDir gone;
    RememberFolder(EFolderKind::Report, gone.path());
    EXPECT_EQ(LastFolder(EFolderKind::Report), QDir::cleanPath(gone.path()));
    gone.remove();
    EXPECT_TRUE(LastFolder(EFolderKind::Report).isEmpty());
}

// Every secondary window is owned by the main window for the window system, and its frame stands on the
// window's rectangle, moved below the main window's menu bar and toolbar (each opens alone here, so none
// cascades), and the graph window too.
TEST_F(WorkTest, SecondaryWindowsAreOwnedAndFramedOnTheirRectangles) {
    struct Case {
        const char* m_pszWhat;
        std::function<QWidget*()> m_Open;
        QRect m_Frame; // width 0: wider than given, at least as wide as the given width
    };
    const Case cases[] = {
        {"elements", [this] { return Open<CEnterItemsWnd>(ID_ELEMENTS); }, {0, 0, 335, 0}},
        {"formulas", [this] { return Open<CEnterFormulasWnd>(ID_FORMULAS); }, {0, 0, 445, 0}},
        {"variation input", [this] { return Open<CVar>(ID_VARIED_ELEMENTS); }, {0, 0, 470, 0}},
        {"variation results", [this] { return Open<CVarDlg>(ID_VARIATION); }, {0, 0, 520, 0}},
        {"graph", [this] { return Open<CGraficsWnd>(ID_GRAPH); }, {}},
        {"state diagram", [this] { return Open<CDiagramWnd>(ID_STATE_DIAGRAM); }, {}},
        {"equations", [this] { return Open<CEquationsWnd>(ID_EQUATIONS); }, {}},
        {"transient", [this] { return Open<CTransientWnd>(ID_TRANSIENT); }, {}},
        {"absorption",
         [this]() -> QWidget* {
             project.GetModel().SetRate(2, 0, 0.0f); // state 2 absorbing
             frame->RunCommand(ID_ABSORPTION);
             QWidget* window = FindTopLevelWindow(QString::fromUtf8("Время до поглощения"));
             EXPECT_TRUE(window && QTest::qWaitForWindowExposed(window));
             return window;
         },
         {}},
    };
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_pszWhat);
        QWidget* window = c.m_Open();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->windowHandle(), nullptr);
        EXPECT_EQ(window->windowHandle()->transientParent(), frame->windowHandle());
        const QPoint belowBars(frame->frameGeometry().left(), frame->centralWidget()->mapToGlobal(QPoint()).y());
        EXPECT_EQ(window->frameGeometry().topLeft(), belowBars);
        EXPECT_GE(window->frameGeometry().top(), frame->ToolBar()->mapToGlobal(QPoint(0, frame->ToolBar()->height())).y());
        if (c.m_Frame.width() > 0) {
            EXPECT_EQ(window->frameGeometry().width(), c.m_Frame.width());
        }
        delete window;
    }
    // The rule text window is modal: where it stands while up.
    QPoint ruleText;
    WhenModal([&ruleText](QWidget* modal) {
        if (qobject_cast<CRuleTextDlg*>(modal))
            ruleText = modal->frameGeometry().topLeft();
        modal->close();
    });
    frame->RunCommand(ID_RULES);
    EXPECT_EQ(ruleText, QPoint(frame->frameGeometry().left(), frame->centralWidget()->mapToGlobal(QPoint()).y()));
}

// A window taller than the room below the bars is cut down to it instead of covering them.
TEST_F(WorkTest, ATallWindowIsCutDownBelowTheBars) {
    const QRect screen = frame->screen()->availableGeometry();
    frame->move(screen.left(), screen.bottom() - 700);
    ASSERT_TRUE(WaitFor([&] { return frame->frameGeometry().top() == screen.bottom() - 700; }));
    auto* window = Open<CTransientWnd>(ID_TRANSIENT);
    ASSERT_NE(window, nullptr);
    const QPoint belowBars(frame->frameGeometry().left(), frame->centralWidget()->mapToGlobal(QPoint()).y());
    EXPECT_EQ(window->frameGeometry().topLeft(), belowBars);
    EXPECT_LE(window->frameGeometry().bottom(), screen.bottom());
    delete window;
}

// The matrix window opens showing up to eight states and the variation results up to ten steps, as
// far as the screen allows; a size the user gives the matrix window is kept for the next one.
TEST_F(WorkTest, WindowsOpenLargeEnoughAndKeepTheUsersSize) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const auto columnsWidth = [](const CGridCtrl* grid, int from, int to) {
        int width = 0;
        for (int col = from; col <= to; ++col)
            width += grid->GetGridColumnWidth(col);
        return width;
    };
    for (std::uint16_t n : {3, 20}) {
        SCOPED_TRACE(n);
        MakeWork(project, n);
        auto* matrix = Open<CEnterMatrixWnd>(ID_MATRIX);
        ASSERT_NE(matrix, nullptr);
        const CGridCtrl* grid = matrix->Grid();
        const int wanted = columnsWidth(grid, 1, std::min<int>(n, 8));
        EXPECT_GE(matrix->frameGeometry().height(), 200);
        EXPECT_LE(matrix->frameGeometry().width(), screen.width());
        if (n <= 8)
            EXPECT_GE(grid->viewport()->width(), wanted);
        else if (matrix->frameGeometry().width() < screen.width())
            EXPECT_EQ(grid->viewport()->width(), wanted); // exactly eight columns, the ninth beyond
        else
            EXPECT_LT(grid->viewport()->width(), wanted); // cut down to the screen
        delete matrix;
        QTest::qWait(1);
    }

    // A size given through the window system (as the user's dragging does) is the next window's.
    auto* matrix = Open<CEnterMatrixWnd>(ID_MATRIX);
    matrix->windowHandle()->resize(520, 310);
    ASSERT_TRUE(WaitFor([&] { return matrix->size() == QSize(520, 310); }));
    delete matrix;
    matrix = Open<CEnterMatrixWnd>(ID_MATRIX);
    EXPECT_EQ(matrix->size(), QSize(520, 310));
    delete matrix;
    auto* graph = Open<CGraficsWnd>(ID_GRAPH);
    graph->windowHandle()->resize(610, 405);
    ASSERT_TRUE(WaitFor([&] { return graph->size() == QSize(610, 405); }));
    delete graph;
    graph = Open<CGraficsWnd>(ID_GRAPH);
    EXPECT_EQ(graph->size(), QSize(610, 405));
    delete graph;

    // Twelve steps: ten shown where the screen has room.
    project.m_nSteps = 12;
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    auto* results = Open<CVarDlg>(ID_VARIATION);
    ASSERT_NE(results, nullptr);
    const int tenSteps = columnsWidth(results->Grid(), 0, 10);
    EXPECT_LE(results->frameGeometry().width(), screen.width());
    if (results->frameGeometry().width() < screen.width())
        EXPECT_GE(results->Grid()->viewport()->width(), tenSteps - results->Grid()->GetGridColumnWidth(0));
    else
        EXPECT_GT(results->frameGeometry().width(), 520);
    delete results;
}

} // namespace
