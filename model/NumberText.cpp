#include "NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

namespace {

// Where the decimal prefix of `text` lies: its digits (with point) start after the blanks and the
// sign, and it ends after the optional exponent. False when there is no digit.
struct CDecimalPrefix {
    bool m_bNegative = false;
    std::size_t m_nStart = 0;
    std::size_t m_nEnd = 0;
};

bool FindDecimalPrefix(std::string_view text, CDecimalPrefix& prefix) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        prefix.m_bNegative = text[i] == '-';
        ++i;
    }
    prefix.m_nStart = i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    prefix.m_nEnd = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j]))
                ++j;
            prefix.m_nEnd = j;
        }
    }
    return true;
}

} // namespace

std::size_t DecimalPrefixLength(std::string_view text) {
    CDecimalPrefix prefix;
    return FindDecimalPrefix(text, prefix) ? prefix.m_nEnd : 0;
}

double DecimalToDouble(std::string_view text) {
    CDecimalPrefix prefix;
    if (!FindDecimalPrefix(text, prefix))
        return 0.0;
    const bool negative = prefix.m_bNegative;
    const size_t start = prefix.m_nStart;
    const size_t end = prefix.m_nEnd;
    // from_chars takes no sign of its own and, given only the validated run, no special forms.
    double value = 0.0;
    const char* first = text.data() + start;
    const char* last = text.data() + end;
    const std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone when the result overflows or underflows double. Read it
        // in the wider type and narrow, which gives the infinity or the tiny value a C reader gives;
        // past even that range the exponent's sign decides between infinity and zero.
        long double wide = 0.0L;
        if (std::from_chars(first, last, wide, std::chars_format::general).ec == std::errc())
            value = static_cast<double>(wide);
        else
            value = std::string_view(first, last).find("e-") != std::string_view::npos ||
                            std::string_view(first, last).find("E-") != std::string_view::npos
                        ? 0.0
                        : HUGE_VAL;
    }
    return negative ? -value : value;
}

long DecimalToLong(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        const int d = text[i] - '0';
        if (value > (LONG_MAX - d) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + d;
    }
    return negative ? -value : value;
}

bool IsNumberText(std::string_view text, float* value) {
    const double d = DecimalToDouble(text);
    bool isNumber = d != 0.0;
    if (!isNumber) {
        isNumber = true;
        for (char c : text)
            if (c != '0' && c != '.')
                isNumber = false;
    }
    if (isNumber && value)
        *value = static_cast<float>(d);
    return isNumber;
}

std::string FixedText(double value, int decimals, std::size_t width) {
    // Enough for the widest double in fixed notation with up to 17 decimals; more decimals than a double
    // can carry are printed by the slower general path below.
    char buffer[400];
    std::string text;
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) {
        text.assign(buffer, r.ptr);
    } else {
        std::vector<char> wide(std::size_t(decimals) + 400);
        const std::to_chars_result w =
            std::to_chars(wide.data(), wide.data() + wide.size(), value, std::chars_format::fixed, decimals);
        text.assign(wide.data(), w.ptr);
    }
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

std::string WithDecimalPoint(std::string_view typed) {
    std::string text(typed);
    if (text.find('.') == std::string::npos) {
        const std::size_t comma = text.find(',');
        if (comma != std::string::npos)
            text[comma] = '.';
    }
    return text;
}

namespace {

// Plain digits for the magnitudes people type (0.0001 up to 1e15), the exponent form beyond.
template <typename T>
std::string Shortest(T value) {
    char buffer[64];
    const T magnitude = value < 0 ? -value : value;
    const bool plain = magnitude == 0 || (magnitude >= T(1e-4) && magnitude < T(1e15));
    const std::to_chars_result r = plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                                         : std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

} // namespace

std::string ShortestText(double value) {
    return Shortest(value);
}

std::string ShortestText(float value) {
    return Shortest(value);
}
