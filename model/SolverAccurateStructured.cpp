#include "SolverAccurateDetail.h"
#include "SolverAccurateTile.h"
#include "SolverDetail.h"

#include <algorithm>

// The accurate solver's elimination for banded and profile-shaped chains. Row r is stored over the
// columns [begin(r), reach(r)): begin(r) is its first non-zero (or r) and never moves, because every update
// of row r comes from a pivot k >= begin(r) and lands right of k; reach(r) is as far as it can fill in,
// the farthest of its own last entry and the reaches of the pivot rows k in [begin(r), r) that update it.
// Outside the store every entry stays an exact zero in the dense elimination too, so skipping it
// changes no bit (see SolverAccurateDetail.h).
namespace solver::detail {

namespace {

struct SStructuredWork {
    std::vector<unsigned> m_Reach;
    std::vector<std::size_t> m_Offset;
    CBuffer<double> m_Store;
    CActiveRows m_Active;
    std::vector<double> m_Pivots;
    std::vector<const double*> m_Rows;

    void Release() {
        m_Reach = {};
        m_Offset = {};
        m_Store.Release();
        m_Active = CActiveRows();
        m_Pivots = {};
        m_Rows = {};
    }
};

thread_local SStructuredWork t_Work;

} // namespace

void ReleaseAccurateStructuredWorkspace() {
    t_Work.Release();
}

void ReleaseAccurateStructuredStore() {
    t_Work.m_Store.Release();
}

bool SolveAccurateStructured(const float* rates, const float* coefficients, std::size_t n,
                             const SAccurateScan& scan, bool forced, unsigned denseThreads,
                             EAccurateOutcome& outcome, float* p) {
    SStructuredWork& w = t_Work;
    const std::vector<unsigned>& begin = scan.m_Begin;
    // The work of the dense elimination, and a share of it this one must stay under to be worth it: its
    // updates run row by row, at a fraction of the speed of the dense tiles, and on one thread.
    const double denseWork = static_cast<double>(n) * n * n / 3.0;
    const double limit = forced ? 1e300 : denseWork / (8.0 * std::max(1u, denseThreads));
    if (!ProfileReach(begin.data(), scan.m_End.data(), n, limit, w.m_Reach))
        return false;

    w.m_Offset.resize(n);
    std::size_t total = 0;
    for (std::size_t r = 0; r < n; ++r) {
        w.m_Offset[r] = total;
        total += w.m_Reach[r] - begin[r];
    }
    // A thread holds the store of one elimination at a time (see SolveBytes).
    ReleaseAccurateDenseMatrices();
    double* const store = w.m_Store.Get(std::max<std::size_t>(total, 1));
    std::fill(store, store + total, 0.0);
    // Row(r)[j - begin(r)] is A(r, j).
    const auto Row = [&](std::size_t r) { return store + w.m_Offset[r]; };
    // The narrow rows' products were kept by the input scan; the wide ones are read again.
    for (std::size_t r = 0; r < n; ++r) {
        double* row = Row(r);
        const std::size_t width = scan.m_End[r] - begin[r];
        if (scan.m_Kept[r]) {
            std::copy(scan.m_pKept + r * kKeptWidth, scan.m_pKept + r * kKeptWidth + width, row);
            continue;
        }
        const float* rate = rates + r * n;
        const float* coefficient = coefficients + r * n;
        for (std::size_t j = begin[r]; j < scan.m_End[r]; ++j)
            if (j != r)
                row[j - begin[r]] = static_cast<double>(coefficient[j]) * static_cast<double>(rate[j]);
    }

    CActiveRows& active = w.m_Active;
    active.Start(begin.data(), n);
    w.m_Pivots.assign(n, 0.0);
    for (std::size_t k = 0; k + 1 < n; ++k) {
        const std::vector<unsigned>& rows = active.At(k);
        double* pivotRow = Row(k) - begin[k]; // indexed by column
        const std::size_t reach = w.m_Reach[k];
        const double sum = accurate_tile::PivotSum(pivotRow + k + 1, reach - k - 1);
        if (!(sum > 0.0)) {
            outcome = EAccurateOutcome::Reducible;
            return true;
        }
        w.m_Pivots[k] = sum;
        accurate_tile::Divide(pivotRow + k + 1, sum, reach - k - 1);
        for (const unsigned i : rows) {
            double* row = Row(i) - begin[i];
            const double l = row[k];
            if (l != 0.0)
                accurate_tile::Axpy(row + k + 1, pivotRow + k + 1, l, reach - k - 1);
        }
    }

    w.m_Rows.resize(n);
    for (std::size_t r = 0; r < n; ++r)
        w.m_Rows[r] = Row(r);
    outcome = AccurateBackSubstitution(n, w.m_Rows.data(), begin.data(), w.m_Pivots.data(), p)
                  ? EAccurateOutcome::Solved
                  : EAccurateOutcome::NonFinite;
    return true;
}

} // namespace solver::detail
