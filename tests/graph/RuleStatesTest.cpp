/*
 * Checks that the labels and the optional grid read from a work's rule text fit the states of its
 * model. A text goes through MakeWork into a CProject, RuleStateSource turns the project into a
 * CStateSource, and UseStateSource hands that to the graph and options before ComposeDiagram lays
 * them out. The cases cover texts with one, two and three variables, then projects whose text or
 * model changed after MakeWork, where less of the source is left.
 */
#include "RuleStates.h"

#include "Project.h"
#include "RecordingSurface.h"
#include "rules/ChainBuilder.h"
#include "rules/RuleWork.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace diagram;

// Two stations in a row: n1 (0..2) and n2 (0..1), numbered n1 * 2 + n2.
const char* const kTandem = "elem la = 1, mu1 = 1.5, mu2 = 2\n"
                            "var n1 : 0..2, n2 : 0..1\n"
                            "rule arrive: n1 < 2 -> la : n1 += 1\n"
                            "rule move: n1 > 0 and n2 < 1 -> mu1 : n1 -= 1, n2 += 1\n"
                            "rule leave: n2 > 0 -> mu2 : n2 -= 1\n";

// The work `text` builds, as the rule text window makes it.
void MakeWork(const std::string& text, CProject& project) {
    const rules::SBuildResult built = rules::BuildChain(text);
    // ASSERT_FALSE needs a function returning void and leaves this helper alone: on a text with
    // errors the project stays as it came and the calling test runs on.
    ASSERT_FALSE(built.HasErrors()) << text;
    rules::MakeRuleWork(built.m_Chain, text, project);
}

TEST(RuleStates, TwoVariablesGiveTheGridAndEveryWorkWithLabelsGivesThem) {
    const std::string tandemLabels[] = {"n1=0, n2=0", "n1=0, n2=1", "n1=1, n2=0",
                                        "n1=1, n2=1", "n1=2, n2=0", "n1=2, n2=1"};
    // The last variable declared changes fastest, so state 1 differs from state 0 in that one:
    // n2=1 for the tandem, c=1 with three variables. A grid is expected for exactly two variables,
    // one for each axis, whether their values are numbers or names.
    const struct {
        const char* m_Name;
        std::string m_strText;
        bool m_bGrid;
        std::string m_strLabel1; // the label of state 1
    } cases[] = {
        {"two variables", kTandem, true, tandemLabels[1]},
        {"an enumeration across",
         "elem nu = 1, mu = 2\nvar s : {up, down}, n : 0..1\n"
         "rule fail: s = up -> nu : s := down\nrule fix: s = down -> mu : s := up\n"
         "rule come: n < 1 -> nu : n += 1\nrule go: n > 0 -> mu : n -= 1\n",
         true, "s=up, n=1"},
        {"one variable", "elem la = 1, mu = 2\nvar n : 0..3\nrule a: n < 3 -> la : n += 1\n"
                         "rule s: n > 0 -> mu : n -= 1\n",
         false, "n=1"},
        {"three variables",
         "elem la = 1\nvar a : 0..1, b : 0..1, c : 0..1\nrule x: a < 1 -> la : a += 1\n"
         "rule y: a > 0 -> la : a -= 1, b := 1 - b\nrule z: b > 0 -> la : c := 1 - c, b := 0\n",
         false, "a=0, b=0, c=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CProject project;
        MakeWork(c.m_strText, project);
        const CStateSource source = RuleStateSource(project);
        ASSERT_EQ(source.m_Labels.size(), project.GetModel().GetSize());
        EXPECT_EQ(source.m_Labels[1], c.m_strLabel1);
        EXPECT_EQ(source.m_Grid.has_value(), c.m_bGrid);
    }

    CProject tandem;
    MakeWork(kTandem, tandem);
    const CStateSource source = RuleStateSource(tandem);
    ASSERT_TRUE(source.m_Grid);
    EXPECT_EQ(source.m_Grid->m_X, (std::vector<double>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(source.m_Grid->m_Y, (std::vector<double>{0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(source.m_Labels, std::vector<std::string>(std::begin(tandemLabels), std::end(tandemLabels)));
}

TEST(RuleStates, TheDiagramOfATandemStandsOnItsGridWithTheLabelsUnderTheNumbers) {
    CProject project;
    MakeWork(kTandem, project);
    const CStateSource source = RuleStateSource(project);
    CChainGraph graph = WholeChain(project.GetModel());
    CDiagramOptions options;
    // Has to come before ComposeDiagram, which takes the graph by move and reads the options.
    UseStateSource(source, graph, options);
    CRecordingSurface measure;
    const CDiagramPicture picture = ComposeDiagram(std::move(graph), measure, options);
    EXPECT_EQ(picture.m_ePlacement, EPlacement::Grid);
    // Indexed by state number, n1 * 2 + n2: states 0, 2 and 4 share n2=0 and form a row, while 0
    // and 1 share n1=0 and form a column.
    const auto at = [&](int state) { return picture.m_Nodes[state].m_Centre; };
    EXPECT_EQ(at(0).y, at(2).y); // n1 across
    EXPECT_LT(at(0).x, at(2).x);
    EXPECT_LT(at(2).x, at(4).x);
    EXPECT_EQ(at(0).x, at(1).x); // n2 down
    EXPECT_LT(at(0).y, at(1).y);
    EXPECT_EQ(picture.m_Nodes[3].m_strLabel, "n1=1, n2=1");
}

TEST(RuleStates, AWorkTheTextNoLongerDescribesKeepsOnlyWhatStillHolds) {
    // Without rules: neither.
    CProject plain;
    // As many states as the tandem has, so a fitting size alone brings no labels.
    plain.GetModel().SetSize(6);
    const CStateSource none = RuleStateSource(plain);
    EXPECT_FALSE(none.m_Grid);
    EXPECT_TRUE(none.m_Labels.empty());

    // A text that no longer builds: the labels the work keeps, no grid.
    CProject broken;
    MakeWork(kTandem, broken);
    // Only the text changes; the model keeps its six states. From n1=1 the added rule would lead
    // to 6, outside 0..2.
    broken.m_strRuleText += "rule bad: n1 > 0 -> la : n1 += 5\n";
    const CStateSource labelsOnly = RuleStateSource(broken);
    EXPECT_FALSE(labelsOnly.m_Grid);
    EXPECT_EQ(labelsOnly.m_Labels.size(), 6u);

    // A work whose number of states changed since: the text's states are not its states.
    CProject resized;
    MakeWork(kTandem, resized);
    // The text still describes 3 * 2 = 6 states, so against 7 even the labels are dropped.
    resized.GetModel().SetSize(7);
    const CStateSource other = RuleStateSource(resized);
    EXPECT_FALSE(other.m_Grid);
    EXPECT_TRUE(other.m_Labels.empty());
}

} // namespace
