#pragma once

#include "SolverLeaf.h"

#include <atomic>
#include <cstdint>

class CThreadPool;

// The kernels behind solver::SolveGeneratorWith.
namespace solver::detail {

// The dense blocked elimination. Runs on `threads` threads of `pool` (1: on the caller alone).
// Returns false when cancelled. Inputs holding a NaN are solved by the reference loops instead, because
// which of two NaN operands an operation passes on depends on the order the compiler chose for them.
bool SolveDense(const SLeafKernels& leaves, CThreadPool& pool, unsigned threads,
                const std::atomic<bool>* cancel, const float* rates, const float* coefficients, std::uint16_t n,
                float* p, bool* byReference);

// The structure-aware elimination on a compact row store. False when it cannot prove that skipping
// the zero updates gives the dense result's bits (a non-finite value, a negative zero, a zero pivot) or,
// unless `forced`, when the matrix is too dense to gain; `p` may then hold partial values and the caller solves densely.
// `denseThreads` tells how fast the dense alternative is.
bool SolveStructured(const SLeafKernels& leaves, const float* rates, const float* coefficients, std::uint16_t n,
                     float* p, bool forced, unsigned denseThreads);

} // namespace solver::detail
