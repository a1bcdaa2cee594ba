#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CModel;

// The transient and absorption solvers' view of a chain: its generator Q in compressed rows.
namespace transient {

// Q without its diagonal, row by row: the transitions i -> j (i != j) with a non-zero rate, in
// increasing j, and each state's total outflow (minus Q's diagonal), summed in double in column order.
class CGenerator {
public:
    std::size_t Size() const { return m_nStates; }
    std::size_t NonZeros() const { return m_To.size(); }
    double Outflow(std::size_t i) const { return m_Outflow[i]; }

    std::size_t m_nStates = 0;
    std::vector<std::size_t> m_RowStart; // n + 1 offsets into m_To and m_Rate
    std::vector<std::uint32_t> m_To;
    std::vector<double> m_Rate;
    std::vector<double> m_Outflow;
};

// Q's transitions by their target: for each state j, the states i with a transition i -> j in increasing
// i, and its rate.
struct SIncoming {
    std::vector<std::size_t> m_Start; // n + 1 offsets into m_From and m_Rate
    std::vector<std::uint32_t> m_From;
    std::vector<double> m_Rate;
};
SIncoming Incoming(const CGenerator& q);

enum class EFormOutcome : std::uint8_t {
    Formed,
    UpdateFailed, // a cell is tied to an element that does not exist
    NegativeRate, // an off-diagonal rate times its coefficient is below zero
    NonFinite,    // an off-diagonal rate times its coefficient is infinite or not a number
};

// Builds Q from the n x n row-major formed rate matrix and its coefficients as the accurate stationary
// solver reads them: Q(i, j) = coefficient(i, j) * rate(i, j) in double (exact), i != j, checked by the
// same scan. On any outcome but Formed, `q` is left empty.
EFormOutcome FormGenerator(const float* rates, const float* coefficients, std::uint16_t n, CGenerator& q);

// The same for a model: its tied cells take their elements' values first (CModel::UpdateMatrix), as
// they do before a stationary solve.
EFormOutcome FormGenerator(CModel& model, CGenerator& q);

} // namespace transient
