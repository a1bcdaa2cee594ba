/*
 * Runs a sweep one step after another on the calling thread: each step sets the elements, solves
 * the model, and writes the probabilities and then the characteristics into that step's part of
 * the table. RunSweep falls back to this path, and its own walk shares the characteristics
 * recording. A null result still leaves the partly filled table in the project.
 */
#include "SweepSequential.h"

#include "Characteristic.h"
#include "Evaluation.h"
#include "MessageSink.h"
#include "Project.h"
#include "SweepRestore.h"

#include <new>

namespace sweep {

bool RecordStepCharacteristics(CProject& project, CVarResults& table, unsigned firstRow, unsigned step) {
    const evaluation::CEvaluation evaluation =
        evaluation::Evaluate(project, evaluation::EStop::AtFirstFailure);
    for (std::size_t q = 0; q < evaluation.m_Outcomes.size(); ++q) {
        const evaluation::COutcome& outcome = evaluation.m_Outcomes[q];
        if (!outcome.m_Value) {
            // An arithmetic failure leaves as an exception, while other failures just end the
            // sweep through false.
            if (outcome.m_eFailure == evaluation::EFailure::Arithmetic)
                throw CEvalError{outcome.m_nEvalCode};
            return false;
        }
        // Characteristics follow the state rows: with firstRow 5, outcome 2 lands in row 7.
        table.At(firstRow + static_cast<unsigned>(q), step) = *outcome.m_Value;
    }
    return true;
}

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

    // Must come after the null check, since its destructor dereferences the settings; it then
    // restores on every exit, exceptions included.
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
        if (withChars && !RecordStepCharacteristics(project, table, n, s))
            return nullptr;
        // Advanced only once the step's rows are complete, so a failure at s = 3 leaves 3,
        // covering steps 0 to 2.
        table.m_nComputedSteps = static_cast<std::uint16_t>(s + 1);
        if (control && control->m_OnProgress)
            control->m_OnProgress(s + 1, steps);
    }
    return project.m_pVarResults.get();
}

} // namespace sweep
