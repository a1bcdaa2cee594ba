/*
 * Picks a place for each drawn state, trying the most regular arrangement first. PlaceStates goes
 * from row to grid to Graphviz, an empty result meaning that the next one is tried, and ends with
 * the row, which always gives a placement. Each placer adds centres in the order of m_States, so
 * centre k belongs to m_States[k].
 */
#include "DiagramLayout.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace diagram {

CPlacement PlaceRow(const CChainGraph& graph, double spacing) {
    CPlacement placement;
    placement.m_eKind = EPlacement::Row;
    for (std::size_t k = 0; k < graph.m_States.size(); ++k)
        placement.m_Centres.push_back({double(k) * spacing, 0.0});
    return placement;
}

std::optional<CPlacement> PlaceGrid(const CChainGraph& graph, const CGridValues& values, double spacing) {
    if (values.m_X.size() != graph.m_nChainStates || values.m_Y.size() != graph.m_nChainStates)
        return std::nullopt;
    // Columns and rows are the distinct values among the drawn states, in increasing order.
    std::set<double> xs, ys;
    for (std::uint16_t state : graph.m_States) {
        xs.insert(values.m_X[state]);
        ys.insert(values.m_Y[state]);
    }
    // Places go by rank, not by size: for values 2, 5 and 10 at spacing 100, the value 5 stands at
    // 100 and 10 at 200.
    const auto rank = [](const std::set<double>& set, double v) {
        return double(std::distance(set.begin(), set.find(v)));
    };
    CPlacement placement;
    placement.m_eKind = EPlacement::Grid;
    std::set<std::pair<double, double>> taken;
    for (std::uint16_t state : graph.m_States) {
        const CPointF at{rank(xs, values.m_X[state]) * spacing, rank(ys, values.m_Y[state]) * spacing};
        // Equal ranks give exactly equal products, so comparing doubles is enough to find a shared
        // place.
        if (!taken.insert({at.x, at.y}).second)
            return std::nullopt;
        placement.m_Centres.push_back(at);
    }
    return placement;
}

CPlacement PlaceStates(const CChainGraph& graph, const CGridValues* grid, double nodeDiameter,
                       double spacing) {
    if (IsBirthDeath(graph))
        return PlaceRow(graph, spacing);
    if (grid)
        if (std::optional<CPlacement> placed = PlaceGrid(graph, *grid, spacing))
            return *placed;
    if (std::optional<CPlacement> placed = PlaceGraphviz(graph, nodeDiameter, spacing))
        return *placed;
    return PlaceRow(graph, spacing);
}

} // namespace diagram
