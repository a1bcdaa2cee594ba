#pragma once

#include "ChainBuilder.h"
#include "Templates.h"

#include <cstdint>
#include <string>
#include <vector>

class CModel;
class CProject;

// A generated chain as the project's work, and the check that a loaded work is still what its rules
// build.
namespace rules {

// Sets up a fresh model as the chain's (elements, size, cells) and answers its characteristics.
std::vector<templates::CTemplateCharacteristic> FillModel(const SChain& chain, CModel& model);

// Replaces the work in `project` by the chain's along the path every generated work takes (elements,
// cells tied to elements with their coefficients or holding numbers, the characteristics' formulas;
// solved and computed), then keeps `text` and the state labels with it. Answers the solve's code.
std::uint8_t MakeRuleWork(const SChain& chain, const std::string& text, CProject& project);

// Whether the project's matrix (which cells are set, their elements, coefficients and numbers) and its
// characteristics (names and formulas) are the chain's. Element values are free to differ.
bool WorkMatchesChain(const CProject& project, const SChain& chain);

// For a work read from a file with a rule text: builds the text again and takes the state labels when
// the states are the same; answers false when the work is not what the text builds (edited by hand,
// or the text no longer builds), the work being kept as it is either way.
bool AttachRuleText(CProject& project);

} // namespace rules
