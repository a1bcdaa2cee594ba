/*
 * Maps the outcomes of forming Q, making the time range and solving absorption to messages, so
 * callers show text without knowing the outcome codes. The two fixed-text functions return views
 * into constants that live as long as the program. The absorption text can contain a state number,
 * so it is built and returned as an owned string. A successful outcome gives an empty result,
 * which callers can test for.
 */
#pragma once

#include "Absorption.h"
#include "CpLiteral.h"
#include "Texts.h"
#include "Transient.h"

#include <string>
#include <string_view>

// The transient and absorption solvers' message texts, in code page 1251.
namespace transient::texts {

inline constexpr auto kNegativeRate = CP("Одна из интенсивностей переходов меньше 0");
inline constexpr auto kNonFinite = CP("Одна из интенсивностей переходов не является конечным числом");
inline constexpr auto kNoAbsorbing =
    CP("В цепи нет поглощающих состояний: из каждого состояния есть переходы");
// The state's number goes between this prefix and the suffix, so the space that ends one and the
// space that starts the other must stay.
inline constexpr auto kNotCertainPrefix = CP("Из состояния ");
inline constexpr auto kNotCertainSuffix =
    CP(" не достичь ни одного поглощающего состояния: поглощение не наступает наверняка");
inline constexpr auto kCancelled = CP("Расчет прерван");
inline constexpr auto kTableNotWritten = CP("Не удалось записать файл ");

inline constexpr auto kTimesNotFinite = CP("Границы и шаг времени должны быть числами");
inline constexpr auto kTimesNegative = CP("Время не может быть меньше 0");
inline constexpr auto kTimesReversed = CP("Конец интервала времени меньше его начала");
inline constexpr auto kTimesZeroStep = CP("Шаг времени должен быть больше 0");
// The limit is written out inside the literal, so a change of the limit needs a change here too.
inline constexpr auto kTimesTooMany = CP("Слишком много моментов времени (не более 100000)");
inline constexpr auto kStateOutOfRange = CP("Начальное состояние вне цепи");

// The text of a failed formation of Q; empty for Formed.
inline std::string_view FormText(EFormOutcome outcome) {
    switch (outcome) {
    case EFormOutcome::UpdateFailed:
        // The leading :: is needed: inside this namespace a plain texts would find
        // transient::texts.
        return ::texts::kSolveUpdateFailed;
    case EFormOutcome::NegativeRate:
        return kNegativeRate;
    case EFormOutcome::NonFinite:
        return kNonFinite;
    default:
        return {};
    }
}

// The text of a bad time range; empty for Made.
inline std::string_view TimesText(ETimesOutcome outcome) {
    switch (outcome) {
    case ETimesOutcome::NotFinite:
        return kTimesNotFinite;
    case ETimesOutcome::Negative:
        return kTimesNegative;
    case ETimesOutcome::Reversed:
        return kTimesReversed;
    case ETimesOutcome::ZeroStep:
        return kTimesZeroStep;
    case ETimesOutcome::TooMany:
        return kTimesTooMany;
    default:
        return {};
    }
}

// The text of an absorption refusal; empty for Solved.
inline std::string AbsorptionText(const SAbsorption& result) {
    switch (result.m_eOutcome) {
    case EAbsorptionOutcome::NoAbsorbing:
        return std::string(kNoAbsorbing.View());
    case EAbsorptionOutcome::NotCertain:
        // For state 4 the message reads "Из состояния 4 не достичь ...".
        return std::string(kNotCertainPrefix.View()) + std::to_string(result.m_nState) +
               std::string(kNotCertainSuffix.View());
    case EAbsorptionOutcome::Cancelled:
        return std::string(kCancelled.View());
    default:
        return {};
    }
}

} // namespace transient::texts
