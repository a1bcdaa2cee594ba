#include "Plot.h"
#include "PlotFixture.h"
#include "RecordingSurface.h"
#include "ValueRows.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Names(const CProject& project) {
    std::vector<std::string> names;
    for (const auto& g : project.m_Graphs)
        names.push_back(g->GetDisplayName());
    return names;
}

// The graph points at a characteristic held by the project, so the project needs its
// characteristics set up before this is called.
std::unique_ptr<CGraph> CharacteristicGraph(CCharacteristic* c) {
    auto graph = ProbabilityGraph(0);
    graph->SetGraphName("");
    graph->SetCharacteristic(c);
    return graph;
}

// 3 states and 2 characteristics "L" and "W", all computed and swept over 2 steps.
void FullProject(CProject& project) {
    project.SetCharCount(2);
    project.GetCharacteristic(0)->SetStoredName("L");
    project.GetCharacteristic(1)->SetStoredName("W");
    project.m_bCharsComputed = true;
    // The tens digit is the table row and the units digit the step: rows 0 to 2 are states, 3 is
    // "L" and 4 is "W".
    SetTable(project, {{0, 1}, {10, 11}, {20, 21}, {30, 31}, {40, 41}});
}

} // namespace

TEST(ValueRows, RowsOfProbabilitiesAndCharacteristics) {
    CProject project;
    FullProject(project);
    project.AddGraph(CharacteristicGraph(project.GetCharacteristic(1)));
    project.AddGraph(ProbabilityGraph(2));
    project.AddGraph(ProbabilityGraph(3)); // no such state: removed
    project.AddGraph(CharacteristicGraph(project.GetCharacteristic(0)));
    project.AddGraph(ProbabilityGraph(12)); // removed
    project.AddGraph(ProbabilityGraph(0));
    // Rows follow the order of the graphs, not of the table. p3 goes although the table has a row
    // 3, since that row belongs to "L": the limit is the number of states.
    const CValueRows rows = BuildValueRows(project);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"W", "p2", "L", "p0"}));
    EXPECT_EQ(project.m_nGraphCount, 4);
    EXPECT_EQ(rows.m_nSteps, 2u);
    EXPECT_EQ(rows.m_Values, (std::vector<float>{40, 41, 20, 21, 30, 31, 0, 1}));
    ASSERT_EQ(rows.m_Graphs.size(), 4u);
    EXPECT_EQ(rows.m_Graphs[0], project.GetGraph(0));
}

// Without an accepted sweep of computed characteristics, a characteristic's graph is not drawn but
// kept: the next sweep draws it again. Only removing the characteristic removes it.
TEST(ValueRows, CharacteristicGraphsWaitForAnAcceptedComputedSweep) {
    for (const bool varDone : {false, true}) {
        CProject project;
        FullProject(project);
        project.m_bVarDone = varDone;
        project.m_bCharsComputed = !varDone;
        project.AddGraph(CharacteristicGraph(project.GetCharacteristic(0)));
        project.AddGraph(ProbabilityGraph(1));
        project.AddGraph(CharacteristicGraph(project.GetCharacteristic(1)));
        const CValueRows rows = BuildValueRows(project);
        EXPECT_EQ(project.m_nGraphCount, 3);
        ASSERT_EQ(rows.m_Graphs.size(), 1u);
        EXPECT_EQ(rows.m_Graphs[0], project.GetGraph(1));
        EXPECT_EQ(rows.m_Values, (std::vector<float>{10, 11}));

        project.m_bVarDone = project.m_bCharsComputed = true;
        EXPECT_EQ(BuildValueRows(project).m_Graphs.size(), 3u);
        project.SetCharCount(1);
        EXPECT_EQ(project.m_nGraphCount, 2);
    }
}

TEST(ValueRows, ProbabilityNamesReadTheirLeadingDigits) {
    CProject project;
    FullProject(project);
    // No digits read as state 0, "p1x" and "p01" both as state 1, and a number too large for any
    // state loses its graph. Kept graphs retain their names as written.
    for (const char* name : {"p", "p1x", "p01", "p99999999999999999999"}) {
        auto graph = ProbabilityGraph(0);
        graph->SetGraphName(name);
        project.AddGraph(std::move(graph));
    }
    const CValueRows rows = BuildValueRows(project);
    EXPECT_EQ(Names(project), (std::vector<std::string>{"p", "p1x", "p01"}));
    EXPECT_EQ(rows.m_Values, (std::vector<float>{0, 1, 10, 11, 10, 11}));
}

TEST(ValueRows, ReadsNothingPastTheTableAsItWasMade) {
    // The sweep ran before the characteristics were computed: its table has the 3 probability rows only.
    CProject project;
    project.SetCharCount(2);
    project.GetCharacteristic(0)->SetStoredName("L");
    SetTable(project, {{0, 1, 2}, {10, 11, 12}, {20, 21, 22}});
    project.m_bCharsComputed = true;
    // "L" would need row 3 and the step count 9 columns, but the table ends at row 2 with 3
    // columns, so its own size must set the bounds.
    project.m_nSteps = 9; // a later input asked for more steps than were swept
    ASSERT_FALSE(project.VarTableUsable());
    project.AddGraph(CharacteristicGraph(project.GetCharacteristic(0)));
    project.AddGraph(ProbabilityGraph(2));
    const CValueRows rows = BuildValueRows(project);
    // The characteristic graph stays for the next sweep but is not drawn; rows keep the swept 3 steps.
    EXPECT_EQ(Names(project), (std::vector<std::string>{"L", "p2"}));
    // Positions in the rows and in the project differ here: row 0 belongs to graph 1.
    ASSERT_EQ(rows.m_Graphs.size(), 1u);
    EXPECT_EQ(rows.m_Graphs[0], project.GetGraph(1));
    EXPECT_EQ(rows.m_Values, (std::vector<float>{20, 21, 22}));

    CRecordingSurface surface;
    CTestAxes axes;
    DrawGraphs(project, surface, {100, 0, 700, 500}, axes.Axes());
    EXPECT_EQ(axes.m_X.m_dMax, 3.0);
    // A single name at x = 607 shows that "L" gets no label either.
    EXPECT_EQ(surface.Only({"text 607"}), std::vector<std::string>{"text 607 25 p2"});
}
