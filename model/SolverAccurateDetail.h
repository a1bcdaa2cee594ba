#pragma once

#include "SolverAccurate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CThreadPool;

// The pieces of the accurate solver shared by its dense and structure-aware eliminations.
//
// Both work on A(i, j) = coefficient(i, j) * rate(i, j) in double (exact: a product of two floats fits),
// i != j, and reduce the states in order 0 .. N-2. Reducing state k: its pivot s(k) is the sum of
// A(k, j) over j = k+1 .. N-1 in that order; its row becomes U(k, j) = A(k, j) / s(k) for j > k; every
// later row i then takes A(i, j) = A(i, j) + A(i, k) * U(k, j) for j > k. Entries left of the diagonal are
// kept for the back substitution. All values are finite and non-negative, so an update whose product is
// zero changes no bit, and a sum that skips zero terms has the same bits: this is why the structure-aware
// elimination, which skips them, and the dense one, in any order of its rows, give identical results.
namespace solver::detail {

// Free the calling thread's workspace of the accurate solver: all of it; the dense elimination's
// matrices alone; the structure-aware elimination's workspace, and its store alone.
void ReleaseAccurateWorkspace();
void ReleaseAccurateDenseMatrices();
void ReleaseAccurateStructuredWorkspace();
void ReleaseAccurateStructuredStore();

// What the input scan found: each row's extent, the half-open range of columns [m_Begin, m_End) from
// its first to its last off-diagonal non-zero (the diagonal always inside), and the first offending entry
// in row-major order.
struct SAccurateScan {
    EAccurateOutcome m_eOutcome = EAccurateOutcome::Solved;
    std::vector<unsigned> m_Begin; // min(first non-zero column, row)
    std::vector<unsigned> m_End;   // max(last non-zero column + 1, row + 1)
    // The products A(i, j) over [begin(i), end(i)) (the diagonal as +0), copied while the scan had them
    // in the cache, for the rows where m_Kept[i] is set (rows no wider than kKeptWidth): from
    // m_pKept + i * kKeptWidth on. They are the calling thread's, until its next scan.
    std::vector<unsigned char> m_Kept;
    const double* m_pKept = nullptr;
};

inline constexpr std::size_t kKeptWidth = 8;

// Checks every off-diagonal product (negative: NegativeRate; infinite or NaN: NonFinite) and finds the
// rows' extents, on `threads` threads of `pool`.
void ScanAccurateInput(CThreadPool& pool, unsigned threads, const float* rates, const float* coefficients,
                       std::size_t n, SAccurateScan& scan);

// The back substitution and the normalisation, from the reduced matrix: rows[i] points at A(i, begin[i])
// and holds A(i, j) for begin[i] <= j < i; s holds the pivots. The unnormalised solution starts at
// x(N-1) = 1 and takes x(k) = (sum of x(i) * A(i, k) over i = N-1 down to k+1) / s(k); whenever an x grows
// past 2^600 everything computed so far is scaled by the same power of two, which is exact and keeps the
// sums far from overflow. Each probability is x(k) / (the sum of all x in order), rounded once to float.
// False (p untouched) when a value is not finite.
bool AccurateBackSubstitution(std::size_t n, const double* const* rows, const unsigned* begin,
                              const double* s, float* p);

// The structure-aware elimination on a compact store of each row's reach, then the back substitution.
// False when it does not pay against the dense elimination on `denseThreads` threads (unless `forced`);
// then nothing has been written.
bool SolveAccurateStructured(const float* rates, const float* coefficients, std::size_t n,
                             const SAccurateScan& scan, bool forced, unsigned denseThreads,
                             EAccurateOutcome& outcome, float* p);

} // namespace solver::detail
