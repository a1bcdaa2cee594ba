#pragma once

#include "Evaluation.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CProject;

namespace compare {

// A teacher's check of a student's work against a reference work: the model first, then the results.

// What a work's results are once recomputed: the solve's code and probabilities, and each
// characteristic's value or the text shown for its failure.
struct CWorkResults {
    using CChar = evaluation::COutcome;
    std::uint8_t m_nSolveCode = 0;
    std::vector<float> m_Probabilities; // empty when the solve failed
    std::vector<CChar> m_Characteristics;
};

// Solves `project` and evaluates every characteristic in list order (each sees the ones before it; a
// failure does not stop the rest). The project's probabilities and values change as a solve and the
// values view change them.
CWorkResults ComputeWorkResults(CProject& project);

enum class EDifference { Size, Element, Cell, Coefficient, Solve, Probability, Characteristic };

// One difference. Texts are cp1251; a value is given as a number where it is one.
struct CWorkDifference {
    EDifference m_eKind;
    std::string m_strWhere;     // "N", an element's or characteristic's name, "0 -> 1", "p3"
    std::string m_strStudent;   // empty when the student's work has none
    std::string m_strReference; // empty when the reference has none
    std::optional<double> m_dStudent;
    std::optional<double> m_dReference;

    // The difference in one phrase: "ячейка 0 -> 1: mu вместо la".
    std::string Text() const;
};

// Compares in this order: the number of states; the elements by name (a missing, an extra one, a
// different value); when the sizes agree, every off-diagonal cell in state order: its element or its
// number, and its coefficient (not for a cell empty in both); then the results: a student's failed solve,
// every probability (when the sizes agree and the reference solved; two below 1e-30 agree), every
// characteristic of the reference by name (missing, or a different value or failure). Numbers agree
// within the relative `tolerance` of the reference's value (solver::Agree).
std::vector<CWorkDifference> CompareWorks(const CProject& student, const CWorkResults& studentResults,
                                          const CProject& reference, const CWorkResults& referenceResults,
                                          double tolerance);

// The verdict line: "совпадает", or "различается: " with the first `shown` differences and their count.
std::string CompareVerdict(const std::vector<CWorkDifference>& differences, std::size_t shown = 10);

} // namespace compare
