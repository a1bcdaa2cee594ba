#pragma once

#include <string>
#include <string_view>

namespace cli {

// Text for the terminal with its control characters shown as "\x1b" and the like, so that what a work
// or a file name holds cannot move the cursor, clear the screen or retitle the window. `utf8` stays
// as it is otherwise.
std::string TerminalBytes(std::string_view utf8);

// A text of the work (cp1251) for the terminal: UTF-8, shown as TerminalBytes shows it.
std::string TerminalText(std::string_view cp1251);

} // namespace cli
