#pragma once

#include <string>
#include <string_view>

namespace cli {

// Text for the terminal (UTF-8) with its control characters shown as "\x1b" and the like, so that what
// a work or a file name holds cannot move the cursor, clear the screen or retitle the window. No
// multi-byte UTF-8 sequence holds a byte below 0x80, so the rest stays as it is.
std::string TerminalText(std::string_view utf8);

} // namespace cli
