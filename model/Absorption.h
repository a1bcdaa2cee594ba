#pragma once

#include "TransientGenerator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Chains with absorbing states: the mean time to absorption and where the chain ends.
namespace transient {

enum class EAbsorptionOutcome : std::uint8_t {
    Solved,
    NoAbsorbing, // every state has a way out
    NotCertain,  // from m_nState no absorbing state can be reached: absorption is not certain
    Cancelled,
};

struct SAbsorption {
    EAbsorptionOutcome m_eOutcome = EAbsorptionOutcome::Solved;
    std::size_t m_nState = 0;             // NotCertain: the lowest such state
    std::vector<std::size_t> m_Absorbing; // states without a way out, increasing
    std::vector<std::size_t> m_Transient; // the others, increasing
    std::vector<double> m_MeanTime;       // per transient state
    std::vector<double> m_Probabilities;  // per transient state a row of one value per absorbing state

    double Probability(std::size_t transient, std::size_t absorbing) const {
        return m_Probabilities[transient * m_Absorbing.size() + absorbing];
    }
};

// Solves (-Q_TT) m = 1 and (-Q_TT) B = Q_TA on the transient states T by state reduction: eliminating a
// state adds its paths through it to the remaining ones (each update a sum of non-negative products) and
// its pivot is the sum of what leaves it for the states not yet eliminated and for the absorbing ones,
// never a difference. So every result has a small relative error however stiff the rates (a plain
// elimination would form the pivot as a difference, and its error grows with the rates' spread). Sparse
// chains update rows only within their reach, so banded chains cost their band; dense ones are reduced
// in panels of pivots on `threads` threads of the shared pool (0: all). The rows of a probability sum to
// 1 up to rounding.
SAbsorption Absorb(const CGenerator& q, unsigned threads = 0, const std::atomic<bool>* cancel = nullptr);

} // namespace transient
