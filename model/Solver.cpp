#include "Model.h"

#include "MessageSink.h"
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
    default:
        return false;
    }
}

bool SolveGeneratorWith(const SKernelOptions& options, const float* rates, const float* coefficients,
                        std::uint16_t n, float* p, ESolvedBy* solvedBy) {
    const detail::SLeafKernels& leaves = Leaves(options.m_eIsa);
    CThreadPool& pool = SharedThreadPool();
    unsigned threads = options.m_nThreads != 0 ? options.m_nThreads : AutoThreads(n, pool.Size());
    if (threads > pool.Size())
        threads = pool.Size();
    if (options.m_ePath != EKernelPath::Dense &&
        detail::SolveStructured(leaves, rates, coefficients, n, p, options.m_ePath == EKernelPath::Structured,
                                threads)) {
        if (solvedBy)
            *solvedBy = ESolvedBy::Structured;
        return true;
    }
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
        if (!(p[j] >= 0.0f))
            return SOLVE_NEGATIVE;
        sum += p[j];
    }
    if (std::fabs(sum - 1.0) > 0.002)
        return SOLVE_SUM_NOT_ONE;
    return SOLVE_OK;
}

std::uint8_t SolveFormed(const SKernelOptions& options, const float* rates, const float* coefficients,
                         std::uint16_t n, float* p, SSolveNote* note) {
    SSolveNote local;
    SSolveNote& told = note ? *note : local;
    told = SSolveNote{};
    told.m_eMethod = options.m_eMethod;
    const std::size_t N = n;
    for (std::size_t j = 0; j < N; ++j)
        p[j] = 0.0f;
    // A state without outgoing transitions has a zero diagonal; the lowest such state is reported.
    for (std::size_t i = 0; i < N; ++i)
        if (rates[i * N + i] == 0.0f) {
            told.m_nGaussCode = SOLVE_ZERO_DIAGONAL;
            told.m_nAbsorbingState = static_cast<std::uint16_t>(i);
            return SOLVE_ZERO_DIAGONAL;
        }
    SAccurateOptions accurateOptions;
    accurateOptions.m_nThreads = options.m_nThreads;
    accurateOptions.m_pCancel = options.m_pCancel;
    if (options.m_eMethod == EMethod::Accurate) {
        told.m_eAccurate = SolveAccurate(accurateOptions, rates, coefficients, n, p);
        if (told.m_eAccurate == EAccurateOutcome::Cancelled)
            return kSolveCancelled;
        if (told.m_eAccurate == EAccurateOutcome::Reducible)
            told.m_Classes = DescribeClosedClasses(ClosedClasses(rates, coefficients, n));
        return told.m_eAccurate == EAccurateOutcome::Solved ? CheckProbabilities(p, n) : kSolveRefused;
    }
    if (!SolveGeneratorWith(options, rates, coefficients, n, p))
        return kSolveCancelled;
    const std::uint8_t code = CheckProbabilities(p, n);
    told.m_nGaussCode = code;
    if (options.m_eMethod == EMethod::Gauss)
        return code;

    // The accurate result, then the choice. A refusal leaves the Gauss elimination's outcome as it is.
    float* accurate = t_AccurateResult.Get(N);
    told.m_eAccurate = SolveAccurate(accurateOptions, rates, coefficients, n, accurate);
    if (told.m_eAccurate == EAccurateOutcome::Cancelled)
        return kSolveCancelled;
    if (told.m_eAccurate == EAccurateOutcome::Reducible)
        told.m_Classes = DescribeClosedClasses(ClosedClasses(rates, coefficients, n));
    if (told.m_eAccurate != EAccurateOutcome::Solved || CheckProbabilities(accurate, n) != SOLVE_OK)
        return code;
    told.m_Difference = LargestDifference(p, accurate, n);
    if (code == SOLVE_OK && told.m_Difference.m_dLargest <= kKeepWithin)
        return SOLVE_OK;
    std::copy(accurate, accurate + N, p);
    told.m_bReplaced = true;
    return SOLVE_OK;
}

void ReleaseWorkspace() {
    detail::ReleaseDenseWorkspace();
    detail::ReleaseAccurateWorkspace();
    t_AccurateResult.Release();
}

std::size_t WorkspaceBytes() {
    return detail::g_nWorkspaceBytes.load();
}

std::size_t WorkspacePeakBytes() {
    return detail::g_nWorkspacePeak.load();
}

void ResetWorkspacePeak() {
    detail::g_nWorkspacePeak.store(detail::g_nWorkspaceBytes.load());
}

} // namespace solver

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
        FailOutOfMemory();
    }
    if (code == SOLVE_ZERO_DIAGONAL)
        m_bMatrixEntered = false;
    else if (code == SOLVE_OK)
        m_bSolved = true;
    return code;
}
