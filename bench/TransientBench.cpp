// Transient probabilities by uniformization, timed side by side with a Krylov exponential-times-vector
// routine (the Expokit expv algorithm: Arnoldi with m = 30, a Pade exponential of the small Hessenberg
// matrix, and its local error estimate steering the step) on the same chains, written here only as the
// yardstick. Each benchmark reports how far the two answers are apart.
#include "Absorption.h"
#include "DenseChain.h"
#include "Model.h"
#include "ThreadPool.h"
#include "Transient.h"
#include "TransientGenerator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using transient::CGenerator;

// The callers pass models that are local to them, so the generator has to stay usable after its
// model is gone.
CGenerator Form(CModel& model) {
    CGenerator q;
    transient::FormGenerator(model, q);
    return q;
}

// A birth-death chain of n states, births `up` and deaths `down`.
CGenerator BirthDeath(std::uint16_t n, float up, float down) {
    CModel model;
    model.SetSize(n);
    for (std::uint16_t k = 0; k + 1 < n; ++k) {
        model.SetRate(k, k + 1, up);
        model.SetRate(k + 1, k, down);
    }
    return Form(model);
}

// Every rate non-zero, drawn from [0.1, 3).
CGenerator Dense(std::uint16_t n) {
    CModel model;
    model.SetSize(n);
    FillDenseRates(model, n, n, n);
    return Form(model);
}

// Chain 0 is the balanced birth-death chain, 1 the dense one and 2 the stiff one; other indices
// are out of bounds. The first call builds all three, which its callers do before their timed
// loops, and the references stay valid until the program ends.
const CGenerator& Chain(int which) {
    static const CGenerator chains[] = {BirthDeath(2000, 1.0f, 1.0f), Dense(2000),
                                        BirthDeath(2000, 1e-7f, 1.0f)};
    return chains[which];
}

// The outflow of a state is the size of its diagonal entry. For chain 0 the largest is 2, reached
// by every state that has both a birth and a death.
double LargestOutflow(const CGenerator& q) {
    double largest = 0.0;
    for (std::size_t i = 0; i < q.Size(); ++i)
        largest = std::max(largest, q.Outflow(i));
    return largest;
}

// ---- the yardstick: w = exp(t Q^T) v by Expokit's expv --------------------------------------------------

// exp(H) of a small dense m x m matrix: degree-6 Pade approximant with scaling and squaring.
std::vector<double> SmallExpm(const std::vector<double>& h, std::size_t m) {
    // The norm is the largest absolute row sum; it decides how far the matrix must be scaled down
    // for the approximant to be accurate.
    double norm = 0.0;
    for (std::size_t i = 0; i < m; ++i) {
        double row = 0.0;
        for (std::size_t j = 0; j < m; ++j)
            row += std::fabs(h[i * m + j]);
        norm = std::max(norm, row);
    }
    // Picks s so that norm / 2^s is at most 0.5. A norm of 6 gives log2(12) = 3.58, so s = 4 and a
    // scaled norm of 0.375.
    const int s = norm > 0.5 ? static_cast<int>(std::ceil(std::log2(norm / 0.5))) : 0;
    std::vector<double> a(h);
    for (double& x : a)
        x = std::ldexp(x, -s);
    // Returns a fresh matrix, so a result may be assigned to one of its own operands, as the
    // squaring below does.
    const auto mul = [m](const std::vector<double>& x, const std::vector<double>& y) {
        std::vector<double> z(m * m, 0.0);
        for (std::size_t i = 0; i < m; ++i)
            for (std::size_t k = 0; k < m; ++k) {
                const double xik = x[i * m + k];
                for (std::size_t j = 0; j < m; ++j)
                    z[i * m + j] += xik * y[k * m + j];
            }
        return z;
    };
    // Coefficients of the numerator polynomial, each from the one before by the factor (7 - k) /
    // (k (13 - k)): 1, then 6/12 = 0.5, then 0.5 * 5/22 = 5/44.
    const double c[] = {1.0, 0.5, 5.0 / 44.0, 1.0 / 66.0, 1.0 / 792.0, 1.0 / 15840.0, 1.0 / 665280.0};
    std::vector<double> num(m * m, 0.0), den(m * m, 0.0), power(m * m, 0.0);
    for (std::size_t i = 0; i < m; ++i)
        power[i * m + i] = 1.0;
    for (int k = 0; k <= 6; ++k) {
        for (std::size_t e = 0; e < m * m; ++e) {
            num[e] += c[k] * power[e];
            // The denominator is the numerator polynomial taken at -A, so only the odd powers
            // change sign.
            den[e] += (k % 2 ? -c[k] : c[k]) * power[e];
        }
        power = mul(power, a);
    }
    // den^-1 num by Gaussian elimination with partial pivoting.
    for (std::size_t k = 0; k < m; ++k) {
        std::size_t best = k;
        for (std::size_t r = k + 1; r < m; ++r)
            if (std::fabs(den[r * m + k]) > std::fabs(den[best * m + k]))
                best = r;
        // Swapping the rows in both matrices keeps the system den * X = num unchanged.
        for (std::size_t j = 0; j < m; ++j) {
            std::swap(den[k * m + j], den[best * m + j]);
            std::swap(num[k * m + j], num[best * m + j]);
        }
        // Rows above the pivot are cleared as well as those below, so den ends up diagonal and no
        // back substitution is needed.
        for (std::size_t r = 0; r < m; ++r) {
            if (r == k)
                continue;
            const double f = den[r * m + k] / den[k * m + k];
            if (f == 0.0)
                continue;
            for (std::size_t j = 0; j < m; ++j) {
                den[r * m + j] -= f * den[k * m + j];
                num[r * m + j] -= f * num[k * m + j];
            }
        }
    }
    for (std::size_t k = 0; k < m; ++k)
        for (std::size_t j = 0; j < m; ++j)
            num[k * m + j] /= den[k * m + k];
    // Undoes the scaling, as exp(H) is exp(H / 2^s) raised to the power 2^s: with s = 4, four
    // squarings give the 16th power.
    for (int k = 0; k < s; ++k)
        num = mul(num, num);
    return num;
}

// Q^T in compressed rows, for y = Q^T x.
struct STransposed {
    // Must stay declared before diagonal, whose initialiser uses it as the length.
    std::size_t n;
    // The entries of row j run from start[j] up to, but not including, start[j + 1]; from holds
    // the source state of each and rate its value.
    std::vector<std::size_t> start;
    std::vector<std::uint32_t> from;
    std::vector<double> rate, diagonal;

    explicit STransposed(const CGenerator& q) : n(q.Size()), diagonal(n) {
        transient::SIncoming in = transient::Incoming(q);
        start = std::move(in.m_Start);
        from = std::move(in.m_From);
        rate = std::move(in.m_Rate);
        for (std::size_t i = 0; i < n; ++i)
            diagonal[i] = -q.Outflow(i);
    }
    // Computes y[j] as the net flow into state j: what arrives from its sources minus what leaves
    // it. x and y must not overlap, because later rows still read x after y[j] is written.
    void Apply(const double* x, double* y) const {
        for (std::size_t j = 0; j < n; ++j) {
            double s = diagonal[j] * x[j];
            for (std::size_t e = start[j]; e < start[j + 1]; ++e)
                s += rate[e] * x[from[e]];
            y[j] = s;
        }
    }
};

double Norm2(const std::vector<double>& x) {
    double s = 0.0;
    for (double v : x)
        s += v * v;
    return std::sqrt(s);
}

// Advances w in steps until t. Each step builds an orthonormal Krylov basis from w, takes the
// exponential of the small projected matrix and combines the basis vectors with its first column.
// The start vector must not be zero, as it is divided by its norm. The number of matrix products
// is added to *products, so the caller sets that to 0 first.
std::vector<double> Expv(const STransposed& a, double t, std::vector<double> w, double tol,
                         std::size_t* products) {
    const std::size_t n = a.n, m = std::min<std::size_t>(n, 30);
    const double btol = 1e-7, gamma = 0.9, delta = 1.2;
    const int mxrej = 10;
    // The largest absolute row sum of the transposed generator, used to size the first step.
    double anorm = 0.0;
    {
        std::vector<double> rowSum(n, 0.0);
        for (std::size_t j = 0; j < n; ++j) {
            rowSum[j] += std::fabs(a.diagonal[j]);
            for (std::size_t e = a.start[j]; e < a.start[j + 1]; ++e)
                rowSum[j] += std::fabs(a.rate[e]);
        }
        anorm = *std::max_element(rowSum.begin(), rowSum.end());
    }
    // Rounds a positive x up to two significant digits: 0.01234 gives s = 0.001 and the result
    // 0.013.
    const auto round2 = [](double x) {
        const double s = std::pow(10.0, std::floor(std::log10(x)) - 1);
        return std::ceil(x / s) * s;
    };
    double beta = Norm2(w), tNow = 0.0, xm = 1.0 / static_cast<double>(m);
    // Stirling's approximation of (m + 1)!, which enters the error bound behind the first step
    // size.
    const double fact = std::pow((m + 1) / std::exp(1.0), m + 1) * std::sqrt(2 * M_PI * (m + 1));
    double tNew = round2((1 / anorm) * std::pow((fact * tol) / (4 * beta * anorm), xm));
    // Holds m + 1 basis vectors one after the other; vector j starts at j * n.
    std::vector<double> v((m + 1) * n), p(n);
    while (tNow < t) {
        // Cut to the time that remains, so that the last step ends at t.
        double tStep = std::min(t - tNow, tNew);
        // Two rows and columns more than the basis size, for the terms that the error estimate
        // needs.
        const std::size_t mh = m + 2;
        std::vector<double> h(mh * mh, 0.0);
        for (std::size_t i = 0; i < n; ++i)
            v[i] = w[i] / beta;
        // mb is the number of basis vectors built and k1 the number of extra rows; both change if
        // the basis closes early.
        std::size_t mb = m, k1 = 2;
        for (std::size_t j = 0; j < m; ++j) {
            a.Apply(&v[j * n], p.data());
            ++*products;
            // Modified Gram-Schmidt: each dot product uses p with the earlier components already
            // removed, which loses less orthogonality than taking them all from the original p.
            for (std::size_t i = 0; i <= j; ++i) {
                double dot = 0.0;
                for (std::size_t r = 0; r < n; ++r)
                    dot += v[i * n + r] * p[r];
                h[i * mh + j] = dot;
                for (std::size_t r = 0; r < n; ++r)
                    p[r] -= dot * v[i * n + r];
            }
            const double s = Norm2(p);
            // Almost nothing is left of p, so the basis already spans a space that the matrix maps
            // into itself. The projection is then exact up to rounding, and one step can cover all
            // the remaining time without an error estimate.
            if (s < btol) {
                k1 = 0;
                mb = j + 1;
                tStep = t - tNow;
                break;
            }
            h[(j + 1) * mh + j] = s;
            for (std::size_t r = 0; r < n; ++r)
                v[(j + 1) * n + r] = p[r] / s;
        }
        double avnorm = 0.0;
        if (k1 != 0) {
            // Extends the small matrix so that rows m and m + 1 in the first column of its
            // exponential give two successive error terms.
            h[(m + 1) * mh + m] = 1.0;
            a.Apply(&v[m * n], p.data());
            ++*products;
            avnorm = Norm2(p);
        }
        std::vector<double> f;
        std::size_t mx = 0;
        double errLoc = btol;
        // The basis does not depend on the step length, so a rejected step costs another small
        // exponential but no further matrix product.
        for (int reject = 0; reject <= mxrej; ++reject) {
            mx = mb + k1;
            std::vector<double> hs(mx * mx);
            // Packs the leading mx x mx block: h has rows of length mh, while SmallExpm expects
            // rows of length mx.
            for (std::size_t i = 0; i < mx; ++i)
                for (std::size_t j = 0; j < mx; ++j)
                    hs[i * mx + j] = tStep * h[i * mh + j];
            f = SmallExpm(hs, mx);
            if (k1 == 0)
                break;
            const double phi1 = std::fabs(beta * f[m * mx]),
                         phi2 = std::fabs(beta * f[(m + 1) * mx] * avnorm);
            // The terms fall quickly, so the second is the estimate: 1e-8 and 1e-10 give 1e-10. If
            // they fall slowly, the next case sums them as a geometric series: 3e-10 and 1e-10
            // give 1.5e-10. If they do not fall, the first term is taken, with the exponent of a
            // lower order.
            if (phi1 > 10 * phi2) {
                errLoc = phi2;
                xm = 1.0 / m;
            } else if (phi1 > phi2) {
                errLoc = (phi1 * phi2) / (phi1 - phi2);
                xm = 1.0 / m;
            } else {
                errLoc = phi1;
                xm = 1.0 / (m - 1);
            }
            // The permitted error grows with the step length, so the local errors add up in
            // proportion to the time covered.
            if (errLoc <= delta * tStep * tol)
                break;
            // An error 1000 times too large with xm = 1/30 shrinks the step by 0.9 * 0.794, to
            // about 0.71 of its length before rounding.
            tStep = round2(gamma * tStep * std::pow(tStep * tol / errLoc, xm));
        }
        // A full basis of 30 uses 30 + 2 - 1 = 31 vectors, the last one as a correction; a basis
        // that closed after 5 uses just those 5.
        const std::size_t used = mb + (k1 > 0 ? k1 - 1 : 0);
        std::fill(w.begin(), w.end(), 0.0);
        for (std::size_t j = 0; j < used; ++j) {
            // In basis coordinates the start vector is beta times the first unit vector, so only
            // column 0 of the exponential is needed.
            const double c = beta * f[j * mx];
            for (std::size_t r = 0; r < n; ++r)
                w[r] += c * v[j * n + r];
        }
        // The next step normalises w with this, so it must be taken from the updated vector.
        beta = Norm2(w);
        tNow += tStep;
        // The lower bound on errLoc avoids a division by zero when the estimate vanishes.
        tNew = round2(gamma * tStep * std::pow(tStep * tol / std::max(errLoc, 1e-300), xm));
    }
    return w;
}

// ---- the benchmarks ---------------------------------------------------------------------------------------

double LargestDifference(const std::vector<double>& a, const double* b) {
    double d = 0.0;
    for (std::size_t j = 0; j < a.size(); ++j)
        d = std::max(d, std::fabs(a[j] - b[j]));
    return d;
}

// Uniformization of chain `which` from state 0 to q t = qt (one time point), on `threads` threads.
void Uniformization(benchmark::State& state, int which, double qt, unsigned threads, bool detect) {
    const CGenerator& q = Chain(which);
    // Turns qt into a time, with the uniformization rate taken as 1.02 times the largest outflow.
    // For chain 0 that is 2.04, so qt = 1e4 means t of about 4902.
    const double t = qt / (1.02 * LargestOutflow(q));
    transient::STransientOptions options;
    options.m_nThreads = threads;
    options.m_bDetectStationary = detect;
    transient::STransientResult result;
    for (auto _ : state) {
        result = transient::Transient(q, transient::StartIn(q.Size(), 0), {t}, options);
        benchmark::DoNotOptimize(result.m_P.data());
    }
    state.counters["products"] = static_cast<double>(result.m_nProducts);
    std::size_t products = 0;
    // Chain 1, the dense one, gets no comparison and reports no vs_krylov. For the others the
    // Krylov run comes after the loop and is not timed.
    if (which != 1) {
        const std::vector<double> krylov =
            Expv(STransposed(q), t, transient::StartIn(q.Size(), 0), 1e-10, &products);
        state.counters["vs_krylov"] = LargestDifference(krylov, result.At(0, q.Size()));
    }
}

void Krylov(benchmark::State& state, int which, double qt) {
    const CGenerator& q = Chain(which);
    const double t = qt / (1.02 * LargestOutflow(q));
    // Built before the loop, so the time covers Expv and its start vector but not the
    // transposition.
    const STransposed a(q);
    std::size_t products = 0;
    for (auto _ : state) {
        // Expv adds to the counter, so without this reset the reported number would grow with the
        // iterations.
        products = 0;
        std::vector<double> w = Expv(a, t, transient::StartIn(q.Size(), 0), 1e-10, &products);
        benchmark::DoNotOptimize(w.data());
    }
    state.counters["products"] = static_cast<double>(products);
}

void BM_TransientBirthDeath1T(benchmark::State& s) {
    Uniformization(s, 0, 1e4, 1, true);
}
void BM_KrylovBirthDeath1T(benchmark::State& s) {
    Krylov(s, 0, 1e4);
}
void BM_TransientDense(benchmark::State& s) {
    Uniformization(s, 1, 1000, 0, true);
}
// Differs from BM_TransientDense only in having the stationary detection off, so the two together
// show what the detection saves.
void BM_TransientDenseAllProducts(benchmark::State& s) {
    Uniformization(s, 1, 1000, 0, false);
}
void BM_TransientDenseAllProducts1T(benchmark::State& s) {
    Uniformization(s, 1, 1000, 1, false);
}
void BM_KrylovDense1T(benchmark::State& s) {
    Krylov(s, 1, 1000);
}

// The stiff chain (births 1e-7, deaths 1) from state 0 to t = 1e7, at 101 time points.
void BM_TransientStiff(benchmark::State& state) {
    const CGenerator& q = Chain(2);
    std::vector<double> times;
    transient::MakeTimes(0.0, 1e7, 1e5, times);
    transient::STransientResult result;
    for (auto _ : state) {
        result = transient::Transient(q, transient::StartIn(q.Size(), 0), times);
        benchmark::DoNotOptimize(result.m_P.data());
    }
    state.counters["products"] = static_cast<double>(result.m_nProducts);
}
// The largest outflow of the stiff chain is about 1, so 1.02e7 / 1.02 gives t of about 1e7, the
// end time of BM_TransientStiff, but for a single time point.
void BM_KrylovStiff1T(benchmark::State& state) {
    Krylov(state, 2, 1.02e7);
}

// Mean time to absorption of a birth-death chain of 2000 states absorbed in its last state, and of a
// dense chain of 2000 states with one absorbing state.
void BM_AbsorbBirthDeath(benchmark::State& state) {
    CModel model;
    model.SetSize(2000);
    // The loop stops before state 1999, which gets no outgoing rate and is therefore absorbing.
    // State 0 has no state below it, hence the test on k.
    for (std::uint16_t k = 0; k + 1 < 2000; ++k) {
        model.SetRate(k, k + 1, 1.0f);
        if (k > 0)
            model.SetRate(k, k - 1, 0.5f);
    }
    const CGenerator q = Form(model);
    for (auto _ : state)
        benchmark::DoNotOptimize(transient::Absorb(q).m_MeanTime.data());
}
// Forming the model and the generator stays outside the loop; each iteration solves the absorption
// problem anew on the same generator.
void AbsorbDense(benchmark::State& state, unsigned threads) {
    CModel model;
    model.SetSize(2000);
    FillDenseRates(model, 2000, 3, 1999); // the last state absorbing
    const CGenerator q = Form(model);
    for (auto _ : state)
        benchmark::DoNotOptimize(transient::Absorb(q, threads).m_MeanTime.data());
}
void BM_AbsorbDense(benchmark::State& s) {
    AbsorbDense(s, 0);
}
void BM_AbsorbDense1T(benchmark::State& s) {
    AbsorbDense(s, 1);
}

// The sizes are fixed in the code, so these registrations take no arguments.
BENCHMARK(BM_TransientBirthDeath1T)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KrylovBirthDeath1T)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransientDense)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransientDenseAllProducts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransientDenseAllProducts1T)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KrylovDense1T)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TransientStiff)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KrylovStiff1T)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbsorbBirthDeath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbsorbDense)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AbsorbDense1T)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
