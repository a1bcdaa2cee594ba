#pragma once

#include <cstdint>
#include <optional>
#include <string>

class CModel;

// The text of a transition cell as the matrix window explains it: a factor (the cell's coefficient,
// left out when it is 1) times an operand (the tied element's name, or the plain rate). The window,
// the state diagram and the balance equations all name a transition so.
namespace celltext {

// Texts are cp1251.
struct CCellText {
    std::string m_strFactor;  // the coefficient in its shortest form ("2", "0.5"); empty when it is 1
    std::string m_strOperand; // the element's name, or the rate in its shortest form ("0.5")
    friend bool operator==(const CCellText&, const CCellText&) = default;

    // "2 × mu", "la", "0.5" in UTF-8 (code page 1251 has no multiplication sign).
    std::string Utf8() const;
    // "2·mu", "la", "0.5" in cp1251: the form an equation writes a rate in.
    std::string Product() const;
};

// The coefficient's text before the operand: its shortest form, or empty when it is 1.
std::string FactorText(float coefficient);

// Whether cell (i, j) is a transition: off the diagonal, within the chain, with a non-zero coefficient,
// and tied to an existing element or holding a non-zero rate.
bool IsTransition(const CModel& model, std::uint16_t i, std::uint16_t j);

// The text of transition cell (i, j) as the model holds it; none when it is no transition.
std::optional<CCellText> TransitionText(const CModel& model, std::uint16_t i, std::uint16_t j);

// The rate the cell stands for: its coefficient times the tied element's value, or times its plain rate.
double TransitionRate(const CModel& model, std::uint16_t i, std::uint16_t j);

} // namespace celltext
