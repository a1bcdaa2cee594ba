#pragma once

#include "RuleParser.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The chain a rule text describes: the states reachable from the initial one, numbered in the
// lexicographic order of the variables' values, and the cells and characteristics of an ordinary work.
namespace rules {

// One off-diagonal cell: tied to an element with a coefficient, or (element -1) a plain number.
struct SCell {
    std::uint16_t m_nFrom = 0;
    std::uint16_t m_nTo = 0;
    std::int32_t m_nElement = -1;
    double m_dValue = 0.0; // the coefficient of the element, or the number itself
};

struct SCharacteristic {
    std::string m_strName;
    std::string m_strFormula; // in the program's formula language
};

struct SChain {
    std::vector<std::pair<std::string, double>> m_Elements; // in the order of the text, with its values
    std::uint16_t m_nStates = 0;
    std::vector<std::string> m_Labels; // one per state: "n1=1, n2=2"
    // The variables' values per state, in declaration order (an enumeration's value by its place in
    // the list): state s holds m_Values[s * m_nVariables] .. m_Values[(s + 1) * m_nVariables - 1].
    std::size_t m_nVariables = 0;
    std::vector<int> m_Values;
    std::vector<SCell> m_Cells;        // row by row, in each row by column
    std::vector<SCharacteristic> m_Characteristics;
};

struct SBuildResult {
    SChain m_Chain;                         // complete only when there are no errors
    std::vector<SDiagnostic> m_Diagnostics; // errors and warnings in the order they were found
    std::vector<std::string> m_UsedOverrides;
    std::string m_strText; // the text with the overridden values written in: it builds this chain alone

    bool HasErrors() const;
};

// Reads the text and generates the chain. `overrides` replace the values of constants and elements
// of those names.
SBuildResult BuildChain(std::string_view text, const COverrides& overrides = {});

// "LINE:COLUMN: text", with "предупреждение: " before a warning's text (cp1251).
std::string DiagnosticText(const SDiagnostic& diagnostic);

} // namespace rules
