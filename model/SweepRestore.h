#pragma once

#include "Project.h"

#include <vector>

namespace sweep {

// Puts the elements' own values and the characteristics' values from before the sweep back, and
// solves once more so that the probabilities belong to the restored elements again.
class CSweepRestore {
public:
    explicit CSweepRestore(CProject& project) : m_Project(project) {
        for (const auto& characteristic : project.m_Characteristics)
            m_CharValues.push_back(characteristic->GetValue());
    }
    CSweepRestore(const CSweepRestore&) = delete;
    CSweepRestore& operator=(const CSweepRestore&) = delete;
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

} // namespace sweep
