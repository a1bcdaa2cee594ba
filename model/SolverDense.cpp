#include "SolverDetail.h"
#include "SolverKernel.h"
#include "ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>

namespace solver::detail {

namespace {

// Panel width: every element of the trailing matrix takes this many updates per visit while it sits
// in a register.
constexpr std::size_t kPanel = 64;
static_assert(kPanel <= kMaxPanel);
constexpr std::size_t kNarrowPanelBelow = 600;
// Rows of one task of the trailing update, and columns of one task of the panel's own rows.
constexpr std::size_t kRowTask = 16;
constexpr std::size_t kColumnTask = 256;
static_assert(kColumnTask % kPackWidth == 0);
// Rows of the panel that take the updates of the rows before them together.
constexpr std::size_t kGroupRows = 8;
// Below this size the threads cost more than they bring.
constexpr std::size_t kMinThreadedSize = 600;

std::size_t RoundUp(std::size_t x, std::size_t to) {
    return (x + to - 1) / to * to;
}

// An aligned buffer that keeps its storage between solves on the same thread.
template <class T>
class CBuffer {
public:
    ~CBuffer() { std::free(m_pData); }
    T* Get(std::size_t count) {
        if (count > m_nCapacity) {
            std::free(m_pData);
            m_pData = nullptr;
            m_nCapacity = 0;
            const std::size_t bytes = RoundUp(count * sizeof(T), 64);
            m_pData = static_cast<T*>(std::aligned_alloc(64, bytes));
            if (!m_pData)
                throw std::bad_alloc();
            m_nCapacity = count;
        }
        return m_pData;
    }

private:
    T* m_pData = nullptr;
    std::size_t m_nCapacity = 0;
};

struct SWorkspace {
    CBuffer<float> m_W;      // the augmented matrix, N rows of ld floats (column N is b)
    CBuffer<double> m_U;     // the panel's rows over the trailing columns, widened, in column blocks
    CBuffer<double> m_M;     // multipliers inside the diagonal block, column after column
    CBuffer<double> m_D;     // the diagonal block's rows on the panel's columns, widened
};

// The multipliers of one task's rows; each thread has its own.
thread_local CBuffer<double> t_TaskMultipliers;
thread_local SWorkspace t_Workspace;

// Runs task(index) for index < count on the pool's threads, or on the caller alone.
void ForTasks(CThreadPool& pool, unsigned threads, std::size_t count, const std::function<void(std::size_t)>& task) {
    if (threads <= 1 || count <= 1) {
        for (std::size_t t = 0; t < count; ++t)
            task(t);
        return;
    }
    std::atomic<std::size_t> next{0};
    const unsigned parts = static_cast<unsigned>(std::min<std::size_t>(threads, count));
    pool.Run(parts, [&](unsigned) {
        for (std::size_t t = next.fetch_add(1); t < count; t = next.fetch_add(1))
            task(t);
    });
}

} // namespace

bool SolveDense(const SLeafKernels& leaves, CThreadPool& pool, unsigned threads, const std::atomic<bool>* cancel,
                const float* rates, const float* coefficients, std::uint16_t n, float* p, bool* byReference) {
    const std::size_t N = n;
    const std::size_t Nc = N + 1;
    const std::size_t ld = RoundUp(Nc, 16) + 16;
    if (N < kMinThreadedSize)
        threads = 1;
    SWorkspace& ws = t_Workspace;
    float* const W = ws.m_W.Get(N * ld);
    double* const M = ws.m_M.Get(kPanel * kPanel);
    double* const U = ws.m_U.Get(kPanel * ld);
    double* const D = ws.m_D.Get(kPanel * kPanel);

    // W(r, c) = generator(c, r): the transposed generator, the normalisation as the last row, b as
    // column N. Built in bands of rows, each band reading a narrow stretch of every generator row.
    constexpr std::size_t kBlock = 32;
    std::atomic<bool> hasNaN{false};
    const std::size_t blockRows = (N + kBlock - 1) / kBlock;
    ForTasks(pool, threads, blockRows, [&](std::size_t task) {
        const std::size_t r0 = task * kBlock, r1 = std::min(N, r0 + kBlock);
        const bool nan = r0 < N - 1 && leaves.m_pTransposeRows(rates, coefficients, N, r0, std::min(r1, N - 1),
                                                                 W + r0 * ld, ld);
        for (std::size_t r = r0; r < r1; ++r) {
            float* row = W + r * ld;
            if (r == N - 1)
                std::fill(row, row + N, 1.0f);
            row[N] = r == N - 1 ? 1.0f : 0.0f;
            std::fill(row + Nc, row + ld, 0.0f);
        }
        if (nan)
            hasNaN = true;
    });
    if (hasNaN) {
        *byReference = true;
        SolveGeneratorReference(rates, coefficients, n, p);
        return true;
    }
    *byReference = false;

    // Narrower panels suit small systems, where the panel's own work weighs more.
    const std::size_t panel = N < kNarrowPanelBelow ? kPanel / 2 : kPanel;
    for (std::size_t k0 = 0; k0 + 1 < N; k0 += panel) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        const std::size_t k1 = std::min(N, k0 + panel);
        const std::size_t width = k1 - k0;

        // The diagonal block on its own columns; its multipliers are kept for the block's other columns.
        leaves.m_pDiagonalBlock(W + k0 * ld + k0, ld, width, M, kPanel);

        for (std::size_t r = 0; r < width; ++r)
            leaves.m_pWiden(W + (k0 + r) * ld + k0, D + r * kPanel, width);

        // The block's rows over the trailing columns, row after row, each widened once it is final. The
        // widened rows are stored in column blocks of kPackWidth, each block's rows one after the other,
        // so that a tile of the trailing update reads one contiguous stretch.
        const std::size_t trailing = RoundUp(Nc - k1, kPackWidth);
        const std::size_t ldb = panel * kPackWidth;
        const std::size_t columnTasks = (trailing + kColumnTask - 1) / kColumnTask;
        ForTasks(pool, threads, columnTasks, [&](std::size_t task) {
            const std::size_t j0 = task * kColumnTask;
            const std::size_t count = std::min(kColumnTask, trailing - j0);
            double* const u = U + (j0 / kPackWidth) * ldb;
            // In groups of rows: a group first takes the updates of the rows before it in one tile, then
            // its rows take each other's in order. Every element still sees its updates in pivot order.
            for (std::size_t g0 = 0; g0 < width; g0 += kGroupRows) {
                const std::size_t g1 = std::min(width, g0 + kGroupRows);
                if (g0 > 0)
                    leaves.m_pTileUpdate(W + (k0 + g0) * ld + k1 + j0, ld, M + g0, kPanel, u, ldb, g1 - g0,
                                         count, g0);
                for (std::size_t r = g0; r < g1; ++r) {
                    float* a = W + (k0 + r) * ld + k1 + j0;
                    if (r > g0)
                        leaves.m_pTileUpdate(a, ld, M + g0 * kPanel + r, kPanel, u + g0 * kPackWidth, ldb, 1, count,
                                             r - g0);
                    for (std::size_t j = 0; j < count; j += kPackWidth)
                        leaves.m_pWiden(a + j, u + (j / kPackWidth) * ldb + r * kPackWidth, kPackWidth);
                }
            }
        });

        // The rows below the block: their multipliers on the panel's columns, then the trailing update.
        if (k1 >= N)
            continue;
        const std::size_t below = N - k1;
        const std::size_t rowTasks = (below + kRowTask - 1) / kRowTask;
        ForTasks(pool, threads, rowTasks, [&](std::size_t task) {
            const std::size_t r0 = k1 + task * kRowTask;
            const std::size_t rows = std::min(kRowTask, N - r0);
            double* L = t_TaskMultipliers.Get(kRowTask * kPanel);
            leaves.m_pMultipliers(W + r0 * ld + k0, ld, rows, D, kPanel, width, L, kRowTask);
            leaves.m_pTileUpdate(W + r0 * ld + k1, ld, L, kRowTask, U, ldb, rows, trailing, width);
        });
    }

    // Back substitution, each sum in increasing column order.
    p[N - 1] = W[(N - 1) * ld + N] / W[(N - 1) * ld + (N - 1)];
    for (std::size_t i = N - 1; i-- > 0;) {
        const float* row = W + i * ld;
        double s = 0.0;
        for (std::size_t j = i + 1; j < N; ++j)
            s -= static_cast<double>(row[j]) * static_cast<double>(p[j]);
        p[i] = static_cast<float>((s + static_cast<double>(row[N])) / static_cast<double>(row[i]));
    }
    return true;
}

} // namespace solver::detail
