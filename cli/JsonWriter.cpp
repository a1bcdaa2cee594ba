/*
 * Streams a JSON document as the caller describes it piece by piece, without holding it in memory.
 * Each opening bracket pushes a level and each closing one pops it; BeforeValue reads the top
 * level to place commas and indentation, and m_bAfterKey to keep a value on its key's line. The
 * order of calls is not checked: the caller must balance brackets, write a key before each value
 * in an object and call Finish last.
 */
#include "JsonWriter.h"

#include <charconv>
#include <cmath>

namespace {

// The length of the UTF-8 sequence starting at `text[k]`, or 0 when the bytes there are not one
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t k) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(k);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80)
        return 1;
    // Leads C0 and C1 could only begin overlong two-byte forms, so they are left out here and the
    // later overlong test needs only lengths 3 and 4. For bytes D0 96 the lead gives 0x10 and the
    // next byte 0x16, making 0x416.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads the following bytes; a sequence cut off by the end of
    // the text counts as invalid.
    if (k + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(k + i) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(k + i) & 0x3F);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return length;
}

} // namespace

std::string JsonString(std::string_view utf8) {
    static const char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (std::size_t k = 0; k < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[k]);
        const std::size_t length = Utf8Length(utf8, k);
        // Skips a single byte, so reading resumes at the very next one. The bytes E2 82 followed
        // by "A" give two replacement characters and then the "A".
        if (length == 0) {
            out += "\\ufffd";
            ++k;
            continue;
        }
        if (length > 1) {
            out.append(utf8.substr(k, length));
            k += length;
            continue;
        }
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++k;
    }
    return out + '"';
}

std::string HexText(double value) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    char buffer[64];
    // to_chars writes no "0x", so the sign is taken off and put ahead of the prefix: -1 gives
    // "-0x1p+0". Using signbit rather than a comparison keeps the sign of negative zero.
    const bool negative = std::signbit(value);
    const std::to_chars_result r =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::hex);
    return std::string(negative ? "-0x" : "0x") + std::string(buffer, r.ptr);
}

void CJsonWriter::Indent() {
    m_Out << '\n' << std::string(2 * m_Levels.size(), ' ');
}

// Runs before every key and value. A value after a key needs no separator, as the key already got
// it; a top-level value gets none; anything else gets a comma unless it is first in its level,
// then a new line.
void CJsonWriter::BeforeValue() {
    if (m_bAfterKey) {
        m_bAfterKey = false;
        return;
    }
    if (m_Levels.empty())
        return;
    if (!m_Levels.back().m_bEmpty)
        m_Out << ',';
    m_Levels.back().m_bEmpty = false;
    Indent();
}

CJsonWriter& CJsonWriter::Key(std::string_view utf8) {
    BeforeValue();
    m_Out << JsonString(utf8) << ": ";
    m_bAfterKey = true;
    return *this;
}

CJsonWriter& CJsonWriter::BeginObject() {
    BeforeValue();
    m_Out << '{';
    m_Levels.push_back({});
    return *this;
}

CJsonWriter& CJsonWriter::BeginArray() {
    BeforeValue();
    m_Out << '[';
    m_Levels.push_back({});
    return *this;
}

// Needs an open level. The level is popped before indenting, so the bracket lines up with the line
// that opened it; an empty container closes on the same line, as "[]".
void CJsonWriter::Close(char bracket) {
    const bool empty = m_Levels.back().m_bEmpty;
    m_Levels.pop_back();
    if (!empty)
        Indent();
    m_Out << bracket;
}

CJsonWriter& CJsonWriter::EndObject() {
    Close('}');
    return *this;
}

CJsonWriter& CJsonWriter::EndArray() {
    Close(']');
    return *this;
}

CJsonWriter& CJsonWriter::String(std::string_view utf8) {
    BeforeValue();
    m_Out << JsonString(utf8);
    return *this;
}

CJsonWriter& CJsonWriter::Number(double value) {
    // Null does its own BeforeValue, so this test has to come first; otherwise an array item would
    // get two commas.
    if (!std::isfinite(value))
        return Null();
    BeforeValue();
    char buffer[64];
    // Without a precision to_chars gives the shortest exact text in the C locale's form, so no
    // decimal comma can appear: 1e-4 is written 1e-04.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    m_Out.write(buffer, r.ptr - buffer);
    return *this;
}

CJsonWriter& CJsonWriter::Integer(long long value) {
    BeforeValue();
    m_Out << std::to_string(value);
    return *this;
}

CJsonWriter& CJsonWriter::Float(float value, bool hex) {
    if (hex)
        return String(HexText(static_cast<double>(value)));
    // Widening to double is exact, so the digits show the float's true value: 0.1f is written
    // 0.10000000149011612.
    return Number(static_cast<double>(value));
}

CJsonWriter& CJsonWriter::Bool(bool value) {
    BeforeValue();
    m_Out << (value ? "true" : "false");
    return *this;
}

CJsonWriter& CJsonWriter::Null() {
    BeforeValue();
    m_Out << "null";
    return *this;
}

void CJsonWriter::Finish() {
    m_Out << '\n';
}
