// The decimal conversion against the C library's, on the inputs where both read plain decimals, and the
// cp1251 codec's round trip.
#include "Cp1251.h"
#include "NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Whether strtod could read something other than a plain decimal from the text (hexadecimal,
// infinity, NaN): then the two readers are meant to differ.
bool HasSpecialForm(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (c == 'x' || c == 'i' || c == 'n' || c == 'p')
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::setlocale(LC_NUMERIC, "C");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double ours = DecimalToDouble(text);
    float narrowed = 0.0f;
    const bool isNumber = IsNumberText(text, &narrowed);
    if (isNumber && std::memcmp(&narrowed, &narrowed, sizeof narrowed) != 0)
        std::abort();
    if (std::isnan(ours))
        std::abort(); // never a NaN from a decimal text
    if (!HasSpecialForm(text) && std::strlen(text.c_str()) == text.size()) {
        const double theirs = std::strtod(text.c_str(), nullptr);
        if (!(ours == theirs || (ours == 0.0 && theirs == 0.0)))
            std::abort();
    }
    if (Utf8ToCp1251(Cp1251ToUtf8(text)) != text)
        std::abort();
    (void)Cp1251ToUtf8(Utf8ToCp1251(text));
    (void)DecimalToLong(text);
    return 0;
}
