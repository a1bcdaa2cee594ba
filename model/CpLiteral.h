#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Program texts are written in the sources as UTF-8 and held as code page 1251 bytes. CP("...") turns a
// UTF-8 literal into its cp1251 bytes at compile time; a character outside ASCII, А-я, Ё, ё, №, the
// quotes « » and the dashes – — is a compile error, so no text can silently lose a letter.
namespace cpliteral {

template <std::size_t N>
struct CText {
    char m_Bytes[N] = {};
    std::size_t m_nSize = 0;

    constexpr std::string_view View() const { return {m_Bytes, m_nSize}; }
    constexpr operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    const char* c_str() const { return m_Bytes; }
};

template <std::size_t N>
consteval CText<N> Convert(const char (&utf8)[N]) {
    CText<N> out;
    std::size_t i = 0;
    while (i + 1 < N) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
            i += 1;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = (char32_t(lead & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
            i += 2;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = (char32_t(lead & 0x0F) << 12) | (char32_t(static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
            i += 3;
        } else {
            throw "text is not representable in code page 1251";
        }
        unsigned char byte = 0;
        if (cp < 0x80)
            byte = static_cast<unsigned char>(cp);
        else if (cp >= 0x410 && cp <= 0x44F)
            byte = static_cast<unsigned char>(cp - 0x410 + 0xC0);
        else if (cp == 0x401)
            byte = 0xA8;
        else if (cp == 0x451)
            byte = 0xB8;
        else if (cp == 0x2116)
            byte = 0xB9;
        else if (cp == 0xAB || cp == 0xBB)
            byte = static_cast<unsigned char>(cp);
        else if (cp == 0x2013)
            byte = 0x96;
        else if (cp == 0x2014)
            byte = 0x97;
        else
            throw "text is not representable in code page 1251";
        out.m_Bytes[out.m_nSize++] = static_cast<char>(byte);
    }
    return out;
}

} // namespace cpliteral

#define CP(utf8) (::cpliteral::Convert(utf8))
