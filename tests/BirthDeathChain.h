#pragma once

#include "Project.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// A birth-death chain of n states: birth(k) from k to k+1, death(k) from k to k-1. The rates are
// rounded to float as the model stores them; the closed form uses those very values.
struct SBirthDeath {
    std::string m_Name;
    std::uint16_t m_nSize;
    std::function<float(int)> m_Birth, m_Death;
};

// p(k) proportional to the product of birth(i-1) / death(i), i = 1..k, in logarithms, so that chains
// of 2000 states at any load stay in range.
inline std::vector<double> ClosedForm(const SBirthDeath& chain) {
    std::vector<long double> logs(chain.m_nSize, 0.0L);
    for (int k = 1; k < chain.m_nSize; ++k)
        logs[k] = logs[k - 1] + std::log(static_cast<long double>(chain.m_Birth(k - 1))) -
                  std::log(static_cast<long double>(chain.m_Death(k)));
    const long double top = *std::max_element(logs.begin(), logs.end());
    long double total = 0;
    for (long double l : logs)
        total += std::exp(l - top);
    std::vector<double> p(chain.m_nSize);
    for (int k = 0; k < chain.m_nSize; ++k)
        p[k] = static_cast<double>(std::exp(logs[k] - top) / total);
    return p;
}

// The chain's rates in a model, its states relabelled by `order` (identity when empty).
inline bool FillBirthDeath(CModel& model, const SBirthDeath& chain,
                           const std::vector<std::uint16_t>& order = {}) {
    const std::uint16_t n = chain.m_nSize;
    if (!model.SetSize(n))
        return false;
    const auto at = [&](int k) { return order.empty() ? static_cast<std::uint16_t>(k) : order[k]; };
    for (int k = 0; k + 1 < n; ++k) {
        model.SetRate(at(k), at(k + 1), chain.m_Birth(k));
        model.SetRate(at(k + 1), at(k), chain.m_Death(k + 1));
    }
    return true;
}

// M/M/1/(n-1): arrivals la, service mu, n states.
inline SBirthDeath MM1K(double la, double mu, std::uint16_t n) {
    return {"M/M/1/" + std::to_string(n - 1) + " load " + std::to_string(la / mu), n,
            [la](int) { return static_cast<float>(la); }, [mu](int) { return static_cast<float>(mu); }};
}

// M/M/1/99 with its arrival rate la swept from 0.05 to 1.45 in 15 steps: the Gauss elimination is kept
// on some steps and replaced by the accurate result on others.
inline void BuildSweptQueue(CProject& project) {
    CModel& model = project.GetModel();
    FillBirthDeath(model, MM1K(0.5, 1.0, 100));
    model.SetElementCount(1);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(0.5f);
    for (std::uint16_t k = 0; k + 1 < 100; ++k)
        model.SetCellElement(k, k + 1, 0);
    project.m_pVarSettings = std::vector<CVarSetting>{{0.5f, 0.05f, 0.1f}};
    project.m_nSteps = 15;
}
