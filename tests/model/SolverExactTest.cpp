#include "Model.h"
#include "SolverKernel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

// Every fast path of the solver against the reference loops, bit for bit.
namespace {

using solver::EKernelIsa;
using solver::EKernelPath;
using solver::ESolvedBy;

// A kernel input: rates with the diagonal already formed, and coefficients, both n x n.
struct SSystem {
    std::uint16_t n = 0;
    std::vector<float> rates, coefficients;
    float& Rate(int i, int j) { return rates[std::size_t(i) * n + j]; }
    float& Coef(int i, int j) { return coefficients[std::size_t(i) * n + j]; }
};

SSystem Empty(std::uint16_t n) {
    SSystem s;
    s.n = n;
    s.rates.assign(std::size_t(n) * n, 0.0f);
    s.coefficients.assign(std::size_t(n) * n, 1.0f);
    return s;
}

// The diagonal as UpdateMatrix forms it.
void FormDiagonal(SSystem& s) {
    for (int i = 0; i < s.n; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < s.n; ++j)
            if (j != i)
                sum = static_cast<float>(double(sum) + double(s.Coef(i, j)) * double(s.Rate(i, j)));
        s.Rate(i, i) = -sum;
    }
}

enum class EShape {
    Dense,
    BirthDeath,
    Banded,
    Sparse,
    NegativeCoefficients,
    NegativeZeros,
    ZeroPivot,
    Specials,
    Huge
};

SSystem Make(EShape shape, std::uint16_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> rate(0.0f, 5.0f);
    std::uniform_int_distribution<int> pick(0, n - 1);
    SSystem s = Empty(n);
    switch (shape) {
    case EShape::Dense:
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                if (i != j)
                    s.Rate(i, j) = rate(rng) < 1.0f ? 0.0f : rate(rng);
        break;
    case EShape::BirthDeath:
        for (int k = 0; k + 1 < n; ++k) {
            s.Rate(k, k + 1) = 1.0f + rate(rng);
            s.Rate(k + 1, k) = 0.5f + rate(rng);
        }
        break;
    case EShape::Banded:
        for (int i = 0; i < n; ++i)
            for (int j = std::max(0, i - 3); j < std::min<int>(n, i + 4); ++j)
                if (i != j)
                    s.Rate(i, j) = rate(rng);
        break;
    case EShape::Sparse:
        // A few transitions per state, some far away, and returns to state 0.
        for (int i = 0; i < n; ++i) {
            s.Rate(i, (i + 1) % n) = rate(rng) + 0.1f;
            for (int t = 0; t < 2; ++t) {
                const int j = pick(rng);
                if (j != i)
                    s.Rate(i, j) = rate(rng);
            }
            if (i % 7 == 3)
                s.Rate(i, 0) = rate(rng);
        }
        break;
    case EShape::NegativeCoefficients:
        // A negative coefficient on a zero rate gives -0.0 in the generator.
        for (int k = 0; k + 1 < n; ++k) {
            s.Rate(k, k + 1) = 1.0f + rate(rng);
            s.Rate(k + 1, k) = 1.0f + rate(rng);
        }
        for (int t = 0; t < n; ++t)
            s.Coef(pick(rng), pick(rng)) = -1.5f;
        break;
    case EShape::NegativeZeros:
        for (int k = 0; k + 1 < n; ++k) {
            s.Rate(k, k + 1) = 1.0f + rate(rng);
            s.Rate(k + 1, k) = 2.0f;
        }
        for (int t = 0; t < 3; ++t) {
            const int i = pick(rng), j = pick(rng);
            if (i != j && s.Rate(i, j) == 0.0f)
                s.Rate(i, j) = -0.0f;
        }
        break;
    case EShape::ZeroPivot:
        // States 0 and 1 only exchange with each other: a pivot vanishes inside the elimination.
        for (int k = 1; k + 1 < n; ++k) {
            s.Rate(k + 1, k) = 1.0f;
            s.Rate(k, k + 1) = k == 1 ? 0.0f : 1.0f;
        }
        s.Rate(0, 1) = 1.0f;
        s.Rate(1, 0) = 1.0f;
        break;
    case EShape::Specials:
        // Infinities and a NaN among ordinary rates.
        for (int k = 0; k + 1 < n; ++k) {
            s.Rate(k, k + 1) = 1.0f;
            s.Rate(k + 1, k) = 3.0f;
        }
        s.Rate(pick(rng), n - 1) = std::numeric_limits<float>::infinity();
        if (seed % 2)
            s.Rate(n - 1, pick(rng) % (n - 1)) = std::numeric_limits<float>::quiet_NaN();
        break;
    case EShape::Huge: {
        // Values near the top of the float range with a positive diagonal: the first update of each
        // pivot overflows to infinity inside the elimination.
        std::uniform_real_distribution<float> huge(2e38f, 3e38f);
        for (int k = 0; k + 1 < n; ++k) {
            s.Rate(k, k + 1) = -huge(rng);
            s.Rate(k + 1, k) = huge(rng);
        }
        for (int k = 0; k < n; ++k)
            s.Rate(k, k) = huge(rng);
        return s;
    }
    }
    FormDiagonal(s);
    if (shape == EShape::ZeroPivot && n > 2)
        s.Rate(n / 2, n / 2) = 0.0f; // a zero on the diagonal itself, which only the kernel sees
    return s;
}

// Two rows of the working matrix (rows 0 and 1 of the transposed generator) proportional with the
// inexact factor 1/3: a fused multiply-add leaves a tiny residue where separate roundings give zero.
SSystem Cancellation(std::uint16_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> small(1, 9);
    SSystem s = Empty(n);
    for (int c = 0; c < n; ++c) {
        const float v = static_cast<float>(small(rng));
        s.Rate(c, 0) = 3.0f * v; // generator column 0 = working row 0
        s.Rate(c, 1) = v;        // generator column 1 = working row 1
        for (int r = 2; r < n; ++r)
            s.Rate(c, r) = static_cast<float>(small(rng));
    }
    for (int i = 0; i < n; ++i)
        s.Rate(i, i) = static_cast<float>(-small(rng) * n);
    s.Rate(0, 0) = 3.0f * s.Rate(0, 1); // keep the two working rows proportional on the diagonal too
    s.Rate(1, 1) = s.Rate(0, 1) / 3.0f;
    return s;
}

std::vector<float> Reference(const SSystem& s) {
    std::vector<float> p(s.n);
    solver::SolveGeneratorReference(s.rates.data(), s.coefficients.data(), s.n, p.data());
    return p;
}

// The reference loops with a fused update, to show that an input tells fused from separate roundings.
std::vector<float> FusedReference(const SSystem& s) {
    const std::size_t N = s.n;
    std::vector<float> A(N * N), b(N, 0.0f), p(N);
    b[N - 1] = 1.0f;
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < N; ++j)
            A[j * N + i] = i == j ? s.rates[i * N + j] : s.coefficients[i * N + j] * s.rates[i * N + j];
    for (std::size_t j = 0; j < N; ++j)
        A[(N - 1) * N + j] = 1.0f;
    for (std::size_t k = 0; k + 1 < N; ++k)
        for (std::size_t i = k + 1; i < N; ++i) {
            const double m = double(A[i * N + k]) / double(A[k * N + k]);
            for (std::size_t j = k + 1; j < N; ++j)
                A[i * N + j] = static_cast<float>(std::fma(-m, double(A[k * N + j]), double(A[i * N + j])));
            b[i] = static_cast<float>(std::fma(-m, double(b[k]), double(b[i])));
        }
    p[N - 1] = b[N - 1] / A[(N - 1) * N + N - 1];
    for (std::size_t i = N - 1; i-- > 0;) {
        double sum = 0.0;
        for (std::size_t j = i + 1; j < N; ++j)
            sum -= double(A[i * N + j]) * double(p[j]);
        p[i] = static_cast<float>((sum + double(b[i])) / double(A[i * N + i]));
    }
    return p;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

std::string FirstDifference(const std::vector<float>& expected, const std::vector<float>& actual) {
    for (std::size_t k = 0; k < expected.size(); ++k)
        if (std::memcmp(&expected[k], &actual[k], sizeof(float)) != 0)
            return "p" + std::to_string(k) + ": " + std::to_string(expected[k]) + " vs " +
                   std::to_string(actual[k]);
    return {};
}

struct SPath {
    const char* name;
    solver::SKernelOptions options;
};

std::vector<SPath> Paths() {
    std::vector<SPath> paths;
    const auto add = [&](const char* name, EKernelIsa isa, EKernelPath path, unsigned threads) {
        if (solver::IsaAvailable(isa))
            paths.push_back({name, {isa, path, threads, nullptr}});
    };
    add("portable", EKernelIsa::Portable, EKernelPath::Dense, 1);
    add("portable threaded", EKernelIsa::Portable, EKernelPath::Dense, 5);
    add("avx2", EKernelIsa::Avx2, EKernelPath::Dense, 1);
    add("avx2 threaded", EKernelIsa::Avx2, EKernelPath::Dense, 5);
    add("avx512", EKernelIsa::Avx512, EKernelPath::Dense, 1);
    add("avx512 threaded", EKernelIsa::Avx512, EKernelPath::Dense, 5);
    add("structured", EKernelIsa::Auto, EKernelPath::Structured, 1);
    add("auto", EKernelIsa::Auto, EKernelPath::Auto, 0);
    return paths;
}

// Checks every path on `s`; returns what the structured path ended up using.
ESolvedBy ExpectAllPathsExact(const SSystem& s, const std::string& label) {
    const std::vector<float> expected = Reference(s);
    const std::uint8_t expectedCode = solver::CheckProbabilities(expected.data(), s.n);
    ESolvedBy structuredBy = ESolvedBy::Dense;
    for (const SPath& path : Paths()) {
        std::vector<float> p(s.n, 42.0f);
        ESolvedBy by;
        if (!solver::SolveGeneratorWith(path.options, s.rates.data(), s.coefficients.data(), s.n, p.data(),
                                        &by)) {
            ADD_FAILURE() << label << ", " << path.name << ": cancelled";
            continue;
        }
        if (path.options.m_ePath == EKernelPath::Structured)
            structuredBy = by;
        EXPECT_TRUE(SameBits(expected, p))
            << label << ", " << path.name << ": " << FirstDifference(expected, p);
        EXPECT_EQ(solver::CheckProbabilities(p.data(), s.n), expectedCode) << label << ", " << path.name;
    }
    return structuredBy;
}

} // namespace

TEST(SolverExact, EveryPathMatchesTheReference) {
    struct SCase {
        EShape shape;
        std::vector<std::uint16_t> sizes;
    };
    const SCase cases[] = {
        {EShape::Dense, {1, 2, 3, 7, 64, 65, 130, 257, 600}},
        {EShape::BirthDeath, {2, 5, 100, 450}},
        {EShape::Banded, {9, 200}},
        {EShape::Sparse, {31, 300}},
        {EShape::NegativeCoefficients, {12, 170}},
        {EShape::NegativeZeros, {10, 180}},
        {EShape::ZeroPivot, {3, 6, 190}},
        {EShape::Specials, {8, 9, 165}},
        {EShape::Huge, {6, 50}},
    };
    unsigned seed = 1;
    for (const SCase& c : cases)
        for (const std::uint16_t n : c.sizes) {
            ++seed;
            ExpectAllPathsExact(Make(c.shape, n, seed),
                                "shape " + std::to_string(int(c.shape)) + " n " + std::to_string(n));
        }
}

TEST(SolverExact, CancellationTellsFusedFromSeparateRoundings) {
    for (const std::uint16_t n : {4, 70, 200}) {
        const SSystem s = Cancellation(n, n);
        EXPECT_FALSE(SameBits(Reference(s), FusedReference(s))) << "the input does not expose a fused update";
        ExpectAllPathsExact(s, "cancellation n " + std::to_string(n));
    }
}

TEST(SolverExact, StructuredPathRunsWhereItIsExactAndOnlyThere) {
    // Sparse chains take the structured path; negative zeros and infinities send it to the dense kernel,
    // a NaN to the reference loops.
    EXPECT_EQ(ExpectAllPathsExact(Make(EShape::BirthDeath, 400, 5), "birth-death"), ESolvedBy::Structured);
    EXPECT_EQ(ExpectAllPathsExact(Make(EShape::Sparse, 150, 6), "sparse"), ESolvedBy::Structured);
    EXPECT_EQ(ExpectAllPathsExact(Make(EShape::NegativeCoefficients, 50, 7), "negative coefficients"),
              ESolvedBy::Dense);
    EXPECT_EQ(ExpectAllPathsExact(Make(EShape::ZeroPivot, 40, 8), "zero pivot"), ESolvedBy::Dense);
    EXPECT_EQ(ExpectAllPathsExact(Make(EShape::Specials, 30, 9), "NaN"), ESolvedBy::Reference);
    EXPECT_EQ(ExpectAllPathsExact(Make(EShape::Huge, 30, 12), "overflow"), ESolvedBy::Dense);
    // M/M/1/K with la/mu = 0.8: the normalisation row grows past the float range and the result is NaN,
    // which the structured path reproduces.
    for (const std::uint16_t n : {300, 450}) {
        SSystem queue = Empty(n);
        for (int k = 0; k + 1 < n; ++k) {
            queue.Rate(k, k + 1) = 1.0f;
            queue.Rate(k + 1, k) = 1.25f;
        }
        FormDiagonal(queue);
        EXPECT_EQ(ExpectAllPathsExact(queue, "M/M/1/K n " + std::to_string(n)), ESolvedBy::Structured);
    }

    const SSystem chain = Make(EShape::BirthDeath, 300, 10);
    std::vector<float> p(chain.n);
    ESolvedBy by;
    solver::SolveGeneratorWith({}, chain.rates.data(), chain.coefficients.data(), chain.n, p.data(), &by);
    EXPECT_EQ(by, ESolvedBy::Structured);
    const SSystem dense = Make(EShape::Dense, 300, 11);
    solver::SolveGeneratorWith({}, dense.rates.data(), dense.coefficients.data(), dense.n, p.data(), &by);
    EXPECT_EQ(by, ESolvedBy::Dense);
}

TEST(SolverExact, ANaNGoesToTheReferenceOnlyWhereTheEliminationReadsIt) {
    // Planted in vector blocks of the transposed build and in its remainders: a coefficient on the
    // diagonal is never read, and generator column n-1 gives way to the normalisation.
    struct SCase {
        int i, j;
        bool coefficient;
        bool read;
    };
    for (const std::uint16_t n : {21, 203}) {
        const int last = n - 1, tail = n - 3;
        const SCase cases[] = {{3, 3, true, false}, {tail, tail, true, false}, {7, last, false, false},
                               {2, 5, false, true}, {tail, 4, false, true},    {5, tail, false, true},
                               {12, 3, true, true}, {9, 9, false, true},       {last, 0, false, true}};
        for (const SCase& c : cases) {
            SSystem s = Make(EShape::Dense, n, 40u + c.i);
            (c.coefficient ? s.Coef(c.i, c.j) : s.Rate(c.i, c.j)) = std::numeric_limits<float>::quiet_NaN();
            const std::string label = "n " + std::to_string(n) + " cell " + std::to_string(c.i) + "," +
                                      std::to_string(c.j) + (c.coefficient ? " coefficient" : " rate");
            ExpectAllPathsExact(s, label);
            for (const EKernelIsa isa : {EKernelIsa::Portable, EKernelIsa::Avx2, EKernelIsa::Avx512})
                for (const unsigned threads : {1u, 5u}) {
                    if (!solver::IsaAvailable(isa))
                        continue;
                    std::vector<float> p(n);
                    ESolvedBy by;
                    solver::SolveGeneratorWith({isa, EKernelPath::Dense, threads, nullptr}, s.rates.data(),
                                               s.coefficients.data(), n, p.data(), &by);
                    EXPECT_EQ(by, c.read ? ESolvedBy::Reference : ESolvedBy::Dense)
                        << label << " isa " << int(isa) << " threads " << threads;
                }
        }
    }
}

TEST(SolverExact, CancelStopsTheDenseKernel) {
    const SSystem s = Make(EShape::Dense, 300, 3);
    std::atomic<bool> cancel{true};
    solver::SKernelOptions options;
    options.m_ePath = EKernelPath::Dense;
    options.m_pCancel = &cancel;
    std::vector<float> p(s.n);
    EXPECT_FALSE(solver::SolveGeneratorWith(options, s.rates.data(), s.coefficients.data(), s.n, p.data()));
    EXPECT_EQ(solver::SolveFormed(options, s.rates.data(), s.coefficients.data(), s.n, p.data()),
              solver::kSolveCancelled);

    // Cancelled while the threads are at work, some of them waiting on others: every thread must leave,
    // and a solve that finished first must still be exact.
    const SSystem large = Make(EShape::Dense, 700, 4);
    const std::vector<float> expected = Reference(large);
    options.m_nThreads = 5;
    for (const int delayUs : {0, 200, 1000, 3000, 100000}) {
        cancel = false;
        std::thread canceller([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            cancel = true;
        });
        std::vector<float> q(large.n);
        const bool solved = solver::SolveGeneratorWith(options, large.rates.data(), large.coefficients.data(),
                                                       large.n, q.data());
        canceller.join();
        if (solved) {
            EXPECT_TRUE(SameBits(expected, q)) << "delay " << delayUs << ": " << FirstDifference(expected, q);
        }
    }
}

TEST(SolverExact, ModelDiagonalMatchesTheRowByRowSum) {
    // The model forms several rows' sums side by side; every row must still get the plain row sum's bits,
    // also where a partial sum cancels to zero just before the row's own column.
    struct SCase {
        EShape shape;
        std::uint16_t n;
    };
    const SCase cases[] = {{EShape::Dense, 1},
                           {EShape::Dense, 7},
                           {EShape::Dense, 8},
                           {EShape::Dense, 17},
                           {EShape::Dense, 130},
                           {EShape::NegativeCoefficients, 9},
                           {EShape::NegativeCoefficients, 64},
                           {EShape::NegativeZeros, 23},
                           {EShape::Specials, 16},
                           {EShape::Specials, 33},
                           {EShape::Huge, 24}};
    unsigned seed = 100;
    for (const SCase& c : cases) {
        SSystem s = Make(c.shape, c.n, ++seed);
        if (c.n > 6) {
            // Row 5: +2, -2 (a negative coefficient), then its own column.
            s.Rate(5, 3) = 2.0f;
            s.Rate(5, 4) = 2.0f;
            s.Coef(5, 4) = -1.0f;
        }
        SSystem expected = s;
        FormDiagonal(expected);
        FormDiagonal(s.rates.data(), s.coefficients.data(), s.n);
        EXPECT_EQ(std::memcmp(expected.rates.data(), s.rates.data(), s.rates.size() * sizeof(float)), 0)
            << "shape " << int(c.shape) << " n " << c.n;
    }
}
