#include "SolverAccurate.h"

#include "CpLiteral.h"
#include "Model.h"
#include "NumberText.h"
#include "SolverAccurateDetail.h"
#include "SolverAccurateTile.h"
#include "SolverClasses.h"
#include "SolverDetail.h"
#include "SolverKernel.h"
#include "Texts.h"
#include "ThreadPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace solver {

namespace detail {

namespace {

// Pivot rows reduced together; their packed rows update the rest of the matrix in one pass.
constexpr std::size_t kPanel = 64;
static_assert(kPanel % kAccuratePack == 0);
// Rows of one task of the trailing update, and of the input scan.
constexpr std::size_t kRowTask = 16;
constexpr std::size_t kScanRows = 64;
// Rows of the input scan read as one stream (see ScanAccurateInput).
constexpr std::size_t kScanGroup = 8;
// Above this an x of the back substitution is scaled down (see AccurateBackSubstitution).
const double kRescaleAbove = std::ldexp(1.0, 600);

// Whether every rate of a block is zero (of either sign) and every coefficient finite, so that every
// product is zero. On the bits: a rate is zero when all but its sign bit are clear, a coefficient is
// finite when its exponent bits are not all set.
bool ZeroProducts(const float* rate, const float* coefficient) {
#if defined(__SSE2__)
    const __m128i magnitude = _mm_set1_epi32(0x7fffffff);
    const __m128i exponent = _mm_set1_epi32(0x7f800000);
    __m128i busy = _mm_setzero_si128();
    for (std::size_t j = 0; j < kScanBlock; j += 4) {
        const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rate + j));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coefficient + j));
        busy = _mm_or_si128(busy, _mm_and_si128(r, magnitude));
        busy = _mm_or_si128(busy, _mm_cmpeq_epi32(_mm_and_si128(c, exponent), exponent));
    }
    return _mm_movemask_epi8(_mm_cmpeq_epi32(busy, _mm_setzero_si128())) == 0xffff;
#else
    std::uint32_t busy = 0;
    for (std::size_t j = 0; j < kScanBlock; ++j) {
        std::uint32_t r, c;
        std::memcpy(&r, rate + j, sizeof r);
        std::memcpy(&c, coefficient + j, sizeof c);
        busy |= (r & 0x7fffffffu) | ((c & 0x7f800000u) == 0x7f800000u ? 1u : 0u);
    }
    return busy == 0;
#endif
}

struct SAccurateWork {
    CBuffer<double> m_A;    // N rows of ld doubles
    CBuffer<double> m_U;    // two panels' pivot rows over their trailing columns, packed, taking turns
    CBuffer<double> m_Kept; // the narrow rows' products, kept by the input scan
    std::vector<double> m_Pivots;
    std::vector<const double*> m_Rows;
    std::vector<unsigned> m_Zero;

    void Release() {
        m_A.Release();
        m_U.Release();
        m_Kept.Release();
        m_Pivots = {};
        m_Rows = {};
        m_Zero = {};
    }
};

thread_local SAccurateWork t_Work;

const SAccurateKernels& PickKernels() {
#if defined(__x86_64__) && defined(QUANVEL_HAVE_X86_KERNELS)
    if (IsaAvailable(EKernelIsa::Avx512))
        return *AccurateKernelsAvx512();
    if (IsaAvailable(EKernelIsa::Avx2))
        return *AccurateKernelsAvx2();
#endif
    return AccurateKernelsPortable();
}

// The dense elimination in panels of kPanel pivots. A panel's pivot rows are reduced one after another,
// each first brought up to date by the panel's earlier pivots over its whole length, so that its sum is
// taken over final entries; then they are packed, and every row below takes the panel's updates: first
// on the panel's own columns, in pivot order (they become its multipliers), then on the columns beyond,
// as one tiled update. The rows of the next panel go first; the thread that finishes the last of them
// reduces that panel while the others finish the current one; a panel's update ends with all threads
// meeting, before the next one starts.
class CAccurateDense {
public:
    CAccurateDense(CThreadPool& pool, unsigned threads, const std::atomic<bool>* cancel, double* a,
                   std::size_t n, std::size_t ld, double* packed, double* s)
        : m_Pool(pool), m_nThreads(threads), m_pCancel(cancel), m_pA(a), m_N(n), m_ld(ld), m_pPacked(packed),
          m_pS(s), m_Kernels(PickKernels()), m_nPanels((n - 1 + kPanel - 1) / kPanel) {}

    EAccurateOutcome Run() {
        ReducePanel(0);
        for (std::size_t q = 0; q < m_nPanels && !m_bReducible; ++q) {
            const std::size_t k1 = PanelEnd(q);
            const std::size_t blocks = (m_N - k1 + kRowTask - 1) / kRowTask;
            // The first blocks hold the next panel's rows; whoever finishes the last of them reduces it.
            const std::size_t aheadBlocks =
                q + 1 < m_nPanels ? (PanelEnd(q + 1) - k1 + kRowTask - 1) / kRowTask : 0;
            std::atomic<std::size_t> next{0}, aheadDone{0};
            const auto work = [&](unsigned) {
                for (;;) {
                    if (m_pCancel && m_pCancel->load(std::memory_order_relaxed))
                        return;
                    const std::size_t b = next.fetch_add(1);
                    if (b >= blocks)
                        return;
                    const std::size_t r0 = k1 + b * kRowTask;
                    UpdateRows(q, r0, std::min(m_N, r0 + kRowTask));
                    if (b < aheadBlocks && aheadDone.fetch_add(1) + 1 == aheadBlocks)
                        ReducePanel(q + 1);
                }
            };
            const unsigned parts =
                std::max(1u, std::min<unsigned>(m_nThreads, static_cast<unsigned>(blocks)));
            if (parts <= 1)
                work(0);
            else
                m_Pool.Run(parts, work);
            if (m_pCancel && m_pCancel->load())
                return EAccurateOutcome::Cancelled;
        }
        return m_bReducible ? EAccurateOutcome::Reducible : EAccurateOutcome::Solved;
    }

private:
    std::size_t PanelStart(std::size_t q) const { return q * kPanel; }
    std::size_t PanelEnd(std::size_t q) const { return std::min(m_N - 1, (q + 1) * kPanel); }
    double* Row(std::size_t i) const { return m_pA + i * m_ld; }
    double* Packed(std::size_t q) const { return m_pPacked + (q % 2) * kPanel * m_ld; }

    // Reduces the pivot rows of panel q, whose rows have taken every earlier panel, and packs them.
    void ReducePanel(std::size_t q) {
        if (m_bReducible)
            return;
        const std::size_t k0 = PanelStart(q), k1 = PanelEnd(q), depth = k1 - k0;
        const std::size_t columns = RoundUp(m_N - k1, kAccuratePack);
        double* packed = Packed(q);
        for (std::size_t k = k0; k < k1; ++k) {
            double* row = Row(k);
            // The panel's own columns pivot after pivot (each pivot's entry of the row is final when it
            // is used), then the columns beyond, from the packed rows of the pivots before it.
            for (std::size_t m = k0; m < k; ++m) {
                const double l = row[m];
                if (l != 0.0)
                    m_Kernels.m_pAxpy(row + m + 1, Row(m) + m + 1, l, k1 - m - 1);
            }
            if (k > k0)
                m_Kernels.m_pUpdate(row + k1, m_ld, row + k0, m_ld, packed, depth, k - k0, 1, columns);
            const double sum = accurate_tile::PivotSum(row + k + 1, m_N - k - 1);
            if (!(sum > 0.0)) {
                m_bReducible = true;
                return;
            }
            m_pS[k] = sum;
            accurate_tile::Divide(row + k + 1, sum, m_N - k - 1);
            // Packed(t, j) = U(k0 + t, k1 + j) in column blocks, zeros past the last column.
            const std::size_t t = k - k0;
            for (std::size_t jb = 0; jb < columns; jb += kAccuratePack) {
                double* block = packed + (jb / kAccuratePack) * depth * kAccuratePack + t * kAccuratePack;
                for (std::size_t c = 0; c < kAccuratePack; ++c)
                    block[c] = k1 + jb + c < m_N ? row[k1 + jb + c] : 0.0;
            }
        }
    }

    // Rows r0 .. r1-1 (below panel q) take panel q's updates.
    void UpdateRows(std::size_t q, std::size_t r0, std::size_t r1) {
        const std::size_t k0 = PanelStart(q), k1 = PanelEnd(q);
        for (std::size_t i = r0; i < r1; ++i) {
            double* row = Row(i);
            for (std::size_t m = k0; m + 1 < k1; ++m) {
                const double l = row[m];
                if (l != 0.0)
                    m_Kernels.m_pAxpy(row + m + 1, Row(m) + m + 1, l, k1 - m - 1);
            }
        }
        m_Kernels.m_pUpdate(Row(r0) + k1, m_ld, Row(r0) + k0, m_ld, Packed(q), k1 - k0, k1 - k0, r1 - r0,
                            RoundUp(m_N - k1, kAccuratePack));
    }

    CThreadPool& m_Pool;
    unsigned m_nThreads;
    const std::atomic<bool>* m_pCancel;
    double* m_pA;
    std::size_t m_N, m_ld;
    double* m_pPacked;
    double* m_pS;
    const SAccurateKernels& m_Kernels;
    std::size_t m_nPanels;
    bool m_bReducible = false; // written by the one thread that reduces a panel
};

EAccurateOutcome SolveAccurateDense(CThreadPool& pool, unsigned threads, const std::atomic<bool>* cancel,
                                    const float* rates, const float* coefficients, std::size_t n, float* p) {
    SAccurateWork& w = t_Work;
    // Room for a packed block past the last column, so that the tiled update may run over it.
    const std::size_t ld = RoundUp(n, kAccuratePack) + kAccuratePack;
    double* a = w.m_A.Get(n * ld);
    double* packed = w.m_U.Get(2 * kPanel * ld);
    w.m_Pivots.assign(n, 0.0);
    const std::size_t bands = (n + kScanRows - 1) / kScanRows;
    std::atomic<std::size_t> next{0};
    const auto build = [&](unsigned) {
        for (std::size_t b; (b = next.fetch_add(1)) < bands;) {
            for (std::size_t i = b * kScanRows; i < std::min(n, (b + 1) * kScanRows); ++i) {
                double* row = a + i * ld;
                const float* rate = rates + i * n;
                const float* coefficient = coefficients + i * n;
                for (std::size_t j = 0; j < n; ++j)
                    row[j] = static_cast<double>(coefficient[j]) * static_cast<double>(rate[j]);
                row[i] = 0.0;
                for (std::size_t j = n; j < ld; ++j)
                    row[j] = 0.0;
            }
        }
    };
    const unsigned buildParts = std::min<unsigned>(threads, static_cast<unsigned>(bands));
    if (buildParts <= 1)
        build(0);
    else
        pool.Run(buildParts, build);

    CAccurateDense elimination(pool, threads, cancel, a, n, ld, packed, w.m_Pivots.data());
    const EAccurateOutcome outcome = elimination.Run();
    if (outcome != EAccurateOutcome::Solved)
        return outcome;
    w.m_Rows.resize(n);
    w.m_Zero.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i)
        w.m_Rows[i] = a + i * ld;
    return AccurateBackSubstitution(n, w.m_Rows.data(), w.m_Zero.data(), w.m_Pivots.data(), p)
               ? EAccurateOutcome::Solved
               : EAccurateOutcome::NonFinite;
}

} // namespace

void ScanAccurateInput(CThreadPool& pool, unsigned threads, const float* rates, const float* coefficients,
                       std::size_t n, SAccurateScan& scan) {
    scan.m_Begin.resize(n);
    scan.m_End.resize(n);
    scan.m_Kept.assign(n, 0);
    double* const kept = t_Work.m_Kept.Get(n * kKeptWidth);
    scan.m_pKept = kept;
    // Each row's first offending column (n: none) and what it is.
    std::vector<unsigned> badAt(n, static_cast<unsigned>(n));
    std::vector<EAccurateOutcome> bad(n, EAccurateOutcome::Solved);
    const std::size_t bands = (n + kScanRows - 1) / kScanRows;
    const SAccurateKernels& kernels = PickKernels();
    std::atomic<std::size_t> next{0};
    // Row i from what the two passes found in it (see BandExtents).
    const auto scanRow = [&](std::size_t i, unsigned first, unsigned last, bool offending) {
        const float* rate = rates + i * n;
        const float* coefficient = coefficients + i * n;
        unsigned begin = static_cast<unsigned>(i), end = static_cast<unsigned>(i + 1);
        // A finite diagonal is a finite sum of the row's products: none of them is infinite or
        // not a number, so a zero rate has a zero product and its coefficient need not be read.
        const bool finiteRow = std::isfinite(rate[i]);
        // The cells of [j0, j1), one by one.
        const auto cells = [&](std::size_t j0, std::size_t j1) {
            for (std::size_t j = j0; j < j1; ++j) {
                if (j == i || (finiteRow && rate[j] == 0.0f))
                    continue;
                const double g = static_cast<double>(coefficient[j]) * static_cast<double>(rate[j]);
                if (g == 0.0)
                    continue;
                if (!(g > 0.0) || std::isinf(g)) {
                    if (badAt[i] == n) {
                        badAt[i] = static_cast<unsigned>(j);
                        bad[i] = g < 0.0 && !std::isinf(g) ? EAccurateOutcome::NegativeRate
                                                           : EAccurateOutcome::NonFinite;
                    }
                    continue;
                }
                begin = std::min(begin, static_cast<unsigned>(j));
                end = std::max(end, static_cast<unsigned>(j + 1));
            }
        };
        if (finiteRow) {
            // The two passes found the extent on vectors; a row with an offending product is read
            // again cell by cell, to find the first one.
            if (offending) {
                cells(0, n);
            } else {
                if (first != n) {
                    begin = std::min(begin, first);
                    end = std::max(end, last + 1);
                }
                // The row's cache lines have just been read: its products are kept if it is narrow.
                if (end - begin <= kKeptWidth) {
                    double* slot = kept + i * kKeptWidth;
                    for (std::size_t j = begin; j < end; ++j)
                        slot[j - begin] =
                            j == i ? 0.0 : static_cast<double>(coefficient[j]) * static_cast<double>(rate[j]);
                    scan.m_Kept[i] = 1;
                }
            }
        } else {
            // A row with a non-finite diagonal is read cell by cell, except where whole blocks
            // have zero products.
            for (std::size_t j0 = 0; j0 < n; j0 += kScanBlock) {
                const std::size_t j1 = std::min(n, j0 + kScanBlock);
                if (j1 - j0 < kScanBlock || (j0 <= i && i < j1) || !ZeroProducts(rate + j0, coefficient + j0))
                    cells(j0, j1);
            }
        }
        scan.m_Begin[i] = begin;
        scan.m_End[i] = end;
    };
    // The rows of a band are scanned in groups, as one stream: the first pass over a group's rates
    // runs ahead of the second over the group before, so that the coefficients it asks for have come
    // by the time they are read.
    const std::size_t groupCells = kScanGroup * n;
    const std::size_t groupBlocks = (groupCells + kScanBlock - 1) / kScanBlock;
    const auto scanRows = [&](unsigned) {
        std::vector<unsigned> busy(2 * groupBlocks);
        std::size_t listed[2] = {0, 0};
        unsigned groupFirst[kScanGroup], groupLast[kScanGroup];
        bool offending[kScanGroup];
        const auto firstPass = [&](std::size_t g, std::size_t i0, std::size_t i1) {
            listed[g % 2] = kernels.m_pBusyBlocks(rates + i0 * n, coefficients + i0 * n, (i1 - i0) * n,
                                                  busy.data() + (g % 2) * groupBlocks);
        };
        for (std::size_t b; (b = next.fetch_add(1)) < bands;) {
            const std::size_t b0 = b * kScanRows, b1 = std::min(n, (b + 1) * kScanRows);
            const std::size_t groups = (b1 - b0 + kScanGroup - 1) / kScanGroup;
            const auto groupStart = [&](std::size_t g) { return b0 + g * kScanGroup; };
            const auto groupEnd = [&](std::size_t g) { return std::min(b1, b0 + (g + 1) * kScanGroup); };
            firstPass(0, b0, groupEnd(0));
            for (std::size_t g = 0; g < groups; ++g) {
                if (g + 1 < groups)
                    firstPass(g + 1, groupStart(g + 1), groupEnd(g + 1));
                const std::size_t g0 = groupStart(g), g1 = groupEnd(g);
                kernels.m_pBandExtents(rates + g0 * n, coefficients + g0 * n, n, g0, g1 - g0,
                                       busy.data() + (g % 2) * groupBlocks, listed[g % 2], groupFirst,
                                       groupLast, offending);
                for (std::size_t i = g0; i < g1; ++i)
                    scanRow(i, groupFirst[i - g0], groupLast[i - g0], offending[i - g0]);
            }
        }
    };
    const unsigned parts = std::min<unsigned>(threads, static_cast<unsigned>(bands));
    if (parts <= 1)
        scanRows(0);
    else
        pool.Run(parts, scanRows);
    scan.m_eOutcome = EAccurateOutcome::Solved;
    for (std::size_t i = 0; i < n; ++i)
        if (badAt[i] != n) {
            scan.m_eOutcome = bad[i];
            return;
        }
}

bool AccurateBackSubstitution(std::size_t n, const double* const* rows, const unsigned* begin,
                              const double* s, float* p) {
    std::vector<double> x(n, 0.0), acc(n, 0.0);
    x[n - 1] = 1.0;
    for (std::size_t i = n; i-- > 0;) {
        if (i + 1 < n)
            x[i] = acc[i] / s[i];
        if (!std::isfinite(x[i]))
            return false;
        if (x[i] > kRescaleAbove) {
            const double scale = std::ldexp(1.0, -std::ilogb(x[i]));
            for (std::size_t t = i; t < n; ++t)
                x[t] = x[t] * scale;
            for (std::size_t t = 0; t < i; ++t)
                acc[t] = acc[t] * scale;
        }
        accurate_tile::Axpy(acc.data() + begin[i], rows[i], x[i], i - begin[i]);
    }
    double total = 0.0;
    for (std::size_t k = 0; k < n; ++k)
        total += x[k];
    if (!(total > 0.0) || !std::isfinite(total))
        return false;
    for (std::size_t k = 0; k < n; ++k)
        p[k] = static_cast<float>(x[k] / total);
    return true;
}

void ReleaseAccurateWorkspace() {
    t_Work.Release();
    ReleaseAccurateStructuredWorkspace();
}

void ReleaseAccurateDenseMatrices() {
    t_Work.m_A.Release();
    t_Work.m_U.Release();
}

} // namespace detail

namespace {

// The reduction met a state with no way on to the states not yet reduced: the chain is reducible. With
// exactly one closed class the answer is still unique: the class's own stationary distribution, every
// other state transient at 0. Otherwise (several closed classes) the chain stays refused.
EAccurateOutcome SolveOnClosedClass(const SAccurateOptions& options, const float* rates,
                                    const float* coefficients, std::uint16_t n, float* p) {
    const std::vector<std::vector<std::uint16_t>> classes = ClosedClasses(rates, coefficients, n);
    if (classes.size() != 1 || classes.front().size() == n)
        return EAccurateOutcome::Reducible;
    const std::vector<std::uint16_t>& states = classes.front();
    const std::size_t N = n, m = states.size();
    // The class's rows and columns; no transition leaves it, so its rows' diagonals are already its own.
    detail::CBuffer<float> subRates, subCoefficients, subP;
    float* r = subRates.Get(m * m);
    float* c = subCoefficients.Get(m * m);
    float* q = subP.Get(m);
    for (std::size_t a = 0; a < m; ++a)
        for (std::size_t b = 0; b < m; ++b) {
            r[a * m + b] = rates[states[a] * N + states[b]];
            c[a * m + b] = coefficients[states[a] * N + states[b]];
        }
    const EAccurateOutcome outcome =
        SolveAccurate(options, r, c, static_cast<std::uint16_t>(m), q);
    if (outcome != EAccurateOutcome::Solved)
        return outcome;
    std::fill(p, p + N, 0.0f);
    for (std::size_t a = 0; a < m; ++a)
        p[states[a]] = q[a];
    return EAccurateOutcome::Solved;
}

} // namespace

EAccurateOutcome SolveAccurate(const SAccurateOptions& options, const float* rates, const float* coefficients,
                               std::uint16_t n, float* p, bool* structured) {
    if (structured)
        *structured = false;
    const std::size_t N = n;
    if (N == 0)
        return EAccurateOutcome::Reducible;
    if (N == 1) {
        p[0] = 1.0f;
        return EAccurateOutcome::Solved;
    }
    CThreadPool& pool = SharedThreadPool();
    unsigned threads = options.m_nThreads != 0 ? options.m_nThreads : AutoThreads(n, pool.Size());
    threads = std::max(1u, std::min(threads, pool.Size()));
    detail::SAccurateScan scan;
    detail::ScanAccurateInput(pool, threads, rates, coefficients, N, scan);
    if (scan.m_eOutcome != EAccurateOutcome::Solved)
        return scan.m_eOutcome;
    if (options.m_ePath != EAccuratePath::Dense) {
        EAccurateOutcome outcome = EAccurateOutcome::Solved;
        if (detail::SolveAccurateStructured(rates, coefficients, N, scan,
                                            options.m_ePath == EAccuratePath::Structured, threads, outcome,
                                            p)) {
            if (structured)
                *structured = true;
            return outcome == EAccurateOutcome::Reducible ? SolveOnClosedClass(options, rates, coefficients, n, p)
                                                          : outcome;
        }
    }
    // A thread holds the store of one elimination at a time (see SolveBytes).
    detail::ReleaseAccurateStructuredStore();
    const EAccurateOutcome outcome =
        detail::SolveAccurateDense(pool, threads, options.m_pCancel, rates, coefficients, N, p);
    return outcome == EAccurateOutcome::Reducible ? SolveOnClosedClass(options, rates, coefficients, n, p)
                                                  : outcome;
}

} // namespace solver
