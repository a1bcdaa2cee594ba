#include "SolverDetail.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// Why skipping is exact here. The dense elimination does A(i,j) = float(A(i,j) - m*A(k,j)) for every
// i > k and j > k. When every value in the matrix is finite and no value is -0.0, an update whose
// product m*A(k,j) is zero (because m or A(k,j) is zero) leaves A(i,j) as it is: x - (+-0) is x for a
// non-zero x, and +0 for x = +0. So rows without an entry in the pivot column, and columns beyond the
// pivot row's last entry, can be skipped. The invariant is checked on the input and on the result of
// every update actually performed (a rounding to float can produce -0.0 or an infinity); the right-hand
// side stays the unit vector e(N-1) under it. In the back substitution the accumulator starts at +0 and
// can never become -0, and a zero term subtracts +-0 only, provided every p(j) is finite. Whenever one
// of these conditions fails the structured path gives up and the dense kernel solves the system.
// The normalisation row (the last) is the exception: it is never a pivot row, so it may hold infinities
// and NaN until one of them becomes its multiplier, which floods the result with NaN.
namespace solver::detail {

namespace {

inline bool Abnormal(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits == 0x80000000u || (bits & 0x7f800000u) == 0x7f800000u;
}

struct SStructuredWork {
    CBuffer<unsigned> m_Index; // rows of T met while reading column c of T (row c of the generator)
    CBuffer<float> m_Value;
    CBuffer<unsigned> m_Column; // the column of each entry
    std::vector<unsigned> m_Begin, m_End, m_Reach;
    std::vector<std::size_t> m_Offset;
    CBuffer<float> m_Store;
    CActiveRows m_Active;

    void Release() {
        m_Index.Release();
        m_Value.Release();
        m_Column.Release();
        m_Begin = {};
        m_End = {};
        m_Reach = {};
        m_Offset = {};
        m_Store.Release();
        m_Active = CActiveRows();
    }
};

thread_local SStructuredWork t_Work;

} // namespace

void ReleaseStructuredWorkspace() {
    t_Work.Release();
}

void ReleaseStructuredStore() {
    t_Work.m_Store.Release();
}

void CActiveRows::Start(const unsigned* begin, std::size_t n) {
    m_StartAt.assign(n, ~0u);
    m_StartNext.assign(n, ~0u);
    for (std::size_t r = n; r-- > 0;) {
        if (begin[r] < r) {
            m_StartNext[r] = m_StartAt[begin[r]];
            m_StartAt[begin[r]] = static_cast<unsigned>(r);
        }
    }
    m_Active.clear();
    m_Position.assign(n, ~0u);
}

const std::vector<unsigned>& CActiveRows::At(std::size_t k) {
    if (m_Position[k] != ~0u) {
        const unsigned at = m_Position[k];
        const unsigned last = m_Active.back();
        m_Active[at] = last;
        m_Position[last] = at;
        m_Active.pop_back();
        m_Position[k] = ~0u;
    }
    for (unsigned r = m_StartAt[k]; r != ~0u; r = m_StartNext[r]) {
        m_Position[r] = static_cast<unsigned>(m_Active.size());
        m_Active.push_back(r);
    }
    return m_Active;
}

bool ProfileReach(const unsigned* begin, const unsigned* end, std::size_t n, double limit,
                  std::vector<unsigned>& reach) {
    reach.assign(n, 0);
    // delta[k]: rows that become active at pivot k minus those that stop being active there.
    std::vector<int> delta(n + 1, 0);
    double storeSize = 0;
    double scanned = 0;
    for (std::size_t r = 0; r < n; ++r) {
        unsigned far = end[r];
        for (std::size_t k = begin[r]; k < r; ++k)
            far = std::max(far, reach[k]);
        reach[r] = far;
        scanned += static_cast<double>(r - begin[r]);
        storeSize += static_cast<double>(far - begin[r]);
        if (scanned + storeSize > limit)
            return false;
        ++delta[begin[r]];
        --delta[r];
    }
    double work = 0;
    int active = 0;
    for (std::size_t k = 0; k < n; ++k) {
        active += delta[k];
        work += static_cast<double>(active) * static_cast<double>(reach[k] - k);
    }
    return work + storeSize <= limit;
}

bool SolveStructured(const SLeafKernels& leaves, const float* rates, const float* coefficients, std::uint16_t n,
                     float* p, bool forced, unsigned denseThreads) {
    const std::size_t N = n;
    if (N < 2)
        return false;
    SStructuredWork& w = t_Work;
    // Entries of T = the transposed generator, row N-1 excluded (it becomes the normalisation).
    const std::size_t budget = forced ? N * N : 16 * N + 256;
    unsigned* const index = w.m_Index.Get(budget + 1);
    float* const value = w.m_Value.Get(budget + 1);
    unsigned* const column = w.m_Column.Get(budget + 1);
    std::size_t count = 0;
    bool negativeZero = false;
    for (std::size_t c = 0; c < N; ++c) {
        const float* rateRow = rates + c * N;
        const float* coefRow = coefficients + c * N;
        const std::size_t before = count;
        // T(j, c) for j < c, then the diagonal, then c < j < N-1.
        const std::size_t left = std::min(c, N - 1);
        std::size_t got = leaves.m_pScanRow(rateRow, coefRow, left, 0, &index[count], &value[count],
                                            budget - count, &negativeZero);
        if (got > budget - count)
            return false;
        count += got;
        if (c < N - 1) {
            const float d = rateRow[c];
            if (d != 0.0f || std::signbit(d)) {
                if (count == budget)
                    return false;
                index[count] = static_cast<unsigned>(c);
                value[count] = d;
                ++count;
            }
            if (c + 1 < N - 1) {
                got = leaves.m_pScanRow(rateRow + c + 1, coefRow + c + 1, N - 1 - (c + 1),
                                        static_cast<unsigned>(c + 1), &index[count], &value[count],
                                        budget - count, &negativeZero);
                if (got > budget - count)
                    return false;
                count += got;
            }
        }
        if (negativeZero)
            return false;
        for (std::size_t e = before; e < count; ++e) {
            if (Abnormal(value[e]))
                return false;
        }
        std::fill(column + before, column + count, static_cast<unsigned>(c));
    }

    // Each row's extent, and the extent it can grow to: row r takes fill from every pivot row k in
    // [begin(r), r), so it reaches as far as the farthest of them.
    w.m_Begin.assign(N, 0);
    w.m_End.assign(N, 0);
    for (std::size_t r = 0; r < N; ++r) {
        w.m_Begin[r] = static_cast<unsigned>(r);
        w.m_End[r] = static_cast<unsigned>(r + 1);
    }
    for (std::size_t e = 0; e < count; ++e) {
        const unsigned r = index[e], c = column[e];
        w.m_Begin[r] = std::min(w.m_Begin[r], c);
        w.m_End[r] = std::max(w.m_End[r], c + 1);
    }
    w.m_Begin[N - 1] = 0;
    w.m_End[N - 1] = static_cast<unsigned>(N);
    const double denseWork = static_cast<double>(N) * N * N / 3.0;
    const double limit = forced ? 1e300 : denseWork / (6.0 * std::max(1u, denseThreads));
    if (!ProfileReach(w.m_Begin.data(), w.m_End.data(), N, limit, w.m_Reach))
        return false;

    // The compact store: row r holds columns [begin(r), reach(r)).
    w.m_Offset.resize(N);
    std::size_t total = 0;
    for (std::size_t r = 0; r < N; ++r) {
        w.m_Offset[r] = total - w.m_Begin[r];
        total += w.m_Reach[r] - w.m_Begin[r];
    }
    // A thread holds the store of one elimination at a time (see SolveBytes).
    ReleaseDenseWorkspace();
    float* const store = w.m_Store.Get(std::max<std::size_t>(total, 1));
    std::fill(store, store + total, 0.0f);
    auto Row = [&](std::size_t r) { return store + w.m_Offset[r]; };
    for (std::size_t e = 0; e < count; ++e)
        Row(index[e])[column[e]] = value[e];
    std::fill(Row(N - 1), Row(N - 1) + N, 1.0f);

    CActiveRows& active = w.m_Active;
    active.Start(w.m_Begin.data(), N);
    float flood = 1.0f; // b(N-1)
    for (std::size_t k = 0; k + 1 < N; ++k) {
        const std::vector<unsigned>& rows = active.At(k);
        const float* pivotRow = Row(k);
        const float pivotValue = pivotRow[k];
        if (pivotValue == 0.0f)
            return false;
        const double pivot = static_cast<double>(pivotValue);
        const std::size_t reach = w.m_Reach[k];
        for (const unsigned i : rows) {
            float* row = Row(i);
            const float a = row[k];
            if (a == 0.0f)
                continue;
            const double m = static_cast<double>(a) / pivot;
            if (i == N - 1) {
                // The normalisation row is never a pivot row, so infinities in it do no harm until one
                // becomes its multiplier: then b(N-1) turns into NaN (infinity times the zero b(k)), and
                // with it every probability.
                if (!std::isfinite(m)) {
                    flood = static_cast<float>(1.0 - m * 0.0);
                    break;
                }
                for (std::size_t j = k + 1; j < reach; ++j)
                    row[j] = static_cast<float>(static_cast<double>(row[j]) - m * static_cast<double>(pivotRow[j]));
                continue;
            }
            bool bad = false;
            for (std::size_t j = k + 1; j < reach; ++j) {
                const float x = static_cast<float>(static_cast<double>(row[j]) - m * static_cast<double>(pivotRow[j]));
                row[j] = x;
                bad |= Abnormal(x);
            }
            if (bad)
                return false;
        }
        if (std::isnan(flood))
            break;
    }

    // Back substitution over each row's extent; b is e(N-1).
    if (std::isnan(flood)) {
        // p(N-1) = NaN / A(N-1,N-1) passes the NaN on, and every other sum takes it from p(N-1).
        const float nan = flood / 1.0f;
        for (std::size_t i = 0; i < N; ++i)
            p[i] = nan;
        return true;
    }
    const float last = Row(N - 1)[N - 1];
    if (last == 0.0f)
        return false;
    p[N - 1] = 1.0f / last;
    if (std::isnan(p[N - 1])) {
        for (std::size_t i = 0; i + 1 < N; ++i)
            p[i] = p[N - 1];
        return true;
    }
    if (!std::isfinite(p[N - 1]))
        return false;
    for (std::size_t i = N - 1; i-- > 0;) {
        const float* row = Row(i);
        double s = 0.0;
        for (std::size_t j = i + 1; j < w.m_Reach[i]; ++j)
            s -= static_cast<double>(row[j]) * static_cast<double>(p[j]);
        p[i] = static_cast<float>((s + 0.0) / static_cast<double>(row[i]));
        if (!std::isfinite(p[i]))
            return false;
    }
    return true;
}

} // namespace solver::detail
