#pragma once

class CProject;
struct CSweepControl;
struct CVarResults;

namespace sweep {

// The sweep one step after another on the project's own model: every step sets the elements, solves
// with CModel::Solve and evaluates the characteristics in place. CProject::RunSweep gives the same
// table, the same failures and the same final state faster; this form is what it is measured against,
// and what it falls back to where the steps cannot be solved apart.
const CVarResults* RunSequential(CProject& project, const CSweepControl* control);

} // namespace sweep
