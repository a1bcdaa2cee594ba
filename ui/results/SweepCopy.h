#pragma once

#include <memory>

class CProject;

// A sweep can run on a private copy of what it reads and changes, so that the project stays readable
// (the graph window may repaint) while the sweep runs on another thread, and so that the project passes
// from its state before the sweep to its state after it in one step.

// A new project holding what a sweep reads and changes: the model (elements, matrix, probabilities and
// flags), the sweep settings, the number of steps, m_bCharsComputed, m_nCharCount and the
// characteristics (name, formula and value, in list order). Null when the copy could not behave exactly
// as the project would: a characteristic sees the ones numbered before it, and the copy numbers its
// characteristics in list order, so the project's must be numbered in list order too.
std::unique_ptr<CProject> MakeSweepCopy(const CProject& project);

// Puts the outcome of a sweep run on `copy` (made by MakeSweepCopy from `project`, which has not changed
// since) into `project`: the result table, m_bVarCharsFailed, the characteristics' values, the elements,
// the matrix, the probabilities and the model's flags as the run left them. `copy` is left spent.
void TakeSweepOutcome(CProject& project, CProject& copy);
