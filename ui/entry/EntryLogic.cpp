#include "EntryLogic.h"

#include <charconv>
#include <string>

bool g_bEntryWindowsClosed = true;

namespace {

// printf's "%.4f" of a float promoted to double, right-aligned in `width`. to_chars with a precision
// rounds exactly as printf does, and is many times faster, which the matrix of 2000 x 2000 cells needs.
std::string Fixed4(float value, std::size_t width) {
    char buffer[400]; // the widest double in fixed notation with four decimals fits
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                                 std::chars_format::fixed, 4);
    const std::size_t length = static_cast<std::size_t>(r.ptr - buffer);
    std::string text;
    if (length < width)
        text.assign(width - length, ' ');
    text.append(buffer, length);
    return text;
}

} // namespace

std::string FormatValue(float value) {
    return Fixed4(value, 6);
}

std::string FormatResult(float value) {
    return Fixed4(value, 0);
}

std::string FillIn(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == 's' || pattern[i + 1] == 'u' || pattern[i + 1] == 'd')) {
            if (next != values.end())
                out.append(*next++);
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

std::string FillIn(std::string_view pattern, unsigned first) {
    return FillIn(pattern, {std::to_string(first)});
}

std::string FillIn(std::string_view pattern, unsigned first, unsigned second) {
    const std::string a = std::to_string(first), b = std::to_string(second);
    return FillIn(pattern, {a, b});
}
