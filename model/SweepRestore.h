#pragma once

#include "Project.h"
#include "SolverKernel.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace sweep {

// The closing solve worked out ahead, from the rate matrix the restored elements were expected to give.
struct SPreparedSolve {
    std::vector<float> m_Rates; // the formed rate matrix it was solved from
    std::vector<float> m_Probabilities;
    std::uint8_t m_nCode = solver::kSolveCancelled;
    solver::SSolveNote m_Note;
    bool m_bReady = false;
};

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
        if (!SolvePrepared(model))
            model.Solve();
    }

    // A closing solve done ahead; it stands in for Solve only when the restored matrix is the one it
    // was solved from. `prepared` must outlive this object.
    void SetPrepared(const SPreparedSolve* prepared) { m_pPrepared = prepared; }

private:
    // What Solve would do, with the prepared solve's result; false when it does not apply.
    bool SolvePrepared(CModel& model) const {
        if (!m_pPrepared || !m_pPrepared->m_bReady || m_pPrepared->m_nCode == solver::kSolveCancelled)
            return false;
        const std::size_t n = model.GetSize();
        if (m_pPrepared->m_Rates.size() != n * n || m_pPrepared->m_Probabilities.size() != n ||
            model.m_pRates.size() != n * n)
            return false;
        if (!model.UpdateMatrix())
            return true; // Solve stops right there too
        if (std::memcmp(model.m_pRates.data(), m_pPrepared->m_Rates.data(), n * n * sizeof(float)) != 0)
            return false; // Solve forms the same matrix again and solves it
        model.m_pProbabilities = m_pPrepared->m_Probabilities;
        model.m_SolveNote = m_pPrepared->m_Note;
        if (m_pPrepared->m_nCode == SOLVE_ZERO_DIAGONAL)
            model.m_bMatrixEntered = false;
        else if (m_pPrepared->m_nCode == SOLVE_OK) {
            model.m_bSolved = true;
            model.m_SolvedInputs = stale::Stamp(stale::FormedSolveInputs(model));
        }
        return true;
    }

    CProject& m_Project;
    std::vector<float> m_CharValues;
    const SPreparedSolve* m_pPrepared = nullptr;
};

} // namespace sweep
