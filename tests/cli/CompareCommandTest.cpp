/*
 * Checks the compare command inside the test process: works built from one queueing template are
 * saved to a temporary folder, altered where a test needs it, and passed to RunArgs, whose exit
 * status and two captured streams are then examined. The last file on the command line is the
 * reference and the files before it are the students' works. The tests cover the plain and CSV
 * verdicts, the tolerance option, and what is printed when a file cannot be read, a reference
 * cannot be solved or the arguments are wrong.
 */
#include "CliTestUtil.h"

#include "ProjectFile.h"
#include "StorageTestUtil.h"
#include "Templates.h"

#include <gtest/gtest.h>

#include <functional>

using namespace templates;

namespace {

// A work of M/M/2/10 saved into `dir`, changed first by `change`.
std::string Work(const CTempDir& dir, const std::string& name,
                 const std::function<void(CProject&)>& change = {}) {
    CProject project;
    std::uint8_t code = 0;
    // An empty string means the template accepted its parameters. The first two numbers are the
    // servers and places of M/M/2/10, so the states run from 0 to 10; element 1 is mu, here 0.75.
    EXPECT_EQ(templates::MakeTemplateWork(*templates::FindTemplate("mmck"), {2, 10, 1, 0.75}, project, code), "");
    if (change)
        change(project);
    CTestAxes axes;
    const auto path = dir / name;
    EXPECT_TRUE(SaveProject(project, path, axes.Axes()));
    return path.string();
}

TEST(CompareCommand, OneVerdictLinePerStudent) {
    CTempDir dir;
    const std::string reference = Work(dir, "reference.qvl");
    const std::string same = Work(dir, "same.qvl");
    // In state 2 both servers are busy, so the template gives cell 2 -> 1 the coefficient 2.
    // Setting it to 1 yields one wrong cell, which also shifts the probabilities, hence the p0
    // that follows in the verdict.
    const std::string coefficient =
        Work(dir, "coefficient.qvl", [](CProject& p) { p.GetModel().SetCoefficient(2, 1, 1.0f); });

    const CResult agree = RunArgs({"compare", same, reference});
    EXPECT_EQ(agree.m_nStatus, kExitOk);
    EXPECT_EQ(agree.m_Out, same + ": совпадает\n");
    EXPECT_TRUE(agree.m_Err.empty());

    const CResult several = RunArgs({"compare", same, coefficient, reference});
    EXPECT_EQ(several.m_nStatus, kExitDiffer);
    const auto lines = Lines(several.m_Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], same + ": совпадает");
    // rfind with position 0 tests for a prefix. The match stops at "p0 = " because the digits
    // after it depend on the solution.
    EXPECT_EQ(lines[1].rfind(coefficient + ": различается: ячейка 2 -> 1: коэффициент 1 вместо 2; p0 = ", 0),
              0u)
        << lines[1];
    EXPECT_NE(lines[1].find(" (всего различий: "), std::string::npos);
}

// A work whose element name is refused on load (it takes a default name) agrees with its own copy.
TEST(CompareCommand, AWorkWithARefusedNameAgreesWithItsCopy) {
    CTempDir dir;
    std::string bytes = ReadBytes(Work(dir, "reference.qvl"));
    // The byte 2 in front equals the length of "la" and is part of the search text, so name + 1 is
    // the letter l. Replacing that one letter keeps the length, and the bytes after it stay where
    // they were.
    const std::size_t name = bytes.find(std::string("\x02la", 3));
    ASSERT_NE(name, std::string::npos);
    bytes[name + 1] = '1'; // "1a" reads as a number: not a name
    const auto reference = dir / "reference.qvl", copy = dir / "copy.qvl";
    WriteBytes(reference, bytes);
    WriteBytes(copy, bytes);
    const CResult r = RunArgs({"compare", copy.string(), reference.string()});
    EXPECT_EQ(r.m_Out, copy.string() + ": совпадает\n");
    EXPECT_EQ(r.m_nStatus, kExitOk);
}

TEST(CompareCommand, ToleranceAndCsv) {
    CTempDir dir;
    const std::string reference = Work(dir, "reference.qvl");
    // The change in mu is 0.0001, which the default tolerance reports and 0.01 lets pass. The
    // accepted runs also show that --tol may stand before or after the files and takes a decimal
    // comma.
    const std::string close =
        Work(dir, "close.qvl", [](CProject& p) { p.GetModel().GetElement(1)->SetValue(0.7501f); });
    EXPECT_EQ(RunArgs({"compare", close, reference}).m_nStatus, kExitDiffer);
    EXPECT_EQ(RunArgs({"compare", close, reference, "--tol", "1e-2"}).m_nStatus, kExitOk);
    EXPECT_EQ(RunArgs({"compare", "--tol", "0,01", close, reference}).m_nStatus, kExitOk);

    const CResult csv = RunArgs({"compare", close, reference, reference, "--csv"});
    EXPECT_EQ(csv.m_nStatus, kExitDiffer);
    // Rows end in CR LF and Lines splits at LF, so the CR remains in the expected text. Three rows
    // are the header and two students; the second student is the reference itself, with 0
    // differences and an empty last field.
    const auto rows = Lines(csv.m_Out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Файл,Итог,Различий,Первые различия\r");
    EXPECT_EQ(rows[1].rfind(close + ",различается,", 0), 0u) << rows[1];
    EXPECT_NE(rows[1].find(",элемент mu = 0.7501 вместо 0.75; p0 = "), std::string::npos) << rows[1];
    EXPECT_EQ(rows[2], reference + ",совпадает,0,\r");
}

TEST(CompareCommand, UnreadableFilesAndBadCommandLines) {
    CTempDir dir;
    const std::string reference = Work(dir, "reference.qvl");
    const std::string missing = (dir / "missing.qvl").string();
    WriteBytes(dir / "broken.qvl", "not a work");
    const std::string broken = (dir / "broken.qvl").string();

    // A student's file that cannot be read is named in its line; the others are still checked.
    const CResult student = RunArgs({"compare", missing, reference, broken, reference});
    EXPECT_EQ(student.m_nStatus, kExitFile);
    EXPECT_EQ(student.m_Out,
              missing + ": не прочитан\n" + reference + ": совпадает\n" + broken + ": не прочитан\n");
    EXPECT_NE(student.m_Err.find("Не удалось открыть файл \"" + missing + "\" для чтения."),
              std::string::npos);
    EXPECT_NE(student.m_Err.find("Ошибка при чтении файла"), std::string::npos);

    // Without a readable reference nothing is compared.
    const CResult noReference = RunArgs({"compare", reference, missing});
    EXPECT_EQ(noReference.m_nStatus, kExitFile);
    EXPECT_TRUE(noReference.m_Out.empty());

    // A reference that does not solve.
    const std::string unsolvable = Work(dir, "unsolvable.qvl", [](CProject& p) {
        // State 10 is the last one and its sole way out is the cell to state 9. Detaching the
        // element and zeroing the rate leaves it with no outflow, so its diagonal entry is zero
        // and the solver stops.
        p.GetModel().SetCellElement(10, 9, -1);
        p.GetModel().SetRate(10, 9, 0.0f);
    });
    const CResult failed = RunArgs({"compare", reference, unsolvable});
    EXPECT_EQ(failed.m_nStatus, kExitComputation);
    EXPECT_TRUE(failed.m_Out.empty());
    EXPECT_NE(failed.m_Err.find("Встречен нулевой диагональный элемент"), std::string::npos);

    // The cases are too few files, a --tol with no value, not a number or out of range (-1 and 2),
    // two output forms at once, and an option compare does not take.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"compare"},
             {"compare", reference},
             {"compare", reference, reference, "--tol"},
             {"compare", reference, reference, "--tol", "abc"},
             {"compare", reference, reference, "--tol", "-1"},
             {"compare", reference, reference, "--tol", "2"},
             {"compare", reference, reference, "--csv", "--json"},
             {"compare", reference, reference, "--hex"},
         }) {
        const CResult r = RunArgs(args);
        EXPECT_EQ(r.m_nStatus, kExitUsage) << args.size();
        EXPECT_NE(r.m_Err.find("использование: quanvel-cli compare"), std::string::npos) << r.m_Err;
        EXPECT_TRUE(r.m_Out.empty());
    }
}

} // namespace
