#pragma once

#include <string>
#include <string_view>

// Why a formula does not read, in words a student can act on (cp1251), for the places that show a
// formula's failure: the position (1-based, in the formula as typed) and the reason. The formula
// language itself is not changed by it.
namespace formulahint {

// The first fault found: a decimal comma ("дробную часть отделяйте точкой"), another comma, a closing
// parenthesis without its opening one, an opening one never closed; otherwise a general line. Empty
// for an empty text.
std::string ExplainFormulaError(std::string_view formula);

// The faults that no formula of the language can have (the commas and the parentheses above), explained;
// empty when there is none, whatever else may be wrong.
std::string ExplainCertainFault(std::string_view formula);

// The formulas window's line on OK for a characteristic `name` whose formula has a certain fault.
std::string CharacteristicFaultLine(std::string_view name, std::string_view formula);

} // namespace formulahint
