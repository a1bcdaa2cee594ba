#pragma once

#include "CellText.h"

#include <cstdint>
#include <string>
#include <vector>

class CModel;

// The Kolmogorov balance equations of the chain's stationary regime: for each state i, the outflow
// (the sum of its outgoing rates) times p_i equals the sum of the inflows, rate times p_j; then the
// normalisation, the probabilities summing to 1.
namespace balance {

struct CTerm {
    std::uint16_t m_nState = 0; // the other end: where the flow goes (out) or comes from (in)
    celltext::CCellText m_Text;
    double m_dRate = 0.0; // coefficient times the element's value (or the plain rate)
};

struct CEquation {
    std::uint16_t m_nState = 0;
    std::vector<CTerm> m_Out; // to higher states, then to lower ones, each in state order
    std::vector<CTerm> m_In;  // in row order
};

// One equation per state of the model, in state order.
std::vector<CEquation> BalanceEquations(const CModel& model);

// The equations as a person writes them, one per line (cp1251): "(la + mu)·p1 = la·p0 + mu·p2", a
// single outflow without brackets, a coefficient before its element ("2·mu·p3"), no inflow "0". Then
// the normalisation "p0 + p1 + ... + p5 = 1", every term written up to kNormalisationTerms states.
inline constexpr std::size_t kNormalisationTerms = 12;
std::string EquationText(const CEquation& equation);
std::string NormalisationText(std::uint16_t states);
// Every equation and the normalisation, each line ended by '\n'.
std::string EquationsText(const std::vector<CEquation>& equations);

// The same in LaTeX, as one aligned system: "(\mathit{la} + \mathit{mu})\, p_{1} &= ..." (ASCII for
// element names; cp1251 bytes are kept as they are).
std::string EquationsLatex(const std::vector<CEquation>& equations);

} // namespace balance
