/*
 * Explains to the user why a formula does not read, giving a position and a reason.
 * ExplainCertainFault scans the text before '#' once and returns the first stray comma or closing
 * parenthesis, or else the outermost parenthesis left open. ExplainFormulaError adds a general
 * line when that scan finds nothing, and CharacteristicFaultLine puts the characteristic's name in
 * front.
 */
#include "FormulaHint.h"

#include "CpLiteral.h"

namespace formulahint {

namespace {

constexpr auto kAt = CP("Позиция ");
constexpr auto kDecimalComma = CP(": запятая в числе \xE2\x80\x94 дробную часть отделяйте точкой.");
constexpr auto kComma = CP(": запятая в формуле не допускается.");
constexpr auto kUnopened = CP(": закрывающая скобка без открывающей.");
constexpr auto kUnclosed = CP(": открывающая скобка не закрыта.");
constexpr auto kCharacteristic = CP("Формула характеристики ");
constexpr auto kGeneral = CP("Формула записана с ошибкой: проверьте имена, знаки действий и скобки.");

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string At(std::size_t index, std::string_view reason) {
    return std::string(kAt) + std::to_string(index + 1) + std::string(reason);
}

} // namespace

std::string ExplainFormulaError(std::string_view formula) {
    // Without a '#' find gives npos, and substr then takes the whole text.
    const std::size_t end = formula.find('#');
    if (formula.substr(0, end).find_first_not_of(' ') == std::string_view::npos)
        return {};
    std::string certain = ExplainCertainFault(formula);
    return certain.empty() ? std::string(kGeneral) : certain;
}

std::string CharacteristicFaultLine(std::string_view name, std::string_view formula) {
    const std::string fault = ExplainCertainFault(formula);
    return fault.empty() ? std::string() : std::string(kCharacteristic) + std::string(name) + ": " + fault;
}

std::string ExplainCertainFault(std::string_view formula) {
    const std::size_t end = formula.find('#');
    const std::string_view text = formula.substr(0, end);
    if (text.find_first_not_of(' ') == std::string_view::npos)
        return {};
    std::size_t depth = 0, firstOpen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',') {
            const bool bBetweenDigits = i > 0 && IsDigit(text[i - 1]) && i + 1 < text.size() && IsDigit(text[i + 1]);
            return At(i, bBetweenDigits ? kDecimalComma.View() : kComma.View());
        }
        if (c == '(') {
            // Only an opening at depth 0 is remembered, so the outermost unclosed one is reported:
            // "a*(b+(c" gives position 3, and "(a)+(b" gives position 5.
            if (depth++ == 0)
                firstOpen = i;
        } else if (c == ')') {
            if (depth == 0)
                return At(i, kUnopened);
            --depth;
        }
    }
    // Known only after the whole scan, so a comma or an unopened parenthesis is reported first.
    if (depth > 0)
        return At(firstOpen, kUnclosed);
    return {};
}

} // namespace formulahint
