/*
 * Works through a project's characteristics in list order and gathers a value or a failure for
 * each one. A single loop serves both ways of evaluating: the caller hands it one function that
 * evaluates a formula and another that keeps the value where later formulas look for it. Evaluate
 * lets each characteristic store its own result, while EvaluateOver keeps the values in a local
 * array and leaves the project unchanged.
 */
#include "Evaluation.h"

#include "Characteristic.h"
#include "Project.h"
#include "Texts.h"

#include <algorithm>

namespace evaluation {

namespace {

// Evaluates the first m_nCharCount characteristics in list order; `evaluate` gives one characteristic's
// value (false for a formula error, CEvalError thrown for an arithmetic one) and `store` keeps it where
// later formulas see it.
template <class Evaluate, class Store>
CEvaluation EvaluateList(const CProject& project, EStop stop, Evaluate evaluate, Store store) {
    CEvaluation evaluation;
    for (unsigned k = 0; k < project.m_nCharCount; ++k) {
        const CCharacteristic* characteristic = project.GetCharacteristic(k);
        if (!characteristic)
            continue;
        // The outcome is added before the formula runs, so a failed characteristic is listed too.
        // The reference stays good because nothing else is appended until the next pass.
        COutcome& outcome = evaluation.m_Outcomes.emplace_back(COutcome{characteristic->GetName(), {}, {}});
        float value = 0.0f;
        try {
            if (evaluate(k, *characteristic, value)) {
                outcome.m_Value = value;
                store(k, value);
                continue;
            }
            outcome.m_eFailure = EFailure::Formula;
            outcome.m_strFailure = texts::kValueError;
        } catch (const CEvalError& error) {
            outcome.m_eFailure = EFailure::Arithmetic;
            outcome.m_strFailure = texts::EvalFailureText(error.m_nCode);
            outcome.m_nEvalCode = error.m_nCode;
        }
        // Only failures get here, since a success continues above. Nothing was stored for the
        // failed one, so under EStop::Never later formulas see its previous value.
        if (stop == EStop::AtFirstFailure)
            break;
    }
    return evaluation;
}

} // namespace

bool CEvaluation::AllValued() const {
    return FirstFailure() == nullptr;
}

const COutcome* CEvaluation::FirstFailure() const {
    // A missing value is what marks a failure, so entries made by NotEvaluated count as well. An
    // empty list has no failure and therefore passes AllValued.
    const auto failed = std::find_if(m_Outcomes.begin(), m_Outcomes.end(),
                                     [](const COutcome& outcome) { return !outcome.m_Value; });
    return failed == m_Outcomes.end() ? nullptr : &*failed;
}

bool CEvaluation::CountsAsComputed() const {
    // Only the first failure decides: after a division by zero, a later formula error under
    // EStop::Never does not change the answer.
    const COutcome* failure = FirstFailure();
    return !failure || failure->m_eFailure == EFailure::Arithmetic;
}

CEvaluation Evaluate(CProject& project, EStop stop) {
    return EvaluateList(
        project, stop,
        [&project](unsigned k, const CCharacteristic&, float& value) {
            // Looked up again by index because the loop hands over a const reference, and Evaluate
            // has to store its result.
            CCharacteristic& characteristic = *project.GetCharacteristic(k);
            if (!characteristic.Evaluate())
                return false;
            value = characteristic.GetValue();
            return true;
        },
        [](unsigned, float) {}); // Evaluate stored it
}

CEvaluation EvaluateAndMark(CProject& project) {
    CEvaluation evaluation = Evaluate(project, EStop::AtFirstFailure);
    if (evaluation.CountsAsComputed())
        project.m_bCharsComputed = true;
    return evaluation;
}

CEvaluation EvaluateOver(const CProject& project, std::span<const float> probabilities, EStop stop) {
    // Starts from the stored values, so a formula that fails here leaves its stored value for the
    // ones after it. The inputs only view this array, which is how a value written by the store
    // function reaches the next formula; resizing it during the run would break that view.
    std::vector<float> values(project.m_Characteristics.size());
    for (std::size_t k = 0; k < values.size(); ++k)
        values[k] = project.m_Characteristics[k]->GetValue();
    const CFormulaInputs inputs{probabilities, values};
    return EvaluateList(
        project, stop,
        [&inputs](unsigned, const CCharacteristic& characteristic, float& value) {
            return characteristic.EvaluateOver(inputs, value);
        },
        [&values](unsigned k, float value) { values[k] = value; });
}

CEvaluation NotEvaluated(const CProject& project, std::string_view why) {
    CEvaluation evaluation;
    for (unsigned k = 0; k < project.m_nCharCount; ++k)
        if (const CCharacteristic* characteristic = project.GetCharacteristic(k))
            evaluation.m_Outcomes.push_back(
                COutcome{characteristic->GetName(), {}, std::string(why), EFailure::NotEvaluated});
    return evaluation;
}

} // namespace evaluation
