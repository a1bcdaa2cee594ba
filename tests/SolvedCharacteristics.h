#pragma once

#include "Project.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// A solved two-state chain (p0 = 0.75, p1 = 0.25) with characteristics of the given names and
// formulas, each holding -7 before it is evaluated.
inline void DefineSolvedCharacteristics(CProject& project,
                                        const std::vector<std::pair<const char*, const char*>>& formulas) {
    CModel& model = project.GetModel();
    model.SetSize(2);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 3.0f);
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    ASSERT_TRUE(project.SetCharCount(static_cast<std::uint16_t>(formulas.size())));
    for (std::size_t i = 0; i < formulas.size(); ++i) {
        CCharacteristic& c = *project.GetCharacteristic(static_cast<unsigned>(i));
        ASSERT_TRUE(c.SetName(formulas[i].first));
        c.SetFormula(formulas[i].second);
        c.SetValue(-7.0f);
    }
}
