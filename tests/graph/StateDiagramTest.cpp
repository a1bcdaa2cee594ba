/*
 * Tests the path from a chain to its drawing: WholeChain or Neighbourhood turns a CModel into a
 * graph, ComposeDiagram measures texts on a surface and fixes every position in a CDiagramPicture,
 * and DrawDiagram replays that picture on a surface. Most checks read the picture directly; the
 * others count the calls a CRecordingSurface wrote down or search the SVG text. The placement
 * depends on the chain: a row for birth-death chains, a grid when the options carry one that fits,
 * Graphviz for the random chain.
 */
#include "StateDiagram.h"

#include "ChainGraph.h"
#include "DiagramChains.h"
#include "DiagramLayout.h"
#include "RecordingSurface.h"
#include "SvgSurface.h"

#include "BirthDeathChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using namespace diagram;

// Compares whole recorded lines, so position and text must both match.
int Count(const std::vector<std::string>& ops, const std::string& op) {
    return int(std::count(ops.begin(), ops.end(), op));
}

// Cells come out row by row, by source and then by target. The coefficient on (2, 1) is joined to
// its symbol by a multiplication sign, written as two UTF-8 bytes; the space after them also ends
// the hex escape, which would otherwise take in any hex digits that follow.
TEST(StateDiagram, DotNamesEveryStateAndEveryCell) {
    CModel model;
    BuildTypedQueue(model, 4, 1);
    model.SetCoefficient(2, 1, 2.0f);
    EXPECT_EQ(DotText(WholeChain(model)), "digraph chain {\n"
                                          "  node [shape=circle];\n"
                                          "  0 [label=\"0\"];\n"
                                          "  1 [label=\"1\"];\n"
                                          "  2 [label=\"2\"];\n"
                                          "  3 [label=\"3\"];\n"
                                          "  0 -> 1 [label=\"la\"];\n"
                                          "  1 -> 0 [label=\"mu\"];\n"
                                          "  1 -> 2 [label=\"la\"];\n"
                                          "  2 -> 1 [label=\"2 \xC3\x97 mu\"];\n"
                                          "  2 -> 3 [label=\"la\"];\n"
                                          "  3 -> 2 [label=\"mu\"];\n"
                                          "}\n");
}

// A number typed in the wrong cell is an arrow nobody expected, and the chain is no longer drawn as
// a birth-death line.
TEST(StateDiagram, MistypedCellShowsAsAnUnexpectedArrow) {
    // Asserted before the extra cell goes in, so that cell alone accounts for the later change to
    // false.
    CModel model;
    BuildTypedQueue(model, 4, 1);
    ASSERT_TRUE(IsBirthDeath(WholeChain(model)));
    model.SetRate(0, 2, 0.5f); // meant for (0, 1)
    const CChainGraph graph = WholeChain(model);
    EXPECT_FALSE(IsBirthDeath(graph));
    EXPECT_NE(DotText(graph).find("  0 -> 2 [label=\"0.5\"];\n"), std::string::npos);
    // Measuring has its own surface, so whatever composing records stays out of the drawn texts
    // counted below.
    CRecordingSurface measure;
    const CDiagramPicture picture = ComposeDiagram(graph, measure);
    // Four states in a line have 2 * 3 = 6 arrows, and the extra cell makes seven.
    EXPECT_EQ(picture.m_Arrows.size(), 7u);
    CRecordingSurface surface;
    DrawDiagram(picture, surface);
    // In row order 0 -> 1 comes first and 0 -> 2 second, hence arrow 1. Its text starts 2 to the
    // right of and 2 below the corner of its label box.
    EXPECT_EQ(Count(surface.Only({"text"}),
                    "text " + std::to_string(picture.m_Arrows[1].m_LabelBox.left + 2) + " " +
                        std::to_string(picture.m_Arrows[1].m_LabelBox.top + 2) + " 0.5"),
              1);
}

TEST(StateDiagram, BirthDeathChainStandsInOneRowWithItsLabelsApart) {
    CModel model;
    BuildTypedQueue(model, 4, 1);
    CRecordingSurface measure;
    const CDiagramPicture picture = ComposeDiagram(WholeChain(model), measure);
    EXPECT_EQ(picture.m_ePlacement, EPlacement::Row);
    ASSERT_EQ(picture.m_Nodes.size(), 4u);
    for (std::size_t k = 1; k < 4; ++k) {
        EXPECT_EQ(picture.m_Nodes[k].m_Centre.y, picture.m_Nodes[0].m_Centre.y);
        EXPECT_GT(picture.m_Nodes[k].m_Centre.x, picture.m_Nodes[k - 1].m_Centre.x);
    }
    // Forward arrows' labels above the row, the way back below it; no two labels meet, none covers a state.
    ASSERT_EQ(picture.m_Arrows.size(), 6u);
    // y grows downwards, so a box above the row has its bottom smaller than this value and a box
    // below it has its top larger.
    const int row = picture.m_Nodes[0].m_Centre.y;
    for (const CArrowShape& arrow : picture.m_Arrows) {
        const CTransition& t = picture.m_Graph.m_Transitions[arrow.m_nTransition];
        if (t.m_nTo > t.m_nFrom) {
            EXPECT_LT(arrow.m_LabelBox.bottom, row);
        } else {
            EXPECT_GT(arrow.m_LabelBox.top, row);
        }
    }
    for (const CArrowShape& a : picture.m_Arrows) {
        for (const CArrowShape& b : picture.m_Arrows) {
            if (&a != &b) {
                // Two boxes overlap when each starts before the other ends, on both axes. The
                // comparisons are strict, so boxes that just touch pass.
                EXPECT_FALSE(
                    a.m_LabelBox.left < b.m_LabelBox.right && b.m_LabelBox.left < a.m_LabelBox.right &&
                    a.m_LabelBox.top < b.m_LabelBox.bottom && b.m_LabelBox.top < a.m_LabelBox.bottom);
            }
        }
        // The circle is tested as its bounding square, which is stricter: a label in the square's
        // corner fails even if it misses the circle.
        for (const CNodeShape& node : picture.m_Nodes)
            EXPECT_FALSE(a.m_LabelBox.left < node.m_Centre.x + node.m_nRadius &&
                         node.m_Centre.x - node.m_nRadius < a.m_LabelBox.right &&
                         a.m_LabelBox.top < node.m_Centre.y + node.m_nRadius &&
                         node.m_Centre.y - node.m_nRadius < a.m_LabelBox.bottom);
    }
}

TEST(StateDiagram, DrawsACircleAndAnArrowPerStateAndCell) {
    CModel model;
    BuildTypedQueue(model, 4, 1);
    model.SetCoefficient(2, 1, 2.0f);
    CRecordingSurface surface;
    const CDiagramPicture picture = ComposeDiagram(WholeChain(model), surface);
    // The same surface served for measuring, so its record is emptied to leave the drawing calls
    // alone.
    surface.m_Ops.clear();
    DrawDiagram(picture, surface);
    EXPECT_EQ(surface.Only({"ellipse"}).size(), 4u);
    EXPECT_EQ(surface.Only({"polygon"}).size(), 6u);
    std::multiset<std::string> texts;
    for (const std::string& op : surface.Only({"text"}))
        texts.insert(op.substr(op.rfind(' ') + 1));
    // Each text is cut to its last word, and a multiset keeps the repeats. The eleven are four
    // state numbers, six symbols, and a second "2" for the coefficient on 2 -> 1, which is drawn
    // as a text of its own.
    EXPECT_EQ(texts,
              (std::multiset<std::string>{"0", "1", "2", "3", "la", "la", "la", "mu", "mu", "mu", "2"}));
    // The arrow's line starts at its source's circle and ends at its head's base, near the target.
    const CArrowShape& first = picture.m_Arrows[0];
    const CPoint a = picture.m_Nodes[0].m_Centre;
    const double start = std::hypot(first.m_Path.front().x - a.x, first.m_Path.front().y - a.y);
    EXPECT_NEAR(start, picture.m_Nodes[0].m_nRadius, 2.0);
    // The middle of a label counts as a hit on its arrow and gives the arrow's index, here 0; a
    // state's centre belongs to no arrow and gives -1.
    EXPECT_EQ(ArrowAt(picture, (first.m_LabelBox.left + first.m_LabelBox.right) / 2,
                      (first.m_LabelBox.top + first.m_LabelBox.bottom) / 2),
              0);
    EXPECT_EQ(ArrowAt(picture, a.x, a.y), -1);
}

TEST(StateDiagram, NeighbourhoodTakesStatesWithinTheDepthEitherWay) {
    CModel big;
    FillBirthDeath(big, MM1K(1.0, 2.0, 2000));
    const CChainGraph around = Neighbourhood(big, 1000, 2);
    EXPECT_EQ(around.m_States, (std::vector<std::uint16_t>{998, 999, 1000, 1001, 1002}));
    // Five states in a line have four neighbouring pairs with two arrows each. Arrows that leave
    // the set, such as 998 -> 997, are not kept.
    EXPECT_EQ(around.m_Transitions.size(), 8u);
    EXPECT_TRUE(IsBirthDeath(around));
    EXPECT_EQ(Neighbourhood(big, 0, 1).m_States, (std::vector<std::uint16_t>{0, 1}));

    // One-way arrows count both ways: 0 -> 1 -> 2 -> 3 -> 4 around 2 at depth 1 is 1, 2, 3.
    CModel line;
    line.SetSize(6);
    for (std::uint16_t k = 0; k < 4; ++k)
        line.SetRate(k, k + 1, 1.0f);
    // State 5 reaches 2 only through 0 and 1, so it stays outside at depth 1.
    line.SetRate(5, 0, 1.0f);
    const CChainGraph one = Neighbourhood(line, 2, 1);
    EXPECT_EQ(one.m_States, (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(one.m_Transitions.size(), 2u);
    EXPECT_EQ(Neighbourhood(line, 2, 0).m_States, (std::vector<std::uint16_t>{2}));
    // States run from 0 to 5, so 6 is out of range and gives an empty graph.
    EXPECT_TRUE(Neighbourhood(line, 6, 2).m_States.empty());
    EXPECT_FALSE(one.m_bCut);

    // Deep in a dense chain the neighbourhood keeps the nearest states that may be drawn.
    CModel dense;
    BuildRandomChain(dense, 2000);
    // Depth 20 reaches more states than may be drawn, so the result is cut to exactly
    // kMaxDrawnStates and says so in m_bCut. The centre and its ring neighbour must survive the
    // cut.
    const CChainGraph deep = Neighbourhood(dense, 1000, 20);
    EXPECT_TRUE(deep.m_bCut);
    EXPECT_EQ(deep.m_States.size(), kMaxDrawnStates);
    EXPECT_GE(deep.IndexOf(1000), 0);
    EXPECT_GE(deep.IndexOf(1001), 0); // one step along the ring
}

TEST(StateDiagram, RuleWorkWithTwoVariablesStandsOnTheirGrid) {
    CModel model;
    const CGridValues grid = BuildTandem(model, 2, 1);
    CRecordingSurface measure;
    CDiagramOptions options;
    // The options hold a pointer, so the grid has to live until ComposeDiagram is done.
    options.m_pGrid = &grid;
    const CDiagramPicture picture = ComposeDiagram(WholeChain(model), measure, options);
    EXPECT_EQ(picture.m_ePlacement, EPlacement::Grid);
    // State n1 * 2 + n2: n1 across, n2 down.
    const auto at = [&](int state) { return picture.m_Nodes[state].m_Centre; };
    EXPECT_EQ(at(0).y, at(2).y);
    EXPECT_LT(at(0).x, at(2).x);
    EXPECT_LT(at(2).x, at(4).x);
    EXPECT_EQ(at(0).x, at(1).x);
    EXPECT_LT(at(0).y, at(1).y);

    // State 1 stood at (0, 1); moving it to (0, 0) puts it on state 0. PlaceGrid then gives no
    // placement, as it does below for two values against six states.
    CGridValues clash = grid;
    clash.m_X[1] = 0;
    clash.m_Y[1] = 0; // states 0 and 1 in one place
    EXPECT_FALSE(PlaceGrid(WholeChain(model), clash, 100).has_value());
    EXPECT_FALSE(PlaceGrid(WholeChain(model), CGridValues{{1, 2}, {1, 2}}, 100).has_value());
}

TEST(StateDiagram, OtherChainsAreLaidOutByGraphvizWithoutOverlaps) {
    CModel model;
    BuildRandomChain(model, 30);
    CRecordingSurface measure;
    const CDiagramPicture picture = ComposeDiagram(WholeChain(model), measure);
    EXPECT_EQ(picture.m_ePlacement, EPlacement::Graphviz);
    // Each pair is checked once. Circles of equal radius do not overlap when their centres are at
    // least two radii apart.
    for (std::size_t a = 0; a < picture.m_Nodes.size(); ++a)
        for (std::size_t b = a + 1; b < picture.m_Nodes.size(); ++b)
            EXPECT_GE(std::hypot(picture.m_Nodes[a].m_Centre.x - picture.m_Nodes[b].m_Centre.x,
                                 picture.m_Nodes[a].m_Centre.y - picture.m_Nodes[b].m_Centre.y),
                      2.0 * picture.m_Nodes[a].m_nRadius);
    // The same chain always gets the same picture.
    const CDiagramPicture again = ComposeDiagram(WholeChain(model), measure);
    for (std::size_t k = 0; k < picture.m_Nodes.size(); ++k)
        EXPECT_EQ(again.m_Nodes[k].m_Centre, picture.m_Nodes[k].m_Centre);
}

TEST(StateDiagram, ShadingFollowsTheProbabilitiesWithALegend) {
    CModel model;
    BuildTypedQueue(model, 4, 1);
    // One probability for each state, each half the one before, summing to 15/15.
    const float p[] = {8 / 15.0f, 4 / 15.0f, 2 / 15.0f, 1 / 15.0f};
    CRecordingSurface measure;
    CDiagramOptions options;
    options.m_pProbabilities = p;
    const CDiagramPicture picture = ComposeDiagram(WholeChain(model), measure, options);
    EXPECT_EQ(picture.m_Nodes[0].m_crFill, ShadeOf(1, 1));
    // Colours keep red in the lowest byte. White has it at 255, so a growing red means a paler
    // fill as the probability falls.
    const auto red = [](std::uint32_t c) { return c & 0xFF; };
    for (std::size_t k = 1; k < 4; ++k)
        EXPECT_GT(red(picture.m_Nodes[k].m_crFill), red(picture.m_Nodes[k - 1].m_crFill));
    // The legend runs from white to the largest probability, 8/15, written as 0.533. Without
    // probabilities it is empty.
    ASSERT_EQ(picture.m_Legend.size(), 5u);
    EXPECT_EQ(picture.m_Legend.front().m_crFill, 0x00FFFFFFu);
    EXPECT_EQ(picture.m_Legend.back().m_strText, "0.533");
    EXPECT_EQ(ComposeDiagram(WholeChain(model), measure).m_Legend.size(), 0u);
}

TEST(StateDiagram, SvgSurfaceWritesTheShapes) {
    CModel model;
    BuildTypedQueue(model, 4, 1);
    CSvgSurface surface;
    const CDiagramPicture picture = ComposeDiagram(WholeChain(model), surface);
    DrawDiagram(picture, surface);
    const std::string svg = surface.Svg(picture.m_nWidth, picture.m_nHeight);
    const auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1))
            ++n;
        return n;
    };
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", 0), 0u);
    EXPECT_EQ(count("<ellipse"), 4);
    EXPECT_EQ(count("<polygon"), 6);
    EXPECT_EQ(count(">la</text>"), 3);
    EXPECT_EQ(svg.find('\n'), std::string::npos);
    CSvgSurface escaped;
    // The ampersand has to be escaped before, or together with, the other characters; done last,
    // it would turn &lt; into &amp;lt;.
    escaped.TextOut(0, 0, "a<b&\"c\"");
    EXPECT_NE(escaped.Svg(1, 1).find(">a&lt;b&amp;&quot;c&quot;</text>"), std::string::npos);
}

} // namespace
