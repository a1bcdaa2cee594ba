/*
 * Replays a transient result through the project's formulas by lending the model one row of
 * probabilities at a time. The model's own probabilities and solved flag are set aside first,
 * overwritten for the walk and put back at the end, so nothing else may use the model meanwhile.
 * Values and failure texts gather in series that share their index with the list of
 * characteristics.
 */
#include "TransientCharacteristics.h"

#include "Project.h"
#include "Texts.h"

#include <cmath>

namespace transient {

std::vector<SCharacteristicSeries> CharacteristicsOverTime(CProject& project, const STransientResult& result,
                                                           const std::atomic<bool>* cancel) {
    CModel& model = project.GetModel();
    const std::size_t n = model.GetSize();
    std::vector<SCharacteristicSeries> series;
    std::vector<CCharacteristic*> list;
    std::vector<float> before;
    for (unsigned k = 0; k < project.m_nCharCount; ++k)
        if (CCharacteristic* c = project.GetCharacteristic(k)) {
            list.push_back(c);
            before.push_back(c->GetValue());
            // Starting from NaN means that points skipped by a failure or by cancelling need no
            // marking later.
            series.push_back({c->GetName(), std::vector<double>(result.m_Times.size(), NAN), {}});
        }
    const std::vector<float> probabilities = model.m_pProbabilities;
    const bool solved = model.m_bSolved;
    model.m_pProbabilities.assign(n, 0.0f);
    model.m_bSolved = true;
    for (std::size_t point = 0; point < result.m_Times.size() && !(cancel && *cancel); ++point) {
        const double* p = result.At(point, n);
        for (std::size_t j = 0; j < n; ++j)
            model.m_pProbabilities[j] = static_cast<float>(p[j]);
        for (std::size_t k = 0; k < list.size(); ++k) {
            std::string_view failure;
            try {
                if (list[k]->Evaluate()) {
                    series[k].m_Values[point] = list[k]->GetValue();
                    continue;
                }
                failure = ::texts::kValueError;
            } catch (const CEvalError& error) {
                failure = ::texts::EvalFailureText(error.m_nCode);
            }
            if (series[k].m_strFailure.empty())
                series[k].m_strFailure = std::string(failure);
            // Leaves only the loop over characteristics: the next time point starts again from the
            // first one, so a series with a failure text can still hold values.
            break;
        }
    }
    model.m_pProbabilities = probabilities;
    model.m_bSolved = solved;
    for (std::size_t k = 0; k < list.size(); ++k)
        list[k]->SetValue(before[k]);
    return series;
}

} // namespace transient
