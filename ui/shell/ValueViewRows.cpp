/*
 * Turns solved probabilities and evaluated characteristics into name and value texts for the list
 * views. Tooltips go into a parallel vector, one per row, and are appended without clearing it, so
 * callers pass an empty one.
 */
#include "ValueViewRows.h"

#include "Evaluation.h"
#include "NumberText.h"
#include "Project.h"
#include "Texts.h"

// Four decimals hide small values: 0.00001234 shows as 0.0000, and the tooltip gives its digits.
std::string FormatViewValue(float value) {
    return FixedText(static_cast<double>(value), 4, 6);
}

std::string TipViewValue(float value) {
    return SignificantText(static_cast<double>(value), 9);
}

std::vector<CValueRow> ProbabilityRows(const CModel& model, std::vector<std::string>* tips,
                                       const std::vector<std::string>* labels) {
    std::vector<CValueRow> rows;
    const float* probabilities = model.GetProbabilities();
    if (!probabilities)
        return rows;
    // A work built from rules names each state after its value.
    if (labels && labels->size() != model.m_nSize)
        labels = nullptr;
    // Bounded by the stored vector as well as the model's size, so a shorter vector is not read
    // past its end.
    for (unsigned k = 0; k < model.m_nSize && k < model.m_pProbabilities.size(); ++k) {
        std::string value = FormatViewValue(probabilities[k]);
        if (labels)
            value += "  (" + (*labels)[k] + ')';
        rows.emplace_back("p" + std::to_string(k), std::move(value));
        if (tips)
            tips->push_back(TipViewValue(probabilities[k]));
    }
    return rows;
}

std::string ProbabilityNote(const CModel& model) {
    return model.GetProbabilities() ? solver::ReplacedNoteText(model.m_SolveNote) : std::string();
}

std::vector<CValueRow> EvaluateCharacteristicRows(CProject& project, std::vector<std::string>* tips) {
    std::vector<CValueRow> rows;
    for (const evaluation::COutcome& outcome : evaluation::EvaluateAndMark(project).m_Outcomes) {
        rows.emplace_back(outcome.m_strName,
                          outcome.m_Value ? FormatViewValue(*outcome.m_Value) : outcome.m_strFailure);
        // A failed outcome still adds an empty tip, which keeps later tips on their own rows.
        if (tips)
            tips->push_back(outcome.m_Value ? TipViewValue(*outcome.m_Value) : std::string());
    }
    return rows;
}
