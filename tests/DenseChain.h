#pragma once

#include "Project.h"

#include <random>

// Every off-diagonal rate of the first `rows` rows drawn from [0.1, 3) by a generator seeded with `seed`
// (rows left out keep no way out: absorbing states).
inline void FillDenseRates(CModel& model, std::uint16_t n, unsigned seed, std::uint16_t rows) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> rate(0.1f, 3.0f);
    for (std::uint16_t i = 0; i < rows; ++i)
        for (std::uint16_t j = 0; j < n; ++j)
            if (i != j)
                model.SetRate(i, j, rate(rng));
}

// A chain of n states in which every rate is non-zero, so that the dense kernel solves it, with element la
// (own value 1) tied to every cell (k, k+1) and swept from 0.5 by 0.05 over `steps` steps.
inline void BuildDenseSweep(CProject& project, std::uint16_t n, std::uint16_t steps) {
    CModel& model = project.GetModel();
    model.SetSize(n);
    model.SetElementCount(1);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(1.0f);
    FillDenseRates(model, n, n, n);
    for (std::uint16_t k = 0; k + 1 < n; ++k)
        model.SetCellElement(k, k + 1, 0);
    project.m_pVarSettings = std::vector<CVarSetting>{{1.0f, 0.5f, 0.05f}};
    project.m_nSteps = steps;
    model.m_bMatrixEntered = true;
}
