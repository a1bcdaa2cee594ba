/*
 * Narrows the value to float before formatting, so 0.1 gives "0.1" rather than the double's longer
 * digits.
 */
#include "RuleFormula.h"

#include <charconv>

namespace rules {

std::string FormulaNumberText(double value) {
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::fixed);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

} // namespace rules
