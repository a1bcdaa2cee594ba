/*
 * Chooses which part of a Markov chain is drawn and composes the cp1251 texts shown with it.
 * DrawnGraph returns the whole chain or a neighbourhood, and the graph it returns carries the
 * flags and counts that NeighbourhoodNote reads. TransitionStatus describes a single arrow.
 */
#include "DiagramLogic.h"

#include "Model.h"
#include "NumberText.h"

#include <algorithm>

namespace diagramui {

diagram::CChainGraph DrawnGraph(const CModel& model, std::uint16_t centre, unsigned depth) {
    if (model.GetSize() <= diagram::kMaxDrawnStates)
        return diagram::WholeChain(model);
    // In a chain of 2000 states a centre of 5000 becomes 1999. The subtraction cannot go below
    // zero, because small chains have returned already.
    return diagram::Neighbourhood(model, std::min<std::uint16_t>(centre, model.GetSize() - 1), depth);
}

std::string NeighbourhoodNote(const diagram::CChainGraph& graph) {
    if (!graph.m_bNeighbourhood)
        return {};
    return std::string(CP("Цепь из ")) + std::to_string(graph.m_nChainStates) +
           std::string(CP(" состояний слишком велика, чтобы нарисовать ее целиком: показаны ")) +
           std::to_string(graph.m_States.size()) + std::string(CP(" состояний в пределах ")) +
           std::to_string(graph.m_nDepth) + std::string(CP(" переходов от состояния ")) +
           std::to_string(graph.m_nCentre) +
           (graph.m_bCut ? std::string(CP(" (ближайшие: больше ")) +
                               std::to_string(diagram::kMaxDrawnStates) + std::string(CP(" не рисуются)."))
                         : std::string("."));
}

std::string TransitionStatus(const diagram::CTransition& transition) {
    const celltext::CCellText& text = transition.m_Text;
    // A first character that is a digit or a minus marks a number; anything else, an empty operand
    // included, is called an element. An empty factor is shown as 1.
    const bool plain =
        !text.m_strOperand.empty() &&
        ((text.m_strOperand[0] >= '0' && text.m_strOperand[0] <= '9') || text.m_strOperand[0] == '-');
    return std::string(CP("Ячейка [")) + std::to_string(transition.m_nFrom) + ";" +
           std::to_string(transition.m_nTo) +
           "]: " + (plain ? std::string(CP("число ")) : std::string(CP("элемент "))) + text.m_strOperand +
           std::string(CP(", коэффициент ")) +
           (text.m_strFactor.empty() ? std::string("1") : text.m_strFactor) +
           std::string(CP(", интенсивность ")) + ShortestText(float(transition.m_dRate));
}

} // namespace diagramui
