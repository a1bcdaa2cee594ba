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

// A step's characteristics, evaluated in place in list order (evaluation::Evaluate, stopping at the
// first failure), each value written to `table` at row firstRow + its index for `step`. False after a
// formula error, the values before it written; an arithmetic failure leaves as CEvalError with its
// code, as it ends the sweep.
bool RecordStepCharacteristics(CProject& project, CVarResults& table, unsigned firstRow, unsigned step);

} // namespace sweep
