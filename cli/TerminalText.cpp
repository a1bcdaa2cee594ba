/*
 * Copies text byte by byte, spelling each control byte as a backslash, "x" and two hex digits,
 * high half first: byte 27 becomes "\x1b".
 */
#include "TerminalText.h"

namespace cli {

std::string TerminalText(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace cli
