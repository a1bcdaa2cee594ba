#pragma once

#include "Characteristic.h"
#include "CpLiteral.h"

#include <cstdint>
#include <string_view>

// The computation core's message texts, in code page 1251.
namespace texts {

inline constexpr auto kOutOfMemory = CP("Ошибка при выделении памяти!");

inline constexpr auto kReservedCharName = CP("В качестве имени характеристики\nиспользовано зарезервированное имя!");

// Solver failures, shown after kSolveFailedPrefix by the probabilities command.
inline constexpr auto kSolveFailedPrefix = CP("Ошибка при расчете вероятностей:\n");
inline constexpr auto kSolveZeroDiagonal = CP("Встречен нулевой диагональный элемент");
inline constexpr auto kSolveNegative = CP("Одна из полученных вероятностей меньше 0");
inline constexpr auto kSolveSumNotOne = CP("Сумма рассчитанных вероятностей не равна 1");
inline constexpr auto kSolveUpdateFailed = CP("Ошибка при обновлении матрицы");
// The line under kSolveZeroDiagonal that names the lowest state without transitions (for %u).
inline constexpr auto kAbsorbingState =
    CP("Из состояния %u нет переходов: оно поглощающее; время до поглощения — «Расчет -> Время до поглощения»");
// The line of a chain with several closed classes, around the list of the classes.
inline constexpr auto kReducibleBefore = CP("Цепь приводима: у нее несколько замкнутых классов состояний (");
inline constexpr auto kReducibleAfter = CP("), стационарное распределение не единственно");

// Sweep failures, as the variation results window and the batch tool report them.
inline constexpr auto kSweepFailed = CP("Ошибка варьирования");
inline constexpr auto kSweepArithmeticFailure = CP("Произошло деление на ноль при расчете характеристик");
// A plot asked of a work that holds no accepted sweep: there is nothing to draw.
inline constexpr auto kNoAcceptedSweep = CP("Нет результатов варьирования: графики строятся по ним");

// Shown with a result wherever it is shown once its inputs have changed after it was computed.
inline constexpr auto kStaleResults = CP("Результаты рассчитаны для прежних данных — пересчитайте");

// What the values view and the batch tool show instead of a characteristic's value that failed.
inline constexpr std::string_view kValueError = "Error";
inline constexpr std::string_view kValueDivisionByZero = "Division by zero";
inline constexpr std::string_view kValueIndefinite = "Indefinite";
// The text of an arithmetic failure's code (EVAL_DIVISION_BY_ZERO or EVAL_INDEFINITE).
inline constexpr std::string_view EvalFailureText(std::uint16_t code) {
    return code == EVAL_DIVISION_BY_ZERO ? kValueDivisionByZero : code == EVAL_INDEFINITE ? kValueIndefinite : "";
}

} // namespace texts
