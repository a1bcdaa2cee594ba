/*
 * Checks the stationary probabilities of Markov chains against closed forms, against
 * straightforward reference loops and against the same solve done another way. The helpers build a
 * birth-death chain in a CModel, form the diagonal on a copy of its rates when
 * solver::SolveAccurate is called directly, and compare results either by relative error or bit
 * for bit. The SolverAccurate tests cover the accurate solver and its kernels across elimination
 * paths, thread counts and instruction sets. The SolverAuto tests run CModel::Solve with the Gauss
 * and automatic methods and use m_SolveNote to see which result was kept. Random inputs come from
 * fixed seeds, so a failure can be repeated.
 */
#include "BirthDeathChain.h"
#include "Project.h"
#include "SolverAccurate.h"
#include "SolverAccurateDetail.h"
#include "SolverAccurateTile.h"
#include "SolverKernel.h"
#include "SweepSequential.h"
#include "ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using solver::EAccurateOutcome;
using solver::EMethod;

// ASSERT_TRUE needs a function that returns void, and on failure it leaves only this helper: the
// calling test goes on with whatever the model then holds.
void Fill(CModel& model, const SBirthDeath& chain, const std::vector<std::uint16_t>& order = {}) {
    ASSERT_TRUE(FillBirthDeath(model, chain, order));
}

// Every probability of at least 1e-30 within `tolerance` relative of the closed form.
void ExpectClosedForm(const float* p, const std::vector<double>& exact, double tolerance,
                      const std::vector<std::uint16_t>& order = {}) {
    // order[k] is the model's index for chain state k, and an empty order means the two agree.
    // With order {2, 0, 1}, the closed form of state 0 is compared with p[2].
    for (std::size_t k = 0; k < exact.size(); ++k) {
        const double got = p[order.empty() ? k : order[k]];
        // Relative error stops being a fair measure for the tiniest values, so below 1e-30 the
        // result only has to stay under 1e-29. A result that is not a number fails either branch,
        // because its comparison is false.
        if (exact[k] >= 1e-30)
            ASSERT_LE(std::fabs(got - exact[k]) / exact[k], tolerance)
                << "state " << k << ": " << got << " against " << exact[k];
        else
            ASSERT_LE(got, 1e-29) << "state " << k;
    }
}

// Puts the narrowing from double in one place, so that the lambdas in the chain table return float
// rates.
float F(double x) {
    return static_cast<float>(x);
}

// Each entry gives a name, the number of states, the rate from k to k + 1 and the rate from k to k
// - 1. Twenty places make 21 states, since the empty system counts too. In the machine repair
// chain, state 3 has 22 machines running and both repairmen busy: 0.05 * 22 = 1.1 up and 0.6 * 2 =
// 1.2 down.
std::vector<SBirthDeath> TextbookChains() {
    // The relabelling test picks the machine repair chain as element 5, so an entry inserted
    // before it changes what that test runs.
    std::vector<SBirthDeath> chains = {
        MM1K(1.0, 2.0, 4),
        MM1K(0.1, 1.0, 11),
        // M/M/c/K: c = 3 servers, 20 places.
        {"M/M/3/20", 21, [](int) { return 2.5f; }, [](int k) { return F(1.2 * std::min(k, 3)); }},
        // Erlang's loss system: c = 30 servers, no queue, offered load 20.
        {"Erlang loss 30", 31, [](int) { return 20.0f; }, [](int k) { return F(k); }},
        // Engset: 40 sources of rate 0.3 each while idle, 10 servers of rate 1, no queue.
        {"Engset 40/10", 11, [](int k) { return F(0.3 * (40 - k)); }, [](int k) { return F(k); }},
        // Machine repair: 25 machines failing at 0.05, 2 repairmen at 0.6.
        {"machine repair 25/2", 26, [](int k) { return F(0.05 * (25 - k)); },
         [](int k) { return F(0.6 * std::min(k, 2)); }},
        // Stiff availability: 4 units failing at 1e-5, one repairman at 1; and 3 units at 1e-8.
        {"availability 1e-5", 5, [](int k) { return F(1e-5 * (4 - k)); }, [](int) { return 1.0f; }},
        {"availability 1e-8", 4, [](int k) { return F(1e-8 * (3 - k)); }, [](int) { return 1.0f; }},
    };
    // Long queues on both sides of full load: at 1.5 the probability gathers at the far end
    // instead of at state 0. At 0.5 it is about 0.5^(k + 1), which falls below 1e-30 from k = 99
    // on, so the rest of that chain is held only to the absolute bound.
    for (double la : {0.5, 0.7, 0.95, 1.5})
        chains.push_back(MM1K(la, 1.0, 2000));
    return chains;
}

// Returns a permutation of 0 to n - 1 that serves as the order argument of Fill and
// ExpectClosedForm. The same seed repeats it, so the model and the check can share one vector.
std::vector<std::uint16_t> Shuffled(std::uint16_t n, unsigned seed) {
    std::vector<std::uint16_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 rng(seed);
    std::shuffle(order.begin(), order.end(), rng);
    return order;
}

std::vector<float> Formed(const CModel& model) {
    std::vector<float> rates = model.m_pRates;
    FormDiagonal(rates.data(), model.m_pCoefficients.data(), model.GetSize());
    return rates;
}

// Stricter than == on floats in one way and looser in another: 0.0 and -0.0 differ here, while two
// NaNs with equal bits match. The sizes are compared first, so memcmp never reads past the shorter
// vector.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

} // namespace

TEST(SolverAccurate, TextbookChainsMatchTheirClosedForms) {
    for (const SBirthDeath& chain : TextbookChains()) {
        SCOPED_TRACE(chain.m_Name);
        CModel model;
        Fill(model, chain);
        // The automatic method may keep the Gauss result; naming the accurate one makes sure that
        // its own values are measured. The 1e-6 tolerance is about eight times the float epsilon
        // of 1.19e-7.
        model.m_eSolveMethod = EMethod::Accurate;
        ASSERT_EQ(model.Solve(), SOLVE_OK);
        ExpectClosedForm(model.GetProbabilities(), ClosedForm(chain), 1e-6);
    }
}

TEST(SolverAccurate, RelabelledChainsTakeTheDenseEliminationAndStillMatch) {
    // Relabelling the states at random leaves no band to find; every path gives the same bits.
    for (const SBirthDeath& chain : {MM1K(0.7, 1.0, 300), MM1K(1.5, 1.0, 700), TextbookChains()[5]}) {
        SCOPED_TRACE(chain.m_Name);
        CModel model;
        // The chain's size doubles as the seed, which gives each chain its own repeatable
        // relabelling.
        const std::vector<std::uint16_t> order = Shuffled(chain.m_nSize, chain.m_nSize);
        Fill(model, chain, order);
        const std::vector<float> rates = Formed(model);
        std::vector<float> dense(chain.m_nSize), structured(chain.m_nSize);
        // Preset to the opposite of what is expected, so the check below passes only if the solver
        // really writes the flag. After the dense run it holds false, which does the same job for
        // the forced run.
        bool byStructure = true;
        ASSERT_EQ(solver::SolveAccurate({}, rates.data(), model.m_pCoefficients.data(), chain.m_nSize,
                                        dense.data(), &byStructure),
                  EAccurateOutcome::Solved);
        EXPECT_FALSE(byStructure);
        ExpectClosedForm(dense.data(), ClosedForm(chain), 1e-6, order);
        // The same matrix goes through the structured path by force. The dense result has already
        // been held to the closed form, so equal bits carry that accuracy over to this one.
        solver::SAccurateOptions forced;
        forced.m_ePath = solver::EAccuratePath::Structured;
        ASSERT_EQ(solver::SolveAccurate(forced, rates.data(), model.m_pCoefficients.data(), chain.m_nSize,
                                        structured.data(), &byStructure),
                  EAccurateOutcome::Solved);
        EXPECT_TRUE(byStructure);
        EXPECT_TRUE(SameBits(dense, structured));
    }
}

TEST(SolverAccurate, PathsAndThreadCountsGiveTheSameBits) {
    // A dense random chain, and a banded one with a few long jumps, on every path and thread count.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> rate(0.0f, 5.0f);
    for (const bool banded : {false, true}) {
        SCOPED_TRACE(banded ? "banded" : "dense");
        const std::uint16_t n = 700;
        CModel model;
        model.SetSize(n);
        // The banded matrix keeps cells within three of the diagonal, and the eight rows 0, 97,
        // ..., 679 also jump to column 5. Row 679 therefore reaches back 674 columns, although its
        // other cells lie close to the diagonal. The first draw makes a cell zero about one time
        // in five; otherwise a second draw sets the rate.
        for (std::uint16_t i = 0; i < n; ++i)
            for (std::uint16_t j = 0; j < n; ++j)
                if (i != j && (!banded || std::abs(i - j) <= 3 || (i % 97 == 0 && j == 5)))
                    model.SetRate(i, j, rate(rng) < 1.0f ? 0.0f : rate(rng));
        const std::vector<float> rates = Formed(model);
        // Filled by the first run, dense on one thread. The other eleven combinations of path and
        // thread count are compared with it, so neither the automatic choice of a path nor the
        // split of work may change a bit.
        std::vector<float> first;
        for (const auto path :
             {solver::EAccuratePath::Dense, solver::EAccuratePath::Structured, solver::EAccuratePath::Auto})
            for (const unsigned threads : {1u, 2u, 5u, 16u}) {
                solver::SAccurateOptions options;
                options.m_ePath = path;
                options.m_nThreads = threads;
                std::vector<float> p(n);
                ASSERT_EQ(
                    solver::SolveAccurate(options, rates.data(), model.m_pCoefficients.data(), n, p.data()),
                    EAccurateOutcome::Solved);
                if (first.empty())
                    first = p;
                EXPECT_TRUE(SameBits(first, p)) << "path " << int(path) << ", " << threads << " threads";
            }
    }
}

TEST(SolverAccurate, InputScanFindsEachRowsExtentAndTheFirstOffence) {
    // Sparse rows at random, of sizes around the scan's blocks of 16 cells and its groups of rows, so
    // that blocks straddle rows; some non-zero rates with zero coefficients, some -0 rates, and in some
    // matrices one negative or undefined product, against reading every cell.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float inf = std::numeric_limits<float>::infinity();
    for (const std::size_t n : {2u, 3u, 7u, 15u, 16u, 17u, 40u, 130u, 301u}) {
        for (int trial = 0; trial < 6; ++trial) {
            SCOPED_TRACE(std::to_string(n) + " states, trial " + std::to_string(trial));
            std::vector<float> rates(n * n, 0.0f), coefficients(n * n, 1.0f);
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j) {
                    // About three cells in a row get a positive rate and about one gets -0. For n
                    // = 2 and n = 3 the first bound is 1 or more, so those matrices come out full.
                    // Diagonal cells are drawn as well, but the reference loop below skips them.
                    const float u = unit(rng);
                    if (u < 3.0f / n)
                        rates[i * n + j] = 0.5f + unit(rng);
                    else if (u < 4.0f / n)
                        rates[i * n + j] = -0.0f;
                    if (unit(rng) < 0.05f)
                        coefficients[i * n + j] = 0.0f;
                }
            // Trials 0 to 2 stay without an offence; trials 3 to 5 plant one.
            if (trial >= 3) {
                // The remainder guards against the float product rounding up to n itself, which
                // would index past the last row.
                const std::size_t i = static_cast<std::size_t>(unit(rng) * n) % n;
                // Steps on from i by 1 to n - 1 places, wrapping round, to land off the diagonal.
                // With n = 7, i = 5 and a draw of 0.5, that is 5 + 1 + 3 = 9, which wraps to
                // column 2.
                const std::size_t j = (i + 1 + static_cast<std::size_t>(unit(rng) * (n - 1))) % n;
                // A planted value need not offend. The rate of -1 on a zero coefficient gives a
                // product of -0, which counts as no transition, so the expected outcome is worked
                // out below from the products and not from the trial number.
                if (trial == 3)
                    rates[i * n + j] = -1.0f;
                else if (trial == 4)
                    coefficients[i * n + j] = inf; // infinite, or not a number on a zero rate
                else
                    coefficients[i * n + j] = -2.0f; // negative only if the rate is not zero
            }
            FormDiagonal(rates.data(), coefficients.data(), static_cast<std::uint16_t>(n));
            // The extent of row i is the half-open range [begin, end), and it includes the
            // diagonal cell even when the row has no rates: an empty row 5 gives [5, 6).
            std::vector<unsigned> begin(n), end(n);
            EAccurateOutcome expected = EAccurateOutcome::Solved;
            for (std::size_t i = 0; i < n; ++i) {
                begin[i] = static_cast<unsigned>(i);
                end[i] = static_cast<unsigned>(i + 1);
                for (std::size_t j = 0; j < n; ++j) {
                    // The product of two floats is exact in double: 24 + 24 significant bits fit
                    // into 53, and the exponent range is ample. So g is zero only if a factor is
                    // zero, and finite factors can't overflow it.
                    const double g = double(coefficients[i * n + j]) * double(rates[i * n + j]);
                    // Both zeros compare equal to 0.0, so a -0 rate is passed over here. A NaN
                    // does not, and goes on to the next check.
                    if (j == i || g == 0.0)
                        continue;
                    // The negated comparison catches NaN along with negative values. Only the
                    // first offence in row order sets the outcome; minus infinity counts as
                    // non-finite, not as negative.
                    if (!(g > 0.0) || std::isinf(g)) {
                        if (expected == EAccurateOutcome::Solved)
                            expected = g < 0.0 && !std::isinf(g) ? EAccurateOutcome::NegativeRate
                                                                 : EAccurateOutcome::NonFinite;
                        continue;
                    }
                    begin[i] = std::min(begin[i], static_cast<unsigned>(j));
                    end[i] = std::max(end[i], static_cast<unsigned>(j + 1));
                }
            }
            // Extents are compared only for matrices without an offence; otherwise the outcome
            // alone is checked.
            if (expected == EAccurateOutcome::Solved) {
                // Both passes of every instruction set's kernels, over the whole matrix as one group.
                using solver::detail::SAccurateKernels;
                // The processor is asked first, because running instructions it lacks would stop
                // the whole test program. A null entry is skipped in the loop, so the portable
                // kernels are tested on any machine.
                const SAccurateKernels* avx2 =
                    __builtin_cpu_supports("avx2") ? solver::detail::AccurateKernelsAvx2() : nullptr;
                const SAccurateKernels* avx512 =
                    __builtin_cpu_supports("avx512f") ? solver::detail::AccurateKernelsAvx512() : nullptr;
                for (const SAccurateKernels* kernels :
                     {&solver::detail::AccurateKernelsPortable(), avx2, avx512}) {
                    if (!kernels)
                        continue;
                    // The list has room for every block, including a partial last one: n = 17 has
                    // 289 cells, which is 18 blocks of 16 and one cell over, so 19 entries.
                    std::vector<unsigned> busy(n * n / solver::detail::kScanBlock + 1), first(n), last(n);
                    const std::size_t listed =
                        kernels->m_pBusyBlocks(rates.data(), coefficients.data(), n * n, busy.data());
                    // std::vector<bool> packs its bits and can't hand out a bool pointer, hence
                    // the plain array. Its flags start undefined, so the kernel has to write one
                    // for each row.
                    std::unique_ptr<bool[]> offending(new bool[n]);
                    kernels->m_pBandExtents(rates.data(), coefficients.data(), n, 0, n, busy.data(), listed,
                                            first.data(), last.data(), offending.get());
                    for (std::size_t i = 0; i < n; ++i) {
                        ASSERT_FALSE(offending[i]) << "row " << i;
                        // The kernel gives the first and last occupied columns, both inclusive and
                        // without regard to the diagonal, and first == n marks an empty row. Row 5
                        // with rates in columns 7 and 9 gives 7 and 9, which become begin = min(5,
                        // 7) = 5 and end = max(6, 10) = 10.
                        const bool none = first[i] == n;
                        EXPECT_EQ(none ? i : std::min<std::size_t>(i, first[i]), begin[i]) << "row " << i;
                        EXPECT_EQ(none ? i + 1 : std::max<std::size_t>(i + 1, last[i] + 1), end[i])
                            << "row " << i;
                    }
                }
            }
            // The complete scan must agree with the reference whether one thread or three share
            // the rows, and it must name the same first offence.
            for (const unsigned threads : {1u, 3u}) {
                solver::detail::SAccurateScan scan;
                solver::detail::ScanAccurateInput(SharedThreadPool(), threads, rates.data(),
                                                  coefficients.data(), n, scan);
                ASSERT_EQ(scan.m_eOutcome, expected) << threads << " threads";
                if (expected == EAccurateOutcome::Solved) {
                    EXPECT_EQ(scan.m_Begin, begin) << threads << " threads";
                    EXPECT_EQ(scan.m_End, end) << threads << " threads";
                }
            }
        }
    }
}

TEST(SolverAccurate, TrailingUpdateHasTheSameBitsOnEveryInstructionSet) {
    // Values of wildly different sizes, so that any reassociation or fused step would show.
    const std::size_t rows = 37, cols = 48, depth = 29, ld = cols + 5;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> mantissa(0.0, 1.0);
    std::uniform_int_distribution<int> exponent(-60, 60);
    // Scales a mantissa below 1 by a power of two from -60 to 60.
    const auto value = [&] { return std::ldexp(mantissa(rng), exponent(rng)); };
    std::vector<double> c(rows * ld), l(rows * ld), u(depth * cols);
    for (double& x : c)
        x = value();
    for (double& x : l)
        x = value();
    for (double& x : u)
        x = value();
    // The reference runs through t in ascending order for each cell, multiplying and then adding.
    // Floating-point addition is not associative, so a kernel has to keep this order to match.
    std::vector<double> expected = c;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t j = 0; j < cols; ++j)
            for (std::size_t t = 0; t < depth; ++t) {
                // u is stored in strips of kAccuratePack columns, each strip holding its depth
                // rows one after another. If the pack were 8, column 19 would lie in strip 2, lane
                // 3, at 2 * depth * 8 + t * 8 + 3.
                const double uj =
                    u[(j / solver::detail::kAccuratePack) * depth * solver::detail::kAccuratePack +
                      t * solver::detail::kAccuratePack + j % solver::detail::kAccuratePack];
                const double product = l[r * ld + t] * uj;
                expected[r * ld + j] = expected[r * ld + j] + product;
            }
    using solver::detail::SAccurateKernels;
    const SAccurateKernels* avx2 =
        __builtin_cpu_supports("avx2") ? solver::detail::AccurateKernelsAvx2() : nullptr;
    const SAccurateKernels* avx512 =
        __builtin_cpu_supports("avx512f") ? solver::detail::AccurateKernelsAvx512() : nullptr;
    for (const SAccurateKernels* kernels : {&solver::detail::AccurateKernelsPortable(), avx2, avx512}) {
        if (!kernels)
            continue;
        // The update works in place, so each set of kernels starts from a new copy of c.
        std::vector<double> got = c;
        kernels->m_pUpdate(got.data(), ld, l.data(), ld, u.data(), depth, depth, rows, cols);
        // The comparison takes in the gap columns too. In expected they still hold the values of
        // c, so a kernel that writes past cols fails here even if its results are right.
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)), 0);
    }
}

// The solve users get, against the Gauss elimination alone.
struct SBothMethods {
    // The codes returned by the two solves; the note below them belongs to the automatic run.
    std::uint8_t m_nGauss, m_nAuto;
    std::vector<float> m_Gauss, m_Auto;
    solver::SSolveNote m_Note;
};

// Gauss runs first and its probabilities are copied out, since the next solve writes to the same
// vector. The automatic run comes last, so the model's flags and note afterwards describe that
// run, which callers rely on when they check the model itself.
SBothMethods SolveBoth(CModel& model) {
    SBothMethods both;
    model.m_eSolveMethod = EMethod::Gauss;
    both.m_nGauss = model.Solve();
    both.m_Gauss = model.m_pProbabilities;
    model.m_eSolveMethod = EMethod::Auto;
    both.m_nAuto = model.Solve();
    both.m_Auto = model.m_pProbabilities;
    both.m_Note = model.m_SolveNote;
    return both;
}

TEST(SolverAuto, KeepsTheGaussEliminationWhereItIsRight) {
    std::mt19937 rng(7);
    // The lower limit of 0.1 keeps every off-diagonal rate positive, so each state reaches each
    // other one directly and there is a single closed class.
    std::uniform_real_distribution<float> rate(0.1f, 5.0f);
    CModel random;
    random.SetSize(60);
    for (std::uint16_t i = 0; i < 60; ++i)
        for (std::uint16_t j = 0; j < 60; ++j)
            if (i != j)
                random.SetRate(i, j, rate(rng));
    CModel short1, queue, twoStates;
    Fill(short1, MM1K(1.0, 2.0, 4));
    Fill(queue, MM1K(0.7, 1.0, 8));
    twoStates.SetSize(2);
    twoStates.SetRate(0, 1, 1.0f);
    twoStates.SetRate(1, 0, 3.0f);
    for (CModel* model : {&random, &short1, &queue, &twoStates}) {
        SCOPED_TRACE(model->GetSize());
        const SBothMethods both = SolveBoth(*model);
        ASSERT_EQ(both.m_nGauss, SOLVE_OK);
        ASSERT_EQ(both.m_nAuto, SOLVE_OK);
        // Equal bits show that the Gauss values themselves were kept, not merely close ones. The
        // accurate solver still ran, as the note's outcome and difference confirm.
        EXPECT_TRUE(SameBits(both.m_Gauss, both.m_Auto));
        EXPECT_FALSE(both.m_Note.m_bReplaced);
        EXPECT_EQ(both.m_Note.m_eAccurate, EAccurateOutcome::Solved);
        EXPECT_LE(both.m_Note.m_Difference.m_dLargest, solver::kKeepWithin);
    }
}

TEST(SolverAuto, TakesTheAccurateResultWhereTheGaussEliminationIsWrongOrRefuses) {
    struct SCase {
        SBirthDeath m_Chain;
        std::uint8_t m_nGaussCode; // what the Gauss elimination alone gives
    };
    // The value 0xff only marks a chain that the Gauss elimination refuses. It is not compared
    // with the returned code, because either SOLVE_NEGATIVE or SOLVE_SUM_NOT_ONE will do.
    const std::vector<SCase> cases = {
        {MM1K(0.1, 1.0, 11), SOLVE_OK},                                 // p10 many times too large
        {MM1K(0.7, 1.0, 200), SOLVE_OK},                                // the tail has no correct digit
        {MM1K(0.95, 1.0, 2000), SOLVE_OK}, {MM1K(0.5, 1.0, 128), 0xff}, // refused, with one code or the other
        {MM1K(0.8, 1.0, 62), 0xff},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_Chain.m_Name);
        CModel model;
        Fill(model, c.m_Chain);
        const SBothMethods both = SolveBoth(model);
        if (c.m_nGaussCode == SOLVE_OK)
            EXPECT_EQ(both.m_nGauss, SOLVE_OK);
        else
            EXPECT_TRUE(both.m_nGauss == SOLVE_NEGATIVE || both.m_nGauss == SOLVE_SUM_NOT_ONE)
                << int(both.m_nGauss);
        EXPECT_EQ(both.m_Note.m_nGaussCode, both.m_nGauss);
        ASSERT_EQ(both.m_nAuto, SOLVE_OK);
        EXPECT_TRUE(model.m_bSolved);
        EXPECT_TRUE(both.m_Note.m_bReplaced);
        EXPECT_GT(both.m_Note.m_Difference.m_dLargest, solver::kKeepWithin);
        ExpectClosedForm(both.m_Auto.data(), ClosedForm(c.m_Chain), 1e-6);
    }
    // The largest difference and where it is: p10 of M/M/1/10 at load 0.1.
    CModel model;
    // The closed form gives p10 = 0.9 * 1e-10 = 9e-11, nearly exactly. The difference is relative
    // to the accurate value, so more than 10 means that the Gauss result is off by over 9e-10.
    Fill(model, MM1K(0.1, 1.0, 11));
    const SBothMethods both = SolveBoth(model);
    EXPECT_EQ(both.m_Note.m_Difference.m_nState, 10);
    EXPECT_GT(both.m_Note.m_Difference.m_dLargest, 10.0);
}

// M/M/1/12 with la = 1, mu = 1.17, held to 1e-5 absolute in every probability, L and W: the Gauss
// elimination's result is 1.3e-5 relative off in p12 and about 1e-5 off in L and W, so it is not kept.
TEST(SolverAuto, MM1KNearFullLoadIsRightToOneInOneHundredThousand) {
    const double la = 1.0, mu = 1.17;
    const int K = 12;
    CModel model;
    Fill(model, MM1K(la, mu, K + 1));
    const SBothMethods both = SolveBoth(model);
    ASSERT_EQ(both.m_nAuto, SOLVE_OK);
    const double rho = la / mu;
    // The sum of a geometric series, valid because rho is not 1: here rho is about 0.855 and p0
    // about 0.167.
    const double p0 = (1.0 - rho) / (1.0 - std::pow(rho, K + 1));
    double L = 0.0, exactL = 0.0;
    for (int k = 0; k <= K; ++k) {
        const double exact = p0 * std::pow(rho, k);
        EXPECT_NEAR(both.m_Auto[k], exact, 1e-5) << "p" << k;
        L += k * static_cast<double>(both.m_Auto[k]);
        exactL += k * exact;
    }
    // Little's law with the accepted arrivals only: those that find the queue full, with
    // probability pK of about 0.025, are lost, which leaves a rate of about 0.975.
    const double exactW = exactL / (la * (1.0 - p0 * std::pow(rho, K)));
    EXPECT_NEAR(L, exactL, 1e-5);
    EXPECT_NEAR(L / (la * (1.0 - both.m_Auto[K])), exactW, 1e-5);
    EXPECT_GT(both.m_Note.m_Difference.m_dLargest, 1e-5);
    EXPECT_TRUE(both.m_Note.m_bReplaced);
}

TEST(SolverAuto, WhereTheAccurateSolverRefusesTheGaussEliminationStandsExactly) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase {
        const char* m_pName;
        std::uint16_t m_nSize;
        std::vector<std::tuple<int, int, float>> m_Rates; // (i, j, rate)
        std::vector<std::tuple<int, int, float>> m_Coefficients;
        EAccurateOutcome m_eRefusal;
    };
    const std::vector<SCase> cases = {
        {"negative coefficient",
         2,
         {{0, 1, 1.0f}, {1, 0, 3.0f}},
         {{0, 1, -1.0f}},
         EAccurateOutcome::NegativeRate},
        {"negative rate",
         3,
         {{0, 1, 1.0f}, {1, 2, -0.5f}, {1, 0, 2.0f}, {2, 0, 1.0f}},
         {},
         EAccurateOutcome::NegativeRate},
        {"two closed classes",
         4,
         {{0, 1, 1.0f}, {1, 0, 2.0f}, {2, 3, 1.0f}, {3, 2, 1.0f}},
         {},
         EAccurateOutcome::Reducible},
        {"not a number",
         3,
         {{0, 1, 1.0f}, {1, 2, nan}, {1, 0, 1.0f}, {2, 0, 1.0f}},
         {},
         EAccurateOutcome::NonFinite},
        {"infinite rate", 3, {{0, 1, inf}, {1, 2, 1.0f}, {2, 0, 1.0f}}, {}, EAccurateOutcome::NonFinite},
        {"infinity times a zero coefficient",
         2,
         {{0, 1, inf}, {1, 0, 1.0f}},
         {{0, 1, 0.0f}},
         EAccurateOutcome::NonFinite}, // the product is not a number
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        // Each model is built from scratch by the same steps, because a solve changes the state of
        // its model and the two runs must start alike.
        const auto build = [&](CModel& model) {
            model.SetSize(c.m_nSize);
            for (const auto& [i, j, r] : c.m_Rates)
                model.SetRate(i, j, r);
            for (const auto& [i, j, k] : c.m_Coefficients)
                model.SetCoefficient(i, j, k);
        };
        CModel model;
        build(model);
        model.m_eSolveMethod = EMethod::Gauss;
        const std::uint8_t gauss = model.Solve();
        const std::vector<float> gaussValues = model.m_pProbabilities;
        const bool gaussSolved = model.m_bSolved, gaussEntered = model.m_bMatrixEntered;
        CModel fresh;
        build(fresh);
        // The method is left at its default here, so this also checks that a new model solves
        // automatically.
        const std::uint8_t automatic = fresh.Solve();
        EXPECT_EQ(automatic, gauss);
        // Compared by bits because these inputs can lead to NaN, and a NaN is not equal to itself
        // under ==.
        EXPECT_TRUE(SameBits(fresh.m_pProbabilities, gaussValues));
        EXPECT_EQ(fresh.m_bSolved, gaussSolved);
        EXPECT_EQ(fresh.m_bMatrixEntered, gaussEntered);
        EXPECT_FALSE(fresh.m_SolveNote.m_bReplaced);
        if (c.m_eRefusal != EAccurateOutcome::NotRun) {
            EXPECT_EQ(fresh.m_SolveNote.m_eAccurate, c.m_eRefusal);
            EXPECT_FALSE(solver::AccurateRefusalText(c.m_eRefusal).empty());
            // The accurate method alone refuses too, and leaves zeros.
            fresh.m_eSolveMethod = EMethod::Accurate;
            // Cleared so that the check after the refused solve shows that the refusal did not set
            // the flag, whatever the automatic run had left in it.
            fresh.m_bSolved = false;
            EXPECT_EQ(fresh.Solve(), solver::kSolveRefused);
            EXPECT_FALSE(fresh.m_bSolved);
            for (float p : fresh.m_pProbabilities)
                EXPECT_EQ(p, 0.0f);
        }
    }
}

TEST(SolverAuto, ZeroDiagonalAndFailedUpdateAreUnchanged) {
    CModel model;
    model.SetSize(3);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(2, 0, 1.0f); // state 1 has no way out
    EXPECT_EQ(model.Solve(), SOLVE_ZERO_DIAGONAL);
    EXPECT_FALSE(model.m_bMatrixEntered);
    // The solve ends at the zero diagonal before the accurate solver gets a turn, and the
    // probabilities are left at zero.
    EXPECT_EQ(model.m_SolveNote.m_eAccurate, EAccurateOutcome::NotRun);
    for (float p : model.m_pProbabilities)
        EXPECT_EQ(p, 0.0f);

    // Cell (1, 0) is tied to element 0, and then the element count drops to 0, so the update that
    // comes before the solve is expected to fail.
    model.SetElementCount(1);
    model.SetCellElement(1, 0, 0);
    model.SetElementCount(0);
    // Recognisable values that must survive: unlike a zero diagonal, a failed update leaves the
    // earlier probabilities in place. They are exact in binary, so == is enough.
    model.m_pProbabilities = {0.5f, 0.25f, 0.25f};
    EXPECT_EQ(model.Solve(), SOLVE_UPDATE_FAILED);
    EXPECT_EQ(model.m_pProbabilities, (std::vector<float>{0.5f, 0.25f, 0.25f}));
}

TEST(SolverAuto, SweepEqualsTheStepByStepRun) {
    for (const bool chars : {false, true}) {
        SCOPED_TRACE(chars ? "with characteristics" : "probabilities only");
        // Two projects with the same set-up, so that neither sweep can see anything the other left
        // behind.
        CProject parallel, sequential;
        for (CProject* project : {&parallel, &sequential}) {
            BuildSweptQueue(*project);
            project->SetCharCount(1);
            project->GetCharacteristic(0)->SetFormula("p99/p0");
            project->m_bCharsComputed = chars;
        }
        const CVarResults* fast = parallel.RunSweep();
        const CVarResults* slow = sweep::RunSequential(sequential, nullptr);
        ASSERT_TRUE(fast && slow);
        EXPECT_EQ(fast->m_Values, slow->m_Values);
        EXPECT_EQ(fast->m_nAccurateSteps, slow->m_nAccurateSteps);
        // Some steps must take the accurate result, but fewer than 15, so that the count compared
        // above is not trivially zero.
        EXPECT_GT(fast->m_nAccurateSteps, 0);
        EXPECT_LT(fast->m_nAccurateSteps, 15);
        // The model each sweep leaves behind must agree as well, in its probabilities and in
        // whether the last solve was replaced.
        EXPECT_TRUE(SameBits(parallel.GetModel().m_pProbabilities, sequential.GetModel().m_pProbabilities));
        EXPECT_EQ(parallel.GetModel().m_SolveNote.m_bReplaced, sequential.GetModel().m_SolveNote.m_bReplaced);
    }
}

TEST(SolverAuto, LargestDifferenceComparesFromTheThreshold) {
    const float gauss[] = {0.5f, 1e-31f, 2e-31f, 0.25f, 1e-30f};
    const float accurate[] = {0.5f, 3e-31f, 1e-29f, 0.25f, 0.0f};
    // State 1 is below the threshold on both sides; state 2 is compared through the accurate value,
    // state 4 through the Gauss one, against an accurate zero: an infinite difference.
    const solver::SDifference d = solver::LargestDifference(gauss, accurate, 5);
    EXPECT_EQ(d.m_nState, 4);
    EXPECT_TRUE(std::isinf(d.m_dLargest));
    // With state 4 left out, state 2 is the largest: |2e-31 - 1e-29| / 1e-29 = 0.98.
    const solver::SDifference first = solver::LargestDifference(gauss, accurate, 4);
    EXPECT_EQ(first.m_nState, 2);
    EXPECT_NEAR(first.m_dLargest, 0.98, 1e-6);
    // A NaN counts as an infinite difference. As a plain NaN it would make every comparison with a
    // limit false and could pass unnoticed.
    EXPECT_TRUE(std::isinf(solver::RelativeDifference(std::numeric_limits<float>::quiet_NaN(), 0.5f)));
}
