/*
 * Rebuilds the chain from the project's rule text to recover each state's grid coordinates, then
 * passes these and the kept labels on to the graph and its options.
 */
#include "RuleStates.h"

#include "Project.h"
#include "rules/ChainBuilder.h"

namespace diagram {

CStateSource RuleStateSource(const CProject& project) {
    CStateSource source;
    const std::uint16_t states = project.GetModel().GetSize();
    if (project.m_StateLabels.size() == states)
        source.m_Labels = project.m_StateLabels;
    if (project.m_strRuleText.empty())
        return source;
    // The values are not kept with the work: the text is built again, as on load for the labels.
    const rules::SBuildResult built = rules::BuildChain(project.m_strRuleText);
    const rules::SChain& chain = built.m_Chain;
    // Labels copied above are still returned here; only the grid stays unset.
    if (built.HasErrors() || chain.m_nVariables != 2 || chain.m_nStates != states)
        return source;
    CGridValues grid;
    grid.m_X.reserve(states);
    grid.m_Y.reserve(states);
    for (std::uint16_t s = 0; s < states; ++s) {
        // Values lie in pairs, state by state: state 3 reads entries 6 and 7.
        grid.m_X.push_back(chain.m_Values[2 * std::size_t(s)]);
        grid.m_Y.push_back(chain.m_Values[2 * std::size_t(s) + 1]);
    }
    source.m_Grid = std::move(grid);
    return source;
}

void UseStateSource(const CStateSource& source, CChainGraph& graph, CDiagramOptions& options) {
    SetStateLabels(graph, source.m_Labels);
    // Null without a grid, which also clears a pointer left from an earlier source.
    options.m_pGrid = source.m_Grid ? &*source.m_Grid : nullptr;
}

} // namespace diagram
