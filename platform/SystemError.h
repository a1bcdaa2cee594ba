#pragma once

#include <cstdint>
#include <string>

// The operating system's text for an error code (cp1251), or "Неизвестная ошибка" when it has none.
std::string SystemErrorText(std::uint32_t code);

// Shows the system's text for `code` as an error message; code 0 shows nothing.
void ShowSystemError(std::uint32_t code);
