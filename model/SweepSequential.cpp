/*
 * Walks the sweep steps in order on the project's own model, filling one column of the result
 * table per step. Cancellation, a failed solve or a failed characteristic ends the walk with null,
 * while the table stays in the project with m_nComputedSteps counting its finished columns. The
 * restore object undoes the steps' changes on every exit from the loop.
 */
#include "SweepSequential.h"

#include "MessageSink.h"
#include "Project.h"
#include "SweepRestore.h"

#include <new>

namespace sweep {

const CVarResults* RunSequential(CProject& project, const CSweepControl* control) {
    CModel& model = project.GetModel();
    const std::uint16_t n = model.GetSize();
    const std::uint16_t steps = project.m_nSteps;
    const bool withChars = project.m_bCharsComputed && project.m_nCharCount > 0;
    project.m_pVarResults.reset();
    try {
        project.m_pVarResults = std::make_unique<CVarResults>(project.DerivedVarRows(), steps);
        project.m_pVarResults->m_nComputedSteps = 0;
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }
    if (!project.m_pVarSettings)
        return nullptr;

    // Made only after the settings are known to be non-null, because its destructor dereferences
    // them, and before the first step overwrites the characteristics' values it captures.
    CSweepRestore restore(project);
    CVarResults& table = *project.m_pVarResults;
    const std::vector<CVarSetting>& settings = *project.m_pVarSettings;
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
        if (model.m_SolveNote.m_bReplaced)
            ++table.m_nAccurateSteps;
        for (unsigned k = 0; k < n; ++k)
            table.At(k, s) = p[k];
        if (withChars) {
            for (unsigned q = 0; q < project.m_nCharCount && q < project.m_Characteristics.size(); ++q) {
                if (!project.m_Characteristics[q]->Evaluate())
                    return nullptr;
                table.At(n + q, s) = project.m_Characteristics[q]->GetValue();
            }
        }
        // Raised only once the column is complete: a characteristic failing at s = 3 leaves 3, for
        // steps 0 to 2.
        table.m_nComputedSteps = static_cast<std::uint16_t>(s + 1);
        if (control && control->m_OnProgress)
            control->m_OnProgress(s + 1, steps);
    }
    return project.m_pVarResults.get();
}

} // namespace sweep
