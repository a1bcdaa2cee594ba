#include "SolverDetail.h"
#include "SolverKernel.h"
#include "ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>

namespace solver::detail {

namespace {

// Panel width: every element of the trailing matrix takes this many updates per visit while it sits
// in a register.
constexpr std::size_t kPanel = 64;
static_assert(kPanel <= kMaxPanel);
constexpr std::size_t kNarrowPanelBelow = 600;
// Rows of one task of the trailing update, and columns of one task of the panel's own rows.
constexpr std::size_t kRowTask = 16;
constexpr std::size_t kColumnTask = 128;
static_assert(kColumnTask % kPackWidth == 0);
static_assert(kPanel % kRowTask == 0 && (kPanel / 2) % kRowTask == 0, "row tasks never straddle a panel");
// Rows of the working matrix built by one task: each reads a narrow stretch of every generator row.
constexpr std::size_t kBuildRows = 32;
static_assert(kBuildRows % kRowTask == 0);
// Rows of the panel that take the updates of the rows before them together.
constexpr std::size_t kGroupRows = 8;
// Column stretches into which an ahead task is split on several threads.
constexpr std::size_t kAheadChunks = 4;
// Set in every row block's stage when the elimination stops early.
constexpr std::uint32_t kAbortMark = 0x80000000u;

struct SWorkspace {
    CBuffer<float> m_W;  // the augmented matrix, N rows of ld floats (column N is b)
    CBuffer<double> m_U; // the panels' rows over their trailing columns, widened, in column blocks
    CBuffer<double> m_D; // the panels' diagonal blocks on their own columns, widened
    CBuffer<double> m_M; // multipliers inside the diagonal block being prepared, column after column
    CBuffer<double> m_L; // each thread's multipliers of the rows of its current task

    void Release() {
        m_W.Release();
        m_U.Release();
        m_D.Release();
        m_M.Release();
        m_L.Release();
    }
};

thread_local SWorkspace t_Workspace;

enum class EOutcome : std::uint8_t { Done, Cancelled, NaN };

// Builds the working matrix and runs the right-looking blocked elimination on it as a flow of tasks
// with one panel of look-ahead, so that the threads meet no barrier from the first row built to the
// last panel.
//
// The working matrix W(r, c) = generator(c, r) is the transposed generator with the normalisation as
// its last row and b as column N; it is built in bands of kBuildRows rows. Step p applies panel p to
// the rows below it, in row tasks of kRowTask rows: each forms its rows' multipliers on the panel's
// columns and updates the rest of its rows. The first row tasks of step p, its ahead tasks, cover the
// rows of panel p + 1; the thread that finishes the last of them eliminates panel p + 1's diagonal
// block and publishes the panel's own rows as column tasks. When those are done panel p + 1 is ready
// and step p + 1 can start, while the rest of step p is still being worked on.
//
// The threads take column tasks first, then the ready panel's ahead tasks whose rows are ready (split
// into column stretches, so that the next panel waits on short tasks), then the bands still to build,
// then the other row tasks in order of step and row, so that the next panel is never held up behind
// work that can wait. On one thread the ahead tasks simply come first in their step. Each row block records
// its stage (0: not built, 1 + k: k panels applied), and a row task of step p waits for stage 1 + p, so every
// element still sees its updates in pivot order; a panel's own rows are final before they are widened for
// use.
class CDenseElimination {
public:
    CDenseElimination(const SLeafKernels& leaves, const float* rates, const float* coefficients, float* w,
                      std::size_t n, std::size_t ld, std::size_t panel, unsigned parts,
                      const std::atomic<bool>* cancel)
        : m_Leaves(leaves), m_pRates(rates), m_pCoefficients(coefficients), m_pW(w), m_N(n), m_Nc(n + 1),
          m_ld(ld), m_nPanel(panel), m_nPanels((n - 1 + panel - 1) / panel),
          m_nRowBlocks((n + kRowTask - 1) / kRowTask), m_nBands((n + kBuildRows - 1) / kBuildRows),
          m_nParts(parts), m_pCancel(cancel), m_Steps(std::make_unique<SStep[]>(m_nPanels)),
          m_Panels(std::make_unique<SPanelState[]>(m_nPanels)),
          m_Stage(std::make_unique<std::atomic<std::uint32_t>[]>(m_nRowBlocks)),
          m_ChunksDone(std::make_unique<std::atomic<std::uint32_t>[]>(m_nRowBlocks)),
          m_Offsets(std::make_unique<std::size_t[]>(m_nPanels + 1)),
          m_UOffsets(std::make_unique<std::size_t[]>(m_nPanels)) {
        SWorkspace& ws = t_Workspace;
        // Each panel's widened rows stay until every row below has taken them. On several threads the
        // steps of many panels may be under way at once, so every panel keeps its own; on one thread
        // only a step and the next panel's preparation overlap, and two buffers take turns.
        m_nBuffers = parts > 1 ? m_nPanels : std::min<std::size_t>(2, m_nPanels);
        std::size_t uTotal = 0;
        for (std::size_t q = 0; q < m_nPanels; ++q) {
            m_UOffsets[q] = q < m_nBuffers ? uTotal : m_UOffsets[q % m_nBuffers];
            if (q < m_nBuffers)
                uTotal += m_nPanel * ColumnsFrom(PanelEnd(q));
        }
        m_pU = ws.m_U.Get(uTotal);
        m_pD = ws.m_D.Get(m_nBuffers * kPanel * kPanel);
        m_pM = ws.m_M.Get(kPanel * kPanel);
        m_pL = ws.m_L.Get(std::size_t{parts} * kRowTask * kPanel);
        for (std::size_t b = 0; b < m_nRowBlocks; ++b) {
            m_Stage[b].store(0, std::memory_order_relaxed);
            m_ChunksDone[b].store(0, std::memory_order_relaxed);
        }
        m_nFirstPanelBands.store(static_cast<std::uint32_t>((PanelEnd(0) + kBuildRows - 1) / kBuildRows),
                                 std::memory_order_relaxed);
        m_Offsets[0] = 0;
        for (std::size_t p = 0; p < m_nPanels; ++p) {
            const std::size_t k1 = PanelEnd(p);
            SStep& step = m_Steps[p];
            step.m_nTasks = k1 < m_N ? (m_N - k1 + kRowTask - 1) / kRowTask : 0;
            step.m_nAhead = p + 1 < m_nPanels ? (PanelEnd(p + 1) - k1 + kRowTask - 1) / kRowTask : 0;
            step.m_nFirstQueued = parts > 1 ? step.m_nAhead : 0;
            const std::size_t columns = ColumnsFrom(k1);
            step.m_nChunks = parts > 1 ? std::min(kAheadChunks, columns / kPackWidth) : 1;
            step.m_nChunkColumns = RoundUp((columns + step.m_nChunks - 1) / step.m_nChunks, kPackWidth);
            step.m_nChunks = (columns + step.m_nChunkColumns - 1) / step.m_nChunkColumns;
            step.m_nAheadNext.store(0, std::memory_order_relaxed);
            step.m_nAheadLeft.store(static_cast<std::uint32_t>(step.m_nAhead), std::memory_order_relaxed);
            m_Offsets[p + 1] = m_Offsets[p] + step.m_nTasks - step.m_nFirstQueued;
            SPanelState& state = m_Panels[p];
            state.m_nColumnTasks = (columns + kColumnTask - 1) / kColumnTask;
            state.m_nNext.store(0, std::memory_order_relaxed);
            state.m_nDone.store(0, std::memory_order_relaxed);
            state.m_bReady.store(false, std::memory_order_relaxed);
        }
    }

    // Builds and eliminates on `pool`. Stops early when cancelled or when the generator holds a NaN.
    EOutcome Run(CThreadPool& pool) {
        if (m_nParts <= 1)
            Work(0);
        else
            pool.Run(m_nParts, [this](unsigned part) { Work(part); });
        if (m_bNaN.load(std::memory_order_relaxed))
            return EOutcome::NaN;
        return m_bAborted.load(std::memory_order_relaxed) ? EOutcome::Cancelled : EOutcome::Done;
    }

private:
    struct SStep {
        std::size_t m_nTasks = 0;                   // row tasks of the step
        std::size_t m_nAhead = 0;                   // the first of them, which cover the next panel's rows
        std::size_t m_nFirstQueued = 0;             // the first of them taken in the common order
        std::size_t m_nChunks = 1;                  // column stretches of each ahead task taken out of order
        std::size_t m_nChunkColumns = 0;            // columns of each stretch but the last
        std::atomic<std::uint32_t> m_nAheadNext{0}; // stretches of ahead tasks claimed out of order
        std::atomic<std::uint32_t> m_nAheadLeft{0}; // ahead tasks not finished
    };
    struct SPanelState {
        std::size_t m_nColumnTasks = 0;        // column tasks of the panel's own rows
        std::atomic<std::uint32_t> m_nNext{0}; // column tasks claimed
        std::atomic<std::uint32_t> m_nDone{0}; // column tasks finished
        std::atomic<bool> m_bReady{false};     // widened rows and diagonal block complete
    };

    std::size_t PanelStart(std::size_t p) const { return p * m_nPanel; }
    std::size_t PanelEnd(std::size_t p) const { return std::min(m_N, (p + 1) * m_nPanel); }
    // Trailing columns from `k1` on, b included, rounded up to whole column blocks.
    std::size_t ColumnsFrom(std::size_t k1) const { return RoundUp(m_Nc - k1, kPackWidth); }
    double* U(std::size_t p) const { return m_pU + m_UOffsets[p]; }
    double* D(std::size_t p) const { return m_pD + (p % m_nBuffers) * kPanel * kPanel; }
    static std::uint32_t Stage(std::size_t panelsApplied) {
        return static_cast<std::uint32_t>(panelsApplied + 1);
    }

    // Wakes the threads that wait for a panel: column tasks published, a panel ready, rows of an ahead
    // task ready, or the elimination stopped.
    void Notify() {
        m_nEvents.fetch_add(1, std::memory_order_acq_rel);
        m_nEvents.notify_all();
    }

    // Waits until ready() holds, taking other open work meanwhile (`L` holds an ahead task's
    // multipliers); false when the elimination stopped first. Sleeps on m_nEvents, so ready() must be
    // one of the events Notify tells of.
    template <class FReady> bool WaitForPanel(FReady ready, double* L) {
        for (;;) {
            if (ready())
                return true;
            if (m_bAborted.load(std::memory_order_acquire))
                return false;
            if (TryColumnTask() || TryAheadTask(L) || TryBuildTask())
                continue;
            const std::uint32_t seen = m_nEvents.load(std::memory_order_acquire);
            if (ready() || m_bAborted.load(std::memory_order_acquire) || ColumnTaskOpen() ||
                AheadTaskOpen() || BuildTaskOpen())
                continue;
            m_nEvents.wait(seen, std::memory_order_acquire);
        }
    }

    // Waits until row block `block` reaches `stage`. Every build is claimed before any row task in the
    // common order, and the task before a row task is always claimed by a thread that is at work on it,
    // so the waiter need not help; a stop marks every stage.
    bool WaitForRows(std::size_t block, std::uint32_t stage) {
        std::atomic<std::uint32_t>& word = m_Stage[block];
        for (;;) {
            const std::uint32_t seen = word.load(std::memory_order_acquire);
            if (seen == stage)
                return true;
            if (seen & kAbortMark)
                return false;
            word.wait(seen, std::memory_order_acquire);
        }
    }

    void Abort() {
        m_bAborted.store(true, std::memory_order_release);
        for (std::size_t b = 0; b < m_nRowBlocks; ++b) {
            m_Stage[b].fetch_or(kAbortMark, std::memory_order_acq_rel);
            m_Stage[b].notify_all();
        }
        Notify();
    }

    // Never clears the stop mark: a thread that finishes its task after another stopped the elimination
    // must not hide the stop from a thread waiting on the same rows.
    void SetStage(std::size_t block, std::uint32_t stage) {
        std::atomic<std::uint32_t>& word = m_Stage[block];
        std::uint32_t seen = word.load(std::memory_order_relaxed);
        while (!(seen & kAbortMark) &&
               !word.compare_exchange_weak(seen, stage, std::memory_order_release, std::memory_order_relaxed)) {
        }
        word.notify_all();
    }

    void Work(unsigned part) {
        double* const L = m_pL + std::size_t{part} * kRowTask * kPanel;
        std::size_t step = 0;
        for (;;) {
            if (TryColumnTask() || TryAheadTask(L) || TryBuildTask())
                continue;
            if (m_bAborted.load(std::memory_order_acquire))
                return;
            const std::size_t task = m_nNextTask.fetch_add(1, std::memory_order_relaxed);
            if (task >= m_Offsets[m_nPanels])
                break;
            while (task >= m_Offsets[step + 1])
                ++step;
            const std::size_t first = m_Steps[step].m_nFirstQueued;
            const std::size_t index = task - m_Offsets[step] + first;
            if (index == first && m_pCancel && m_pCancel->load(std::memory_order_relaxed)) {
                Abort();
                return;
            }
            if (!RowTask(step, index, L))
                return;
        }
        // The last panel's rows still have to be widened when no row is left below it.
        WaitForPanel([this] { return m_Panels[m_nPanels - 1].m_bReady.load(std::memory_order_acquire); }, L);
    }

    bool BuildTaskOpen() const { return m_nNextBand.load(std::memory_order_relaxed) < m_nBands; }

    // Builds one band of the working matrix, if one is left.
    bool TryBuildTask() {
        if (!BuildTaskOpen())
            return false;
        const std::size_t band = m_nNextBand.fetch_add(1, std::memory_order_relaxed);
        if (band >= m_nBands)
            return false;
        const std::size_t r0 = band * kBuildRows, r1 = std::min(m_N, r0 + kBuildRows);
        const bool nan =
            r0 < m_N - 1 && m_Leaves.m_pTransposeRows(m_pRates, m_pCoefficients, m_N, r0,
                                                      std::min(r1, m_N - 1), m_pW + r0 * m_ld, m_ld);
        for (std::size_t r = r0; r < r1; ++r) {
            float* row = m_pW + r * m_ld;
            if (r == m_N - 1)
                std::fill(row, row + m_N, 1.0f);
            row[m_N] = r == m_N - 1 ? 1.0f : 0.0f;
            std::fill(row + m_Nc, row + m_ld, 0.0f);
        }
        if (nan) {
            // Inputs holding a NaN go to the reference loops (see SolveDense).
            m_bNaN.store(true, std::memory_order_relaxed);
            Abort();
            return true;
        }
        for (std::size_t b = r0 / kRowTask; b * kRowTask < r1; ++b)
            SetStage(b, Stage(0));
        if (r0 < PanelEnd(0) && m_nFirstPanelBands.fetch_sub(1, std::memory_order_acq_rel) == 1)
            Prepare(0);
        else
            Notify(); // the rows of an ahead task may be ready now
        return true;
    }

    // Eliminates panel q's diagonal block and publishes the column tasks of its rows.
    void Prepare(std::size_t q) {
        const std::size_t k0 = PanelStart(q), width = PanelEnd(q) - k0;
        m_Leaves.m_pDiagonalBlock(m_pW + k0 * m_ld + k0, m_ld, width, m_pM, kPanel);
        double* const d = D(q);
        for (std::size_t r = 0; r < width; ++r)
            m_Leaves.m_pWiden(m_pW + (k0 + r) * m_ld + k0, d + r * kPanel, width);
        m_nPublished.store(q + 1, std::memory_order_release);
        Notify();
    }

    bool ColumnTaskOpen() const {
        const std::size_t published = m_nPublished.load(std::memory_order_acquire);
        if (published == 0)
            return false;
        const SPanelState& state = m_Panels[published - 1];
        return state.m_nNext.load(std::memory_order_relaxed) < state.m_nColumnTasks;
    }

    // Takes one column task of the published panel, if one is left.
    bool TryColumnTask() {
        const std::size_t published = m_nPublished.load(std::memory_order_acquire);
        if (published == 0)
            return false;
        const std::size_t q = published - 1;
        SPanelState& state = m_Panels[q];
        if (state.m_nNext.load(std::memory_order_relaxed) >= state.m_nColumnTasks)
            return false;
        const std::size_t task = state.m_nNext.fetch_add(1, std::memory_order_relaxed);
        if (task >= state.m_nColumnTasks)
            return false;
        ColumnTask(q, task);
        if (state.m_nDone.fetch_add(1, std::memory_order_acq_rel) + 1 == state.m_nColumnTasks) {
            state.m_bReady.store(true, std::memory_order_release);
            m_nReadyPanels.store(q + 1, std::memory_order_release);
            Notify();
        }
        return true;
    }

    // Panel q's rows over one stretch of the trailing columns, row after row, each widened once it is
    // final. The widened rows are stored in column blocks of kPackWidth, each block's rows one after the
    // other, so that a tile of the trailing update reads one contiguous stretch.
    void ColumnTask(std::size_t q, std::size_t task) {
        const std::size_t k0 = PanelStart(q), k1 = PanelEnd(q), width = k1 - k0;
        const std::size_t j0 = task * kColumnTask;
        const std::size_t count = std::min(kColumnTask, ColumnsFrom(k1) - j0);
        const std::size_t ldb = m_nPanel * kPackWidth;
        double* const u = U(q) + (j0 / kPackWidth) * ldb;
        const double* const M = m_pM;
        // In groups of rows: a group first takes the updates of the rows before it in one tile, then its
        // rows take each other's in order.
        for (std::size_t g0 = 0; g0 < width; g0 += kGroupRows) {
            const std::size_t g1 = std::min(width, g0 + kGroupRows);
            if (g0 > 0)
                m_Leaves.m_pTileUpdate(m_pW + (k0 + g0) * m_ld + k1 + j0, m_ld, M + g0, kPanel, u, ldb,
                                       g1 - g0, count, g0);
            for (std::size_t r = g0; r < g1; ++r) {
                float* a = m_pW + (k0 + r) * m_ld + k1 + j0;
                if (r > g0)
                    m_Leaves.m_pTileUpdate(a, m_ld, M + g0 * kPanel + r, kPanel, u + g0 * kPackWidth, ldb, 1,
                                           count, r - g0);
                for (std::size_t j = 0; j < count; j += kPackWidth)
                    m_Leaves.m_pWiden(a + j, u + (j / kPackWidth) * ldb + r * kPackWidth, kPackWidth);
            }
        }
    }

    // The ready panel whose ahead tasks may be open, or m_nPanels when none is.
    std::size_t AheadPanel() const {
        if (m_nParts <= 1)
            return m_nPanels;
        const std::size_t ready = m_nReadyPanels.load(std::memory_order_acquire);
        return ready == 0 ? m_nPanels : ready - 1;
    }

    // Whether ahead task `index` of step p has its rows ready for the step.
    bool AheadRowsReady(std::size_t p, std::size_t index) const {
        return m_Stage[(PanelEnd(p) + index * kRowTask) / kRowTask].load(std::memory_order_acquire) ==
               Stage(p);
    }

    // Whether the next ahead task of the ready panel can be taken.
    bool AheadTaskOpen() const {
        const std::size_t p = AheadPanel();
        if (p >= m_nPanels)
            return false;
        const SStep& step = m_Steps[p];
        const std::uint32_t next = step.m_nAheadNext.load(std::memory_order_relaxed);
        return next < step.m_nAhead * step.m_nChunks && AheadRowsReady(p, next / step.m_nChunks);
    }

    // Takes the next ahead task of the ready panel, if it can be taken.
    bool TryAheadTask(double* L) {
        const std::size_t p = AheadPanel();
        if (p >= m_nPanels)
            return false;
        SStep& step = m_Steps[p];
        std::uint32_t next = step.m_nAheadNext.load(std::memory_order_relaxed);
        while (next < step.m_nAhead * step.m_nChunks && AheadRowsReady(p, next / step.m_nChunks))
            if (step.m_nAheadNext.compare_exchange_weak(next, next + 1, std::memory_order_relaxed)) {
                RowTask(p, next / step.m_nChunks, L, next % step.m_nChunks);
                return true;
            }
        return false;
    }

    // Row task `index` of step p: its rows' multipliers on panel p's columns, then the trailing update,
    // all of it or, taken out of order, stretch `chunk` of it.
    bool RowTask(std::size_t p, std::size_t index, double* L, std::size_t chunk = 0) {
        const std::size_t k0 = PanelStart(p), k1 = PanelEnd(p), width = k1 - k0;
        const std::size_t r0 = k1 + index * kRowTask;
        const std::size_t rows = std::min(kRowTask, m_N - r0);
        const std::size_t block = r0 / kRowTask;
        const SPanelState& panel = m_Panels[p];
        if (!WaitForPanel([&] { return panel.m_bReady.load(std::memory_order_acquire); }, L) ||
            !WaitForRows(block, Stage(p)))
            return false;
        m_Leaves.m_pMultipliers(m_pW + r0 * m_ld + k0, m_ld, rows, D(p), kPanel, width, L, kRowTask);
        SStep& step = m_Steps[p];
        const bool stretch = index < step.m_nFirstQueued;
        const std::size_t j0 = stretch ? chunk * step.m_nChunkColumns : 0;
        const std::size_t j1 =
            stretch ? std::min(ColumnsFrom(k1), j0 + step.m_nChunkColumns) : ColumnsFrom(k1);
        const std::size_t ldb = m_nPanel * kPackWidth;
        m_Leaves.m_pTileUpdate(m_pW + r0 * m_ld + k1 + j0, m_ld, L, kRowTask, U(p) + (j0 / kPackWidth) * ldb,
                               ldb, rows, j1 - j0, width);
        if (stretch && m_ChunksDone[block].fetch_add(1, std::memory_order_acq_rel) + 1 < step.m_nChunks)
            return true;
        SetStage(block, Stage(p + 1));
        if (index < step.m_nAhead) {
            if (step.m_nAheadLeft.fetch_sub(1, std::memory_order_acq_rel) == 1)
                Prepare(p + 1);
        } else if (p + 1 < m_nPanels && index < step.m_nAhead + m_Steps[p + 1].m_nAhead) {
            Notify(); // the rows of an ahead task of the next step are ready
        }
        return true;
    }

    const SLeafKernels& m_Leaves;
    const float* const m_pRates;
    const float* const m_pCoefficients;
    float* const m_pW;
    const std::size_t m_N, m_Nc, m_ld, m_nPanel, m_nPanels, m_nRowBlocks, m_nBands;
    const unsigned m_nParts;
    const std::atomic<bool>* const m_pCancel;
    double* m_pU = nullptr;
    double* m_pD = nullptr;
    double* m_pM = nullptr;
    double* m_pL = nullptr;
    std::size_t m_nBuffers = 1; // panels whose diagonal blocks are kept at once
    std::unique_ptr<SStep[]> m_Steps;
    std::unique_ptr<SPanelState[]> m_Panels;
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_Stage; // per row block: 0 not built, 1 + panels applied
    std::unique_ptr<std::atomic<std::uint32_t>[]>
        m_ChunksDone;                          // per row block: stretches of its ahead task done
    std::unique_ptr<std::size_t[]> m_Offsets;  // first row task of each step in the common order
    std::unique_ptr<std::size_t[]> m_UOffsets; // each panel's widened rows in m_pU
    std::atomic<std::size_t> m_nNextBand{0};
    std::atomic<std::uint32_t> m_nFirstPanelBands{0}; // bands of the first panel's rows not built yet
    std::atomic<std::size_t> m_nNextTask{0};
    std::atomic<std::size_t> m_nPublished{0};   // panels whose column tasks have been published
    std::atomic<std::size_t> m_nReadyPanels{0}; // panels ready for their steps
    std::atomic<bool> m_bAborted{false};
    std::atomic<bool> m_bNaN{false};
    std::atomic<std::uint32_t> m_nEvents{0}; // bumped whenever a thread waiting for a panel may proceed
};

} // namespace

bool SolveDense(const SLeafKernels& leaves, CThreadPool& pool, unsigned threads,
                const std::atomic<bool>* cancel, const float* rates, const float* coefficients,
                std::uint16_t n, float* p, bool* byReference) {
    const std::size_t N = n;
    *byReference = false;
    if (N < 2) {
        // The only equation is the normalisation: nothing to eliminate.
        p[0] = 1.0f;
        return true;
    }
    const std::size_t ld = RoundUp(N + 1, 16) + 16;
    float* const W = t_Workspace.m_W.Get(N * ld);

    // Narrower panels suit small systems, where the panel's own work weighs more.
    const std::size_t panel = N < kNarrowPanelBelow ? kPanel / 2 : kPanel;
    CDenseElimination elimination(leaves, rates, coefficients, W, N, ld, panel, std::max(1u, threads),
                                  cancel);
    switch (elimination.Run(pool)) {
    case EOutcome::Cancelled:
        return false;
    case EOutcome::NaN:
        *byReference = true;
        SolveGeneratorReference(rates, coefficients, n, p);
        return true;
    case EOutcome::Done:
        break;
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

void ReleaseDenseWorkspace() {
    t_Workspace.Release();
}

} // namespace solver::detail
