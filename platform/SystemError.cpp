#include "SystemError.h"

#include <cstring>

#include "Cp1251.h"
#include "CpLiteral.h"
#include "MessageSink.h"

std::string SystemErrorText(std::uint32_t code) {
    static constexpr auto kUnknown = CP("Неизвестная ошибка");
    const int value = static_cast<int>(code);
    if (code > 0x7FFFFFFFu || strerrorname_np(value) == nullptr)
        return std::string(kUnknown.View());
    // The text is in the user's language (the application sets the locale); screen texts are UTF-8.
    char buffer[256];
    const char* text = strerror_r(value, buffer, sizeof buffer);
    return Utf8ToCp1251(text);
}

void ShowSystemError(std::uint32_t code) {
    if (code == 0)
        return;
    MessageSink().Error(SystemErrorText(code));
}
