/*
 * Tests the logic behind the add-graph and remove-graph dialogs without opening a window. Each
 * test prepares a CProject, and most then take a dialog state from an Init function and set
 * selections in it the way a user would. For adding, AddGraphDlgOk turns the state into a
 * CAddGraphResult, and ApplyAddGraph writes that look into the project. For removing, project and
 * state go into one call that changes both. Warnings are read from a CRecordingSink created before
 * the call that raises them.
 */
#include "AddGraphLogic.h"
#include "RemoveGraphLogic.h"

#include "AxisSettings.h"
#include "GraphUiTexts.h"
#include "Project.h"
#include "RecordingSink.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// Both dialogs answer a missing selection with this text. It is a std::string so that it compares
// directly with recorded messages.
const std::string kChooseName(graphtexts::kChooseGraphName);

// N = 3 with the characteristics L and W.
void ThreeStatesTwoCharacteristics(CProject& project) {
    // Size 3 is what makes p0, p1 and p2 the probability names; p3 is already one too many.
    project.GetModel().SetSize(3);
    // The count has to be set before the two lookups below, because their results are dereferenced
    // unchecked.
    project.SetCharCount(2);
    project.GetCharacteristic(0)->SetStoredName("L");
    project.GetCharacteristic(1)->SetStoredName("W");
}

// The sweep has run (a table exists) and was accepted with the characteristics computed.
void AcceptSweep(CProject& project, bool charsComputed = true) {
    project.m_pVarResults = std::make_unique<CVarResults>(5, 5);
    project.m_bVarDone = true;
    project.m_bCharsComputed = charsComputed;
}

// Fills in only the name. The other members keep their defaults, so a test spells out just the
// part of the look it is about.
CAddGraphResult Look(std::string name) {
    CAddGraphResult look;
    look.m_strName = std::move(name);
    return look;
}

// Puts the graph into the project directly instead of through ApplyAddGraph, which drops names
// that match nothing. That allows "p0" in a project without states, or a probability graph called
// "L".
void AddProbability(CProject& project, const std::string& name, unsigned markerType) {
    auto graph = std::make_unique<CGraph>();
    graph->SetGraphName(name);
    graph->SetMarkerType(markerType);
    project.AddGraph(std::move(graph));
}

} // namespace

// The table alone decides whether probabilities are offered: without it the list is empty even
// when both other flags are set. Characteristics are appended only if the sweep was also accepted
// and they were computed without failure, so clearing one condition per row takes L and W away
// again.
TEST(AddGraphDlg, NameListFollowsTheSweep) {
    struct Case {
        const char* what;
        bool table, done, computed, failed;
        Names names;
    };
    const Names probabilities = {"p0", "p1", "p2"};
    const Names all = {"p0", "p1", "p2", "L", "W"};
    const Case cases[] = {
        {"no table", false, true, true, false, {}},
        {"table, not accepted", true, false, true, false, probabilities},
        {"accepted, characteristics not computed", true, true, false, false, probabilities},
        {"accepted, characteristics failed", true, true, true, true, probabilities},
        {"accepted with characteristics", true, true, true, false, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CProject project;
        ThreeStatesTwoCharacteristics(project);
        if (c.table)
            project.m_pVarResults = std::make_unique<CVarResults>(5, 5);
        project.m_bVarDone = c.done;
        project.m_bCharsComputed = c.computed;
        project.m_bVarCharsFailed = c.failed;
        const CAddGraphDlgState state = InitAddGraphDlg(project);
        EXPECT_EQ(state.m_Names, c.names);
        // -1 means that no name is selected, whatever the list holds.
        EXPECT_EQ(state.m_nNameSelection, -1);
    }
}

TEST(AddGraphDlg, WithoutANameOkRefusesAndAddsNothing) {
    CProject project;
    // The sink is not passed to anything, yet it receives the warning, so it must be alive when
    // AddGraphDlgOk runs.
    CRecordingSink sink;
    const CAddGraphDlgState state = InitAddGraphDlg(project);
    ASSERT_TRUE(state.m_Names.empty());
    // A fresh project has no sweep table, so the list is empty and the selection stays -1. OK then
    // yields an empty optional, leaving nothing to apply.
    EXPECT_FALSE(AddGraphDlgOk(state));
    ASSERT_EQ(sink.m_Messages.size(), 1u);
    EXPECT_EQ(sink.m_Messages[0].first, IMessageSink::EKind::Warning);
    EXPECT_EQ(sink.m_Messages[0].second, kChooseName);
}

TEST(AddGraphDlg, InitialSelectionsAndThePreselectedMarker) {
    CProject project;
    CAddGraphDlgState state = InitAddGraphDlg(project);
    EXPECT_EQ(state.m_nLineColor, 0u);
    EXPECT_EQ(state.m_nLineStyle, 0u);
    EXPECT_EQ(state.m_nLineWidth, 0u);
    EXPECT_EQ(state.m_nMarkerColor, 0u);
    // The state holds a position in the size list, not a size: position 3 in 2, 4, 6, 8 is size 8.
    EXPECT_EQ(state.m_nMarkerSizePosition, 3u);
    EXPECT_EQ(MarkerSizeTexts()[state.m_nMarkerSizePosition], "8");
    EXPECT_EQ(state.m_nMarkerType, 0u);

    // Circle and square in use: the up-triangle.
    AddProbability(project, "p0", 0);
    AddProbability(project, "p1", 1);
    EXPECT_EQ(InitAddGraphDlg(project).m_nMarkerType, 2u);
    // A gap is filled before a later type.
    AddProbability(project, "p2", 3);
    EXPECT_EQ(InitAddGraphDlg(project).m_nMarkerType, 2u);
    // All four in use: the first again.
    AddProbability(project, "p3", 2);
    EXPECT_EQ(InitAddGraphDlg(project).m_nMarkerType, 0u);

    // The sizes are the even numbers from 2 to 72, so position p stands for 2 * (p + 1) and the
    // last position, 35, gives 72.
    const Names sizes = MarkerSizeTexts();
    ASSERT_EQ(sizes.size(), 36u);
    EXPECT_EQ(sizes.front(), "2");
    EXPECT_EQ(sizes[1], "4");
    EXPECT_EQ(sizes.back(), "72");
}

TEST(AddGraphDlg, OkStoresTheLookAsAGraphHoldsIt) {
    CProject project;
    ThreeStatesTwoCharacteristics(project);
    AcceptSweep(project);
    CAddGraphDlgState state = InitAddGraphDlg(project);
    // The list is p0, p1, p2, L, W, so index 4 picks W, the characteristic with index 1.
    state.m_nNameSelection = 4;
    state.m_nLineColor = 9;
    state.m_nLineStyle = 4;
    state.m_nLineWidth = 3;
    state.m_nMarkerType = 3;
    state.m_nMarkerColor = 14;
    state.m_nMarkerSizePosition = 35;
    const std::optional<CAddGraphResult> result = AddGraphDlgOk(state);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->m_strName, "W");
    // Colours are chosen by palette position and come out as RGB values: position 9 is red and
    // position 14 is white.
    EXPECT_EQ(result->m_crLine, Rgb(255, 0, 0));
    EXPECT_EQ(result->m_nLineStyle, 4u);
    EXPECT_EQ(result->m_nLineWidth, 3u);
    EXPECT_EQ(result->m_nMarkerType, 3u);
    EXPECT_EQ(result->m_crMarker, Rgb(255, 255, 255));
    EXPECT_EQ(result->m_nMarkerSize, 72u);

    ApplyAddGraph(project, *result);
    ASSERT_EQ(project.m_nGraphCount, 1);
    const CGraph& graph = *project.GetGraph(0);
    // A characteristic's graph refers to the project's own characteristic object and keeps its own
    // name empty, while a probability's graph stores its name, as "p2" does in the next test.
    EXPECT_EQ(graph.m_pCharacteristic, project.GetCharacteristic(1));
    EXPECT_TRUE(graph.m_strGraphName.empty());
    EXPECT_EQ(graph.m_crLine, Rgb(255, 0, 0));
    EXPECT_EQ(graph.m_nLineWidth, 3);
    EXPECT_EQ(graph.m_nMarkerSize, 72);
}

TEST(AddGraphDlg, AddingAGraphTwiceRestylesIt) {
    CProject project;
    ThreeStatesTwoCharacteristics(project);
    AcceptSweep(project);

    CAddGraphDlgState state = InitAddGraphDlg(project);
    state.m_nNameSelection = 2;
    state.m_nMarkerSizePosition = 0;
    // The optional may be dereferenced here only because a name is selected; without one it would
    // be empty.
    ApplyAddGraph(project, *AddGraphDlgOk(state));
    ASSERT_EQ(project.m_nGraphCount, 1);
    EXPECT_EQ(project.GetGraph(0)->m_strGraphName, "p2");
    EXPECT_EQ(project.GetGraph(0)->m_nMarkerSize, 2);
    EXPECT_EQ(project.GetGraph(0)->m_crLine, Rgb(0, 0, 0));

    state = InitAddGraphDlg(project);
    state.m_nNameSelection = 2;
    state.m_nLineColor = 9;
    ApplyAddGraph(project, *AddGraphDlgOk(state));
    ASSERT_EQ(project.m_nGraphCount, 1);
    EXPECT_EQ(project.GetGraph(0)->m_crLine, Rgb(255, 0, 0));
    // Restyling replaces the whole look, including what the user did not touch. The second dialog
    // opened with size position 3 again, so the earlier size 2 becomes 8.
    EXPECT_EQ(project.GetGraph(0)->m_nMarkerSize, 8);

    // A graph of a characteristic has no stored name, so a repeated "L" must be recognised through
    // the characteristic it shows. The count therefore rises by one, not two.
    CAddGraphResult look = Look("L");
    ApplyAddGraph(project, look);
    look.m_nMarkerType = 2;
    ApplyAddGraph(project, look);
    ASSERT_EQ(project.m_nGraphCount, 2);
    EXPECT_EQ(project.GetGraph(1)->GetDisplayName(), "L");
    EXPECT_EQ(project.GetGraph(1)->m_nMarkerType, 2);
}

TEST(AddGraphDlg, NamesThatMatchNothingAddNothing) {
    CProject project;
    ThreeStatesTwoCharacteristics(project);
    // With three states "p3" is just out of range, "p" has no index, "X" is not a characteristic,
    // and the empty name matches nothing either.
    for (const char* name : {"p3", "p", "X", ""})
        ApplyAddGraph(project, Look(name));
    EXPECT_EQ(project.m_nGraphCount, 0);
}

TEST(AddGraphDlg, DropDownFitsTheWidestName) {
    const auto width = [](const std::string& text) { return 7 * static_cast<int>(text.size()); };
    EXPECT_EQ(NameDropDownWidth({"p0", "Length", "p10"}, width, 17, 2), 42 + 17 + 4);
    EXPECT_EQ(NameDropDownWidth({}, width, 17, 2), 21);
}

TEST(RemoveGraphDlg, RemovesTheFirstOfTheGraphsShowingTheSameName) {
    CProject project;
    CRecordingSink sink;
    // Probability graphs named like a characteristic can only come from a file; three show "L".
    AddProbability(project, "p0", 0);
    AddProbability(project, "L", 1);
    AddProbability(project, "L", 2);
    AddProbability(project, "L", 3);
    CRemoveGraphDlgState state = InitRemoveGraphDlg(project);
    EXPECT_EQ(state.m_Names, (Names{"p0", "L", "L", "L"}));
    EXPECT_EQ(state.m_nSelection, -1);

    EXPECT_FALSE(RemoveSelectedGraph(project, state));
    EXPECT_EQ(sink.Texts(), (Names{kChooseName}));
    EXPECT_EQ(project.m_nGraphCount, 4);

    // Row 3 is the last "L", but removal goes by name and takes the first match, the graph with
    // marker type 1.
    state.m_nSelection = 3;
    EXPECT_TRUE(RemoveSelectedGraph(project, state));
    EXPECT_EQ(state.m_Names, (Names{"p0", "L", "L"}));
    // The selection is dropped after a removal, so the next one needs a new choice.
    EXPECT_EQ(state.m_nSelection, -1);
    std::vector<unsigned> markers;
    for (const auto& graph : project.m_Graphs)
        markers.push_back(graph->m_nMarkerType);
    // The marker types tell the equally named graphs apart: 1 is gone and the others keep their
    // order.
    EXPECT_EQ(markers, (std::vector<unsigned>{0, 2, 3}));
    EXPECT_EQ(project.m_nGraphCount, 3);
    EXPECT_EQ(sink.m_Messages.size(), 1u);
}

TEST(RemoveGraphDlg, RemoveAllEmptiesListAndGraphs) {
    CProject project;
    CRemoveGraphDlgState state = InitRemoveGraphDlg(project);
    // Removing all from an empty project is allowed and leaves the list empty.
    RemoveAllGraphs(project, state);
    EXPECT_TRUE(state.m_Names.empty());

    AddProbability(project, "p0", 0);
    AddProbability(project, "p1", 0);
    state = InitRemoveGraphDlg(project);
    // A selected row must not survive the list it pointed into.
    state.m_nSelection = 1;
    RemoveAllGraphs(project, state);
    EXPECT_TRUE(state.m_Names.empty());
    EXPECT_EQ(state.m_nSelection, -1);
    EXPECT_EQ(project.m_nGraphCount, 0);
    EXPECT_TRUE(project.m_Graphs.empty());
}
