#include "ProjectFile.h"
#include "RuleTextBlock.h"
#include "ReportPage.h"

#include "RecordingSink.h"
#include "StorageTestUtil.h"
#include "Templates.h"
#include "rules/ChainBuilder.h"
#include "rules/RuleTexts.h"
#include "rules/RuleWork.h"

#include <gtest/gtest.h>

namespace {

const std::string kText = "elem la = 1, mu = 1.5\nconst K = 4\nvar n : 0..K\n"
                          "rule arrive: n < K -> la : n += 1\nrule leave: n > 0 -> mu : n -= 1\n"
                          "char L = sum(n)\n";

void BuildRuleWork(CProject& project, const std::string& text = kText) {
    const rules::SBuildResult built = rules::BuildChain(text);
    ASSERT_FALSE(built.HasErrors());
    rules::MakeRuleWork(built.m_Chain, built.m_strText, project);
}

std::string Encode(const CProject& project) {
    CTestAxes axes;
    std::string bytes;
    EXPECT_TRUE(EncodeProject(project, axes.Axes(), bytes));
    return bytes;
}

// The same work without its rule text: the bytes every earlier reader knows.
std::string EncodeWithoutRules(CProject& project) {
    const std::string text = std::move(project.m_strRuleText);
    project.m_strRuleText.clear();
    std::string bytes = Encode(project);
    project.m_strRuleText = text;
    return bytes;
}

// A work built from rules is the classic file, an axis-options block of defaults and the rule block;
// the text and the labels come back, silently.
TEST(RuleTextBlock, RoundTripsAfterTheClassicBytes) {
    CProject project;
    BuildRuleWork(project);
    const std::string classic = EncodeWithoutRules(project);
    const std::string bytes = Encode(project);
    ASSERT_EQ(bytes.substr(0, classic.size()), classic);
    EXPECT_EQ(bytes.substr(classic.size(), 4), "QVAX");
    const std::size_t rulesAt = bytes.find("QVRL", classic.size());
    ASSERT_NE(rulesAt, std::string::npos);
    EXPECT_EQ(bytes.substr(rulesAt, 6), std::string("QVRL\x01\x00", 6));

    CProject loaded;
    CTestAxes axes;
    CRecordingSink sink;
    ASSERT_TRUE(DecodeProject(loaded, bytes, axes.Axes(), "r.qvl"));
    EXPECT_TRUE(sink.m_Messages.empty());
    EXPECT_EQ(loaded.m_strRuleText, kText);
    EXPECT_EQ(loaded.m_StateLabels, project.m_StateLabels);
    EXPECT_EQ(Encode(loaded), bytes);

    // Without rules nothing is added.
    CProject plain;
    std::uint8_t code = 0;
    const templates::CTemplate& mm1k = *templates::FindTemplate("mm1k");
    ASSERT_EQ(templates::MakeTemplateWork(mm1k, templates::TemplateDefaults(mm1k), plain, code), "");
    EXPECT_EQ(Encode(plain).find("QVAX"), std::string::npos);
}

// A rule block cut short, with another tag, a wrong length or its text past its length is ignored:
// the work loads as an ordinary one.
TEST(RuleTextBlock, MalformedBlocksAreIgnored) {
    CProject project;
    BuildRuleWork(project);
    const std::string bytes = Encode(project);
    const std::size_t at = bytes.find("QVRL");
    const std::string head = bytes.substr(0, at), block = bytes.substr(at);
    auto withLength = [&](std::uint32_t length) {
        std::string b = block;
        for (int i = 0; i < 4; ++i)
            b[6 + i] = char((length >> (8 * i)) & 0xFF);
        return b;
    };
    std::vector<std::pair<std::string, std::string>> cases = {
        {"another tag", "QVRM" + block.substr(4)},
        {"version 0", block.substr(0, 4) + std::string("\0\0", 2) + block.substr(6)},
        {"claims 4 GB", withLength(0xFFFFFFFFu)},
        {"text past its length", withLength(3)},
    };
    for (std::size_t cut = 1; cut < block.size(); cut += 7)
        cases.emplace_back("cut at " + std::to_string(cut), block.substr(0, cut));
    for (const auto& [name, tail] : cases) {
        CProject loaded;
        CTestAxes axes;
        CRecordingSink sink;
        ASSERT_TRUE(DecodeProject(loaded, head + tail, axes.Axes(), "r.qvl")) << name;
        EXPECT_TRUE(sink.m_Messages.empty()) << name;
        EXPECT_TRUE(loaded.m_strRuleText.empty()) << name;
        EXPECT_TRUE(loaded.m_StateLabels.empty()) << name;
        EXPECT_EQ(loaded.GetModel().GetSize(), 5) << name;
    }
}

// A later axis-options block with fields this reader does not know still lets it find the rule block.
TEST(RuleTextBlock, IsFoundAfterALongerAxisBlock) {
    CProject project;
    BuildRuleWork(project);
    const std::string bytes = Encode(project);
    const std::size_t axisAt = bytes.find("QVAX"), rulesAt = bytes.find("QVRL");
    std::string axis = bytes.substr(axisAt, rulesAt - axisAt) + "extra";
    axis[4] = 2;
    const std::uint32_t length = std::uint32_t(axis.size() - 10);
    for (int i = 0; i < 4; ++i)
        axis[6 + i] = char((length >> (8 * i)) & 0xFF);
    CProject loaded;
    CTestAxes axes;
    ASSERT_TRUE(DecodeProject(loaded, bytes.substr(0, axisAt) + axis + bytes.substr(rulesAt), axes.Axes(), "r.qvl"));
    EXPECT_EQ(loaded.m_strRuleText, kText);
}

// A work edited by hand after it was built: the load says so once and keeps the work as it is.
TEST(RuleTextBlock, AHandEditedWorkIsKeptAndNamedOnce) {
    CProject project;
    BuildRuleWork(project);
    project.GetModel().SetCoefficient(1, 0, 3.0f);
    CProject loaded;
    CTestAxes axes;
    CRecordingSink sink;
    ASSERT_TRUE(DecodeProject(loaded, Encode(project), axes.Axes(), "r.qvl"));
    ASSERT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(sink.m_Messages[0].second, std::string(rules::texts::kWorkDiffers));
    EXPECT_EQ(loaded.GetModel().GetCoefficient(1, 0), 3.0f);
    EXPECT_EQ(loaded.m_strRuleText, kText);
}

} // namespace

namespace {

// The report's matrix and probabilities of a rule work name the states; other pages are unchanged
// (their golden files hold them).
TEST(RuleReport, MatrixAndProbabilitiesNameTheStates) {
    CProject project;
    BuildRuleWork(project);
    CReportSections sections = DefaultReportSections(project);
    sections.m_bMatrix = sections.m_bProbsAtPoint = true;
    const std::string page = BuildReportPage(project, sections, "");
    EXPECT_NE(page.find("<TR><TD><TD>n=0<TD>n=1<TD>n=2<TD>n=3<TD>n=4<TR><TD>n=0<TD>"), std::string::npos);
    EXPECT_NE(page.find("  (n=4)<br>"), std::string::npos);
    project.m_StateLabels.clear();
    const std::string plain = BuildReportPage(project, sections, "");
    EXPECT_EQ(plain.find("n=0"), std::string::npos);
}

} // namespace
