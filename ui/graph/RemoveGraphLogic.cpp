/*
 * Backs the remove-graph dialog by keeping its list of display names in step with the project's
 * graphs as one or all are removed.
 */
#include "RemoveGraphLogic.h"

#include "GraphUiTexts.h"
#include "MessageSink.h"
#include "Project.h"

CRemoveGraphDlgState InitRemoveGraphDlg(const CProject& project) {
    CRemoveGraphDlgState state;
    for (const auto& graph : project.m_Graphs)
        state.m_Names.push_back(graph->GetDisplayName());
    return state;
}

bool RemoveSelectedGraph(CProject& project, CRemoveGraphDlgState& state) {
    if (state.m_nSelection < 0 || static_cast<std::size_t>(state.m_nSelection) >= state.m_Names.size()) {
        MessageSink().Show(IMessageSink::EKind::Warning, std::string(graphtexts::kChooseGraphName));
        return false;
    }
    // Copied, because the erase below destroys the entry while the name is still needed for the
    // search.
    const std::string name = state.m_Names[static_cast<std::size_t>(state.m_nSelection)];
    state.m_Names.erase(state.m_Names.begin() + state.m_nSelection);
    state.m_nSelection = -1;
    // The search ends at the first match or when GetGraph returns null.
    for (int i = 0; const CGraph* graph = project.GetGraph(i); ++i) {
        if (graph->GetDisplayName() == name) {
            project.RemoveGraph(i);
            break;
        }
    }
    return true;
}

void RemoveAllGraphs(CProject& project, CRemoveGraphDlgState& state) {
    // Removes the front graph until RemoveGraph reports failure, so no count is needed.
    while (project.RemoveGraph(0)) {
    }
    state.m_Names.clear();
    state.m_nSelection = -1;
}
