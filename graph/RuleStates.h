#pragma once

#include "DiagramLayout.h"
#include "StateDiagram.h"

#include <optional>
#include <string>
#include <vector>

class CProject;

namespace diagram {

// What a work built from rules tells its state diagram: where the states stand and their second lines.
struct CStateSource {
    std::optional<CGridValues> m_Grid; // the two variables' values, for the grid placement
    std::vector<std::string> m_Labels; // cp1251, one per chain state, or empty
};

// The placement source of the project's diagram: the grid values when its rule text builds a chain of
// exactly two variables with as many states as the work has, and the state labels the work keeps
// whenever it has them. A work without rules gives neither.
CStateSource RuleStateSource(const CProject& project);

// Gives the drawn states their labels from `source` and points `options` at its grid values (so the
// source must outlive the composing).
void UseStateSource(const CStateSource& source, CChainGraph& graph, CDiagramOptions& options);

} // namespace diagram
