/*
 * Turns a model's transition cells into the graph a state diagram draws, and renders that graph as
 * DOT text. WholeChain takes the states in number order, while Neighbourhood searches outwards
 * from a centre and sorts what it reached; both leave m_States ascending, which IndexOf's binary
 * search depends on. Labels run parallel to m_States, so SetStateLabels has to come after the
 * states are in place.
 */
#include "ChainGraph.h"

#include "Cp1251.h"
#include "Model.h"
#include "StateDiagram.h"
#include "SvgSurface.h"

#include <algorithm>
#include <deque>

namespace diagram {

int CChainGraph::IndexOf(std::uint16_t state) const {
    const auto it = std::lower_bound(m_States.begin(), m_States.end(), state);
    return it != m_States.end() && *it == state ? int(it - m_States.begin()) : -1;
}

namespace {

// Dereferences the text without a check, so call it only for a cell that IsTransition has
// accepted, as both builders do.
CTransition TransitionOf(const CModel& model, std::uint16_t i, std::uint16_t j) {
    return {i, j, *celltext::TransitionText(model, i, j), celltext::TransitionRate(model, i, j)};
}

} // namespace

CChainGraph WholeChain(const CModel& model) {
    CChainGraph graph;
    const std::uint16_t n = model.GetSize();
    graph.m_nChainStates = n;
    graph.m_States.resize(n);
    for (std::uint16_t k = 0; k < n; ++k)
        graph.m_States[k] = k;
    for (std::uint16_t i = 0; i < n; ++i)
        for (std::uint16_t j = 0; j < n; ++j)
            if (celltext::IsTransition(model, i, j))
                graph.m_Transitions.push_back(TransitionOf(model, i, j));
    return graph;
}

CChainGraph Neighbourhood(const CModel& model, std::uint16_t centre, unsigned depth, std::size_t maxStates) {
    CChainGraph graph;
    const std::uint16_t n = model.GetSize();
    graph.m_nChainStates = n;
    graph.m_bNeighbourhood = true;
    graph.m_nCentre = centre;
    graph.m_nDepth = depth;
    if (centre >= n)
        return graph;
    // The arrows either way, from one pass over the matrix; the search then visits only what it reaches.
    // The pass reads the model's arrays directly: at 2000 states it is four million cells, most of them
    // zero, and the cell-by-cell accessors would take most of the time.
    std::vector<std::vector<std::uint16_t>> next(n);
    const float* rates = model.m_pRates.data();
    const float* coefficients = model.m_pCoefficients.data();
    const std::int32_t* ties = model.m_pCellElement.data();
    const std::int32_t elements = std::int32_t(model.m_Elements.size());
    for (std::uint16_t i = 0; i < n; ++i) {
        // Cells lie row by row: with 5 states, the cell from 2 to 3 is number 13.
        const std::size_t row = std::size_t(i) * n;
        for (std::uint16_t j = 0; j < n; ++j) {
            const std::size_t cell = row + j;
            // The cheap array tests come first and discard the zero cells; IsTransition still
            // decides, so the search follows the same transitions that are collected at the end. A
            // tie counts only if it points at an existing element.
            if ((rates[cell] != 0.0f || (ties[cell] >= 0 && ties[cell] < elements)) &&
                coefficients[cell] != 0.0f && i != j && celltext::IsTransition(model, i, j)) {
                next[i].push_back(j);
                next[j].push_back(i);
            }
        }
    }
    std::vector<unsigned> distance(n, ~0u);
    std::deque<std::uint16_t> queue{centre};
    distance[centre] = 0;
    while (!queue.empty()) {
        // Tested only while a state is still waiting, so m_bCut means that something was left out:
        // with a limit of 100 and exactly 100 states in reach, the queue is empty after the last
        // one and the flag stays false. The queue runs in order of distance, so the states kept
        // are the nearest.
        if (graph.m_States.size() >= maxStates) {
            graph.m_bCut = true;
            break;
        }
        const std::uint16_t state = queue.front();
        queue.pop_front();
        graph.m_States.push_back(state);
        // A state at the full depth is drawn but not expanded; depth 0 goes no further than the
        // centre.
        if (distance[state] == depth)
            continue;
        for (std::uint16_t other : next[state])
            if (distance[other] == ~0u) {
                distance[other] = distance[state] + 1;
                queue.push_back(other);
            }
    }
    std::sort(graph.m_States.begin(), graph.m_States.end());
    for (std::uint16_t i : graph.m_States)
        for (std::uint16_t j : graph.m_States)
            if (celltext::IsTransition(model, i, j))
                graph.m_Transitions.push_back(TransitionOf(model, i, j));
    return graph;
}

void SetStateLabels(CChainGraph& graph, const std::vector<std::string>& chainLabels) {
    if (chainLabels.size() != graph.m_nChainStates)
        return;
    graph.m_Labels.clear();
    // Labels are looked up by chain state, not by position: with states 3 and 4 drawn, the first
    // label is chainLabels[3]. The length check above keeps that index in range.
    for (std::uint16_t state : graph.m_States)
        graph.m_Labels.push_back(chainLabels[state]);
}

bool IsBirthDeath(const CChainGraph& graph) {
    for (std::size_t k = 1; k < graph.m_States.size(); ++k)
        if (graph.m_States[k] != graph.m_States[k - 1] + 1)
            return false;
    return std::all_of(graph.m_Transitions.begin(), graph.m_Transitions.end(), [](const CTransition& t) {
        return t.m_nFrom + 1 == t.m_nTo || t.m_nTo + 1 == t.m_nFrom;
    });
}

namespace {

// A DOT string literal of a UTF-8 text.
std::string Quoted(const std::string& utf8) {
    // Bytes can be handled one at a time, since no byte of a multi-byte UTF-8 character equals a
    // quote, backslash or newline.
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + '"';
}

} // namespace

std::string DotText(const CChainGraph& graph, const float* probabilities) {
    std::string dot = "digraph chain {\n  node [shape=circle];\n";
    // Shades are relative to the largest probability among the drawn states, not in the whole
    // chain.
    double largest = 0;
    if (probabilities)
        for (std::uint16_t state : graph.m_States)
            largest = std::max(largest, double(probabilities[state]));
    for (std::size_t k = 0; k < graph.m_States.size(); ++k) {
        std::string label = std::to_string(graph.m_States[k]);
        if (k < graph.m_Labels.size() && !graph.m_Labels[k].empty())
            label += '\n' + Cp1251ToUtf8(graph.m_Labels[k]);
        dot += "  " + std::to_string(graph.m_States[k]) + " [label=" + Quoted(label);
        if (probabilities) {
            dot += ", style=filled, fillcolor=\"" +
                   HexColour(ShadeOf(probabilities[graph.m_States[k]], largest)) + '"';
        }
        dot += "];\n";
    }
    for (const CTransition& t : graph.m_Transitions)
        dot += "  " + std::to_string(t.m_nFrom) + " -> " + std::to_string(t.m_nTo) +
               " [label=" + Quoted(t.m_Text.Utf8()) + "];\n";
    return dot + "}\n";
}

} // namespace diagram
