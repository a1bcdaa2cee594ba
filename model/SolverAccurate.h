#pragma once

#include "SolverClasses.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// The accurate stationary solver: state reduction (Grassmann, Taksar and Heyman) in double precision on
// the formed rate matrix. Every pivot is the sum of the remaining outflow rates of its state and every
// update adds a non-negative product, so nothing cancels; each probability is rounded to float once at
// the end. It stands behind the Gauss elimination that Solve is defined by: see SolveFormed.
namespace solver {

// Which method a solve uses. Auto: the Gauss elimination, kept where the accurate solver agrees with it
// (see kKeepWithin), replaced by the accurate result where it does not or where it fails with
// SOLVE_NEGATIVE or SOLVE_SUM_NOT_ONE. Gauss: the Gauss elimination alone. Accurate: the accurate
// solver alone.
enum class EMethod : std::uint8_t { Auto, Gauss, Accurate };

// What the accurate solver made of a chain.
enum class EAccurateOutcome : std::uint8_t {
    Solved,
    NotRun,       // the solve stopped before it (or the method was Gauss)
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

// Probabilities are compared where either of the two is at or above this value.
inline constexpr float kCompareFrom = 1e-30f;
// The Gauss elimination's result is kept where it is within this relative difference of the accurate
// one in every compared probability.
inline constexpr double kKeepWithin = 1e-5;

// |gauss - accurate| / accurate, infinite where the accurate value is zero or either is not a number.
double RelativeDifference(float gauss, float accurate);

// The largest relative difference over the compared states and the lowest state where it is met
// (0 and state 0 when no state is compared).
struct SDifference {
    double m_dLargest = 0.0;
    std::uint16_t m_nState = 0;
    float m_fGauss = 0.0f, m_fAccurate = 0.0f; // the two values there
};
SDifference LargestDifference(const float* gauss, const float* accurate, std::uint16_t n);

// How a solve came about: what each method gave and which result the model holds.
struct SSolveNote {
    EMethod m_eMethod = EMethod::Auto;
    std::uint8_t m_nGaussCode = 0; // the Gauss elimination's code; 0 when it was not run
    EAccurateOutcome m_eAccurate = EAccurateOutcome::NotRun;
    bool m_bReplaced = false; // Auto: the accurate result stands in for the Gauss elimination's
    SDifference m_Difference; // between the two results, when both were computed
    std::uint16_t m_nAbsorbingState = 0; // the lowest state without transitions, for SOLVE_ZERO_DIAGONAL
    SClosedClasses m_Classes;            // when the accurate solver found the chain reducible
};

// The cp1251 text of a refusal of the accurate solver; empty for Solved and NotRun. A reducible chain's
// names its closed classes.
std::string AccurateRefusalText(EAccurateOutcome outcome, const SClosedClasses& classes = {});

// The line under a failed solve's message that says why (cp1251): the absorbing state for
// SOLVE_ZERO_DIAGONAL, the closed classes where the accurate solver found several; empty otherwise.
std::string SolveFailureDetail(std::uint8_t code, const SSolveNote& note);

// The one line that tells the user the accurate result replaced the Gauss elimination's, naming the
// largest difference and its state (cp1251); empty when nothing was replaced.
std::string ReplacedNoteText(const SSolveNote& note);

// The line that tells on how many of a sweep's steps the accurate result replaced the Gauss
// elimination's (cp1251); empty for none.
std::string SweepReplacedNoteText(unsigned replaced, unsigned steps);

} // namespace solver
