#include "entry/FormulaHint.h"

#include "Cp1251.h"
#include "CpLiteral.h"

#include <gtest/gtest.h>

using formulahint::ExplainFormulaError;

// What a student reads when a formula fails: where and why.
TEST(FormulaHint, NamesThePositionAndTheReason) {
    const struct {
        const char* formula;
        const char* explained; // UTF-8
    } cases[] = {
        {"Nw*0,2", "Позиция 5: запятая в числе — дробную часть отделяйте точкой."},
        {"p0+p1,", "Позиция 6: запятая в формуле не допускается."},
        {"(p0+p1))*2", "Позиция 8: закрывающая скобка без открывающей."},
        {"2*(p0+(p1)", "Позиция 3: открывающая скобка не закрыта."},
        {"p0**2", "Формула записана с ошибкой: проверьте имена, знаки действий и скобки."},
        {"1,5#", "Позиция 2: запятая в числе — дробную часть отделяйте точкой."}, // as stored, with its end
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(Cp1251ToUtf8(ExplainFormulaError(c.formula)), c.explained);
    }
}

// The formulas window speaks only of faults no formula can have: a formula that merely fails to compute
// (an unknown name, two signs in a row) is no certain fault.
TEST(FormulaHint, CertainFaultsOnly) {
    EXPECT_EQ(Cp1251ToUtf8(formulahint::CharacteristicFaultLine("L", "Nw*0,2#")),
              "Формула характеристики L: Позиция 5: запятая в числе — дробную часть отделяйте точкой.");
    for (const char* formula : {"p0**2", "x+1", "(p0+p1)/2", ""})
        EXPECT_EQ(formulahint::CharacteristicFaultLine("L", formula), "") << formula;
}
