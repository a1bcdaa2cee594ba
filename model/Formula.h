#pragma once

#include "Characteristic.h"

#include <string_view>
#include <vector>

// The formula language: numbers, names, + - * / ^, a leading sign and parentheses.
namespace formula {

// Deepest nesting of parentheses and signs accepted; deeper formulas are syntax errors.
inline constexpr int kMaxDepth = 1000;

// Scans and checks `text` (spaces removed, reading stops at the first "#"), resolving names through
// `scope`, and appends the tokens to `queue`. False on any lexical or syntax error or undefined name;
// `queue` is then emptied.
bool Scan(std::string_view text, const IFormulaScope& scope, std::vector<CToken>& queue);

// Evaluates a queue that Scan filled (the end token is appended here and removed after). Every
// operation rounds to float. Throws CEvalError with EVAL_DIVISION_BY_ZERO or EVAL_INDEFINITE.
float Evaluate(std::vector<CToken>& queue);

// Scan and Evaluate in one call: true and `value` set, or false for a text that does not scan.
bool EvaluateText(std::string_view text, const IFormulaScope& scope, float& value);

// Whether `name` is reserved for probabilities: "P" or "p" followed by one or more digits only.
bool IsReservedName(std::string_view name);

} // namespace formula
