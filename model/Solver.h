#pragma once

#include "SolverAccurate.h"
#include "SolverClasses.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The stationary solve: which method gives the result (the Gauss elimination, the accurate solver, or
// the Gauss elimination checked against the accurate one), the one rule by which two results agree,
// what a solve tells about how its result came about, and the working storage every method keeps on the
// threads that solved: what it holds, how to give it back, and what one solve needs.
namespace solver {

struct SKernelOptions;

// Which method a solve uses. Auto: the Gauss elimination, kept where the accurate solver agrees with it
// (see kKeepWithin), replaced by the accurate result where it does not or where it fails with
// SOLVE_NEGATIVE or SOLVE_SUM_NOT_ONE. Gauss: the Gauss elimination alone. Accurate: the accurate
// solver alone.
enum class EMethod : std::uint8_t { Auto, Gauss, Accurate };

// The one rule by which two values agree: within a relative tolerance of the reference value, except
// where both are below a floor in magnitude, where any difference is rounding dust (denormals among it).
// The solve compares the Gauss elimination's probabilities against the accurate ones with it; a
// teacher's compare, a student's work against the reference work.
//
// |value - reference| / |reference|: 0 where the two are equal, infinite where the reference is zero
// or either is not finite (and they differ).
double RelativeDifference(double value, double reference);
// Whether a pair is compared at all: false where both are below `floor` in magnitude (a not-a-number is
// never below it).
bool Compared(double value, double reference, double floor);
// Whether `value` agrees with `reference`: not compared, or RelativeDifference within `tolerance`.
bool Agree(double value, double reference, double tolerance, double floor = 0.0);

// The floor below which two probabilities are not compared.
inline constexpr double kCompareFrom = 1e-30;
// The Gauss elimination's result is kept where it is within this relative difference of the accurate
// one in every compared probability.
inline constexpr double kKeepWithin = 1e-5;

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

// Every method keeps its working storage on the thread that solved, for the next solve there: the
// Gauss elimination's dense and structure-aware stores, the accurate solver's, the automatic method's
// second result. All of it is counted. ReleaseWorkspace frees the calling thread's. WorkspaceBytes counts
// what every thread holds now; WorkspacePeakBytes the most held at once since ResetWorkspacePeak.
void ReleaseWorkspace();
std::size_t WorkspaceBytes();
std::size_t WorkspacePeakBytes();
void ResetWorkspacePeak();

// The most counted working storage one solve of an n-state chain by `method` on one thread can hold
// (bytes), whatever the chain's values and shape.
std::size_t SolveBytes(std::uint16_t n, EMethod method);

// Solve's work after UpdateMatrix on a formed rate matrix: the zero-diagonal test (probabilities all
// zero), then the method of options.m_eMethod (see EMethod): the kernel and the plausibility tests, the
// accurate solver, or both and the choice between their results. Returns the SOLVE_ code, 0xff when
// cancelled, or 0xfe when the accurate solver alone was asked for and refused (`p` then holds zeros).
// `note`, when given, tells how the result came about.
inline constexpr std::uint8_t kSolveCancelled = 0xff;
inline constexpr std::uint8_t kSolveRefused = 0xfe;
std::uint8_t SolveFormed(const SKernelOptions& options, const float* rates, const float* coefficients,
                         std::uint16_t n, float* p, SSolveNote* note = nullptr);

// The plausibility tests on computed probabilities: SOLVE_NEGATIVE, SOLVE_SUM_NOT_ONE or SOLVE_OK.
std::uint8_t CheckProbabilities(const float* p, std::uint16_t n);

} // namespace solver
