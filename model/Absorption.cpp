#include "Absorption.h"

#include "ThreadPool.h"

#include <algorithm>

namespace transient {

namespace {

// Rows times columns of one pivot's update from which it runs on several threads.
constexpr std::size_t kThreadedUpdate = 1 << 16;

// The states from which an absorbing state can be reached: a walk back from the absorbing ones.
std::vector<char> ReachesAbsorption(const CGenerator& q, const std::vector<std::size_t>& absorbing) {
    const std::size_t n = q.Size();
    const SIncoming in = Incoming(q);
    std::vector<char> reaches(n, 0);
    std::vector<std::size_t> queue(absorbing.begin(), absorbing.end());
    for (std::size_t a : absorbing)
        reaches[a] = 1;
    while (!queue.empty()) {
        const std::size_t j = queue.back();
        queue.pop_back();
        for (std::size_t e = in.m_Start[j]; e < in.m_Start[j + 1]; ++e)
            if (!reaches[in.m_From[e]]) {
                reaches[in.m_From[e]] = 1;
                queue.push_back(in.m_From[e]);
            }
    }
    return reaches;
}

// y += f x over `count` entries; the two never overlap (different rows).
void Axpy(double* __restrict y, const double* __restrict x, double f, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j)
        y[j] += f * x[j];
}

// Chains with at least this share of rates among their transient states are eliminated in panels.
constexpr double kDenseShare = 0.25;
// Pivots of one panel, rows of one task and columns of one tile of the panels' trailing update.
constexpr std::size_t kPanelPivots = 64;
constexpr std::size_t kTaskRows = 16;
constexpr std::size_t kTileColumns = 512;

// The same state reduction on dense rows, a panel of pivots at a time, so that the rows below take the
// whole panel in one pass over them instead of one pass per pivot. Within a panel each pivot row first
// takes the panel's earlier pivots over its whole length, so that its pivot is summed over final
// entries; every row below then turns its panel columns into multipliers, pivot after pivot, and adds
// the panel's rows times them over the columns beyond, tile by tile. Every update still adds a
// non-negative product. False when cancelled.
bool EliminateInPanels(CThreadPool& pool, unsigned threads, const std::atomic<bool>* cancel, std::size_t t,
                       std::size_t width, double* a, double* b, double* exit, double* pivot) {
    for (std::size_t k0 = 0; k0 < t; k0 += kPanelPivots) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        const std::size_t k1 = std::min(t, k0 + kPanelPivots);
        for (std::size_t k = k0; k < k1; ++k) {
            double* row = a + k * t;
            for (std::size_t m = k0; m < k; ++m) {
                const double f = row[m] / pivot[m];
                if (f == 0.0)
                    continue;
                Axpy(row + m + 1, a + m * t + m + 1, f, t - m - 1);
                Axpy(b + k * width, b + m * width, f, width);
                exit[k] += f * exit[m];
            }
            double s = exit[k];
            for (std::size_t j = k + 1; j < t; ++j)
                s += row[j];
            pivot[k] = s;
        }
        const std::size_t tasks = (t - k1 + kTaskRows - 1) / kTaskRows;
        std::atomic<std::size_t> next{0};
        const auto work = [&](unsigned) {
            for (std::size_t task; (task = next.fetch_add(1)) < tasks;) {
                const std::size_t r0 = k1 + task * kTaskRows, r1 = std::min(t, r0 + kTaskRows);
                for (std::size_t r = r0; r < r1; ++r) {
                    double* row = a + r * t;
                    for (std::size_t m = k0; m < k1; ++m) {
                        const double f = row[m] / pivot[m];
                        row[m] = f;
                        if (f == 0.0)
                            continue;
                        Axpy(row + m + 1, a + m * t + m + 1, f, k1 - m - 1);
                        Axpy(b + r * width, b + m * width, f, width);
                        exit[r] += f * exit[m];
                    }
                }
                for (std::size_t j0 = k1; j0 < t; j0 += kTileColumns) {
                    const std::size_t j1 = std::min(t, j0 + kTileColumns);
                    for (std::size_t r = r0; r < r1; ++r) {
                        double* row = a + r * t;
                        for (std::size_t m = k0; m < k1; ++m)
                            if (row[m] != 0.0)
                                Axpy(row + j0, a + m * t + j0, row[m], j1 - j0);
                    }
                }
            }
        };
        const unsigned parts = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(tasks)));
        if (parts <= 1)
            work(0);
        else
            pool.Run(parts, work);
    }
    return true;
}

} // namespace

SAbsorption Absorb(const CGenerator& q, unsigned threads, const std::atomic<bool>* cancel) {
    SAbsorption out;
    const std::size_t n = q.Size();
    std::vector<std::size_t> position(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::size_t>& list = q.Outflow(i) == 0.0 ? out.m_Absorbing : out.m_Transient;
        position[i] = list.size();
        list.push_back(i);
    }
    if (out.m_Absorbing.empty()) {
        out.m_eOutcome = EAbsorptionOutcome::NoAbsorbing;
        return out;
    }
    const std::vector<char> reaches = ReachesAbsorption(q, out.m_Absorbing);
    for (std::size_t i = 0; i < n; ++i)
        if (!reaches[i]) {
            out.m_eOutcome = EAbsorptionOutcome::NotCertain;
            out.m_nState = i;
            return out;
        }

    // a(i, j): the rates among the transient states; b(i, 0) = 1 and b(i, 1 + a) the rate to absorbing
    // state a; exit(i) the total rate to the absorbing states. high(i): one past row i's last non-zero;
    // below(k): one past the last row with a non-zero in column k.
    const std::size_t t = out.m_Transient.size(), width = out.m_Absorbing.size() + 1;
    std::vector<double> a(t * t, 0.0), b(t * width, 0.0), exit(t, 0.0);
    std::vector<std::size_t> high(t), below(t);
    std::size_t among = 0; // the rates among the transient states
    for (std::size_t r = 0; r < t; ++r) {
        high[r] = r + 1;
        below[r] = r + 1;
    }
    for (std::size_t r = 0; r < t; ++r) {
        const std::size_t i = out.m_Transient[r];
        b[r * width] = 1.0;
        for (std::size_t e = q.m_RowStart[i]; e < q.m_RowStart[i + 1]; ++e) {
            const std::size_t j = q.m_To[e], p = position[j];
            if (q.Outflow(j) == 0.0) {
                b[r * width + 1 + p] += q.m_Rate[e];
                exit[r] += q.m_Rate[e];
            } else {
                a[r * t + p] = q.m_Rate[e];
                ++among;
                high[r] = std::max(high[r], p + 1);
                below[p] = std::max(below[p], r + 1);
            }
        }
    }

    CThreadPool& pool = SharedThreadPool();
    const unsigned most = std::max(1u, std::min(threads != 0 ? threads : pool.Size(), pool.Size()));
    std::vector<double> pivot(t);
    if (static_cast<double>(among) >= kDenseShare * static_cast<double>(t) * static_cast<double>(t)) {
        if (!EliminateInPanels(pool, most, cancel, t, width, a.data(), b.data(), exit.data(), pivot.data())) {
            out.m_eOutcome = EAbsorptionOutcome::Cancelled;
            return out;
        }
        std::fill(high.begin(), high.end(), t);
    } else {
        for (std::size_t k = 0; k < t; ++k) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                out.m_eOutcome = EAbsorptionOutcome::Cancelled;
                return out;
            }
            const double* rowK = a.data() + k * t;
            double s = exit[k];
            for (std::size_t j = k + 1; j < high[k]; ++j)
                s += rowK[j];
            pivot[k] = s; // > 0: every transient state reaches absorption
            const std::size_t end = high[k], rows = below[k] - (k + 1);
            const auto update = [&](std::size_t r0, std::size_t r1) {
                for (std::size_t r = r0; r < r1; ++r) {
                    double* row = a.data() + r * t;
                    if (row[k] == 0.0)
                        continue;
                    const double f = row[k] / s;
                    Axpy(row + k + 1, rowK + k + 1, f, end - k - 1);
                    double* rhs = b.data() + r * width;
                    const double* rhsK = b.data() + k * width;
                    for (std::size_t c = 0; c < width; ++c)
                        rhs[c] += f * rhsK[c];
                    exit[r] += f * exit[k];
                    high[r] = std::max(high[r], end);
                }
            };
            const unsigned parts = rows * (end - k + width) >= kThreadedUpdate
                                       ? std::min<unsigned>(most, static_cast<unsigned>(rows))
                                       : 1;
            if (parts <= 1)
                update(k + 1, below[k]);
            else
                pool.Run(parts, [&](unsigned part) {
                    update(k + 1 + rows * part / parts, k + 1 + rows * (part + 1) / parts);
                });
            // The rows that took fill now reach the columns of row k.
            for (std::size_t j = k + 1; j < end; ++j)
                below[j] = std::max(below[j], below[k]);
        }
    }

    // Back substitution: x(k) = (b(k) + sum over j > k of a(k, j) x(j)) / pivot(k), all of it non-negative.
    std::vector<double> x(t * width, 0.0);
    for (std::size_t k = t; k-- > 0;) {
        double* xk = x.data() + k * width;
        const double* rhs = b.data() + k * width;
        for (std::size_t c = 0; c < width; ++c)
            xk[c] = rhs[c];
        const double* rowK = a.data() + k * t;
        for (std::size_t j = k + 1; j < high[k]; ++j)
            if (rowK[j] != 0.0) {
                const double* xj = x.data() + j * width;
                for (std::size_t c = 0; c < width; ++c)
                    xk[c] += rowK[j] * xj[c];
            }
        for (std::size_t c = 0; c < width; ++c)
            xk[c] /= pivot[k];
    }
    out.m_MeanTime.resize(t);
    out.m_Probabilities.resize(t * (width - 1));
    for (std::size_t r = 0; r < t; ++r) {
        out.m_MeanTime[r] = x[r * width];
        std::copy(x.begin() + r * width + 1, x.begin() + (r + 1) * width,
                  out.m_Probabilities.begin() + r * (width - 1));
    }
    return out;
}

} // namespace transient
