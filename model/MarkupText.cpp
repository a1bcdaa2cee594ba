/*
 * Escapes text for markup in a single pass over its characters, so the ampersand of an entity just
 * written is not escaped again, while entities already in the input are.
 */
#include "MarkupText.h"

namespace markup {

void AppendEscaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

std::string Escaped(std::string_view text) {
    std::string out;
    AppendEscaped(out, text);
    return out;
}

} // namespace markup
