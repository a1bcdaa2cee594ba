#pragma once

#include "CellText.h"

#include <cstdint>
#include <string>
#include <vector>

class CModel;

// The chain as a graph for its state diagram: the states drawn and the transitions among them.
namespace diagram {

// Up to this many states the whole chain is drawn; a larger one only around a chosen state.
inline constexpr std::uint16_t kMaxDrawnStates = 100;
inline constexpr unsigned kDefaultDepth = 2;

struct CTransition {
    std::uint16_t m_nFrom = 0; // chain state numbers, 0-based
    std::uint16_t m_nTo = 0;
    celltext::CCellText m_Text;
    double m_dRate = 0.0; // coefficient times the element's value (or the plain rate)
};

struct CChainGraph {
    std::uint16_t m_nChainStates = 0;       // states of the whole chain
    std::vector<std::uint16_t> m_States;    // the states drawn, ascending
    std::vector<std::string> m_Labels;      // a second line per drawn state (cp1251), or empty
    std::vector<CTransition> m_Transitions; // every transition between drawn states, by row then column
    bool m_bNeighbourhood = false;          // only the states around m_nCentre
    std::uint16_t m_nCentre = 0;
    unsigned m_nDepth = 0;
    bool m_bCut = false; // the neighbourhood held more states than may be drawn: the nearest were kept

    // The position of chain state `state` in m_States, or -1.
    int IndexOf(std::uint16_t state) const;
};

// Every state and every transition cell (see celltext::IsTransition) of the model.
CChainGraph WholeChain(const CModel& model);

// The states within `depth` transitions of `centre` following the arrows either way, and the
// transitions among them; at most `maxStates` of them, the nearest first (m_bCut tells when some were
// left out), so that a deep neighbourhood of a dense chain stays a picture that can be laid out. An
// out-of-range centre gives an empty graph.
CChainGraph Neighbourhood(const CModel& model, std::uint16_t centre, unsigned depth,
                          std::size_t maxStates = kMaxDrawnStates);

// Gives the drawn states their second lines from `chainLabels` (cp1251, one per chain state); a list
// of another length is ignored.
void SetStateLabels(CChainGraph& graph, const std::vector<std::string>& chainLabels);

// Whether every transition joins neighbouring states (i and i + 1, either way) and the drawn states
// follow one another without a gap: a birth-death chain, or a stretch of one.
bool IsBirthDeath(const CChainGraph& graph);

// The graph in Graphviz's DOT language (UTF-8): nodes named by their state numbers, labelled with the
// number (and the second line), one edge per transition labelled with the cell's text. With
// `probabilities` (one per chain state) each node is filled with its shade (see ShadeOf).
std::string DotText(const CChainGraph& graph, const float* probabilities = nullptr);

} // namespace diagram
