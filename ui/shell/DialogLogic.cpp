/*
 * Checks what is typed into the data, formula count and user dialogs and passes it on to the
 * project. CheckUnsignedField turns a numeric field into either a number or a ready message; the
 * Apply functions call the setters and return an empty string, or the text of the first refusal.
 * They also clear the flags that a changed number makes stale, and IsCommandEnabled reads some of
 * these flags.
 */
#include "DialogLogic.h"

#include <cstdio>

#include "CpLiteral.h"
#include "Project.h"

namespace {

constexpr auto kNotWholeNumber = CP("Введите целое неотрицательное число.");
constexpr auto kElementCountRefused = CP("Ошибка при задании числа элементов!");
constexpr auto kSizeRefused = CP("Ошибка при задании размера матрицы!");
constexpr auto kFormulaCountRefused = CP("Ошибка при задании числа формул!");
// The rule the three texts follow, named under each refusal.
#define QUANVEL_USER_TEXT_RULE "\nДопускаются буквы (и «ё»), цифры, пробелы, дефисы и точки."
constexpr auto kSurnameRefused = CP("Ошибка при задании фамилии студента!" QUANVEL_USER_TEXT_RULE);
constexpr auto kNameRefused = CP("Ошибка при задании имени студента!" QUANVEL_USER_TEXT_RULE);
constexpr auto kGroupRefused = CP("Ошибка при задании номера группы!" QUANVEL_USER_TEXT_RULE);
#undef QUANVEL_USER_TEXT_RULE
constexpr auto kDateRefused = CP("Ошибка при задании даты!");

std::string OutOfBounds(unsigned min, unsigned max) {
    static constexpr auto kFormat = CP("Введите целое число от %u до %u.");
    // Two ten-digit numbers and the text fit in 96 bytes, and snprintf would cut a longer text
    // instead of overrunning.
    char text[96];
    std::snprintf(text, sizeof text, kFormat.c_str(), min, max);
    return text;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

CFieldCheck CheckUnsignedField(std::string_view text, unsigned min, unsigned max) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty())
        return {std::nullopt, std::string(kNotWholeNumber.View())};
    unsigned long long value = 0;
    bool tooLarge = false;
    // The loop goes on after the limit is passed, so "99x" is reported as not a number rather than
    // out of range. With max 20, "345" gives 3, then 34, which is held at 21, then 215, held at 21
    // again.
    for (char c : text) {
        if (c < '0' || c > '9')
            return {std::nullopt, std::string(kNotWholeNumber.View())};
        value = value * 10 + unsigned(c - '0');
        if (value > max) { // stop growing so that a long text cannot overflow
            tooLarge = true;
            value = max + 1ull;
        }
    }
    if (tooLarge || value < min || value > max)
        return {std::nullopt, OutOfBounds(min, max)};
    return {static_cast<unsigned>(value), {}};
}

std::string ApplyDataDialog(CProject& project, unsigned elements, unsigned size, std::uint16_t oldSize) {
    CModel& model = project.GetModel();
    if (elements != model.m_nElementCount)
        project.m_bVarEntered = false;
    // The range test must precede the cast, which would turn 65536 into 0 and 65537 into 1.
    if (elements > 0xFFFFu || !model.SetElementCount(static_cast<std::uint16_t>(elements)))
        return std::string(kElementCountRefused.View());
    if (size > 0xFFFFu || !model.SetSize(static_cast<std::uint16_t>(size)))
        return std::string(kSizeRefused.View());
    // Compared with the size the caller passes in, because SetSize has already run on the model by
    // now.
    if (size != oldSize) {
        project.m_bCharsComputed = false;
        project.m_bFormulasEntered = false;
        project.m_bVarDone = false;
        project.m_bVarEntered = false;
    }
    return {};
}

unsigned FormulaCountShown(const CProject& project) {
    return project.m_nCharCount == 0 ? 1u : project.m_nCharCount;
}

std::string ApplyFormulaCount(CProject& project, unsigned count) {
    // With no count set yet the dialog shows 1 while the project holds 0, so accepting the shown
    // value counts as a change.
    if (count != project.m_nCharCount) {
        project.m_bCharsComputed = false;
        project.m_bFormulasEntered = false;
    }
    if (count > 0xFFFFu || !project.SetCharCount(static_cast<std::uint16_t>(count)))
        return std::string(kFormulaCountRefused.View());
    return {};
}

std::string ApplyUserInfo(CProject& project, const std::string& surname, const std::string& name,
                          const std::string& group, const std::string& date) {
    // Setters run in order and stop at the first refusal; the fields before it have already been
    // accepted.
    if (!project.SetUserSurname(surname))
        return std::string(kSurnameRefused.View());
    if (!project.SetUserName(name))
        return std::string(kNameRefused.View());
    if (!project.SetUserGroup(group))
        return std::string(kGroupRefused.View());
    if (!project.SetUserDate(date))
        return std::string(kDateRefused.View());
    return {};
}
