#pragma once

#include "Transient.h"

#include <atomic>
#include <string>
#include <vector>

class CProject;

namespace transient {

// One characteristic over time.
struct SCharacteristicSeries {
    std::string m_strName;        // cp1251
    std::vector<double> m_Values; // one per time point; NaN where it was not evaluated
    std::string m_strFailure;     // the text of its first failure, empty when it never failed
};

// The work's characteristics at every time point of `result` (a result of `project`'s chain): in list
// order, each seeing the ones before it, with the formulas reading p(t) as they read the stationary
// probabilities (narrowed to float, the formulas' arithmetic). At a point, a failure stops the
// characteristics after it. The model's probabilities and solved flag and the characteristics' values
// are as before afterwards. A raised `cancel` stops the walk between time points, the points not
// reached left NaN.
std::vector<SCharacteristicSeries> CharacteristicsOverTime(CProject& project, const STransientResult& result,
                                                           const std::atomic<bool>* cancel = nullptr);

} // namespace transient
