/*
 * Turns a formed rate matrix into stationary probabilities, judges them, and words the outcome for
 * the user. CModel::Solve forms the matrix and calls SolveFormed, which runs the Gauss elimination
 * through SolveGeneratorWith, the accurate solver, or both, and then picks one result. The path
 * taken is recorded in an SSolveNote, from which the text functions build their lines without
 * solving again. Working buffers stay on the solving thread between calls, so the byte estimates
 * near the end must follow the order in which the kernels take and release storage.
 */
#include "Solver.h"

#include "CpLiteral.h"
#include "MessageSink.h"
#include "Model.h"
#include "NumberText.h"
#include "Texts.h"
#include "SolverAccurateDetail.h"
#include "SolverDetail.h"
#include "SolverKernel.h"
#include "ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace solver {

namespace {

// The accurate result of the automatic solve, beside the Gauss elimination's, on the solving thread.
thread_local detail::CBuffer<float> t_AccurateResult;

// Auto tries the widest instruction set first. An explicit request for a set this processor or
// build lacks falls back to the portable kernels instead of failing, so the pointers are
// dereferenced only after IsaAvailable has confirmed the set.
const detail::SLeafKernels& Leaves(EKernelIsa isa) {
    if (isa == EKernelIsa::Auto) {
        if (IsaAvailable(EKernelIsa::Avx512))
            return *detail::Avx512Leaves();
        if (IsaAvailable(EKernelIsa::Avx2))
            return *detail::Avx2Leaves();
        return detail::PortableLeaves();
    }
    if (!IsaAvailable(isa) || isa == EKernelIsa::Portable)
        return detail::PortableLeaves();
    return isa == EKernelIsa::Avx512 ? *detail::Avx512Leaves() : *detail::Avx2Leaves();
}

} // namespace

// The dense kernel's threads when no count is asked for: one below 256 states, where they cost more
// than they bring; then one per 64 states; from 512 states on, all of the pool's (measured on 16 cores:
// 300 states 2.0 ms on one thread, 1.0 on four; 500 states 6.8, 2.3 on seven; 600 states 15, 3.8 on 16).
unsigned AutoThreads(std::uint16_t n, unsigned poolSize) {
    if (n < 256)
        return 1;
    if (n < 512)
        return std::min(poolSize, static_cast<unsigned>(n / 64));
    return poolSize;
}

bool IsaAvailable(EKernelIsa isa) {
    switch (isa) {
    case EKernelIsa::Auto:
    case EKernelIsa::Portable:
        return true;
#if defined(__x86_64__) && defined(QUANVEL_HAVE_X86_KERNELS)
    case EKernelIsa::Avx2:
        return __builtin_cpu_supports("avx2");
    case EKernelIsa::Avx512:
        return __builtin_cpu_supports("avx512f");
#endif
    // In a build without the x86 kernels the two cases above do not exist, so Avx2 and Avx512 land
    // here and Leaves gives the portable kernels.
    default:
        return false;
    }
}

// Unless the dense path is asked for, the structure-aware kernel goes first, and a false from it
// hands the same inputs to the dense kernel. A false from the dense kernel is passed on, and
// SolveFormed reports it as a cancelled solve. `solvedBy` is written only on success, so after a
// false it still holds the caller's value.
bool SolveGeneratorWith(const SKernelOptions& options, const float* rates, const float* coefficients,
                        std::uint16_t n, float* p, ESolvedBy* solvedBy) {
    const detail::SLeafKernels& leaves = Leaves(options.m_eIsa);
    CThreadPool& pool = SharedThreadPool();
    unsigned threads = options.m_nThreads != 0 ? options.m_nThreads : AutoThreads(n, pool.Size());
    // An explicit thread count may exceed the pool and is cut to its size here; AutoThreads
    // already stays within it.
    if (threads > pool.Size())
        threads = pool.Size();
    if (options.m_ePath != EKernelPath::Dense &&
        detail::SolveStructured(leaves, rates, coefficients, n, p, options.m_ePath == EKernelPath::Structured,
                                threads)) {
        if (solvedBy)
            *solvedBy = ESolvedBy::Structured;
        return true;
    }
    // A thread holds the store of one elimination at a time (see SolveBytes).
    detail::ReleaseStructuredStore();
    bool byReference = false;
    if (!detail::SolveDense(leaves, pool, threads, options.m_pCancel, rates, coefficients, n, p,
                            &byReference))
        return false;
    if (solvedBy)
        *solvedBy = byReference ? ESolvedBy::Reference : ESolvedBy::Dense;
    return true;
}

std::uint8_t CheckProbabilities(const float* p, std::uint16_t n) {
    double sum = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
        // Written as a negated comparison so that a not-a-number, for which every ordered
        // comparison is false, is refused along with negative values.
        if (!(p[j] >= 0.0f))
            return SOLVE_NEGATIVE;
        sum += p[j];
    }
    // The sum is taken in double, so adding many floats brings little rounding of its own. A sum
    // of 1.0015 passes and 1.003 does not; an infinite entry also ends here, and so does n = 0,
    // whose sum is 0.
    if (std::fabs(sum - 1.0) > 0.002)
        return SOLVE_SUM_NOT_ONE;
    return SOLVE_OK;
}

std::uint8_t SolveFormed(const SKernelOptions& options, const float* rates, const float* coefficients,
                         std::uint16_t n, float* p, SSolveNote* note) {
    SSolveNote local;
    // What the solve found is written to the caller's note, or to a local one nobody reads.
    SSolveNote& record = note ? *note : local;
    // A caller may reuse one note for many solves; without the reset, an earlier solve's
    // replacement flag or closed classes would show up beside this result.
    record = SSolveNote{};
    record.m_eMethod = options.m_eMethod;
    const std::size_t N = n;
    for (std::size_t j = 0; j < N; ++j)
        p[j] = 0.0f;
    // A state without outgoing transitions has a zero diagonal; the lowest such state is reported.
    for (std::size_t i = 0; i < N; ++i)
        if (rates[i * N + i] == 0.0f) {
            record.m_nGaussCode = SOLVE_ZERO_DIAGONAL;
            record.m_nAbsorbingState = static_cast<std::uint16_t>(i);
            return SOLVE_ZERO_DIAGONAL;
        }
    SAccurateOptions accurateOptions;
    accurateOptions.m_nThreads = options.m_nThreads;
    accurateOptions.m_pCancel = options.m_pCancel;
    // The accurate method alone leaves m_nGaussCode at 0, and its result still has to pass the
    // plausibility tests. Only a refusal gives kSolveRefused.
    if (options.m_eMethod == EMethod::Accurate) {
        record.m_eAccurate = SolveAccurate(accurateOptions, rates, coefficients, n, p);
        if (record.m_eAccurate == EAccurateOutcome::Cancelled)
            return kSolveCancelled;
        if (record.m_eAccurate == EAccurateOutcome::Reducible)
            record.m_Classes = DescribeClosedClasses(ClosedClasses(rates, coefficients, n));
        return record.m_eAccurate == EAccurateOutcome::Solved ? CheckProbabilities(p, n) : kSolveRefused;
    }
    if (!SolveGeneratorWith(options, rates, coefficients, n, p))
        return kSolveCancelled;
    const std::uint8_t code = CheckProbabilities(p, n);
    record.m_nGaussCode = code;
    if (options.m_eMethod == EMethod::Gauss)
        return code;

    // The accurate result, then the choice. A refusal leaves the Gauss elimination's outcome as it is.
    float* accurate = t_AccurateResult.Get(N);
    // The accurate result goes to a separate buffer so that `p` keeps the Gauss values until the
    // choice below. If this run is cancelled or refused, `p` still holds them.
    record.m_eAccurate = SolveAccurate(accurateOptions, rates, coefficients, n, accurate);
    if (record.m_eAccurate == EAccurateOutcome::Cancelled)
        return kSolveCancelled;
    if (record.m_eAccurate == EAccurateOutcome::Reducible)
        record.m_Classes = DescribeClosedClasses(ClosedClasses(rates, coefficients, n));
    // An accurate result that is itself implausible never replaces anything: the Gauss code is
    // returned, even when it is a failure.
    if (record.m_eAccurate != EAccurateOutcome::Solved || CheckProbabilities(accurate, n) != SOLVE_OK)
        return code;
    record.m_Difference = LargestDifference(p, accurate, n);
    // Against an accurate 0.25, a Gauss value of 0.250001 differs by about 4e-6 and is kept, while
    // 0.25001 differs by about 4e-5 and the whole vector is replaced. A Gauss result that failed
    // its tests is replaced however small the difference.
    if (code == SOLVE_OK && record.m_Difference.m_dLargest <= kKeepWithin)
        return SOLVE_OK;
    std::copy(accurate, accurate + N, p);
    record.m_bReplaced = true;
    // Success is returned even where the Gauss elimination failed; its own code survives in
    // m_nGaussCode, which ReplacedNoteText reads.
    return SOLVE_OK;
}

// Not symmetric: 2 against a reference of 1 gives 1, and 1 against 2 gives 0.5. The equality test
// comes first so that two zeros or two equal infinities give 0 before the test for an unusable
// reference.
double RelativeDifference(double value, double reference) {
    if (value == reference)
        return 0.0;
    const double r = std::fabs(reference);
    if (!(r > 0.0) || !std::isfinite(r) || !std::isfinite(value))
        return HUGE_VAL;
    return std::fabs(value - reference) / r;
}

// With a floor of 1e-30, the pair 1e-31 and 1e-35 is skipped, but 1e-31 and 1e-29 is compared
// because one value reaches the floor. A floor of 0 skips nothing, since no magnitude is below it.
bool Compared(double value, double reference, double floor) {
    return !(std::fabs(value) < floor) || !(std::fabs(reference) < floor);
}

bool Agree(double value, double reference, double tolerance, double floor) {
    return !Compared(value, reference, floor) || RelativeDifference(value, reference) <= tolerance;
}

SDifference LargestDifference(const float* gauss, const float* accurate, std::uint16_t n) {
    SDifference largest;
    for (std::uint16_t k = 0; k < n; ++k) {
        const float s = gauss[k], a = accurate[k];
        if (!Compared(s, a, kCompareFrom))
            continue;
        const double d = RelativeDifference(s, a);
        // The strict comparison keeps the lowest state on a tie. Once an infinite difference is
        // met, no later state can displace it.
        if (d > largest.m_dLargest) {
            largest.m_dLargest = d;
            largest.m_nState = k;
            largest.m_fGauss = s;
            largest.m_fAccurate = a;
        }
    }
    return largest;
}

std::string AccurateRefusalText(EAccurateOutcome outcome, const SClosedClasses& classes) {
    static constexpr auto kNegative = CP("Точный метод не применим: отрицательная интенсивность перехода");
    static constexpr auto kNonFinite = CP("Точный метод не применим: бесконечное или нечисловое значение");
    switch (outcome) {
    case EAccurateOutcome::NegativeRate:
        return std::string(kNegative);
    case EAccurateOutcome::Reducible:
        return ClosedClassesText(classes);
    case EAccurateOutcome::NonFinite:
        return std::string(kNonFinite);
    default:
        return {};
    }
}

std::string SolveFailureDetail(std::uint8_t code, const SSolveNote& note) {
    if (code == SOLVE_ZERO_DIAGONAL) {
        std::string line(texts::kAbsorbingState.View());
        // The text must contain "%u": if it is missing, find gives npos and replace throws
        // std::out_of_range.
        line.replace(line.find("%u"), 2, std::to_string(note.m_nAbsorbingState));
        return line;
    }
    // Under the Gauss method alone m_eAccurate stays NotRun, so the detail is empty even if the
    // chain has several closed classes.
    if ((code == SOLVE_NEGATIVE || code == SOLVE_SUM_NOT_ONE) && note.m_eAccurate == EAccurateOutcome::Reducible)
        return ClosedClassesText(note.m_Classes);
    return {};
}

std::string ReplacedNoteText(const SSolveNote& note) {
    if (!note.m_bReplaced)
        return {};
    static constexpr auto kShown = CP("; показан результат точного метода");
    const SDifference& d = note.m_Difference;
    std::string text;
    if (note.m_nGaussCode != SOLVE_OK) {
        text = std::string(CP("Метод Гаусса не дал ответа (")) +
               std::string(SolveCodeText(note.m_nGaussCode)) + ")";
        return text + std::string(kShown);
    }
    const std::string state = "p" + std::to_string(d.m_nState);
    // As many significant digits as tell the two values apart, at least three (nine tell any two floats).
    std::string gauss, accurate;
    // Both strings start empty and therefore equal, which gets the loop going. For 0.25001 and
    // 0.25, three and four digits read the same and five tell them apart.
    for (int digits = 3; digits <= 9 && gauss == accurate; ++digits) {
        gauss = SignificantText(d.m_fGauss, digits);
        accurate = SignificantText(d.m_fAccurate, digits);
    }
    text = std::string(CP("Метод Гаусса дал ")) + state + " = " + gauss + std::string(CP(" вместо ")) + accurate;
    const double s = d.m_fGauss, a = d.m_fAccurate;
    // A ratio or percentage is given only for two positive values and a finite Gauss one;
    // otherwise the line shows just the two values, which also avoids dividing by zero.
    if (s > 0.0 && a > 0.0 && std::isfinite(s)) {
        // With an accurate 0.1, a Gauss 0.4 is told as 4 times larger and 0.025 as 4 times
        // smaller; 0.12 lies within a factor of two and is told as a 20% difference.
        if (s >= 2.0 * a)
            text += std::string(CP(" (в ")) + SignificantText(s / a, 2) + std::string(CP(" раз больше)"));
        else if (a >= 2.0 * s)
            text += std::string(CP(" (в ")) + SignificantText(a / s, 2) + std::string(CP(" раз меньше)"));
        else
            text += std::string(CP(" (отличие ")) + SignificantText(d.m_dLargest * 100.0, 2) + "%)";
    }
    return text + std::string(kShown);
}

std::string SweepReplacedNoteText(unsigned replaced, unsigned steps) {
    if (replaced == 0)
        return {};
    static constexpr auto kOne = CP(" шаге из ");
    static constexpr auto kMany = CP(" шагах из ");
    // Russian takes the singular after 1, 21 and 101 but the plural after 11 and 111, hence the
    // second test on the last two digits.
    const bool one = replaced % 10 == 1 && replaced % 100 != 11;
    return std::string(CP("Результат метода Гаусса был неточен и заменен результатом точного метода на ")) +
           std::to_string(replaced) + std::string(one ? kOne.View() : kMany.View()) + std::to_string(steps);
}

void ReleaseWorkspace() {
    detail::ReleaseDenseWorkspace();
    detail::ReleaseStructuredWorkspace();
    detail::ReleaseAccurateWorkspace();
    t_AccurateResult.Release();
}

namespace {

// A counted buffer of `count` values of `size` bytes, as CBuffer rounds it.
std::size_t Buffer(std::size_t count, std::size_t size) {
    return detail::RoundUp(count * size, 64);
}

// The Gauss elimination on one thread: the structure-aware kernel's entries, read first, and either
// the dense kernel's augmented matrix and panel buffers (two panels' widened rows, two diagonal blocks,
// the multipliers) or the structure-aware store (at most n columns a row).
std::size_t GaussBytes(std::size_t n) {
    // The extra column is the right-hand side of the augmented matrix. For n = 100 the row is 101
    // rounded up to 112, plus 16, which makes 128 floats.
    const std::size_t ld = detail::RoundUp(n + 1, 16) + 16, panel = 64;
    const std::size_t dense = Buffer(n * ld, sizeof(float)) + Buffer(2 * panel * ld, sizeof(double)) +
                              Buffer(2 * panel * panel, sizeof(double)) + Buffer(panel * panel, sizeof(double)) +
                              Buffer(16 * panel, sizeof(double));
    const std::size_t entries = 16 * n + 256 + 1;
    // The larger of the two stores is enough because SolveGeneratorWith releases the
    // structure-aware store before the dense kernel starts. If that order changes, this must
    // become a sum.
    return 2 * Buffer(entries, sizeof(unsigned)) + Buffer(entries, sizeof(float)) +
           std::max(dense, Buffer(n * n, sizeof(float)));
}

// The accurate solver on one thread: the scan's kept products, the dense elimination's matrix and two
// packed panels or the structure-aware store, and for a chain with transient states the closed class's
// own matrices and result.
std::size_t AccurateBytes(std::size_t n) {
    const std::size_t ld = detail::RoundUp(n, 16) + 16, panel = 64;
    const std::size_t dense = Buffer(n * ld, sizeof(double)) + Buffer(2 * panel * ld, sizeof(double));
    const std::size_t structured = Buffer(n * n, sizeof(double));
    const std::size_t closedClass = 2 * Buffer(n * n, sizeof(float)) + Buffer(n, sizeof(float));
    // The closed class has at most n states, so n bounds its matrices. They are added rather than
    // put under the maximum, as storage held beside either elimination.
    return Buffer(n * 8, sizeof(double)) + std::max(dense, structured) + closedClass;
}

} // namespace

std::size_t SolveBytes(std::uint16_t n, EMethod method) {
    switch (method) {
    case EMethod::Gauss:
        return GaussBytes(n);
    case EMethod::Accurate:
        return AccurateBytes(n);
    default:
        // Auto needs the sum: the Gauss buffers stay on the thread while the accurate solver runs,
        // and t_AccurateResult adds n floats.
        return GaussBytes(n) + AccurateBytes(n) + Buffer(n, sizeof(float));
    }
}

std::size_t WorkspaceBytes() {
    return detail::g_nWorkspaceBytes.load();
}

std::size_t WorkspacePeakBytes() {
    return detail::g_nWorkspacePeak.load();
}

void ResetWorkspacePeak() {
    // The peak restarts from what is held now, not from zero, because buffers kept from earlier
    // solves still count.
    detail::g_nWorkspacePeak.store(detail::g_nWorkspaceBytes.load());
}

} // namespace solver

// UpdateMatrix must come first, since SolveFormed reads the rates it forms; if it fails, the
// earlier probabilities are left untouched. Only SOLVE_OK marks the model solved and stamps the
// inputs.
std::uint8_t CModel::Solve() {
    if (!UpdateMatrix())
        return SOLVE_UPDATE_FAILED;
    std::uint8_t code;
    try {
        m_pProbabilities.assign(m_nSize, 0.0f);
        solver::SKernelOptions options;
        options.m_eMethod = m_eSolveMethod;
        code = solver::SolveFormed(options, m_pRates.data(), m_pCoefficients.data(), m_nSize,
                                   m_pProbabilities.data(), &m_SolveNote);
    } catch (const std::bad_alloc&) {
        // `code` is still unassigned on this path, so the function relies on this call not
        // returning.
        FailOutOfMemory();
    }
    m_bAbsorbingRefused = code == SOLVE_ZERO_DIAGONAL;
    if (code == SOLVE_ZERO_DIAGONAL)
        m_bMatrixEntered = false;
    else if (code == SOLVE_OK) {
        m_bSolved = true;
        // The quicker fingerprint is valid only because UpdateMatrix has just put the element
        // values into the tied cells; after any later edit, SolveInputs is the one to use.
        m_SolvedInputs = stale::Stamp(stale::FormedSolveInputs(*this));
    }
    return code;
}
