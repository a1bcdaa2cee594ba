#include "ValueViewRows.h"

#include "NumberText.h"
#include "Project.h"
#include "Texts.h"

std::string FormatViewValue(float value) {
    return FixedText(static_cast<double>(value), 4, 6);
}

std::string TipViewValue(float value) {
    return SignificantText(static_cast<double>(value), 9);
}

std::vector<CValueRow> ProbabilityRows(const CModel& model, std::vector<std::string>* tips) {
    std::vector<CValueRow> rows;
    const float* probabilities = model.GetProbabilities();
    if (!probabilities)
        return rows;
    for (unsigned k = 0; k < model.m_nSize && k < model.m_pProbabilities.size(); ++k) {
        rows.emplace_back("p" + std::to_string(k), FormatViewValue(probabilities[k]));
        if (tips)
            tips->push_back(TipViewValue(probabilities[k]));
    }
    return rows;
}

std::string ProbabilityNote(const CModel& model) {
    return model.GetProbabilities() ? solver::ReplacedNoteText(model.m_SolveNote) : std::string();
}

std::string StaleValuesLine(const CModel& model) {
    return stale::ProbabilitiesStale(model) ? std::string(texts::kStaleResults) : std::string();
}

std::vector<CValueRow> EvaluateCharacteristicRows(CProject& project, std::vector<std::string>* tips) {
    std::vector<CValueRow> rows;
    for (unsigned i = 0; i < project.m_nCharCount; ++i) {
        CCharacteristic* characteristic = project.GetCharacteristic(i);
        if (!characteristic)
            continue;
        rows.emplace_back(characteristic->GetName(), std::string());
        if (tips)
            tips->emplace_back();
        std::string& value = rows.back().second;
        try {
            if (!characteristic->Evaluate()) {
                value = texts::kValueError;
                return rows;
            }
        } catch (const CEvalError& error) {
            value = texts::EvalFailureText(error.m_nCode);
            project.m_bCharsComputed = true;
            return rows;
        }
        value = FormatViewValue(characteristic->GetValue());
        if (tips)
            tips->back() = TipViewValue(characteristic->GetValue());
    }
    project.m_bCharsComputed = true;
    stale::StampCharacteristics(project);
    return rows;
}
