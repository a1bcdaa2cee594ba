#include "Transient.h"

#include "NumberText.h"
#include "ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <utility>

namespace transient {

namespace {

// The uniformization rate is this much above the largest outflow, so that every state keeps a self-loop
// (P(i, i) >= 0.0196): the uniformized chain is then aperiodic and its powers settle on the stationary
// regime instead of oscillating around it.
constexpr double kRateMargin = 1.02;
// Stationary detection: the convergence rate is read over this many products, and the tail bound it
// gives must hold on this many products in a row.
constexpr std::size_t kWindow = 10;
// Threads pay off from about this many non-zeros per product.
constexpr std::size_t kNonZerosPerThread = 60000;
// A chain with at least this share of non-zeros is multiplied as a dense matrix.
constexpr double kDenseShare = 0.25;
// Cancellation and progress are looked at once per this many products.
constexpr std::size_t kPollEvery = 16;
// The largest mean number of products whose Poisson weights are computed: the weights of a larger one
// would not fit in memory (about 16 sqrt(mean) of them, and past 2^53 they cannot even be counted).
constexpr double kLargestWeighedMean = 1e9;

// P = I + Q / q stored by columns: next(j) = sum over i of v(i) P(i, j), so that every thread writes
// only its own states. Sparse chains keep each column's incoming transitions; dense ones a full
// column-major matrix, multiplied with four partial sums per column.
class CUniformized {
public:
    CUniformized(const CGenerator& q, double rate, unsigned threads) : m_N(q.Size()) {
        const std::size_t n = m_N;
        m_Diagonal.resize(n);
        for (std::size_t j = 0; j < n; ++j)
            m_Diagonal[j] = 1.0 - q.Outflow(j) / rate;
        m_bDense = static_cast<double>(q.NonZeros()) >= kDenseShare * static_cast<double>(n) * n;
        if (m_bDense) {
            m_Dense.assign(n * n, 0.0);
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t e = q.m_RowStart[i]; e < q.m_RowStart[i + 1]; ++e)
                    m_Dense[q.m_To[e] * n + i] = q.m_Rate[e] / rate;
            for (std::size_t j = 0; j < n; ++j)
                m_Dense[j * n + j] = m_Diagonal[j];
        } else {
            SIncoming in = Incoming(q);
            for (double& r : in.m_Rate)
                r /= rate;
            m_Start = std::move(in.m_Start);
            m_From = std::move(in.m_From);
            m_Rate = std::move(in.m_Rate);
        }
        // Parts of about equal work, whole columns each.
        const std::size_t work = m_bDense ? n * n : q.NonZeros() + n;
        unsigned parts = static_cast<unsigned>(std::max<std::size_t>(1, work / kNonZerosPerThread));
        parts = std::min({parts, threads, static_cast<unsigned>(n)});
        m_Bounds.assign(1, 0);
        for (unsigned part = 1; part < parts; ++part) {
            const std::size_t goal = work * part / parts;
            std::size_t j = m_Bounds.back();
            while (j < n && (m_bDense ? j * n : m_Start[j] + j) < goal)
                ++j;
            m_Bounds.push_back(j);
        }
        m_Bounds.push_back(n);
        m_Partial.assign(m_Bounds.size() - 1, 0.0);
    }

    unsigned Parts() const { return static_cast<unsigned>(m_Bounds.size() - 1); }

    // next = v P; acc += weight * next where weight != 0. Returns the sum of |next(j) - v(j)|.
    double Multiply(CThreadPool& pool, const double* v, double* next, double* acc, double weight) {
        const auto part = [&](unsigned k) {
            m_Partial[k] = Columns(m_Bounds[k], m_Bounds[k + 1], v, next, acc, weight);
        };
        if (Parts() == 1)
            part(0);
        else
            pool.Run(Parts(), part);
        double change = 0.0;
        for (double d : m_Partial)
            change += d;
        return change;
    }

private:
    double Columns(std::size_t j0, std::size_t j1, const double* v, double* next, double* acc,
                   double weight) const {
        double change = 0.0;
        const std::size_t n = m_N;
        for (std::size_t j = j0; j < j1; ++j) {
            double sum;
            if (m_bDense) {
                const double* column = m_Dense.data() + j * n;
                double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
                std::size_t i = 0;
                for (; i + 4 <= n; i += 4) {
                    s0 += column[i] * v[i];
                    s1 += column[i + 1] * v[i + 1];
                    s2 += column[i + 2] * v[i + 2];
                    s3 += column[i + 3] * v[i + 3];
                }
                for (; i < n; ++i)
                    s0 += column[i] * v[i];
                sum = (s0 + s1) + (s2 + s3);
            } else {
                sum = m_Diagonal[j] * v[j];
                for (std::size_t e = m_Start[j]; e < m_Start[j + 1]; ++e)
                    sum += m_Rate[e] * v[m_From[e]];
            }
            next[j] = sum;
            change += std::fabs(sum - v[j]);
            if (weight != 0.0)
                acc[j] += weight * sum;
        }
        return change;
    }

    std::size_t m_N;
    bool m_bDense = false;
    std::vector<double> m_Diagonal;
    std::vector<double> m_Dense;
    std::vector<std::size_t> m_Start;
    std::vector<std::uint32_t> m_From;
    std::vector<double> m_Rate;
    std::vector<std::size_t> m_Bounds;
    std::vector<double> m_Partial;
};

// Tells when the powers v(m) = v(0) P^m have settled. Their changes d(m) = |v(m) - v(m-1)|_1 never grow
// (P is stochastic), and near the limit they shrink geometrically: with the rate r read over the last
// kWindow changes, everything still to come is bounded by d(m) r / (1 - r). The limit is taken once that
// bound stays within the tolerance for kWindow products in a row.
// Near the rounding floor the changes are noise and tell no rate. There the watch keeps the vector it
// had when the changes first fell below kNoiseFloor and takes the limit when kDriftProducts later the
// vector has moved by no more than twice the floor: a slow mode still under way would have moved it by
// kDriftProducts times its change.
class CStationaryWatch {
public:
    CStationaryWatch(double tolerance, std::size_t n) : m_dTolerance(tolerance), m_Anchor(n) {}

    bool Settled(double change, const std::vector<double>& v) {
        if (change == 0.0) {
            m_dTail = 0.0;
            return true;
        }
        if (change <= kNoiseFloor) {
            if (m_nAtFloor++ == 0)
                m_Anchor = v;
            else if (m_nAtFloor > kDriftProducts) {
                double drift = 0.0;
                for (std::size_t j = 0; j < v.size(); ++j)
                    drift += std::fabs(v[j] - m_Anchor[j]);
                if (drift <= 2.0 * kNoiseFloor) {
                    m_dTail = 2.0 * kNoiseFloor;
                    return true;
                }
                m_nAtFloor = 0;
            }
        } else {
            m_nAtFloor = 0;
        }
        m_Changes.push_back(change);
        if (m_Changes.size() <= kWindow)
            return false;
        const double before = m_Changes[m_Changes.size() - 1 - kWindow];
        if (m_Changes.size() > 4 * kWindow)
            m_Changes.erase(m_Changes.begin(), m_Changes.end() - kWindow - 1);
        const double rate = std::pow(change / before, 1.0 / static_cast<double>(kWindow));
        m_dTail = rate < 1.0 ? change * rate / (1.0 - rate) : INFINITY;
        m_nInARow = m_dTail <= m_dTolerance ? m_nInARow + 1 : 0;
        return m_nInARow >= kWindow;
    }
    // The bound on how far the powers still go, as of the last change.
    double Tail() const { return m_dTail; }

private:
    static constexpr double kNoiseFloor = 64.0 * std::numeric_limits<double>::epsilon();
    static constexpr std::size_t kDriftProducts = 200;

    double m_dTolerance;
    double m_dTail = INFINITY;
    std::vector<double> m_Changes;
    std::size_t m_nInARow = 0;
    std::vector<double> m_Anchor;
    std::size_t m_nAtFloor = 0;
};

unsigned ThreadsFor(const STransientOptions& options, CThreadPool& pool) {
    const unsigned threads = options.m_nThreads != 0 ? options.m_nThreads : pool.Size();
    return std::max(1u, std::min(threads, pool.Size()));
}

} // namespace

bool ParseTypedNumber(const std::string& text, double& value) {
    std::string typed = WithDecimalPoint(text);
    while (!typed.empty() && typed.back() == ' ')
        typed.pop_back();
    while (!typed.empty() && typed.front() == ' ')
        typed.erase(typed.begin());
    if (typed.empty() || DecimalPrefixLength(typed) != typed.size())
        return false;
    value = DecimalToDouble(typed);
    return std::isfinite(value);
}

bool ParseStartState(const std::string& text, const std::vector<std::string>& labels, std::size_t n,
                     std::size_t& state) {
    const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::string name = text.substr(first, last - first + 1);
    if (name.size() <= 9 && name.find_first_not_of("0123456789") == std::string::npos) {
        state = static_cast<std::size_t>(std::stoul(name));
        return state < n;
    }
    // A label is names, signs and digits: blanks are not part of it, and the parentheses it is shown in
    // may come with it when copied.
    const auto compact = [](std::string_view label) {
        std::string out;
        for (const char c : label)
            if (c != ' ')
                out += c;
        return out;
    };
    std::string typed = compact(name);
    if (typed.size() > 2 && typed.front() == '(' && typed.back() == ')')
        typed = typed.substr(1, typed.size() - 2);
    for (std::size_t k = 0; k < labels.size() && k < n; ++k)
        if (compact(labels[k]) == typed) {
            state = k;
            return true;
        }
    return false;
}

ETimesOutcome MakeTimes(double from, double to, double step, std::vector<double>& times) {
    times.clear();
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(step))
        return ETimesOutcome::NotFinite;
    if (from < 0.0)
        return ETimesOutcome::Negative;
    if (to < from)
        return ETimesOutcome::Reversed;
    if (!(step > 0.0))
        return ETimesOutcome::ZeroStep;
    // A whole number of steps that lands on `to` up to rounding counts as landing on it.
    const double steps = std::floor((to - from) / step * (1.0 + 1e-12) + 1e-9);
    if (!(steps < static_cast<double>(kMaxTimePoints)))
        return ETimesOutcome::TooMany;
    const std::size_t count = static_cast<std::size_t>(steps) + 1;
    times.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        times.push_back(std::min(to, from + static_cast<double>(k) * step));
    return ETimesOutcome::Made;
}

SPoissonWeights PoissonWeights(double lambda, double tolerance) {
    SPoissonWeights out;
    if (!(lambda > 0.0)) {
        out.m_Weights.assign(1, 1.0);
        return out;
    }
    const double half = tolerance / 2.0;
    const double mode = std::floor(lambda);
    // Right of the mode (the mode itself first, at weight 1): after w(k), the rest is at most
    // w(k) r / (1 - r) with r = lambda / (k + 1) < 1.
    std::vector<double> right{1.0};
    double total = 1.0;
    for (double k = mode, w = 1.0;; ++k) {
        const double r = lambda / (k + 1.0);
        if (w * r / (1.0 - r) <= half * total || w == 0.0)
            break;
        w *= r;
        right.push_back(w);
        total += w;
    }
    // Left of it: before w(k), the rest is at most w(k) r / (1 - r) with r = k / lambda <= 1.
    std::vector<double> left;
    for (double k = mode, w = 1.0; k > 0.0; --k) {
        const double r = k / lambda;
        if ((r < 1.0 && w * r / (1.0 - r) <= half * total) || w == 0.0)
            break;
        w *= r;
        left.push_back(w);
        total += w;
    }
    out.m_nLeft = static_cast<std::size_t>(mode) - left.size();
    out.m_Weights.reserve(left.size() + right.size());
    for (auto it = left.rbegin(); it != left.rend(); ++it)
        out.m_Weights.push_back(*it / total);
    for (double w : right)
        out.m_Weights.push_back(w / total);
    return out;
}

std::vector<double> StartIn(std::size_t n, std::size_t state) {
    std::vector<double> p(n, 0.0);
    if (state < n)
        p[state] = 1.0;
    return p;
}

STransientResult Transient(const CGenerator& q, const std::vector<double>& start,
                           const std::vector<double>& times, const STransientOptions& options) {
    STransientResult result;
    const std::size_t n = q.Size();
    double sum = 0.0;
    bool startValid = start.size() == n && n > 0;
    for (std::size_t i = 0; startValid && i < n; ++i) {
        startValid = std::isfinite(start[i]) && start[i] >= 0.0;
        sum += start[i];
    }
    if (!startValid || !(std::fabs(sum - 1.0) <= 1e-9)) {
        result.m_eOutcome = ETransientOutcome::BadStart;
        return result;
    }
    bool timesValid = !times.empty() && times.size() <= kMaxTimePoints;
    for (std::size_t k = 0; timesValid && k < times.size(); ++k)
        timesValid = std::isfinite(times[k]) && times[k] >= 0.0 && (k == 0 || times[k] >= times[k - 1]);
    if (!timesValid) {
        result.m_eOutcome = ETransientOutcome::BadTimes;
        return result;
    }

    double largest = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        largest = std::max(largest, q.Outflow(i));
    result.m_Times = times;
    result.m_P.reserve(times.size() * n);
    result.m_nStationaryFrom = times.size();
    if (largest == 0.0) {
        // Nothing moves: every state keeps what it starts with.
        for (std::size_t k = 0; k < times.size(); ++k)
            result.m_P.insert(result.m_P.end(), start.begin(), start.end());
        result.m_nStationaryFrom = 0;
        return result;
    }
    const double rate = kRateMargin * largest;
    result.m_dRate = rate;

    // The error budget. Each point starts from the previous one, and the errors of a chain of stochastic
    // products add up at most, so the points share a quarter of it for the Poisson truncation and a
    // quarter for the powers taken as settled. Once a point is within a quarter of the limit, the later
    // ones are that point: the products from there on move it by at most twice its distance to the limit.
    const double pointTolerance = options.m_dTolerance / (4.0 * static_cast<double>(times.size()));
    const double stationaryTolerance = options.m_dTolerance / 4.0;

    CThreadPool& pool = SharedThreadPool();
    CUniformized matrix(q, rate, ThreadsFor(options, pool));
    std::vector<double> current = start, v(n), next(n), acc(n);
    const double last = times.back();
    bool stationary = false;
    double previous = 0.0;
    std::size_t poll = 0;
    for (std::size_t point = 0; point < times.size(); ++point) {
        const double dt = times[point] - previous;
        if (dt > 0.0 && !stationary && options.m_bDetectStationary && rate * dt > kLargestWeighedMean) {
            // No chain takes anywhere near that many products to settle, and the Poisson mass before
            // half the mean is nil: the powers run until they settle, and the point is their limit.
            v = current;
            CStationaryWatch watch(pointTolerance, n);
            for (bool settled = false; !settled;) {
                const double change = matrix.Multiply(pool, v.data(), next.data(), acc.data(), 0.0);
                v.swap(next);
                ++result.m_nProducts;
                settled = watch.Settled(change, v);
                if (++poll % kPollEvery == 0 && options.m_pCancel &&
                    options.m_pCancel->load(std::memory_order_relaxed)) {
                    result.m_eOutcome = ETransientOutcome::Cancelled;
                    result.m_P.clear();
                    return result;
                }
            }
            current = v;
            stationary = true;
            result.m_nStationaryFrom = point;
        } else if (dt > 0.0 && !stationary) {
            const SPoissonWeights weights = PoissonWeights(rate * dt, pointTolerance);
            const std::size_t left = weights.m_nLeft, right = left + weights.m_Weights.size() - 1;
            std::fill(acc.begin(), acc.end(), 0.0);
            v = current;
            if (left == 0)
                for (std::size_t j = 0; j < n; ++j)
                    acc[j] = weights.m_Weights[0] * v[j];
            CStationaryWatch watch(pointTolerance, n);
            for (std::size_t m = 1; m <= right; ++m) {
                const double weight = m >= left ? weights.m_Weights[m - left] : 0.0;
                const double change = matrix.Multiply(pool, v.data(), next.data(), acc.data(), weight);
                v.swap(next);
                ++result.m_nProducts;
                if (options.m_bDetectStationary && watch.Settled(change, v)) {
                    // The powers still to come equal v(m) within the tolerance: they take the weights left.
                    double rest = 0.0;
                    for (std::size_t k = std::max(m + 1, left); k <= right; ++k)
                        rest += weights.m_Weights[k - left];
                    for (std::size_t j = 0; j < n; ++j)
                        acc[j] += rest * v[j];
                    // Where the point itself is that close to the limit, the chain has reached its
                    // stationary regime.
                    double distance = 0.0;
                    for (std::size_t j = 0; j < n; ++j)
                        distance += std::fabs(acc[j] - v[j]);
                    if (distance + watch.Tail() <= stationaryTolerance) {
                        stationary = true;
                        result.m_nStationaryFrom = point;
                    }
                    break;
                }
                if (++poll % kPollEvery == 0) {
                    if (options.m_pCancel && options.m_pCancel->load(std::memory_order_relaxed)) {
                        result.m_eOutcome = ETransientOutcome::Cancelled;
                        result.m_P.clear();
                        return result;
                    }
                    if (options.m_Progress)
                        options.m_Progress(
                            (previous + dt * static_cast<double>(m) / static_cast<double>(right)) / last);
                }
            }
            current.swap(acc);
        }
        result.m_P.insert(result.m_P.end(), current.begin(), current.end());
        previous = times[point];
        if (options.m_Progress)
            options.m_Progress(last > 0.0 ? previous / last : 1.0);
    }
    return result;
}

} // namespace transient
