#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CProject;

// The characteristics of a work evaluated in list order, each formula seeing the ones before it, with
// every outcome kept: a value, or the text shown for the failure. The values view, the batch tool,
// compare and the templates all evaluate through here.
namespace evaluation {

// What happens after a characteristic fails.
enum class EStop {
    AtFirstFailure, // the list ends with the failed one (the values view, quanvel-cli chars)
    Never, // the rest are still evaluated, seeing the failed one's previous value (compare, templates)
};

enum class EFailure {
    None,
    Formula,      // empty text, a lexical or syntax error or an undefined name: "Error"
    Arithmetic,   // division by zero or an indefinite power: "Division by zero", "Indefinite"
    NotEvaluated, // the caller did not evaluate it (compare after a failed solve); the text says why
};

// One characteristic's outcome. Texts are cp1251.
struct COutcome {
    std::string m_strName;
    std::optional<float> m_Value;
    std::string m_strFailure; // "Error", "Division by zero", "Indefinite" or why it was not evaluated
    EFailure m_eFailure = EFailure::None;
    std::uint16_t m_nEvalCode = 0; // an arithmetic failure's code (EVAL_DIVISION_BY_ZERO, EVAL_INDEFINITE)
};

struct CEvaluation {
    // In list order; with EStop::AtFirstFailure the failed one, if any, is the last.
    std::vector<COutcome> m_Outcomes;

    // Whether every characteristic has a value.
    bool AllValued() const;
    // The first failure, or null.
    const COutcome* FirstFailure() const;
    // Whether the characteristics count as computed by the values view's rule: every one has a value,
    // or an arithmetic failure ended the list; a formula error does not count.
    bool CountsAsComputed() const;
};

// Evaluates the project's characteristics (the first m_nCharCount) over its stored probabilities and
// stores each value that a formula gives, as the values view does; a failed one keeps its value.
CEvaluation Evaluate(CProject& project, EStop stop);

// The values view's and quanvel-cli chars' evaluation: Evaluate stopping at the first failure, then
// m_bCharsComputed set when the outcome counts as computed (otherwise left as it was).
CEvaluation EvaluateAndMark(CProject& project);

// Evaluates the same list over `probabilities` (p0.., as many as given; states past them are undefined
// names) instead of the stored ones; names resolve as in Evaluate, with each earlier characteristic's
// value from this evaluation (its stored value where this evaluation gave none). The project is left
// as it was.
CEvaluation EvaluateOver(const CProject& project, std::span<const float> probabilities, EStop stop);

// Every characteristic as not evaluated, with `why` as its failure text.
CEvaluation NotEvaluated(const CProject& project, std::string_view why);

} // namespace evaluation
