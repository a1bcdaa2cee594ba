#pragma once

#include "SolverLeaf.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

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

// How far each row of a profile-shaped elimination without pivoting can fill in: row r starts with
// columns [begin(r), end(r)) and takes fill from every pivot row k in [begin(r), r), so it reaches as far
// as the farthest of them. Fills `reach` (n values) and answers whether the elimination's work and
// store stay within `limit` (counted in updates and entries).
bool ProfileReach(const unsigned* begin, const unsigned* end, std::size_t n, double limit,
                  std::vector<unsigned>& reach);

// The rows of a profile-shaped elimination that hold an entry in the current pivot's column: row r
// takes part from pivot begin(r) (when that is below r) up to pivot r - 1.
class CActiveRows {
public:
    // Sets up for pivots 0 .. n-1 of rows whose first columns are begin[0 .. n-1].
    void Start(const unsigned* begin, std::size_t n);
    // Moves on to pivot k (called for k = 0, 1, ... in order); the rows active there, in no fixed order.
    const std::vector<unsigned>& At(std::size_t k);

private:
    std::vector<unsigned> m_StartAt, m_StartNext; // rows waiting, in buckets by their first column
    std::vector<unsigned> m_Active, m_Position;
};

inline std::size_t RoundUp(std::size_t x, std::size_t to) {
    return (x + to - 1) / to * to;
}

// What the solvers' workspaces on all threads hold, and the most they held at once.
inline std::atomic<std::size_t> g_nWorkspaceBytes{0};
inline std::atomic<std::size_t> g_nWorkspacePeak{0};

inline void CountAllocated(std::size_t bytes) {
    const std::size_t now = g_nWorkspaceBytes.fetch_add(bytes) + bytes;
    std::size_t peak = g_nWorkspacePeak.load();
    while (now > peak && !g_nWorkspacePeak.compare_exchange_weak(peak, now)) {
    }
}

// An aligned buffer that keeps its storage between solves on the same thread, counted in
// g_nWorkspaceBytes.
template <class T> class CBuffer {
public:
    CBuffer() = default;
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;
    ~CBuffer() { Release(); }
    T* Get(std::size_t count) {
        if (count > m_nCapacity) {
            Release();
            const std::size_t bytes = RoundUp(count * sizeof(T), 64);
            m_pData = static_cast<T*>(std::aligned_alloc(64, bytes));
            if (!m_pData)
                throw std::bad_alloc();
            m_nCapacity = count;
            m_nBytes = bytes;
            CountAllocated(bytes);
        }
        return m_pData;
    }
    void Release() {
        std::free(m_pData);
        g_nWorkspaceBytes.fetch_sub(m_nBytes);
        m_pData = nullptr;
        m_nCapacity = 0;
        m_nBytes = 0;
    }

private:
    T* m_pData = nullptr;
    std::size_t m_nCapacity = 0;
    std::size_t m_nBytes = 0;
};

// Free the calling thread's workspace of the exact dense kernel, of the structure-aware one, and the
// structure-aware one's store alone.
void ReleaseDenseWorkspace();
void ReleaseStructuredWorkspace();
void ReleaseStructuredStore();

} // namespace solver::detail
