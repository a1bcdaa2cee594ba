#include "Project.h"

#include "MessageSink.h"

#include <new>

namespace {

// Puts the elements' own values and the characteristics' values from before the sweep back, and
// solves once more so that the probabilities belong to the restored elements again.
class CSweepRestore {
public:
    explicit CSweepRestore(CProject& project) : m_Project(project) {
        for (const auto& characteristic : project.m_Characteristics)
            m_CharValues.push_back(characteristic->GetValue());
    }
    ~CSweepRestore() {
        CModel& model = m_Project.GetModel();
        const std::vector<CVarSetting>& settings = *m_Project.m_pVarSettings;
        for (std::size_t j = 0; j < settings.size(); ++j)
            if (CElement* element = model.GetElement(static_cast<std::int32_t>(j)))
                element->SetValue(settings[j].m_fSaved);
        for (std::size_t q = 0; q < m_CharValues.size() && q < m_Project.m_Characteristics.size(); ++q)
            m_Project.m_Characteristics[q]->SetValue(m_CharValues[q]);
        model.Solve();
    }

private:
    CProject& m_Project;
    std::vector<float> m_CharValues;
};

} // namespace

const CVarResults* CProject::RunSweep(const CSweepControl* control) {
    CModel& model = GetModel();
    const std::uint16_t n = model.GetSize();
    const std::uint16_t steps = m_nSteps;
    const bool withChars = m_bCharsComputed && m_nCharCount > 0;
    m_pVarResults.reset();
    try {
        m_pVarResults = std::make_unique<CVarResults>(DerivedVarRows(), steps);
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }
    if (!m_pVarSettings)
        return nullptr;

    CSweepRestore restore(*this);
    CVarResults& table = *m_pVarResults;
    const std::vector<CVarSetting>& settings = *m_pVarSettings;
    for (unsigned s = 0; s < steps; ++s) {
        if (control && control->m_pCancel && control->m_pCancel->load())
            return nullptr;
        for (std::size_t j = 0; j < settings.size(); ++j)
            if (CElement* element = model.GetElement(static_cast<std::int32_t>(j)))
                element->SetValue(SweepValue(settings[j], s)); // a refused negative keeps the last value
        if (model.Solve() != SOLVE_OK)
            return nullptr;
        const float* p = model.GetProbabilities();
        if (!p)
            return nullptr;
        for (unsigned k = 0; k < n; ++k)
            table.At(k, s) = p[k];
        if (withChars) {
            for (unsigned q = 0; q < m_nCharCount && q < m_Characteristics.size(); ++q) {
                if (!m_Characteristics[q]->Evaluate())
                    return nullptr;
                table.At(n + q, s) = m_Characteristics[q]->GetValue();
            }
        }
        if (control && control->m_OnProgress)
            control->m_OnProgress(s + 1, steps);
    }
    return m_pVarResults.get();
}
