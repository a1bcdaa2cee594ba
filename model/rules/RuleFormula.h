#pragma once

#include <string>

namespace rules {

// A number as the program's formula language reads it: plain decimal digits with a point, never an
// exponent (the language has none), the shortest text that reads back to the same 32-bit float.
std::string FormulaNumberText(double value);

} // namespace rules
