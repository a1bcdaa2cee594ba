#pragma once

#include <string>
#include <vector>

class CProject;

// The remove-graph dialog's state: the display names of the graphs in list order, and the selection
// (-1 for none).
struct CRemoveGraphDlgState {
    std::vector<std::string> m_Names; // cp1251
    int m_nSelection = -1;
};

// The dialog as it opens: every graph's display name, nothing selected.
CRemoveGraphDlgState InitRemoveGraphDlg(const CProject& project);

// "Удалить": without a selection shows "Необходимо выбрать имя графика" and answers false. Otherwise
// the selected item leaves the list (nothing is selected afterwards), the first graph showing that
// name is destroyed, and the answer is true: the graph window repaints. The dialog stays open.
bool RemoveSelectedGraph(CProject& project, CRemoveGraphDlgState& state);

// "Удалить все": destroys every graph and empties the list; the graph window repaints. The dialog
// stays open.
void RemoveAllGraphs(CProject& project, CRemoveGraphDlgState& state);
