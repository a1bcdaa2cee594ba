#pragma once

#include "CpLiteral.h"

// Messages of the sweep as the variation results window shows them, in code page 1251.
namespace texts {

inline constexpr auto kVarFailed = CP("Ошибка варьирования");
inline constexpr auto kVarCharsFailed = CP("Произошло деление на ноль при расчете характеристик");

} // namespace texts
