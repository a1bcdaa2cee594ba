/*
 * Builds report pages as strings and checks their state graph and equation sections by searching
 * the markup. The page tests fill a CProject from a queue builder, a birth-death chain or an
 * example on disk, switch sections on in CReportSections and hand both to BuildReportPage. The
 * last test asks only which sections are on by default. Expected Cyrillic text goes through
 * Utf8ToCp1251 first, because the page is searched as CP1251 bytes.
 */
#include "ReportPage.h"

#include "BirthDeathChain.h"
#include "Cp1251.h"
#include "DiagramChains.h"
#include "ProjectFile.h"
#include "StorageTestUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// Overlapping matches count separately, as the search resumes one character after each hit: "aa"
// occurs twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

const std::string kDiagramHeading = Utf8ToCp1251("<H3 ALIGN=LEFT>Граф состояний</H3>");
const std::string kEquationsHeading = Utf8ToCp1251("<H3 ALIGN=LEFT>Уравнения Колмогорова</H3>");

TEST(ReportDiagram, SectionsHoldThePictureAndTheEquations) {
    CProject project;
    BuildTypedQueue(project.GetModel(), 3, 1);
    CReportSections both;
    both.m_bMatrix = true;
    both.m_bDiagram = both.m_bEquations = true;
    const std::string page = BuildReportPage(project, both, "");
    const std::size_t diagram = page.find(kDiagramHeading), equations = page.find(kEquationsHeading);
    ASSERT_NE(diagram, std::string::npos);
    ASSERT_NE(equations, std::string::npos);
    EXPECT_LT(diagram, equations);
    // The picture is inline: one circle per state, one head per cell.
    EXPECT_EQ(Count(page, "<svg xmlns="), 1);
    EXPECT_EQ(Count(page, "<ellipse"), 3);
    // Three states in a row have the moves 0 to 1, 1 to 2, 1 to 0 and 2 to 1, hence four heads.
    EXPECT_EQ(Count(page, "<polygon"), 4);
    EXPECT_NE(page.find(Utf8ToCp1251("<P>la·p0 = mu·p1<br>(la + mu)·p1 = la·p0 + mu·p2<br>mu·p2 = la·p1<br>"
                                     "p0 + p1 + p2 = 1<br>")),
              std::string::npos);
    EXPECT_EQ(page.find('\n'), std::string::npos);

    // Everything else is the page without the two sections, byte for byte.
    CReportSections without = both;
    without.m_bDiagram = without.m_bEquations = false;
    const std::string plain = BuildReportPage(project, without, "");
    // The cut runs from the diagram heading to the closing tag, so the comparison holds only while
    // the two sections are adjacent and last.
    const std::size_t after = page.find("</BODY>", equations); // the equations are the last section here
    EXPECT_EQ(page.substr(0, diagram) + page.substr(after), plain);
}

TEST(ReportDiagram, LargeChainIsNotDrawnAndNoMatrixSaysSo) {
    CProject large;
    // 101 states is the smallest size past the limit of 100 that the message names.
    FillBirthDeath(large.GetModel(), MM1K(1.0, 2.0, 101));
    large.GetModel().m_bMatrixEntered = true;
    CReportSections diagram;
    diagram.m_bDiagram = true;
    const std::string page = BuildReportPage(large, diagram, "");
    EXPECT_NE(
        page.find(Utf8ToCp1251("<P>Цепь слишком велика, чтобы нарисовать ее граф: 101 состояний (рисуется не "
                               "больше 100).")),
        std::string::npos);
    EXPECT_EQ(page.find("<svg"), std::string::npos);

    CProject empty;
    diagram.m_bEquations = true;
    const std::string none = BuildReportPage(empty, diagram, "");
    // Two, because the diagram flag is still set from above and each section prints the message
    // itself.
    EXPECT_EQ(Count(none, Utf8ToCp1251("<P>Матрица интенсивностей переходов не введена.")), 2);
}

TEST(ReportDiagram, RuleWorkStandsOnItsGridWithItsLabels) {
    // The tandem example (n1 0..4 across, n2 0..3 down, state n1 * 4 + n2) as a user opens it.
    CProject project;
    CTestAxes axes;
    ASSERT_TRUE(LoadProject(project, std::filesystem::path(QUANVEL_EXAMPLES) / "rules" / "tandem.qvl", axes.Axes()));
    CReportSections diagram;
    diagram.m_bDiagram = true;
    const std::string page = BuildReportPage(project, diagram, "");
    EXPECT_NE(page.find(">n1=1, n2=2<"), std::string::npos);
    std::vector<std::pair<double, double>> centres;
    for (std::size_t at = page.find("<ellipse cx=\""); at != std::string::npos;
         at = page.find("<ellipse cx=\"", at + 1)) {
        double x = 0, y = 0;
        ASSERT_EQ(std::sscanf(page.c_str() + at, "<ellipse cx=\"%lf\" cy=\"%lf\"", &x, &y), 2);
        centres.emplace_back(x, y);
    }
    // 5 columns by 4 rows; the assertion also keeps the indexing below in range.
    ASSERT_EQ(centres.size(), 20u);
    for (int n1 = 0; n1 <= 4; ++n1)
        for (int n2 = 0; n2 <= 3; ++n2) {
            // Circles are taken to come in state order: n1=2, n2=3 is entry 11, sharing x with
            // entry 8 and y with entry 3.
            const auto& c = centres[std::size_t(n1 * 4 + n2)];
            EXPECT_EQ(c.first, centres[std::size_t(n1 * 4)].first) << n1 << ',' << n2; // a column per n1
            EXPECT_EQ(c.second, centres[std::size_t(n2)].second) << n1 << ',' << n2;   // a row per n2
            if (n1 > 0)
                EXPECT_GT(c.first, centres[std::size_t((n1 - 1) * 4 + n2)].first);
            // SVG y grows downwards, so a larger n2 stands lower.
            if (n2 > 0)
                EXPECT_GT(c.second, centres[std::size_t(n1 * 4 + n2 - 1)].second);
        }
}

TEST(ReportDiagram, NeverOfferedByDefault) {
    CProject project;
    BuildTypedQueue(project.GetModel(), 3, 1);
    // Solved first, so the flags are shown to stay off even when a solution exists.
    ASSERT_EQ(project.GetModel().Solve(), SOLVE_OK);
    const CReportSections sections = DefaultReportSections(project);
    EXPECT_FALSE(sections.m_bDiagram);
    EXPECT_FALSE(sections.m_bEquations);
}

} // namespace
