#pragma once

#include "TransientGenerator.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Transient probabilities p(t) = p(0) exp(Q t) by uniformization, in double precision.
namespace transient {

// The most time points one computation takes.
inline constexpr std::size_t kMaxTimePoints = 100000;

enum class ETimesOutcome : std::uint8_t {
    Made,
    NotFinite, // a bound or the step is not a finite number
    Negative,  // the range starts before 0
    Reversed,  // the range ends before it starts
    ZeroStep,  // the step is 0 or below
    TooMany,   // more than kMaxTimePoints points
};

// The time points from, from + step, ... up to `to` (included when a whole number of steps reaches it,
// up to rounding), each computed as from + k * step. On any outcome but Made, `times` is left empty.
ETimesOutcome MakeTimes(double from, double to, double step, std::vector<double>& times);

// A number typed by the user, all of it (blanks around it allowed, a decimal comma read as the point),
// and finite; false for anything else.
bool ParseTypedNumber(const std::string& text, double& value);

// The initial state as the user names it (cp1251): its number, or in a work built from rules its label
// as the work shows it ("n1=0, n2=1"; blanks anywhere and parentheses around it ignored). False when no
// state of the n is meant.
bool ParseStartState(const std::string& text, const std::vector<std::string>& labels, std::size_t n,
                     std::size_t& state);

// The Poisson probabilities e^-lambda lambda^k / k! for k in [m_nLeft, m_nLeft + m_Weights.size()),
// normalised to sum to 1; the probability left outside the range is at most the asked tolerance.
struct SPoissonWeights {
    std::size_t m_nLeft = 0;
    std::vector<double> m_Weights;
};

// Computed from the mode outwards by the recurrences w(k+1) = w(k) lambda / (k+1) and
// w(k-1) = w(k) k / lambda, so that no factorial or power is formed and any lambda stays in range; each
// side stops where a geometric bound of its remaining tail falls below tolerance / 2 of the weights taken.
// lambda >= 0, 0 < tolerance < 1.
SPoissonWeights PoissonWeights(double lambda, double tolerance);

struct STransientOptions {
    // The most by which any probability at any time point may differ from the exact one.
    double m_dTolerance = 1e-10;
    // Whether to stop early once the chain has reached its stationary regime within the tolerance.
    bool m_bDetectStationary = true;
    unsigned m_nThreads = 0; // 0: chosen by the chain's non-zeros, up to the shared pool's
    const std::atomic<bool>* m_pCancel = nullptr;
    // Called now and then with the fraction done (0 .. 1), on the computing thread.
    std::function<void(double)> m_Progress;
};

enum class ETransientOutcome : std::uint8_t {
    Solved,
    Cancelled,
    BadStart, // the initial distribution has the wrong size, a negative or undefined entry, or no unit sum
    BadTimes, // time points that are negative, undefined or decreasing, or more than kMaxTimePoints
};

struct STransientResult {
    ETransientOutcome m_eOutcome = ETransientOutcome::Solved;
    std::vector<double> m_Times;
    std::vector<double> m_P;     // one row of n probabilities per time point
    double m_dRate = 0.0;        // the uniformization rate q
    std::size_t m_nProducts = 0; // vector-matrix products computed
    // The first time point found within the tolerance of the stationary regime, or m_Times.size(); the
    // later points take its values.
    std::size_t m_nStationaryFrom = 0;

    const double* At(std::size_t point, std::size_t n) const { return m_P.data() + point * n; }
};

// p(t) at every time point (non-decreasing, from 0 on) from p(0) = `start` (n values summing to 1
// within 1e-9). Each point is computed from the previous one; the truncation budget is shared out so
// that every probability at every point is within m_dTolerance of the exact one (rounding aside).
// On Cancelled and the bad outcomes m_P is empty.
STransientResult Transient(const CGenerator& q, const std::vector<double>& start,
                           const std::vector<double>& times, const STransientOptions& options = {});

// The distribution that starts in one state.
std::vector<double> StartIn(std::size_t n, std::size_t state);

} // namespace transient
