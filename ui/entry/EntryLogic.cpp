/*
 * Reads typed numbers and formats values and messages for the entry windows, and holds the flag
 * that says whether one of them is open.
 */
#include "EntryLogic.h"

#include <cmath>
#include <string>

#include "NumberText.h"
#include "TextFill.h"

bool g_bEntryWindowsClosed = true;

bool ReadTypedNumber(std::string_view typed, double* value) {
    const std::string text = WithDecimalPoint(typed);
    const double converted = DecimalToDouble(text);
    // A non-zero conversion is a number; a zero one only when IsNumberText's character rule says so.
    if (converted == 0.0 && !IsNumberText(text))
        return false;
    // A value can be finite as a double and still overflow a float, as 1e39 does, so the check is
    // made on the narrowed value.
    if (!std::isfinite(static_cast<float>(converted)))
        return false;
    if (value)
        *value = converted;
    return true;
}

std::string FormatValue(float value) {
    return FixedText(static_cast<double>(value), 4, 6);
}

std::string FormatResult(float value) {
    return FixedText(static_cast<double>(value), 4);
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
    return texts::Fill(pattern, values);
}

std::string FillIn(std::string_view pattern, unsigned first) {
    return FillIn(pattern, {std::to_string(first)});
}

std::string FillIn(std::string_view pattern, unsigned first, unsigned second) {
    // Named strings keep the views in the list valid until the call returns.
    const std::string a = std::to_string(first), b = std::to_string(second);
    return FillIn(pattern, {a, b});
}
