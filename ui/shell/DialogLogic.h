#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CProject;

// The OK steps of the sizing and user dialogs, over the project alone. Each returns the message to
// show (cp1251), empty when the dialog may close. Changes made before a refusal stay made.

// A numeric field's check: a whole number without sign within [min, max]. `m_strMessage` names the
// bounds when the text is refused.
struct CFieldCheck {
    std::optional<unsigned> m_nValue;
    std::string m_strMessage;
};
CFieldCheck CheckUnsignedField(std::string_view text, unsigned min, unsigned max);

// Bounds of the dialogs' numeric fields.
inline constexpr unsigned kElementCountMin = 0, kElementCountMax = 2000;
inline constexpr unsigned kMatrixSizeMin = 2, kMatrixSizeMax = 2000;
inline constexpr unsigned kFormulaCountMin = 1, kFormulaCountMax = 2000;

// "Данные": element count and matrix size. `oldSize` is the model's size when the dialog opened.
std::string ApplyDataDialog(CProject& project, unsigned elements, unsigned size, std::uint16_t oldSize);

// "Формулы": the value the field offers on opening, and the OK step.
unsigned FormulaCountShown(const CProject& project);
std::string ApplyFormulaCount(CProject& project, unsigned count);

// "Информация о работе": the four texts (cp1251) as typed, stored in this order: surname, first
// name, group, date.
std::string ApplyUserInfo(CProject& project, const std::string& surname, const std::string& name,
                          const std::string& group, const std::string& date);
