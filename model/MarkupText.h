#pragma once

#include <string>
#include <string_view>

// Texts copied into HTML and SVG: the report's page and the state diagram's picture.
namespace markup {

// Appends `text` to `out` with the characters that could start markup or end an attribute value
// (& < > ") replaced by their entities; every other byte is copied as it is, so a cp1251 or a UTF-8
// text stays one.
void AppendEscaped(std::string& out, std::string_view text);

// The same, as a new text.
std::string Escaped(std::string_view text);

} // namespace markup
