/*
 * Exercises the batch tool's commands from the command line to the exit status, the output and the
 * error text. Most cases call the tool in the test's own process, and one starts the installed
 * program through the shell. Works are taken from the examples or built in memory and saved to a
 * temporary folder, and results are compared with fixed text or with the same calculation made
 * directly on a loaded project. Failure cases check which kind of status comes back and often what
 * was or was not printed before it.
 */
#include "Cli.h"
#include "CliTestUtil.h"
#include "TwoStateChain.h"

#include "Examples.h"
#include "ProjectFile.h"
#include "ReportPage.h"
#include "StorageTestUtil.h"
#include "Templates.h"

#include "Texts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <sys/wait.h>

namespace {

// A work whose state 0 has no transitions: the solver's message, then the line naming the state.
const std::string kZeroDiagonalErr =
    "Ошибка при расчете вероятностей:\nВстречен нулевой диагональный элемент\nИз состояния 0 нет переходов: "
    "оно поглощающее; время до поглощения — «Расчет -> Время до поглощения»\n";

// The two-state chain la/mu: la in cell (0, 1), mu in cell (1, 0), swept over la = 1, 2, 3.
void TwoStates(CProject& project) {
    BuildTwoStateChain(project, 1.0f, 2.0f);
    // The settings stand in element order, la and then mu, and the third number is the step: la
    // grows by 1 while mu stays at 2.
    project.m_pVarSettings = std::vector<CVarSetting>{{1.0f, 1.0f, 1.0f}, {2.0f, 2.0f, 0.0f}};
    project.m_nSteps = 3;
}


void AddCharacteristics(CProject& project, std::vector<std::pair<const char*, const char*>> list) {
    // The count is set first because the loop then fetches the characteristics by index. A second
    // call would set the count anew and write from index 0 again, so the whole list goes in one
    // call.
    project.SetCharCount(static_cast<std::uint16_t>(list.size()));
    for (std::size_t q = 0; q < list.size(); ++q) {
        project.GetCharacteristic(static_cast<unsigned>(q))->SetName(list[q].first);
        project.GetCharacteristic(static_cast<unsigned>(q))->SetFormula(list[q].second);
    }
}

TEST(Cli, CommandLineErrorsAreUsageErrors) {
    // In order: no command, an unknown command, a missing file, one file too many, an unknown
    // option, an option without its value, and `new` without a path. None of the named files
    // exists, yet the status is the usage one, so the arguments are checked before the file is
    // opened.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"solve"},
        {"solve", "a.qvl", "b.qvl"},
        {"solve", "--bogus", "a.qvl"},
        {"sweep", "a.qvl", "-o"},
        {"new"},
    };
    for (const auto& args : cases) {
        const CResult r = RunArgs(args);
        EXPECT_EQ(r.m_nStatus, kExitUsage) << (args.empty() ? "" : args[0]);
        EXPECT_NE(r.m_Err.find("использование: quanvel-cli"), std::string::npos);
        EXPECT_TRUE(r.m_Out.empty());
    }
    const CResult help = RunArgs({"--help"});
    EXPECT_EQ(help.m_nStatus, kExitOk);
    // The general help goes to standard output with a success status; the space after the name
    // keeps a longer command name from passing for a shorter one.
    for (const CCliCommand& command : CliCommands())
        EXPECT_NE(help.m_Out.find(std::string(command.m_Name) + ' '), std::string::npos);
}

TEST(Cli, FilesThatCannotBeReadOrWritten) {
    CTempDir dir;
    const CResult missing = RunArgs({"info", (dir / "missing.qvl").string()});
    EXPECT_EQ(missing.m_nStatus, kExitFile);
    EXPECT_EQ(missing.m_Err, "Не удалось открыть файл \"" + (dir / "missing.qvl").string() +
                                 "\" для чтения.\nПричина: файл или папка не найдены\n");
    // One zero byte makes a file that opens but ends too early, which separates the reading error
    // from the opening error above.
    WriteBytes(dir / "short.qvl", std::string(1, '\0'));
    const CResult truncated = RunArgs({"solve", (dir / "short.qvl").string()});
    EXPECT_EQ(truncated.m_nStatus, kExitFile);
    EXPECT_EQ(truncated.m_Err, "Ошибка при чтении файла:\nВстречен конец файла\n");
    // The folder "no" does not exist, and `new` reports a file error instead of creating it.
    EXPECT_EQ(RunArgs({"new", (dir / "no" / "x.qvl").string()}).m_nStatus, kExitFile);
}

TEST(Cli, NewWritesAnEmptyProject) {
    CTempDir dir;
    const auto path = dir / "new.qvl";
    ASSERT_EQ(RunArgs({"new", path.string()}).m_nStatus, kExitOk);
    // The date is the only part whose length is not fixed here: a date of ten characters would
    // give 274 bytes.
    EXPECT_EQ(std::filesystem::file_size(path), 264 + TodayText().size());
    const CResult info = RunArgs({"info", path.string()});
    EXPECT_EQ(info.m_nStatus, kExitOk);
    EXPECT_NE(info.m_Out.find("дата " + TodayText()), std::string::npos);
    // An empty project is not one without states: it starts with three states and no elements.
    EXPECT_NE(info.m_Out.find("состояний 3, элементов 0"), std::string::npos);
}

TEST(Cli, InfoSummarisesTheProject) {
    const CResult r = RunArgs({"info", Example("mmck.qvl")});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    // Some pieces fix more than their text. The line end after "1 -> 2: la" shows that a
    // multiplier of one is not printed, in contrast to "mu x 2". The 17 result rows are the 9
    // states followed by the 8 characteristics.
    for (const char* piece :
         {"Студент: Иванов Иван, группа 451, дата 01.09.2024",
          "состояний 9, элементов 2, характеристик 8, графиков 2, шагов 6", "варьирование принято да",
          "  la = 2.0000", "  2 -> 1: mu x 2", "  1 -> 2: la\n", "  Lq = p4+2*p5+3*p6+4*p7+5*p8",
          "  la: 1.0000, 0.5000, 2.0000", "Результаты варьирования: 17 строк x 6 шагов",
          "  Lq (характеристика 2): линия #007F00", "  Y: вручную, от 0 до 4, шаг 0.5, сетка да"})
        EXPECT_NE(r.m_Out.find(piece), std::string::npos) << piece << "\n" << r.m_Out;
}

// Control characters in what the work holds reach the terminal as text, never as control sequences.
TEST(Cli, InfoShowsControlCharactersAsText) {
    CTempDir dir;
    CProject project;
    std::uint8_t code = 0;
    // An empty message means success. The fields are overwritten only afterwards, so the work is
    // otherwise a valid one.
    ASSERT_EQ(templates::MakeTemplateWork(*templates::FindTemplate("mm1k"), {3, 1, 2}, project, code), "");
    project.m_strSurname = "\x1b]0;owned\x07"; // as a file made elsewhere may hold it
    project.m_strName = "\x1b[2J\r";
    // The file name carries a control sequence too, because `info` shows the path as well as the
    // stored fields.
    const auto path = dir / "a\x1b[1mb.qvl";
    CTestAxes axes;
    axes.m_Y.m_strTitle = "t\x7f";
    ASSERT_TRUE(SaveProject(project, path, axes.Axes()));
    const CResult r = RunArgs({"info", path.string()});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    // Searches for the four control characters planted above. The line feed is left out of the
    // set, as the output itself is made of lines.
    EXPECT_EQ(r.m_Out.find_first_of("\x1b\x07\r\x7f"), std::string::npos) << r.m_Out;
    for (const char* piece :
         {"Студент: \\x1b]0;owned\\x07 \\x1b[2J\\x0d,", "a\\x1b[1mb.qvl", "заголовок \"t\\x7f\""})
        EXPECT_NE(r.m_Out.find(piece), std::string::npos) << piece << "\n" << r.m_Out;
}

TEST(Cli, SolvePrintsEveryStateOrTheSolverMessage) {
    const CResult r = RunArgs({"solve", Example("mm1k.qvl")});
    ASSERT_EQ(r.m_nStatus, kExitOk);
    const auto lines = Lines(r.m_Out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].substr(0, 7), "p0 = 0.");
    // The 13 characters are "p0 = " with 5, "0." with 2, and 6 decimals.
    EXPECT_EQ(lines[0].size(), 13u); // "%f": six decimals

    // --hex gives the float's exact bits.
    const CResult hex = RunArgs({"solve", Example("mm1k.qvl"), "--hex"});
    CProject project;
    CTestAxes axes;
    ASSERT_TRUE(LoadProject(project, Example("mm1k.qvl"), axes.Axes()));
    // Solves the same file directly, which gives the reference values for the comparison below.
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    const auto hexLines = Lines(hex.m_Out);
    ASSERT_EQ(hexLines.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        ASSERT_EQ(hexLines[k].substr(0, 5), "p" + std::to_string(k) + " = ");
        // Exact equality is justified because the hexadecimal form loses no bits; six decimals
        // could not restore the float. The fixed offset of 5 holds only for one-digit state
        // numbers, which six states guarantee.
        EXPECT_EQ(static_cast<float>(std::strtod(hexLines[k].c_str() + 5, nullptr)),
                  project.GetModel().GetProbabilities()[k]);
    }

    CTempDir dir;
    // The callback changes nothing, so the work has states but no transitions, and state 0 is the
    // first that cannot be left.
    const CResult failed = RunArgs({"solve", SaveWork(dir, "zero.qvl", [](CProject&) {})});
    EXPECT_EQ(failed.m_nStatus, kExitComputation);
    EXPECT_EQ(failed.m_Err, kZeroDiagonalErr);
    EXPECT_TRUE(failed.m_Out.empty());
}

TEST(Cli, CharsStopsAtTheFirstFailure) {
    CTempDir dir;
    const std::string division = SaveWork(dir, "div.qvl", [](CProject& p) {
        TwoStates(p);
        // Z would have a value, as it depends only on X, but it comes after the failing Y and must
        // not be printed. X comes before Y and keeps its line.
        AddCharacteristics(p, {{"X", "p0+p1"}, {"Y", "1/0"}, {"Z", "X*2"}});
    });
    const CResult r = RunArgs({"chars", division, "--solve"});
    EXPECT_EQ(r.m_nStatus, kExitComputation);
    EXPECT_EQ(r.m_Out, "X = 1.0000\nY = Division by zero\n");
    EXPECT_NE(r.m_Err.find("Y"), std::string::npos);

    const std::string syntax = SaveWork(dir, "syntax.qvl", [](CProject& p) {
        TwoStates(p);
        AddCharacteristics(p, {{"X", "p0+"}, {"Y", "1"}});
    });
    // The unfinished formula prints "Error" in place of a value, and Y is not reached although it
    // is a plain constant.
    EXPECT_EQ(RunArgs({"chars", syntax, "--solve"}).m_Out, "X = Error\n");

    // Without --solve the characteristics see the stored probabilities: none here, so p0 is undefined.
    EXPECT_EQ(RunArgs({"chars", division}).m_Out, "X = Error\n");

    // This example needs no --solve: its file already holds the probabilities that the formulas
    // use.
    const CResult good = RunArgs({"chars", Example("repair.qvl")});
    EXPECT_EQ(good.m_nStatus, kExitOk);
    EXPECT_EQ(Lines(good.m_Out).front(), "Nb = 0.8907");
}

TEST(Cli, SweepPrintsTheTableAndAcceptsIt) {
    CTempDir dir;
    const std::string file = SaveWork(dir, "two.qvl", TwoStates);
    const CResult r = RunArgs({"sweep", file});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    // For two states p0 = mu / (la + mu). With mu = 2 and la = 1, 2, 3 this gives 2/3, 2/4 and
    // 2/5, and p1 is the rest.
    EXPECT_EQ(r.m_Out, "p0: 0.6667 0.5000 0.4000\np1: 0.3333 0.5000 0.6000\n");

    const CResult csv = RunArgs({"sweep", file, "--csv"});
    // The CSV shows up to nine significant digits, enough to restore a float exactly, which is why
    // 2/3 appears as 0.666666687. Its lines end in CR LF, unlike the plain table.
    EXPECT_EQ(csv.m_Out,
              "Элемент,1,2,3\r\np0,0.666666687,0.5,0.400000006\r\np1,0.333333343,0.5,0.600000024\r\n");

    // -o stores the sweep as accepted; the table written is the one printed.
    const auto accepted = dir / "accepted.qvl";
    // The status is asserted before loading, since the next steps read the file written here.
    ASSERT_EQ(RunArgs({"sweep", Example("mm1k.qvl"), "--hex", "-o", accepted.string()}).m_nStatus, kExitOk);
    CProject project;
    CTestAxes axes;
    ASSERT_TRUE(LoadProject(project, accepted, axes.Axes()));
    EXPECT_TRUE(project.m_bVarDone);
    ASSERT_TRUE(project.VarTableUsable());
    const auto lines = Lines(RunArgs({"sweep", Example("mm1k.qvl"), "--hex"}).m_Out);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[6].substr(0, 6), "Ploss:");
    std::istringstream row(lines[7].substr(lines[7].find(':') + 1));
    for (unsigned s = 0; s < 8; ++s) {
        std::string value;
        row >> value;
        EXPECT_EQ(static_cast<float>(std::strtod(value.c_str(), nullptr)), project.m_pVarResults->At(7, s));
    }
}

TEST(Cli, SweepFailuresShowTheResultsWindowMessages) {
    CTempDir dir;
    // mu falls to zero at the third step: a zero diagonal.
    const std::string zero = SaveWork(dir, "zero.qvl", [](CProject& p) {
        // The second setting belongs to mu: with a step of -1 it takes the values 2, 1 and 0, and
        // at 0 state 1 has no way out.
        TwoStates(p);
        (*p.m_pVarSettings)[1] = {2.0f, 2.0f, -1.0f};
    });
    const auto out = dir / "out.qvl";
    const CResult failed = RunArgs({"sweep", zero, "-o", out.string()});
    EXPECT_EQ(failed.m_nStatus, kExitComputation);
    EXPECT_EQ(failed.m_Err, "Ошибка варьирования\n");
    // The first two steps can be solved, yet nothing is printed and no file is written: a sweep
    // counts only as a whole.
    EXPECT_TRUE(failed.m_Out.empty());
    EXPECT_FALSE(std::filesystem::exists(out));

    // p0 reaches 0.5 at the second step.
    const std::string division = SaveWork(dir, "div.qvl", [](CProject& p) {
        TwoStates(p);
        p.GetModel().Solve();
        // At the first step p0 is 2/3 and X is 6, so the formula is valid and only the second
        // step, where la equals mu, divides by zero.
        AddCharacteristics(p, {{"X", "1/(p0-0.5)"}});
        p.m_bCharsComputed = true;
    });
    const CResult divided = RunArgs({"sweep", division});
    EXPECT_EQ(divided.m_nStatus, kExitComputation);
    EXPECT_EQ(divided.m_Err, "Произошло деление на ноль при расчете характеристик\n");

    const CResult none = RunArgs({"sweep", SaveWork(dir, "none.qvl", [](CProject&) {})});
    EXPECT_EQ(none.m_nStatus, kExitComputation);
}

// The installed program: exit statuses and streams as a shell sees them.
TEST(Cli, TheBinaryReportsThroughItsExitStatus) {
    CTempDir dir;
    const std::string err = (dir / "err.txt").string(), out = (dir / "out.txt").string();
    // The redirections overwrite both files on each call, so they hold only the last run's text
    // and must be read before the next one. The arguments are put into the shell command unquoted,
    // so paths with spaces or shell characters would not work.
    auto run = [&](const std::string& args) {
        const std::string command = std::string(QUANVEL_CLI) + " " + args + " >" + out + " 2>" + err;
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code. A program ended by a signal has no
        // exit code and gives -1, so a crash cannot pass for one of the expected statuses.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(""), kExitUsage);
    EXPECT_NE(ReadBytes(err).find("использование"), std::string::npos);
    EXPECT_EQ(run("solve " + Example("mmck.qvl")), kExitOk);
    EXPECT_EQ(Lines(ReadBytes(out)).size(), 9u);
    EXPECT_EQ(run("info " + (dir / "missing.qvl").string()), kExitFile);
    EXPECT_EQ(run("solve " + SaveWork(dir, "zero.qvl", [](CProject&) {})), kExitComputation);
    // Same text as the run inside the test process gives, so the program adds nothing of its own
    // to the error stream.
    EXPECT_EQ(ReadBytes(err), kZeroDiagonalErr);
}

} // namespace

TEST(Cli, ReportWritesThePageTheBuilderMakes) {
    CTempDir dir;
    const std::string file = Example("mm1k.qvl");
    const std::string out = (dir / "r.html").string();
    ASSERT_EQ(RunArgs({"report", file, "-o", out}).m_nStatus, kExitOk);

    CProject project;
    CTestAxes axes;
    ASSERT_TRUE(LoadProject(project, file, axes.Axes()));
    // The page is compared byte for byte with the builder's result for the same file, so the
    // command may add or change nothing.
    EXPECT_EQ(ReadBytes(out), BuildReportPage(project, DefaultReportSections(project), ""));

    // Only the matrix flag is set, so the expected page relies on the other sections being off by
    // default.
    CReportSections matrixOnly;
    matrixOnly.m_bMatrix = true;
    ASSERT_EQ(RunArgs({"report", file, "-o", out, "--sections", "matrix"}).m_nStatus, kExitOk);
    EXPECT_EQ(ReadBytes(out), BuildReportPage(project, matrixOnly, ""));

    // One unknown name makes the whole list a usage error, even though "matrix" before it is
    // valid.
    EXPECT_EQ(RunArgs({"report", file, "-o", out, "--sections", "matrix,nope"}).m_nStatus, kExitUsage);
    EXPECT_EQ(RunArgs({"report", file}).m_nStatus, kExitUsage);
    EXPECT_EQ(RunArgs({"report", file, "-o", (dir / "missing" / "r.html").string()}).m_nStatus, kExitFile);
}

// A file whose results were computed for other data (here mu and the sweep's step changed after the
// solve, the evaluation and the sweep, then saved) is found by computing afresh: a warning on stderr, and the line in each
// section that shows them; a current file gets neither.
TEST(Cli, ReportFindsStaleResultsItself) {
    CTempDir dir;
    const std::string out = (dir / "r.html").string();
    const CResult current = RunArgs({"report", Example("mm1k.qvl"), "-o", out});
    ASSERT_EQ(current.m_nStatus, kExitOk);
    // The control case: an unchanged example must give no warning, otherwise the warning below
    // would prove nothing.
    EXPECT_EQ(current.m_Err, "");

    CProject project;
    CTestAxes axes;
    ASSERT_TRUE(LoadProject(project, Example("mm1k.qvl"), axes.Axes()));
    // Only inputs are changed. The probabilities, characteristics and sweep loaded from the
    // example stay as they were and are saved next to the new values.
    project.GetModel().FindElement("mu")->SetValue(3.0f);
    (*project.m_pVarSettings)[0].m_fStep = 0.3f; // the sweep's step of la
    const std::string file = (dir / "stale.qvl").string();
    ASSERT_TRUE(SaveProject(project, file, axes.Axes()));

    const CResult stale = RunArgs({"report", file, "-o", out});
    ASSERT_EQ(stale.m_nStatus, kExitOk);
    // Stale results are a warning, not a failure: the status stays at success and the page is
    // still written. The message names three kinds of results.
    EXPECT_EQ(stale.m_Err, "quanvel-cli: " + file +
                               ": Результаты рассчитаны для прежних данных — пересчитайте: стационарные "
                               "вероятности, характеристики в точке, результаты варьирования\n");
    const std::string page = ReadBytes(out);
    const std::string line = std::string("<P><B>") + std::string(texts::kStaleResults) + "</B></P>";
    std::size_t lines = 0;
    // Each search starts one character after the last match, so the loop counts all copies of the
    // line and ends at npos.
    for (std::size_t at = page.find(line); at != std::string::npos; at = page.find(line, at + 1))
        ++lines;
    EXPECT_EQ(lines, 4u); // characteristics and probabilities at the point, both sweep tables
}

TEST(Cli, ReportLinksGraphsByTheFolderFullPath) {
    CTempDir dir;
    std::filesystem::create_directories(dir / "work" / "pics");
    WriteBytes(dir / "work" / "pics" / "Graph0.png", "png");
    const std::string file = Example("mm1k.qvl");
    const std::string out = (dir / "r.html").string();
    CProject project;
    CTestAxes axes;
    ASSERT_TRUE(LoadProject(project, file, axes.Axes()));
    CReportSections graphs;
    graphs.m_bGraphs = true;
    // The expected page is built with the full path, so the comparison below shows that the
    // command turns the typed folder into that path before it writes the links.
    const std::string expected = BuildReportPage(project, graphs, (dir / "work" / "pics").string());

    // Relative folders, with and without a trailing separator or a detour, from another current folder.
    const std::filesystem::path before = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it must be put back for the tests that
    // follow. The checks in the loop are EXPECT, since an ASSERT would return before the restoring
    // line.
    std::filesystem::current_path(dir / "work");
    for (const char* typed : {"pics", "pics/", "./pics", "../work/pics"}) {
        EXPECT_EQ(RunArgs({"report", file, "-o", out, "--sections", "graphs", "--graphs", typed}).m_nStatus,
                  kExitOk)
            << typed;
        EXPECT_EQ(ReadBytes(out), expected) << typed;
    }
    std::filesystem::current_path(before);

    // The folder and the section go together.
    EXPECT_EQ(RunArgs({"report", file, "-o", out, "--graphs", "pics"}).m_nStatus, kExitUsage);
    EXPECT_EQ(RunArgs({"report", file, "-o", out, "--sections", "matrix", "--graphs", "pics"}).m_nStatus,
              kExitUsage);
    const CResult noFolder = RunArgs({"report", file, "-o", out, "--sections", "matrix,graphs"});
    EXPECT_EQ(noFolder.m_nStatus, kExitUsage);
    // The message has to name the missing option, because the sections typed here are valid in
    // themselves.
    EXPECT_NE(noFolder.m_Err.find("--graphs"), std::string::npos);
}
