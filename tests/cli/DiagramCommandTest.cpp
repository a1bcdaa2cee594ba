/*
 * Runs the diagram, equations and report commands on small saved works and compares the text they
 * produce. Most expectations use the M/M/1/2 chain with la = 1 and mu = 2, whose three states are
 * few enough to write the DOT graph and the balance equations out in full. A chain of 2000 states
 * covers the limit on drawing and the --around and --depth options that select a neighbourhood.
 * Output files are read back as raw bytes, so the encoding of the report page matters to the
 * comparison.
 */
#include "CliTestUtil.h"
#include "DiagramWorks.h"
#include "TinyJson.h"

#include "Cp1251.h"

#include <fstream>
#include <iterator>

namespace {

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The empty braces become an end-of-stream iterator, so the string takes the whole file. A
    // file that did not open gives an empty string, and the comparisons that follow then fail.
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DiagramCommand, DotHasAnEdgePerCellLabelledWithItsText) {
    CTempDir dir;
    const std::string work = SaveMm1k(dir, 2);
    ASSERT_EQ(RunArgs({"diagram", work, "-o", (dir / "g.dot").string()}).m_nStatus, kExitOk);
    EXPECT_EQ(Read(dir / "g.dot"), "digraph chain {\n"
                                   "  node [shape=circle];\n"
                                   "  0 [label=\"0\"];\n"
                                   "  1 [label=\"1\"];\n"
                                   "  2 [label=\"2\"];\n"
                                   "  0 -> 1 [label=\"la\"];\n"
                                   "  1 -> 0 [label=\"mu\"];\n"
                                   "  1 -> 2 [label=\"la\"];\n"
                                   "  2 -> 1 [label=\"mu\"];\n"
                                   "}\n");
}

TEST(DiagramCommand, RuleWorkStatesCarryTheirLabels) {
    CTempDir dir;
    const std::string work = std::string(QUANVEL_EXAMPLES) + "/rules/tandem.qvl";
    ASSERT_EQ(RunArgs({"diagram", work, "-o", (dir / "g.dot").string()}).m_nStatus, kExitOk);
    const std::string dot = Read(dir / "g.dot");
    // The doubled backslash puts the two characters \n into the DOT text, where Graphviz reads
    // them as a line break inside the label. A real newline here would not match.
    EXPECT_NE(dot.find("  0 [label=\"0\\nn1=0, n2=0\"];\n"), std::string::npos) << dot;
    EXPECT_NE(dot.find("  6 [label=\"6\\nn1=1, n2=2\"];\n"), std::string::npos) << dot;
}

TEST(DiagramCommand, ShadedDotFillsEachStateByItsProbability) {
    CTempDir dir;
    const std::string work = SaveMm1k(dir, 2); // p = 4/7, 2/7, 1/7: the last a quarter of the first
    ASSERT_EQ(RunArgs({"diagram", work, "-o", (dir / "g.dot").string(), "--shade"}).m_nStatus, kExitOk);
    const std::string dot = Read(dir / "g.dot");
    // The most probable state gets the full colour and the others a share of it mixed with white.
    // State 2 has a quarter of the largest probability, so its red is 255 - (255 - 70) / 4 =
    // 208.75, rounded to 209, which is d1 in the expected colour.
    EXPECT_NE(dot.find("  0 [label=\"0\", style=filled, fillcolor=\"#4678cd\"];\n"), std::string::npos)
        << dot;
    EXPECT_NE(dot.find("  2 [label=\"2\", style=filled, fillcolor=\"#d1ddf3\"];\n"), std::string::npos)
        << dot;
}

TEST(DiagramCommand, LargeChainNeedsAStateToDrawAround) {
    CTempDir dir;
    const std::string work = SaveLargeChain(dir);
    const CResult whole = RunArgs({"diagram", work, "-o", (dir / "g.dot").string()});
    EXPECT_EQ(whole.m_nStatus, kExitComputation);
    EXPECT_NE(whole.m_Err.find("--around"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "g.dot"));

    ASSERT_EQ(RunArgs({"diagram", work, "-o", (dir / "g.dot").string(), "--around", "1000", "--depth", "1"})
                  .m_nStatus,
              kExitOk);
    const std::string dot = Read(dir / "g.dot");
    // Depth 1 around state 1000 takes in its direct neighbours 999 and 1001. State 998 is two
    // transitions away, so its number must not occur anywhere in the graph.
    EXPECT_NE(
        dot.find("  999 [label=\"999\"];\n  1000 [label=\"1000\"];\n  1001 [label=\"1001\"];\n  999 -> 1000"),
        std::string::npos);
    EXPECT_EQ(dot.find("998"), std::string::npos);

    // A deep neighbourhood keeps the nearest states that may be drawn, and says so.
    const CResult deep =
        RunArgs({"diagram", work, "-o", (dir / "d.dot").string(), "--around", "1000", "--depth", "80"});
    EXPECT_EQ(deep.m_nStatus, kExitOk);
    EXPECT_NE(deep.m_Err.find("ближайшие"), std::string::npos);
    // Depth 80 would reach 161 states, but 100 are drawn. The 3 lines are the graph's opening
    // line, the node style and the closing brace; 100 neighbouring states have 99 adjacent pairs,
    // and an edge in both directions makes 198.
    EXPECT_EQ(Lines(Read(dir / "d.dot")).size(), 3u + 100 + 198);
}

TEST(DiagramCommand, RefusesWhatItCannotDraw) {
    CTempDir dir;
    const std::string work = SaveMm1k(dir, 2);
    const std::string empty = SaveWork(dir, "empty.qvl", [](CProject&) {});
    // Faults in the work itself, such as a matrix that was not entered, end with the computation
    // status, while faults in the arguments end with the usage status. The work has states 0 to 2,
    // so --around 3 is the first number outside the range.
    const struct {
        std::vector<std::string> m_Args;
        int m_nStatus;
        const char* m_Says;
    } cases[] = {
        {{"diagram", empty, "-o", (dir / "g.dot").string()}, kExitComputation, "матрица"},
        {{"equations", empty}, kExitComputation, "матрица"},
        {{"diagram", work, "-o", (dir / "g.gif").string()}, kExitUsage, ".svg"},
        {{"diagram", work}, kExitUsage, "-o"},
        {{"diagram", work, "-o", (dir / "g.dot").string(), "--depth", "1"}, kExitUsage, "--around"},
        {{"diagram", work, "-o", (dir / "g.dot").string(), "--around", "3"}, kExitUsage, "от 0 до 2"},
        {{"diagram", work, "-o", (dir / "g.dot").string(), "--around", "x"}, kExitUsage, "--around"},
        {{"diagram", (dir / "none.qvl").string(), "-o", (dir / "g.dot").string()}, kExitFile, ""},
        {{"equations", work, "--tex", "--json"}, kExitUsage, "--tex"},
    };
    for (const auto& c : cases) {
        const CResult result = RunArgs(c.m_Args);
        EXPECT_EQ(result.m_nStatus, c.m_nStatus) << c.m_Args[2];
        EXPECT_NE(result.m_Err.find(c.m_Says), std::string::npos) << result.m_Err;
    }
}

TEST(EquationsCommand, TextLatexAndJson) {
    CTempDir dir;
    const std::string work = SaveMm1k(dir, 2);
    const CResult text = RunArgs({"equations", work});
    ASSERT_EQ(text.m_nStatus, kExitOk);
    EXPECT_EQ(text.m_Out, "la·p0 = mu·p1\n(la + mu)·p1 = la·p0 + mu·p2\nmu·p2 = la·p1\np0 + p1 + p2 = 1\n");
    const CResult tex = RunArgs({"equations", work, "--tex"});
    EXPECT_EQ(tex.m_Out.rfind("\\begin{aligned}\n  \\mathit{la}\\, p_{0} &= \\mathit{mu}\\, p_{1} \\\\\n", 0),
              0u);

    const CResult json = RunArgs({"equations", work, "--json"});
    ASSERT_EQ(json.m_nStatus, kExitOk);
    const tinyjson::CValue doc = tinyjson::Parse(json.m_Out);
    const tinyjson::CValue& equations = doc["equations"];
    ASSERT_EQ(equations.Size(), 3u);
    // This is the equation of state 1, the one with flows on both sides. Its outflows go to 2 by
    // la and then to 0 by mu, in the order of "(la + mu)" in the text form; its inflows come from
    // 0 and then from 2.
    const tinyjson::CValue& middle = equations[1];
    EXPECT_EQ(middle["state"].Number(), 1);
    EXPECT_EQ(middle["out"][0]["to"].Number(), 2);
    EXPECT_EQ(middle["out"][0]["cell"].Text(), "la");
    EXPECT_EQ(middle["out"][0]["value"].Number(), 1.0);
    EXPECT_EQ(middle["out"][1]["to"].Number(), 0);
    EXPECT_EQ(middle["in"][1]["from"].Number(), 2);
    EXPECT_EQ(middle["in"][1]["cell"].Text(), "mu");
    EXPECT_EQ(middle["in"][1]["value"].Number(), 2.0);
}

} // namespace

namespace {

TEST(ReportCommand, DiagramAndEquationsSections) {
    CTempDir dir;
    const std::string work = SaveMm1k(dir, 2);
    const std::string out = (dir / "r.html").string();
    ASSERT_EQ(RunArgs({"report", work, "-o", out, "--sections", "matrix,diagram,equations"}).m_nStatus,
              kExitOk);
    const std::string page = Read(out);
    EXPECT_NE(page.find("<svg"), std::string::npos);
    // The page is written in cp1251 and Read does no conversion, so the expected UTF-8 text is
    // converted first. The middle dot has different bytes in the two encodings and would not be
    // found otherwise.
    EXPECT_NE(page.find(Utf8ToCp1251("(la + mu)·p1 = la·p0 + mu·p2<br>")), std::string::npos);
}

} // namespace
