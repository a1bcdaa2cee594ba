#include "Model.h"

#include "MessageSink.h"
#include "SolverDetail.h"
#include "SolverKernel.h"
#include "ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace solver {

namespace {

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
                         std::uint16_t n, float* p) {
    const std::size_t N = n;
    for (std::size_t j = 0; j < N; ++j)
        p[j] = 0.0f;
    // A state without outgoing transitions has a zero diagonal; the lowest such state is reported.
    for (std::size_t i = 0; i < N; ++i)
        if (rates[i * N + i] == 0.0f)
            return SOLVE_ZERO_DIAGONAL;
    if (!SolveGeneratorWith(options, rates, coefficients, n, p))
        return kSolveCancelled;
    return CheckProbabilities(p, n);
}

} // namespace solver

std::uint8_t CModel::Solve() {
    if (!UpdateMatrix())
        return SOLVE_UPDATE_FAILED;
    std::uint8_t code;
    try {
        m_pProbabilities.assign(m_nSize, 0.0f);
        code = solver::SolveFormed(solver::SKernelOptions{}, m_pRates.data(), m_pCoefficients.data(), m_nSize,
                                   m_pProbabilities.data());
    } catch (const std::bad_alloc&) {
        FailOutOfMemory();
    }
    if (code == SOLVE_ZERO_DIAGONAL)
        m_bMatrixEntered = false;
    else if (code == SOLVE_OK)
        m_bSolved = true;
    return code;
}
