#pragma once

#include "ChainGraph.h"

#include <optional>
#include <vector>

// Where the states of a diagram stand. A birth-death chain stands in one row in state order, a chain
// built from rules with two variables on a grid of their values, anything else where Graphviz puts it.
namespace diagram {

struct CPointF {
    double x = 0.0;
    double y = 0.0;
};

enum class EPlacement { Row, Grid, Graphviz };

struct CPlacement {
    EPlacement m_eKind = EPlacement::Row;
    std::vector<CPointF> m_Centres; // per drawn state, in pixels, y downwards
};

// The two variables' values of every chain state (from the rule text that built the work): the first
// across, the second down.
struct CGridValues {
    std::vector<double> m_X;
    std::vector<double> m_Y;
};

// The drawn states in one row, `spacing` pixels apart, in the order of m_States.
CPlacement PlaceRow(const CChainGraph& graph, double spacing);

// The drawn states on the grid of their values, each distinct value of a variable a column (a row)
// `spacing` pixels from the next. None when the values do not cover the chain or two drawn states
// share a place.
std::optional<CPlacement> PlaceGrid(const CChainGraph& graph, const CGridValues& values, double spacing);

// The drawn states as Graphviz lays them out (neato, with the nodes `spacing` pixels apart as a rule
// and never overlapping). None when Graphviz cannot be had or fails. Safe from any thread (the calls
// into Graphviz take turns).
std::optional<CPlacement> PlaceGraphviz(const CChainGraph& graph, double nodeDiameter, double spacing);

// The placement the diagram uses: the row for a birth-death chain, the grid when values are given and
// fit, otherwise Graphviz, and the row when even that fails.
CPlacement PlaceStates(const CChainGraph& graph, const CGridValues* grid, double nodeDiameter,
                       double spacing);

} // namespace diagram
