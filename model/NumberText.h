#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Decimal conversions used wherever the program reads a number typed by the user or stored as text.
// They accept only plain decimal forms: optional leading blanks, an optional sign, digits with at most
// one decimal point and an optional exponent (e or E, optional sign, digits). The longest prefix of
// that form is converted and the rest is ignored; no prefix gives 0. Hexadecimal, infinity and NaN
// spellings are not numbers here, whatever the C library would make of them.

// The value of the decimal prefix of `text`, correctly rounded to double; 0.0 when there is none.
double DecimalToDouble(std::string_view text);

// The length of the decimal prefix of `text` (blanks, sign, digits, point and exponent included); 0 when
// there is none.
std::size_t DecimalPrefixLength(std::string_view text);

// The integer prefix of `text` (blanks, sign, digits) as a long, saturating; 0 when there is none.
long DecimalToLong(std::string_view text);

// Whether a cell text counts as a number: its converted value is not zero, or every character of it is
// '0' or '.' (so "", "0", "0.0" and "." are numbers while "-0", " 0" and "abc" are not). When true and
// `value` is given, it receives the conversion narrowed to float.
bool IsNumberText(std::string_view text, float* value = nullptr);

// `value` in fixed notation with `decimals` digits after the point, exactly as printf's "%.*f" writes it
// in the C locale, right-aligned in `width`. Never a decimal comma, whatever the user's locale: the
// application object switches the C library's numeric locale to the user's, so printf cannot be used.
std::string FixedText(double value, int decimals, std::size_t width = 0);

// A number as the user typed it, with a decimal comma read as the point: when `typed` holds no point,
// its first comma becomes one ("1,5" -> "1.5"); any other text is returned as it is.
std::string WithDecimalPoint(std::string_view typed);

// The shortest decimal text that reads back to exactly `value`, locale-free: plain digits from 0.0001
// up to 1e15 ("0.75", "2", "1000000"), the exponent form outside ("1e-06", "2.5e+20"). The float
// overload reads back to the same float. Infinities and NaN as "inf", "-inf" and "nan".
std::string ShortestText(double value);
std::string ShortestText(float value);
