#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// The accurate stationary solver: state reduction (Grassmann, Taksar and Heyman) in double precision on
// the formed rate matrix. Every pivot is the sum of the remaining outflow rates of its state and every
// update adds a non-negative product, so nothing cancels; each probability is rounded to float once at
// the end. It stands behind the Gauss elimination that Solve is defined by: see Solver.h.
namespace solver {

// What the accurate solver made of a chain.
enum class EAccurateOutcome : std::uint8_t {
    Solved,
    NotRun,       // the solve stopped before it (or the Gauss elimination alone was asked for)
    NegativeRate, // an off-diagonal rate times its coefficient is below zero
    Reducible,    // several closed classes: no unique answer (one closed class is solved on it)
    NonFinite,    // an off-diagonal rate times its coefficient is infinite or not a number
    Cancelled,
};

// Which elimination the accurate solver uses; both give the same bits. Auto takes the structure-aware
// one where the chain is banded or profile-shaped enough to gain.
enum class EAccuratePath : std::uint8_t { Auto, Dense, Structured };

struct SAccurateOptions {
    EAccuratePath m_ePath = EAccuratePath::Auto;
    unsigned m_nThreads = 0; // 0: chosen by the size, up to the shared pool's
    const std::atomic<bool>* m_pCancel = nullptr;
};

// The accurate probabilities of the chain whose n x n row-major rate matrix (its diagonal formed by
// FormDiagonal: it is used only to tell rows without infinite or undefined products) and coefficients
// are given, into `p`. On any outcome but Solved, `p` is left as it was.
// The bits depend on the input alone, not on the path, the thread count or the instruction set.
// `structured` tells whether the structure-aware path solved it.
EAccurateOutcome SolveAccurate(const SAccurateOptions& options, const float* rates, const float* coefficients,
                               std::uint16_t n, float* p, bool* structured = nullptr);

} // namespace solver
