/*
 * Parses a complete JSON text into a tree of CValue nodes that tests walk with operator[],
 * Number() and Text(). Parse makes a CReader, which descends recursively over the text with one
 * shared position, m_nAt: Value picks the branch from the next character and calls itself for
 * items and members. A syntax fault goes through Fail, which throws with the byte offset. Access
 * to a missing item or to the wrong type throws too, so a test never reads a default by mistake
 * through these accessors.
 */
#pragma once

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A strict JSON reader for the tests of the --json output (RFC 8259: no trailing commas, no comments,
// numbers in the JSON grammar, strings without raw control characters and with valid escapes). Throws
// std::runtime_error at the first fault, so a test sees any output that a real reader would refuse.
namespace tinyjson {

// m_eType tells which of the other fields carries meaning; the rest keep their defaults. A
// default-constructed value is JSON null.
struct CValue {
    enum class EType { Null, Bool, Number, String, Array, Object } m_eType = EType::Null;
    bool m_bBool = false;
    double m_dNumber = 0;
    std::string m_strText; // a string's UTF-8 text; a number's text as written
    std::vector<CValue> m_Items;
    // Kept in the order of the text, with repeated keys preserved; lookup by key returns the first
    // match.
    std::vector<std::pair<std::string, CValue>> m_Members;

    bool IsNull() const { return m_eType == EType::Null; }
    const CValue& operator[](std::size_t k) const {
        if (m_eType != EType::Array || k >= m_Items.size())
            throw std::runtime_error("no item " + std::to_string(k));
        return m_Items[k];
    }
    // Throws the same error for a missing member and for a value that is not an object.
    const CValue& operator[](std::string_view key) const {
        if (m_eType == EType::Object)
            for (const auto& [name, value] : m_Members)
                if (name == key)
                    return value;
        throw std::runtime_error("no member " + std::string(key));
    }
    // Gives false, without throwing, for values that are not objects, since their member list is
    // empty.
    bool Has(std::string_view key) const {
        for (const auto& member : m_Members)
            if (member.first == key)
                return true;
        return false;
    }
    double Number() const {
        if (m_eType != EType::Number)
            throw std::runtime_error("not a number");
        return m_dNumber;
    }
    // Accepts strings only. The written form of a number is also in m_strText but has to be read
    // from the field directly.
    const std::string& Text() const {
        if (m_eType != EType::String)
            throw std::runtime_error("not a string");
        return m_strText;
    }
    // Null, booleans, numbers and strings give 0, the same as an empty array or object; check the
    // type where that matters.
    std::size_t Size() const { return m_eType == EType::Array ? m_Items.size() : m_Members.size(); }
};

// Keeps a view and not a copy, so the text must outlive the reader. The values it returns own
// their strings.
class CReader {
public:
    explicit CReader(std::string_view text) : m_Text(text) {}

    CValue Document() {
        CValue value = Value();
        Blank();
        // Blanks may follow the value but nothing else may: "1 2" fails at offset 2.
        if (m_nAt != m_Text.size())
            Fail("text after the document");
        return value;
    }

private:
    // Being noreturn, it can end a branch without a dummy return value. The offset counts bytes,
    // not characters, and may already be past the faulty byte where that byte was consumed before
    // the check.
    [[noreturn]] void Fail(const std::string& what) {
        throw std::runtime_error(what + " at " + std::to_string(m_nAt));
    }
    // JSON allows exactly these four characters as white space; isspace would also let form feed
    // and vertical tab through.
    void Blank() {
        while (m_nAt < m_Text.size() && (m_Text[m_nAt] == ' ' || m_Text[m_nAt] == '\n' ||
                                         m_Text[m_nAt] == '\r' || m_Text[m_nAt] == '\t'))
            ++m_nAt;
    }
    // Skips blanks but leaves the character it returns unread. It must not be used inside a
    // string, where blanks are content.
    char Peek() {
        Blank();
        if (m_nAt >= m_Text.size())
            Fail("unexpected end");
        return m_Text[m_nAt];
    }
    void Expect(char c) {
        if (Peek() != c)
            Fail(std::string("expected ") + c);
        ++m_nAt;
    }
    // Moves on only after a full match and skips no blanks. Near the end substr returns a shorter
    // piece, which simply does not match.
    bool Word(std::string_view word) {
        if (m_Text.substr(m_nAt, word.size()) != word)
            return false;
        m_nAt += word.size();
        return true;
    }

    CValue Value() {
        CValue v;
        const char c = Peek();
        if (c == '{') {
            v.m_eType = CValue::EType::Object;
            ++m_nAt;
            // The empty object is handled before the loop because the loop demands a key after '{'
            // and after each comma; that is how {"a":1,} gets refused.
            if (Peek() == '}') {
                ++m_nAt;
                return v;
            }
            for (;;) {
                if (Peek() != '"')
                    Fail("expected a key");
                std::string key = String();
                Expect(':');
                v.m_Members.emplace_back(std::move(key), Value());
                if (Peek() == ',') {
                    ++m_nAt;
                    continue;
                }
                Expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.m_eType = CValue::EType::Array;
            ++m_nAt;
            // Same arrangement as for objects. In [1,] the comma leads to another Value(), which
            // meets ']' and ends in "bad number".
            if (Peek() == ']') {
                ++m_nAt;
                return v;
            }
            for (;;) {
                v.m_Items.push_back(Value());
                if (Peek() == ',') {
                    ++m_nAt;
                    continue;
                }
                Expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.m_eType = CValue::EType::String;
            v.m_strText = String();
            return v;
        }
        if (Word("true") || Word("false")) {
            v.m_eType = CValue::EType::Bool;
            // The position is now just past the word. The last four bytes are "true" or "alse",
            // which tells the two apart; both words have at least four letters, so the subtraction
            // cannot go below zero.
            v.m_bBool = m_Text[m_nAt - 1] == 'e' && m_Text.substr(m_nAt - 4, 4) == "true";
            return v;
        }
        if (Word("null"))
            return v;
        // Whatever matched nothing above is tried as a number, so a stray letter is reported as
        // "bad number".
        return NumberValue();
    }

    CValue NumberValue() {
        const std::size_t start = m_nAt;
        // Consumes a run of digits and returns its length, so that 0 reveals a missing part.
        const auto digits = [&] {
            const std::size_t from = m_nAt;
            while (m_nAt < m_Text.size() && m_Text[m_nAt] >= '0' && m_Text[m_nAt] <= '9')
                ++m_nAt;
            return m_nAt - from;
        };
        if (m_nAt < m_Text.size() && m_Text[m_nAt] == '-')
            ++m_nAt;
        // A leading zero stands alone: in "012" only the 0 is taken, and the caller then rejects
        // the "12" left over.
        if (m_nAt < m_Text.size() && m_Text[m_nAt] == '0')
            ++m_nAt;
        else if (digits() == 0)
            Fail("bad number");
        if (m_nAt < m_Text.size() && m_Text[m_nAt] == '.') {
            ++m_nAt;
            if (digits() == 0)
                Fail("bad fraction");
        }
        if (m_nAt < m_Text.size() && (m_Text[m_nAt] == 'e' || m_Text[m_nAt] == 'E')) {
            ++m_nAt;
            if (m_nAt < m_Text.size() && (m_Text[m_nAt] == '+' || m_Text[m_nAt] == '-'))
                ++m_nAt;
            if (digits() == 0)
                Fail("bad exponent");
        }
        CValue v;
        v.m_eType = CValue::EType::Number;
        v.m_strText = std::string(m_Text.substr(start, m_nAt - start));
        // from_chars does not depend on the locale, so the decimal point is always '.'. A value
        // beyond double, such as 1e400, sets an error code and is refused here.
        const auto r =
            std::from_chars(v.m_strText.data(), v.m_strText.data() + v.m_strText.size(), v.m_dNumber);
        if (r.ec != std::errc() || r.ptr != v.m_strText.data() + v.m_strText.size())
            Fail("number out of range");
        return v;
    }

    unsigned Hex4() {
        if (m_nAt + 4 > m_Text.size())
            Fail("short escape");
        unsigned value = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = m_Text[m_nAt++];
            value <<= 4;
            if (c >= '0' && c <= '9')
                value |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= unsigned(c - 'A' + 10);
            else
                Fail("bad escape");
        }
        return value;
    }

    // Writes one code point as 1 to 4 bytes of UTF-8. U+0418 takes the two-byte branch: 0xC0 |
    // 0x10 is D0 and 0x80 | 0x18 is 98. The caller has already joined or rejected surrogates, so
    // cp is at most 0x10FFFF.
    static void Append(std::string& out, char32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    // A multi-byte UTF-8 character whose lead byte was just read: well formed or a failure.
    void Utf8Sequence(unsigned char lead, std::string& out) {
        // 80 to BF cannot start a character, C0 and C1 could only encode values below 0x80 in too
        // many bytes, and F5 upwards lies beyond U+10FFFF; these get length 0 and fail.
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        // The lead byte is already consumed, so length - 1 more bytes must be present before the
        // loop reads them unchecked.
        if (length == 0 || m_nAt + length - 1 > m_Text.size())
            Fail("not UTF-8");
        out += char(lead);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(m_Text[m_nAt++]);
            if ((next & 0xC0) != 0x80)
                Fail("not UTF-8");
            out += char(next);
        }
    }

    std::string String() {
        Expect('"');
        std::string out;
        for (;;) {
            if (m_nAt >= m_Text.size())
                Fail("unterminated string");
            // The conversion to unsigned matters: where char is signed, a byte such as D0 would be
            // negative and be taken for a control character below 0x20.
            const unsigned char c = static_cast<unsigned char>(m_Text[m_nAt++]);
            if (c == '"')
                return out;
            if (c < 0x20)
                Fail("raw control character in a string");
            if (c >= 0x80) {
                Utf8Sequence(c, out);
                continue;
            }
            if (c != '\\') {
                out += char(c);
                continue;
            }
            if (m_nAt >= m_Text.size())
                Fail("unterminated escape");
            const char e = m_Text[m_nAt++];
            switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                char32_t cp = Hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // The low half must follow at once, since Word skips no blanks.
                    if (!Word("\\u"))
                        Fail("lone surrogate");
                    const unsigned low = Hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        Fail("bad surrogate pair");
                    // Each half carries 10 bits. For D83D DE00 this is 0x10000 + (0x3D << 10) +
                    // 0x200 = 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    Fail("lone surrogate");
                }
                Append(out, cp);
                break;
            }
            default:
                Fail("bad escape");
            }
        }
    }

    std::string_view m_Text;
    // Index of the next unread byte; it never moves backwards.
    std::size_t m_nAt = 0;
};

// The view is needed only during the call, so passing a temporary string is fine.
inline CValue Parse(std::string_view text) {
    return CReader(text).Document();
}

} // namespace tinyjson
