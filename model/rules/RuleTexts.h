/*
 * Holds the wording of the diagnostics as compile-time constants and the one function that puts
 * values into them. A caller picks a pattern and passes its arguments to Fill, which returns the
 * finished string. Arguments are matched by position alone, so rewording a pattern so that its
 * marks change order or number means changing its callers too. Nothing checks the count, at
 * compile time or at run time. Numbers have to be turned into text before the call, since Fill
 * takes only strings.
 */
#pragma once

#include "CpLiteral.h"

#include <initializer_list>
#include <string>
#include <string_view>

// The messages of the rule notation and the chain generator (cp1251). "%s" marks where a name, a
// state or a number goes, in order.
namespace rules::texts {

// The words and the statements.
inline constexpr auto kBadChar = CP("недопустимый знак \"%s\"");
inline constexpr auto kUnknownStatement =
    CP("оператор начинается словом elem, const, var, rule или char (элем, конст, перем, правило, хар)");
inline constexpr auto kExpectedName = CP("ожидается имя");
inline constexpr auto kExpectedSign = CP("ожидается \"%s\"");
inline constexpr auto kExpectedOperand = CP("ожидается число, имя или \"(\"");
inline constexpr auto kExtraAtEnd = CP("лишнее \"%s\" в конце оператора");
inline constexpr auto kLatinName = CP("имя \"%s\" должно состоять из латинских букв и цифр и начинаться с буквы");
inline constexpr auto kKeywordName = CP("\"%s\" - ключевое слово, его нельзя взять именем");
inline constexpr auto kReservedName = CP("имя \"%s\" занято вероятностью состояния");
// The second mark takes the line number of the earlier declaration, already formatted as text.
inline constexpr auto kDuplicateName = CP("имя \"%s\" уже объявлено в строке %s");
inline constexpr auto kUnknownName = CP("неизвестное имя \"%s\"");
inline constexpr auto kVarNotHere = CP("переменная состояния \"%s\" здесь недопустима: нужно постоянное выражение");
inline constexpr auto kElemNotHere = CP("элемент \"%s\" может стоять только в интенсивности правила");
// The four forms listed are the ones SRuleDef can hold: one element, with an optional expression
// that multiplies it or, with m_bDivide set, divides it.
inline constexpr auto kElemInRate =
    CP("элемент \"%s\" может стоять в интенсивности только множителем: ЭЛЕМЕНТ, ЭЛЕМЕНТ * выражение, "
       "выражение * ЭЛЕМЕНТ или ЭЛЕМЕНТ / выражение");
inline constexpr auto kNeedNumber = CP("здесь нужно числовое выражение, а не условие");
inline constexpr auto kNeedCondition = CP("здесь нужно условие: сравнение, and, or, not или true");
inline constexpr auto kEnumCompare = CP("значения перечисления сравниваются только знаками = и !=");
inline constexpr auto kEnumValueOf = CP("\"%s\" - не значение переменной \"%s\"");
inline constexpr auto kEnumValueAlone = CP("значение перечисления \"%s\" можно только сравнивать с переменной");
inline constexpr auto kNotInteger = CP("граница диапазона должна быть целым числом, а не %s");
inline constexpr auto kEmptyRange = CP("пустой диапазон %s..%s");
inline constexpr auto kInitOutside = CP("начальное значение %s вне диапазона %s..%s");
inline constexpr auto kNegativeElement = CP("значение элемента \"%s\" должно быть неотрицательным числом, а не %s");
// The limits match a single-precision float, rounded inward: its smallest positive value is about
// 1.4e-45 and its largest about 3.4028e+38. Zero is named apart because it lies below the smallest
// positive value.
inline constexpr auto kElementRange =
    CP("значение элемента \"%s\" (%s) не хранится в работе: допустимы 0 и числа от 1.5e-45 до 3.4e+38");
inline constexpr auto kDecimalComma = CP("запятая в числе: дробную часть отделяйте точкой (1.5, а не 1,5)");
inline constexpr auto kNotFinite = CP("значение \"%s\" - не конечное число");
inline constexpr auto kEnumUpdate =
    CP("переменной-перечислению \"%s\" значение дается только знаком := и одним из ее значений");
inline constexpr auto kRangeUpdate = CP("переменной \"%s\" нельзя дать значение перечисления");
inline constexpr auto kDuplicateUpdate = CP("переменная \"%s\" меняется в правиле дважды");
// The limit is spelled out in the wording, so it has to change together with the check that
// reports it. The mark takes one of the two nouns below, which are in the genitive plural to agree
// with the number: "больше 2000 элементов".
inline constexpr auto kTooMany = CP("больше 2000 %s");
inline constexpr auto kWhatElements = CP("элементов");
inline constexpr auto kWhatCharacteristics = CP("характеристик");
inline constexpr auto kNoVariables = CP("не объявлено ни одной переменной состояния (var)");
inline constexpr auto kCharSign = CP("в формуле характеристики недопустимо \"%s\"");
inline constexpr auto kVarInChar =
    CP("переменная состояния \"%s\" в формуле характеристики допустима только внутри sum(...) или prob(...)");
inline constexpr auto kUnknownRule = CP("нет правила \"%s\"");
inline constexpr auto kTooDeep = CP("выражение вложено слишком глубоко");

// The generation.
inline constexpr auto kNegativeRate = CP("правило \"%s\" в состоянии (%s) дает отрицательную интенсивность %s");
inline constexpr auto kNonFiniteRate = CP("правило \"%s\" в состоянии (%s) дает не конечную интенсивность");
// Takes eight arguments: the rule, the state, the variable, the low and high bounds, then a name
// and its value, and last the guard to suggest.
inline constexpr auto kOutOfRange =
    CP("правило \"%s\" в состоянии (%s) выводит переменную %s за диапазон %s..%s (%s = %s); добавьте условие %s");
inline constexpr auto kNotIntegerTarget =
    CP("правило \"%s\" в состоянии (%s) дает переменной %s не целое значение %s");
inline constexpr auto kSelfLoop =
    CP("правило \"%s\" в состоянии (%s) не меняет состояния: переход отброшен");
// Begins with a space so that it can follow another message directly; kAndMore and kAnd are spaced
// for joining in the same way.
inline constexpr auto kSelfLoopMore = CP(" (и еще в %s состояниях)");
// Adding is possible because the element is shared: mu * 2 and mu * 3 make mu * 5.
inline constexpr auto kSameCell =
    CP("правила \"%s\" и \"%s\" ведут в одну клетку (%s -> %s) с одним элементом %s: коэффициенты сложены");
inline constexpr auto kSameCellNumber =
    CP("правила \"%s\" и \"%s\" ведут в одну клетку (%s -> %s) с числами: интенсивности сложены");
// The suggested rewrite keeps one element by moving the ratio into a constant. With mu = 2, nu =
// 6, n = 1 and m = 1, b is 3 and mu * (n + b * m) gives 8, the same as mu * n + nu * m.
inline constexpr auto kMixedCell =
    CP("правила \"%s\" и \"%s\" ведут в одну клетку (%s -> %s), но с разными множителями (%s и %s); в клетке "
       "один элемент: опишите переход одним правилом с постоянным отношением, например mu * (n + b * m) "
       "при const b = nu/mu");
inline constexpr auto kNumberWord = CP("число");
// Both 2000 and 2001 are fixed in the wording and must move together with the limit. The last mark
// is the subject of a plural verb, which the nominative phrases kBoundingConstants and
// kBoundingRanges fit.
inline constexpr auto kTooManyStates =
    CP("больше 2000 состояний: 2001-е состояние (%s); число состояний ограничивают %s");
inline constexpr auto kBoundingConstants = CP("константы %s");
inline constexpr auto kBoundingRanges = CP("диапазоны переменных");
inline constexpr auto kTooFewStates =
    CP("из начального состояния (%s) не достижимо ни одно другое: у цепи должно быть хотя бы два состояния");
inline constexpr auto kAbsorbing = CP("из состояний %s нет переходов: они поглощающие");
inline constexpr auto kAbsorbingOne = CP("из состояния %s нет переходов: оно поглощающее");
// With two or more closed classes, any weighted mix of their separate stationary distributions is
// stationary too, so the balance equations have no single answer.
inline constexpr auto kClosedClasses =
    CP("у цепи несколько замкнутых классов состояний (%s): стационарное распределение не единственно");
inline constexpr auto kAndMore = CP(" и еще %s");
inline constexpr auto kAnd = CP(" и ");
inline constexpr auto kNegativeSum =
    CP("выражение в sum(...) в состоянии (%s) отрицательно (%s): формулы характеристик не вычитают");
inline constexpr auto kNonFiniteSum = CP("выражение в sum(...) в состоянии (%s) - не конечное число");

// Loading a work built from rules.
inline constexpr auto kWorkDiffers =
    CP("Матрица или формулы работы отличаются от того, что строят ее правила (изменены вручную).\n"
       "Работа оставлена как есть; \"Пересоздать по правилам\" построит ее заново.");
inline constexpr auto kWarningPrefix = CP("предупреждение: ");

// The pattern with each "%s" replaced by the next argument.
inline std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    // Moves forward only when a mark is replaced, so surplus arguments are dropped silently.
    auto arg = args.begin();
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        // The length test comes before the look at the next character, so a pattern ending in "%"
        // is not read past its end. Once the arguments run out, the remaining marks are copied as
        // they are: kEmptyRange filled with just "5" ends in "5..%s".
        if (pattern[k] == '%' && k + 1 < pattern.size() && pattern[k + 1] == 's' && arg != args.end()) {
            // The argument goes straight to the output and is not scanned again, so a "%s" inside
            // a quoted name stays literal and uses up no argument.
            out += *arg++;
            // Steps onto the "s"; the loop's own increment then passes it.
            ++k;
        } else {
            out += pattern[k];
        }
    }
    return out;
}

} // namespace rules::texts
