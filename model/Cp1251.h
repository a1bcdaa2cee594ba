#pragma once

#include <string>
#include <string_view>

// Model texts are single-byte strings in code page 1251. These convert them at the edges of the program
// (screen, terminal, source literals). The unassigned byte 0x98 maps to U+0098 so that every byte value
// survives a round trip.

std::string Cp1251ToUtf8(std::string_view text);

// Characters that code page 1251 cannot hold become `replacement`; malformed UTF-8 bytes too.
std::string Utf8ToCp1251(std::string_view text, char replacement = '?');

// The code point of one cp1251 byte.
char32_t Cp1251ToUnicode(unsigned char byte);
