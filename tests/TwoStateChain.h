#pragma once

#include "Project.h"

// The smallest chain with elements: N = 2, element la tied to cell (0, 1) and mu to cell (1, 0), so
// that p0 = mu / (la + mu). Tests add their sweep settings and characteristics.
inline void BuildTwoStateChain(CProject& project, float la, float mu) {
    CModel& model = project.GetModel();
    model.SetSize(2);
    model.SetElementCount(2);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(la);
    model.GetElement(1)->SetName("mu");
    model.GetElement(1)->SetValue(mu);
    model.SetCellElement(0, 1, 0);
    model.SetCellElement(1, 0, 1);
}
