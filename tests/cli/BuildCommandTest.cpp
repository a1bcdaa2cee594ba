/*
 * Runs the command line on small rule texts written to a temporary directory and checks the exit
 * status, both output streams and the work file left behind. The BuildCommand tests mostly build a
 * work and then pass it to other commands, or vary a constant and read the printed table. The
 * RuleExamples tests load stored example works through LoadRuleExample and compare their
 * probabilities with independently computed ones through ExpectProbabilities. The expected numbers
 * follow from the rates and ranges in the rule texts, so a change to a text must be carried
 * through to them.
 */
#include "CliTestUtil.h"
#include "TinyJson.h"

#include "ProjectFile.h"
#include "StorageTestUtil.h"
#include "TemplateClosedForms.h"
#include "RecordingSink.h"

#include "Cp1251.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// UTF-8, as a student's editor saves it.
const std::string kMm1k = "# M/M/1/K\n"
                          "элем la = 1, mu = 1.5\n"
                          "const K = 3\n"
                          "var n : 0..K\n"
                          "rule arrive: n < K -> la : n += 1\n"
                          "правило leave: n > 0 -> mu : n -= 1\n"
                          "char Ploss = вер(n = K)\n"
                          "char L = sum(n)\n";

// Binary mode keeps the line ends and any byte-order mark exactly as given. The stream is a
// temporary, closed at the end of its statement, so the file is complete before a command reads
// it.
std::string WriteText(const CTempDir& dir, const std::string& name, const std::string& text) {
    const auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

TEST(BuildCommand, WritesTheWorkAndItsTextComesBack) {
    CTempDir dir;
    const std::string rules = WriteText(dir, "mm1k.txt", kMm1k);
    const std::string work = (dir / "mm1k.qvl").string();
    const CResult built = RunArgs({"build", rules, "-o", work});
    ASSERT_EQ(built.m_nStatus, kExitOk) << built.m_Err;
    EXPECT_TRUE(built.m_Err.empty()) << built.m_Err;

    const CResult text = RunArgs({"rules", work});
    EXPECT_EQ(text.m_nStatus, kExitOk);
    // The whole text is compared, so the comment line and the mix of Russian and Latin keywords
    // must survive the round trip.
    EXPECT_EQ(text.m_Out, kMm1k);

    const CResult solved = RunArgs({"solve", work});
    ASSERT_EQ(solved.m_nStatus, kExitOk) << solved.m_Err;
    const std::vector<std::string> lines = Lines(solved.m_Out);
    // K = 3 lets n run over 0..3, hence one line for each of four states.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 5), "p0 = ");
    // The label with its two leading spaces is 7 characters long, so this checks the very end of
    // the line.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 7), "  (n=0)");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 7), "  (n=3)");

    const tinyjson::CValue doc = tinyjson::Parse(RunArgs({"solve", work, "--json"}).m_Out);
    ASSERT_EQ(doc["labels"].Size(), 4u);
    EXPECT_EQ(doc["labels"][2].Text(), "n=2");
    EXPECT_EQ(doc["probabilities"].Size(), 4u);
}

TEST(BuildCommand, ErrorsAreReportedLikeACompilersAndWriteNothing) {
    CTempDir dir;
    const std::string rules = WriteText(dir, "bad.txt",
                                        "var n : 0..3\n"
                                        "rule a: n < 4 -> 1 : n += 1\n"
                                        "rule b: n > 0 -> 2 : n -= 1\n"
                                        "rule c: n = 1 -> 3 : n += 1\n");
    const std::string work = (dir / "bad.qvl").string();
    const CResult r = RunArgs({"build", rules, "-o", work});
    EXPECT_EQ(r.m_nStatus, kExitComputation);
    const std::vector<std::string> lines = Lines(r.m_Err);
    // The generation stops at its first error.
    ASSERT_EQ(lines.size(), 1u) << r.m_Err;
    EXPECT_EQ(lines[0], rules + ":2:22: правило \"a\" в состоянии (n=3) выводит переменную n за диапазон 0..3 "
                                "(n = 4); добавьте условие n < 3");
    // The same path is used by the second build below, so its absence here is also what makes the
    // later existence check meaningful.
    EXPECT_FALSE(std::filesystem::exists(work));

    // A warning alone does not stop the build.
    const std::string warned = WriteText(dir, "warned.txt",
                                         "var n : 0..2\nrule a: n < 2 -> 1 : n += 1\nrule b: n = 2 -> 1 : n := 0\n"
                                         "rule c: n = 0 -> 1 : n := 0\n");
    const CResult w = RunArgs({"build", warned, "-o", work});
    EXPECT_EQ(w.m_nStatus, kExitOk) << w.m_Err;
    EXPECT_EQ(Lines(w.m_Err).size(), 1u);
    EXPECT_NE(w.m_Err.find(":4:6: предупреждение: "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(work));
}

// A reliability chain has a state with no way out: no stationary answer, but the work is what the
// text describes, and the time to absorption and the transient regime are computed on it.
TEST(BuildCommand, AnAbsorbingChainIsWrittenForTheAbsorptionCommands) {
    // State n = 2 is absorbing: `fail` needs n < 2 and `mend` needs n = 1. Only states 0 and 1
    // therefore have a mean time.
    CTempDir dir;
    const std::string rules = WriteText(dir, "duplex.txt",
                                        "elem la = 1, mu = 10\n"
                                        "var n : 0..2\n"
                                        "rule fail: n < 2 -> la * (2 - n) : n += 1\n"
                                        "rule mend: n = 1 -> mu : n -= 1\n");
    const std::string work = (dir / "duplex.qvl").string();
    const CResult built = RunArgs({"build", rules, "-o", work});
    EXPECT_EQ(built.m_nStatus, kExitOk) << built.m_Err;
    EXPECT_NE(built.m_Err.find("поглощающее"), std::string::npos) << built.m_Err;
    ASSERT_TRUE(std::filesystem::exists(work));

    const CResult absorbed = RunArgs({"absorb", work, "--json"});
    ASSERT_EQ(absorbed.m_nStatus, kExitOk) << absorbed.m_Err;
    const tinyjson::CValue doc = tinyjson::Parse(absorbed.m_Out);
    // From both units up: 1/(2 la) to the first failure, then back with mu/(la+mu): T0 = 6.5, T1 = 6.
    ASSERT_EQ(doc["mean_time"].Size(), 2u);
    // The two values satisfy T0 = 1/2 + T1 and T1 = 1/11 + (10/11) T0: with T0 = 6.5 the second
    // gives 1/11 + 65/11 = 6.
    EXPECT_NEAR(doc["mean_time"][0].m_dNumber, 6.5, 1e-9);
    EXPECT_NEAR(doc["mean_time"][1].m_dNumber, 6.0, 1e-9);
    EXPECT_EQ(RunArgs({"transient", work, "--from", "0", "--t", "0:1:1"}).m_nStatus, kExitOk);
}

// Windows editors save UTF-8 with a byte-order mark and CRLF line ends.
TEST(BuildCommand, ATextSavedByAWindowsEditorBuilds) {
    CTempDir dir;
    std::string windows = "\xEF\xBB\xBF";
    // Going byte by byte is sound for the Russian words too, since in UTF-8 a newline byte is
    // never part of a longer character.
    for (const char c : kMm1k)
        windows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string rules = WriteText(dir, "mm1k.txt", windows);
    const std::string work = (dir / "mm1k.qvl").string();
    const CResult built = RunArgs({"build", rules, "-o", work});
    EXPECT_EQ(built.m_nStatus, kExitOk) << built.m_Err;
    // Neither the mark nor the carriage returns may cause so much as a warning.
    EXPECT_TRUE(built.m_Err.empty()) << built.m_Err;
    EXPECT_EQ(RunArgs({"solve", work}).m_nStatus, kExitOk);
}

TEST(BuildCommand, BadCommandLines) {
    CTempDir dir;
    const std::string rules = WriteText(dir, "mm1k.txt", kMm1k);
    const std::string work = (dir / "out.qvl").string();
    // Besides missing or surplus arguments, these cover a --set without a value, a name the text
    // does not define (Q), a range running backwards (3 to 1), a zero step, and options that
    // exclude each other, such as --vary with -o.
    const std::vector<std::vector<std::string>> cases = {
        {"build"},
        {"build", rules},
        {"build", rules, "-o"},
        {"build", rules, "-o", work, "--set", "K"},
        {"build", rules, "-o", work, "--set", "Q=2"},
        {"build", rules, "-o", work, "--csv"},
        {"build", rules, "--vary", "K=3:1:1"},
        {"build", rules, "--vary", "K=1:3:0"},
        {"build", rules, "--vary", "K=1:3:1", "--csv", "--json"},
        {"build", rules, "--vary", "K=1:3:1", "-o", work},
        {"build", rules, "--vary", "K=1:3:1", "--set", "K=2"},
        {"build", rules, rules, "-o", work},
        {"build", rules, "-o", work, "--bogus"},
    };
    for (const auto& args : cases) {
        const CResult r = RunArgs(args);
        EXPECT_EQ(r.m_nStatus, kExitUsage) << args.back() << ": " << r.m_Err;
        // All cases share one output path, so the check belongs inside the loop: it names the
        // first case that leaves a file.
        EXPECT_FALSE(std::filesystem::exists(work)) << args.back();
    }
    // A well-formed command whose rule file does not exist has a status of its own, distinct from
    // a usage error.
    EXPECT_EQ(RunArgs({"build", (dir / "none.txt").string(), "-o", work}).m_nStatus, kExitFile);
}

TEST(BuildCommand, SetOverridesConstantsAndElements) {
    CTempDir dir;
    const std::string rules = WriteText(dir, "mm1k.txt", kMm1k);
    const std::string work = (dir / "out.qvl").string();
    // The decimal comma in 0,5 is accepted on the command line, while the stored text below shows
    // the value with a point.
    ASSERT_EQ(RunArgs({"build", rules, "-o", work, "--set", "K=7", "--set", "la=0,5"}).m_nStatus, kExitOk);
    CProject project;
    CTestAxes axes;
    ASSERT_TRUE(LoadProject(project, work, axes.Axes()));
    // K = 7 gives n the range 0..7, so 8 states instead of the 4 of the unchanged text.
    EXPECT_EQ(project.GetModel().GetSize(), 8);
    EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 0.5f);
    // The stored text builds what was built, without the overrides.
    EXPECT_NE(RunArgs({"rules", work}).m_Out.find("элем la = 0.5, mu = 1.5\nconst K = 7\n"), std::string::npos);
}

// The loss probability as the number of places grows: the chain is rebuilt for every value.
TEST(BuildCommand, VaryRebuildsTheChainForEachValue) {
    CTempDir dir;
    const std::string rules = WriteText(dir, "mm1k.txt", kMm1k);
    // The range 1:5:2 is start, end and step, with the end included: K = 1, 3, 5 and K + 1 = 2, 4,
    // 6 states.
    const CResult r = RunArgs({"build", rules, "--vary", "K=1:5:2", "--json"});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    const tinyjson::CValue doc = tinyjson::Parse(r.m_Out);
    EXPECT_EQ(doc["vary"].Text(), "K");
    ASSERT_EQ(doc["values"].Size(), 3u);
    EXPECT_EQ(doc["values"][2].Number(), 5);
    EXPECT_EQ(doc["states"][0].Number(), 2);
    EXPECT_EQ(doc["states"][2].Number(), 6);
    const tinyjson::CValue& ploss = doc["characteristics"][0];
    EXPECT_EQ(ploss["name"].Text(), "Ploss");
    for (unsigned k = 0; k < 3; ++k) {
        const unsigned K = 1 + 2 * k;
        // An arrival is lost when all K places are taken, so the loss probability is the last
        // entry of the closed form, at index K.
        EXPECT_NEAR(ploss["values"][k].Number(), closedform::Mm1k(K, 1, 1.5)[K], 1e-5) << K;
    }

    const CResult csv = RunArgs({"build", rules, "--vary", "K=1:2:1", "--csv"});
    ASSERT_EQ(csv.m_nStatus, kExitOk);
    const std::vector<std::string> lines = Lines(csv.m_Out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "K,states,Ploss,L");
    // With K = 1 the chain has 2 states and the loss is la / (la + mu) = 1 / 2.5 = 0.4.
    EXPECT_EQ(lines[1].substr(0, 10), "1,2,0.4000");
}

// Past the largest chain the values already computed are printed (the JSON stays whole), then the
// error with the value it came at.
TEST(BuildCommand, VaryPrintsTheRowsBeforeTheValueThatFails) {
    CTempDir dir;
    const std::string rules = WriteText(dir, "mm1k.txt", kMm1k);
    struct Case {
        const char* m_pszFormat; // empty: text
        std::size_t m_nRowLine;  // the line of the one row computed
    };
    for (const Case& c : {Case{"", 1}, Case{"--csv", 1}, Case{"--json", 0}}) {
        SCOPED_TRACE(c.m_pszFormat);
        // K = 1999 makes 2000 states and is solved; K = 2000 would need 2001 and fails, so exactly
        // one row comes out before the error.
        std::vector<std::string> args = {"build", rules, "--vary", "K=1999:2001:1"};
        if (*c.m_pszFormat)
            args.push_back(c.m_pszFormat);
        const CResult r = RunArgs(args);
        EXPECT_EQ(r.m_nStatus, kExitComputation);
        EXPECT_NE(r.m_Err.find("K = 2000: "), std::string::npos) << r.m_Err;
        EXPECT_NE(r.m_Err.find("2001"), std::string::npos) << r.m_Err;
        // JSON is parsed as a document instead of being split into lines, so its m_nRowLine is not
        // used.
        if (std::string(c.m_pszFormat) == "--json") {
            const tinyjson::CValue doc = tinyjson::Parse(r.m_Out);
            ASSERT_EQ(doc["values"].Size(), 1u) << r.m_Out;
            EXPECT_EQ(doc["values"][0].Number(), 1999);
            EXPECT_EQ(doc["states"][0].Number(), 2000);
            EXPECT_EQ(doc["characteristics"][0]["values"].Size(), 1u);
        } else {
            const std::vector<std::string> lines = Lines(r.m_Out);
            // A heading and the single computed row.
            ASSERT_EQ(lines.size(), 2u) << r.m_Out;
            const std::string separator = *c.m_pszFormat ? "," : "  ";
            const std::string start = "1999" + separator + "2000" + separator;
            EXPECT_EQ(lines[c.m_nRowLine].substr(0, start.size()), start);
        }
    }
}

// A note the same for every value is printed once.
TEST(BuildCommand, VaryPrintsEachSolveNoteOnce) {
    CTempDir dir;
    // At 2000 states of this queue the Gauss elimination gives a negative probability and the accurate
    // method's result is shown; the varied constant leaves the chain as it is.
    const std::string rules = WriteText(dir, "long.txt",
                                        "elem la = 1, mu = 1.5\nconst K = 1999, c = 1\nvar n : 0..K\n"
                                        "rule arrive: n < K -> la : n += 1\nrule leave: n > 0 -> mu : n -= 1\n"
                                        "char L = sum(n * c)\n");
    // The constant c appears only in the formula of L, so the three values solve the same chain
    // and would each raise the same note.
    const CResult r = RunArgs({"build", rules, "--vary", "c=1:3:1"});
    ASSERT_EQ(r.m_nStatus, kExitOk) << r.m_Err;
    // A heading and one row for each of c = 1, 2, 3.
    EXPECT_EQ(Lines(r.m_Out).size(), 4u);
    const std::vector<std::string> notes = Lines(r.m_Err);
    ASSERT_EQ(notes.size(), 1u) << r.m_Err;
    EXPECT_NE(notes[0].find("показан результат точного метода"), std::string::npos) << r.m_Err;
}

TEST(BuildCommand, RulesOfAWorkWithoutRules) {
    CTempDir dir;
    const std::string work = (dir / "plain.qvl").string();
    ASSERT_EQ(RunArgs({"template", "mm1k", "-o", work}).m_nStatus, kExitOk);
    const CResult r = RunArgs({"rules", work});
    // The failure is told by the status and the error stream; standard output stays empty, so a
    // redirected result holds no message.
    EXPECT_EQ(r.m_nStatus, kExitComputation);
    EXPECT_TRUE(r.m_Out.empty());
    EXPECT_FALSE(r.m_Err.empty());
    // Nor does its solve name any state.
    EXPECT_EQ(RunArgs({"solve", work}).m_Out.find('('), std::string::npos);
}

} // namespace

namespace {

// Reads in binary mode so that the bytes can be compared exactly; a file that cannot be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Loads an example built from rules: silently, with its text, and answers its probabilities.
std::vector<float> LoadRuleExample(const std::string& name) {
    const std::string base = (std::filesystem::path(QUANVEL_EXAMPLES) / "rules" / name).string();
    CProject project;
    CTestAxes axes;
    // Must be in place before LoadProject, since it records only the messages shown during its
    // lifetime.
    CRecordingSink sink;
    EXPECT_TRUE(LoadProject(project, base + ".qvl", axes.Axes()));
    EXPECT_TRUE(sink.m_Messages.empty()) << name;
    // The project holds its rule text in code page 1251 while the example's text file is UTF-8, so
    // one side is converted before comparing.
    EXPECT_EQ(project.m_strRuleText, Utf8ToCp1251(ReadFile(base + ".txt"))) << name;
    EXPECT_EQ(project.m_StateLabels.size(), project.GetModel().GetSize());
    const float* p = project.GetModel().GetProbabilities();
    // Without probabilities the result is empty, and the size check in ExpectProbabilities then
    // fails instead of a null pointer being read.
    return p ? std::vector<float>(p, p + project.GetModel().GetSize()) : std::vector<float>();
}

// The tolerance is relative, with a tiny absolute floor for probabilities near zero: an expected
// 0.2 may be off by about 2.02e-5. The size check comes first because the loop indexes both
// vectors; it ends only this helper, not the calling test.
void ExpectProbabilities(const std::vector<float>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(actual[k], expected[k], 1.01e-4 * expected[k] + 1e-12) << k;
}

TEST(RuleExamples, ImpatientCustomersMatchTheirBirthDeathClosedForm) {
    // la = 4, mu = 1, c = 3, K = 10, b = 0.5: n customers leave at min(n, 3) + 0.5 max(n - 3, 0).
    std::vector<double> logs(11, 0.0);
    // Each step adds the log of the arrival rate over the departure rate from k. At k = 5 that
    // rate is 3 + 0.5 * 2 = 4, equal to the arrival rate, so logs[5] equals logs[4].
    for (int k = 1; k <= 10; ++k)
        logs[k] = logs[k - 1] + std::log(4.0 / (std::min(k, 3) + 0.5 * std::max(k - 3, 0)));
    ExpectProbabilities(LoadRuleExample("impatient"), closedform::FromLogs(logs));
}

TEST(RuleExamples, TandemMatchesItsGenerator) {
    const unsigned K1 = 4, K2 = 3, n = (K1 + 1) * (K2 + 1);
    std::vector<std::vector<double>> q(n, std::vector<double>(n, 0.0));
    // Numbers the states with b running fastest, which must be the order in the stored work: (2,
    // 3) is 2 * 4 + 3 = 11 of the 20 states.
    const auto at = [&](unsigned a, unsigned b) { return a * (K2 + 1) + b; };
    for (unsigned a = 0; a <= K1; ++a)
        for (unsigned b = 0; b <= K2; ++b) {
            if (a < K1)
                q[at(a, b)][at(a + 1, b)] = 1.0;
            // A customer moves on only while the second station has room: (2, 1), index 9, goes to
            // (1, 2), index 6. Without the test on b, the index for b = K2 would land on a
            // different state.
            if (a > 0 && b < K2)
                q[at(a, b)][at(a - 1, b + 1)] = 1.5;
            if (b > 0)
                q[at(a, b)][at(a, b - 1)] = 1.2;
        }
    ExpectProbabilities(LoadRuleExample("tandem"), closedform::StationaryGth(q));
}

TEST(RuleExamples, UnreliableServerMatchesItsGenerator) {
    // The comparison goes entry by entry, so the closed form must number its states as the stored
    // work does.
    ExpectProbabilities(LoadRuleExample("unreliable"), closedform::Breakdown(8, 1, 1.5, 0.1, 0.5));
}

} // namespace
