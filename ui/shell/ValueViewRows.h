#pragma once

#include <string>
#include <utility>
#include <vector>

class CModel;
class CProject;

// One row of a value view: the name and the value text (cp1251).
using CValueRow = std::pair<std::string, std::string>;

// A value as the views show it: "%6.4f".
std::string FormatViewValue(float value);

// A value as its tooltip shows it, so that small ones can be read: 9 significant digits.
std::string TipViewValue(float value);

// The probabilities view: "p0" .. "p(N-1)" with their values; empty when the model is not solved.
// `tips`, when given, receives each row's tooltip.
std::vector<CValueRow> ProbabilityRows(const CModel& model, std::vector<std::string>* tips = nullptr,
                                       const std::vector<std::string>* labels = nullptr);

// The line under the probabilities when the accurate result replaced the Gauss elimination's in the
// last solve (cp1251); empty otherwise.
std::string ProbabilityNote(const CModel& model);

// The characteristic-values view: evaluates every characteristic in list order, storing each value,
// and returns the rows shown. A failing formula ends the list with "Error" (the flag
// m_bCharsComputed left as it was), "Division by zero" or "Indefinite" (the flag set); otherwise the
// flag is set after the last one. `tips`, when given, receives each row's tooltip (empty for a row
// without a value).
std::vector<CValueRow> EvaluateCharacteristicRows(CProject& project, std::vector<std::string>* tips = nullptr);
