/*
 * Checks the probabilities p(t) of a Markov chain against independent references: closed forms, a
 * long double matrix exponential and the stationary distribution. The usual path is a CModel
 * filled with rates, FormGenerator turning it into a CGenerator, a list of times, and Transient
 * returning one row of probabilities per time, read with At(k, n). The same path serves the tests
 * of refusals, cancellation, progress and characteristics over time. A cancelled run carries no
 * rows, so the outcome is normally asserted before rows are read.
 */
#include "BirthDeathChain.h"
#include "Project.h"
#include "TransientCharacteristics.h"
#include "Model.h"
#include "Transient.h"
#include "TransientGenerator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

namespace {

using transient::CGenerator;
using transient::EFormOutcome;
using transient::ETimesOutcome;
using transient::ETransientOutcome;

// The check is an EXPECT because ASSERT needs a function returning void; after a failure the
// caller therefore goes on with whatever q holds.
CGenerator Formed(CModel& model) {
    CGenerator q;
    EXPECT_EQ(transient::FormGenerator(model, q), EFormOutcome::Formed);
    return q;
}

CModel TwoState(float la, float mu) {
    CModel model;
    model.SetSize(2);
    model.SetRate(0, 1, la);
    model.SetRate(1, 0, mu);
    return model;
}

// exp(Q t) in long double: Taylor series of Q t / 2^s with ||Q t / 2^s|| <= 1/2, then s squarings.
std::vector<long double> ExpmRow(const CGenerator& q, std::size_t from, long double t) {
    const std::size_t n = q.Size();
    std::vector<long double> a(n * n, 0.0L);
    long double norm = 0.0L;
    for (std::size_t i = 0; i < n; ++i) {
        // The generator keeps its diagonal apart as a positive outflow, so the sign is turned
        // here. The off-diagonal rates of row i lie in m_To and m_Rate from m_RowStart[i] up to,
        // but not including, m_RowStart[i + 1].
        a[i * n + i] = -static_cast<long double>(q.Outflow(i)) * t;
        for (std::size_t e = q.m_RowStart[i]; e < q.m_RowStart[i + 1]; ++e)
            a[i * n + q.m_To[e]] = static_cast<long double>(q.m_Rate[e]) * t;
        // A generator row sums to zero, so its absolute sum is twice the outflow; the largest over
        // the rows is the norm of Q t.
        norm = std::max(norm, 2.0L * static_cast<long double>(q.Outflow(i)) * t);
    }
    int s = 0;
    // A norm of 3 goes through 1.5 and 0.75 to 0.375, so s is 3 and the matrix is divided by 8.
    while (norm > 0.5L) {
        norm /= 2;
        ++s;
    }
    for (long double& x : a)
        x = std::ldexp(x, -s);
    const auto multiply = [n](const std::vector<long double>& x, const std::vector<long double>& y) {
        std::vector<long double> z(n * n, 0.0L);
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t k = 0; k < n; ++k)
                for (std::size_t j = 0; j < n; ++j)
                    z[i * n + j] += x[i * n + k] * y[k * n + j];
        return z;
    };
    std::vector<long double> e(n * n, 0.0L), term(n * n, 0.0L);
    for (std::size_t i = 0; i < n; ++i)
        e[i * n + i] = term[i * n + i] = 1.0L;
    // After step k, term holds a^k / k!. With the norm at most 1/2, what follows the 30th term is
    // below 1e-40, far under long double rounding.
    for (int k = 1; k <= 30; ++k) {
        term = multiply(term, a);
        for (std::size_t c = 0; c < n * n; ++c) {
            term[c] /= k;
            e[c] += term[c];
        }
    }
    // Each squaring doubles the time covered, so s of them undo the division by 2^s.
    for (int k = 0; k < s; ++k)
        e = multiply(e, e);
    // Row `from` of exp(Q t) is the distribution at t of a chain that started in that state.
    return {e.begin() + from * n, e.begin() + (from + 1) * n};
}

struct SAvailabilityCase {
    float m_fLa, m_fMu;
    double m_dFrom, m_dTo, m_dStep;
};

TEST(Transient, TwoStateAvailabilityFollowsItsClosedForm) {
    // The cases vary the ratio of the rates, the length of the range and its start: rates ten
    // million times apart, equal rates on a range that begins at 0.5, and a fast decay sampled
    // finely.
    const SAvailabilityCase cases[] = {
        {0.25f, 1.5f, 0.0, 10.0, 0.1}, {1e-3f, 1.0f, 0.0, 2000.0, 7.0},  {3.0f, 3.0f, 0.5, 4.0, 0.5},
        {1e-7f, 1.0f, 0.0, 1e7, 1e5},  {1000.0f, 1.0f, 0.0, 1.0, 0.001},
    };
    for (const SAvailabilityCase& c : cases) {
        CModel model = TwoState(c.m_fLa, c.m_fMu);
        const CGenerator q = Formed(model);
        std::vector<double> times;
        ASSERT_EQ(transient::MakeTimes(c.m_dFrom, c.m_dTo, c.m_dStep, times), ETimesOutcome::Made);
        const auto result = transient::Transient(q, transient::StartIn(2, 0), times);
        ASSERT_EQ(result.m_eOutcome, ETransientOutcome::Solved);
        // Widened from the floats the model was given, so the reference uses 1e-3f itself and not
        // the slightly different 0.001.
        const long double la = c.m_fLa, mu = c.m_fMu;
        for (std::size_t k = 0; k < times.size(); ++k) {
            const long double t = times[k];
            // Solves p0' = -la p0 + mu (1 - p0) with p0(0) = 1. For la = mu = 3 and t = 0.5 it
            // gives 0.5 + 0.5 exp(-3), about 0.525.
            const long double a = mu / (la + mu) + la / (la + mu) * std::exp(-(la + mu) * t);
            ASSERT_NEAR(result.At(k, 2)[0], static_cast<double>(a), 1e-10) << "la " << c.m_fLa << " t " << t;
            ASSERT_NEAR(result.At(k, 2)[1], static_cast<double>(1 - a), 1e-10)
                << "la " << c.m_fLa << " t " << t;
        }
    }
}

TEST(Transient, QueueFromEmptyMatchesAnAccurateMatrixExponential) {
    // One load below 1 and one above it, so the mass gathers at the empty end of the queue in one
    // run and at the full end in the other.
    for (const double load : {0.5, 1.5}) {
        CModel model;
        FillBirthDeath(model, MM1K(load, 1.0, 7));
        const CGenerator q = Formed(model);
        std::vector<double> times;
        ASSERT_EQ(transient::MakeTimes(0.0, 20.0, 0.25, times), ETimesOutcome::Made);
        const auto result = transient::Transient(q, transient::StartIn(7, 0), times);
        ASSERT_EQ(result.m_eOutcome, ETransientOutcome::Solved);
        for (std::size_t k = 0; k < times.size(); ++k) {
            // The row index 0 has to match the state given to StartIn, or the two would describe
            // different starts.
            const std::vector<long double> exact = ExpmRow(q, 0, times[k]);
            for (std::size_t j = 0; j < 7; ++j)
                ASSERT_NEAR(result.At(k, 7)[j], static_cast<double>(exact[j]), 1e-10)
                    << "load " << load << " t " << times[k] << " state " << j;
        }
    }
}

TEST(Transient, ProbabilitiesSumToOneAndReachTheStationaryRegime) {
    CModel model;
    const SBirthDeath chain = MM1K(0.8, 1.0, 2000);
    FillBirthDeath(model, chain);
    const CGenerator q = Formed(model);
    std::vector<double> times;
    ASSERT_EQ(transient::MakeTimes(0.0, 20000.0, 250.0, times), ETimesOutcome::Made);
    const auto result = transient::Transient(q, transient::StartIn(2000, 0), times);
    ASSERT_EQ(result.m_eOutcome, ETransientOutcome::Solved);
    for (std::size_t k = 0; k < times.size(); ++k) {
        double sum = 0.0;
        for (std::size_t j = 0; j < 2000; ++j)
            sum += result.At(k, 2000)[j];
        ASSERT_NEAR(sum, 1.0, 1e-12) << "t " << times[k];
    }
    // An index inside the range shows that the run recognised the stationary regime; without this
    // check the comparison with the full run below could pass with detection never used.
    ASSERT_LT(result.m_nStationaryFrom, times.size());
    const std::vector<double> stationary = ClosedForm(chain);
    for (std::size_t j = 0; j < 2000; ++j)
        ASSERT_NEAR(result.At(times.size() - 1, 2000)[j], stationary[j], 1e-10) << "state " << j;
    // Without the detection every product is computed, and the answer is the same.
    transient::STransientOptions full;
    full.m_bDetectStationary = false;
    const auto slow = transient::Transient(q, transient::StartIn(2000, 0), times, full);
    EXPECT_GT(slow.m_nProducts, result.m_nProducts);
    for (std::size_t c = 0; c < slow.m_P.size(); ++c)
        ASSERT_NEAR(slow.m_P[c], result.m_P[c], 1e-10);
}

TEST(Transient, DenseChainGivesTheSameOnAnyThreadCount) {
    // 600 states are multiplied on several threads; 120 are checked against the matrix exponential too.
    for (const std::uint16_t n : {120, 600}) {
        CModel model;
        model.SetSize(n);
        // A fixed seed with unsigned arithmetic that wraps modulo 2^32 gives the same chain on
        // every run.
        std::uint32_t seed = 7;
        for (std::uint16_t i = 0; i < n; ++i)
            for (std::uint16_t j = 0; j < n; ++j)
                if (i != j) {
                    seed = seed * 1664525u + 1013904223u;
                    // The shift leaves 24 bits, which a float holds exactly; divided by 2^24 they
                    // give a fraction below 1. Rates thus run from 0.01 to about 1.01 and none is
                    // zero, so the chain is dense.
                    model.SetRate(i, j, 0.01f + static_cast<float>(seed >> 8) / 16777216.0f);
                }
        const CGenerator q = Formed(model);
        const std::vector<double> times{0.001, 0.01, 0.05};
        transient::STransientOptions one;
        one.m_nThreads = 1;
        const auto a = transient::Transient(q, transient::StartIn(n, 5), times, one);
        const auto b = transient::Transient(q, transient::StartIn(n, 5), times);
        ASSERT_EQ(a.m_P.size(), b.m_P.size());
        // The tolerance leaves room for rounding in the last digits, as sums split between threads
        // may be added in another order.
        for (std::size_t c = 0; c < a.m_P.size(); ++c)
            ASSERT_NEAR(a.m_P[c], b.m_P[c], 1e-14);
        // The reference multiplies dense matrices at cubic cost, over 30 times per call: 600
        // states would cost 125 times as much as 120.
        if (n > 120)
            continue;
        // Row 5 and time 0.05 match the start state and the last entry of times, which is read
        // below as point 2.
        const std::vector<long double> exact = ExpmRow(q, 5, 0.05L);
        for (std::size_t j = 0; j < n; ++j)
            ASSERT_NEAR(b.At(2, n)[j], static_cast<double>(exact[j]), 1e-10);
    }
}

TEST(Transient, PoissonWeightsLeaveOutNoMoreThanAsked) {
    for (const double lambda : {0.3, 1.0, 25.0, 999.5, 1e4, 1e7})
        for (const double tolerance : {1e-10, 1e-15}) {
            const transient::SPoissonWeights w = transient::PoissonWeights(lambda, tolerance);
            // The exact probabilities, from logarithms: of the range, and of the tails left out.
            const auto exact = [lambda](double k) {
                // lgamma(k + 1) is ln k!, so the powers and factorials cancel inside the exponent;
                // for lambda = 1e7 either one alone would overflow.
                return std::exp(-lambda + k * std::log(static_cast<long double>(lambda)) -
                                std::lgamma(k + 1.0L));
            };
            // The stride keeps the samples to 50 at most: 1000 weights are checked at every 21st.
            // Entry k of the weights belongs to the count m_nLeft + k.
            for (std::size_t k = 0; k < w.m_Weights.size(); k += 1 + w.m_Weights.size() / 50) {
                const long double e = exact(static_cast<double>(w.m_nLeft + k));
                ASSERT_NEAR(w.m_Weights[k], static_cast<double>(e), 1e-9 * static_cast<double>(e)) << lambda;
            }
            long double outside = 0.0L;
            // k is a double so that it can go below zero: with m_nLeft = 0 it starts at -1 and the
            // loop is skipped, where an unsigned index would wrap round.
            for (double k = static_cast<double>(w.m_nLeft) - 1; k >= 0; --k) {
                const long double e = exact(k);
                outside += e;
                if (e < 1e-30L)
                    break;
            }
            // The loop needs no upper bound: past the mean the terms fall faster than a geometric
            // series, so the break is reached. Both tails add to one sum, because the tolerance
            // covers them together.
            for (double k = static_cast<double>(w.m_nLeft + w.m_Weights.size());; ++k) {
                const long double e = exact(k);
                outside += e;
                if (e < 1e-30L)
                    break;
            }
            EXPECT_LE(static_cast<double>(outside), tolerance) << lambda;
        }
}

TEST(Transient, TimeRangesAreCheckedAndCounted) {
    struct SCase {
        double m_dFrom, m_dTo, m_dStep;
        ETimesOutcome m_eOutcome;
        std::size_t m_nPoints;
    };
    // Both ends count when the step fits: 0 to 1 by 0.1 gives 11 points, while by 0.3 the last is
    // 0.9 and there are 4. The limit is 100000 points, so 0 to 99999 by 1 just passes. The ratio
    // 1e300 / 1e-300 overflows a double and still has to come out as TooMany.
    const SCase cases[] = {
        {0.0, 1.0, 0.1, ETimesOutcome::Made, 11},        {0.0, 1.0, 0.3, ETimesOutcome::Made, 4},
        {2.0, 2.0, 1.0, ETimesOutcome::Made, 1},         {0.0, 99999.0, 1.0, ETimesOutcome::Made, 100000},
        {0.0, 100000.0, 1.0, ETimesOutcome::TooMany, 0}, {0.0, 1.0, 0.0, ETimesOutcome::ZeroStep, 0},
        {0.0, 1.0, -0.5, ETimesOutcome::ZeroStep, 0},    {-1.0, 1.0, 0.5, ETimesOutcome::Negative, 0},
        {3.0, 1.0, 0.5, ETimesOutcome::Reversed, 0},     {0.0, INFINITY, 0.5, ETimesOutcome::NotFinite, 0},
        {0.0, 1.0, NAN, ETimesOutcome::NotFinite, 0},    {0.0, 1e300, 1e-300, ETimesOutcome::TooMany, 0},
    };
    for (const SCase& c : cases) {
        std::vector<double> times;
        EXPECT_EQ(transient::MakeTimes(c.m_dFrom, c.m_dTo, c.m_dStep, times), c.m_eOutcome) << c.m_dTo;
        EXPECT_EQ(times.size(), c.m_nPoints) << c.m_dTo;
        if (!times.empty()) {
            // Rounding in the computed times must not carry the last point past the requested end.
            EXPECT_LE(times.back(), c.m_dTo);
        }
    }
}

TEST(Transient, BadInputsAreRefused) {
    CModel model = TwoState(1.0f, 2.0f);
    const CGenerator q = Formed(model);
    const std::vector<double> times{1.0};
    // The four bad starts are a wrong length, a sum of 0.9, a negative entry hidden by a sum of 1,
    // and a NaN.
    EXPECT_EQ(transient::Transient(q, {1.0}, times).m_eOutcome, ETransientOutcome::BadStart);
    EXPECT_EQ(transient::Transient(q, {0.5, 0.4}, times).m_eOutcome, ETransientOutcome::BadStart);
    EXPECT_EQ(transient::Transient(q, {1.5, -0.5}, times).m_eOutcome, ETransientOutcome::BadStart);
    EXPECT_EQ(transient::Transient(q, {NAN, 1.0}, times).m_eOutcome, ETransientOutcome::BadStart);
    // Times have to be ascending, not negative, and at least one.
    EXPECT_EQ(transient::Transient(q, {1.0, 0.0}, {2.0, 1.0}).m_eOutcome, ETransientOutcome::BadTimes);
    EXPECT_EQ(transient::Transient(q, {1.0, 0.0}, {-1.0}).m_eOutcome, ETransientOutcome::BadTimes);
    EXPECT_EQ(transient::Transient(q, {1.0, 0.0}, {}).m_eOutcome, ETransientOutcome::BadTimes);

    CModel negative = TwoState(1.0f, -2.0f);
    CGenerator refused;
    EXPECT_EQ(transient::FormGenerator(negative, refused), EFormOutcome::NegativeRate);
    EXPECT_EQ(refused.Size(), 0u);
    CModel infinite = TwoState(1.0f, INFINITY);
    EXPECT_EQ(transient::FormGenerator(infinite, refused), EFormOutcome::NonFinite);
    CModel tied = TwoState(1.0f, 2.0f);
    // The cell is tied while element 0 exists and the elements are removed afterwards, which
    // leaves the cell pointing at an element that is gone; the update of the rates then fails.
    tied.SetElementCount(1);
    tied.SetCellElement(0, 1, 0);
    tied.SetElementCount(0);
    EXPECT_EQ(transient::FormGenerator(tied, refused), EFormOutcome::UpdateFailed);
}

TEST(Transient, RatesComeFromElementsAndCoefficientsAsForTheStationarySolve) {
    CModel model = TwoState(1.0f, 1.0f);
    model.SetElementCount(1);
    model.GetElement(0)->SetValue(3.0f);
    model.SetCellElement(0, 1, 0);
    model.SetCoefficient(1, 0, 0.5f);
    const CGenerator q = Formed(model);
    // The tied cell takes 3 from its element in place of the typed 1, and the coefficient 0.5
    // scales the typed 1 of the other cell.
    EXPECT_EQ(q.Outflow(0), 3.0);
    EXPECT_EQ(q.Outflow(1), 0.5);
    // An infinite coefficient on a zero rate leaves an undefined diagonal: refused, as by the stationary
    // solve.
    CModel zero = TwoState(1.0f, 1.0f);
    zero.SetCoefficient(0, 0, 2.0f);
    zero.SetSize(3);
    zero.SetRate(0, 1, 1.0f);
    zero.SetRate(1, 0, 1.0f);
    zero.SetRate(2, 0, 1.0f);
    // Only the three transitions count; the coefficient set on the diagonal cell adds no entry.
    EXPECT_EQ(Formed(zero).NonZeros(), 3u);
    // The rate from 0 to 2 is zero, and zero times infinity is NaN.
    zero.SetCoefficient(0, 2, INFINITY);
    CGenerator refused;
    EXPECT_EQ(transient::FormGenerator(zero, refused), EFormOutcome::NonFinite);
}

TEST(Transient, CancelStopsALongRunAndProgressReachesTheEnd) {
    CModel model;
    FillBirthDeath(model, MM1K(1.0, 1.0, 2000));
    const CGenerator q = Formed(model);
    std::atomic<bool> cancel{false};
    transient::STransientOptions options;
    // With detection on, the run could settle early and finish before the callback has a chance to
    // cancel it.
    options.m_bDetectStationary = false;
    options.m_pCancel = &cancel;
    double seen = 0.0;
    bool rising = true;
    options.m_Progress = [&](double fraction) {
        // The flag stays false once any fraction falls back or exceeds 1, so one check after the
        // run covers all the calls.
        rising = rising && fraction >= seen && fraction <= 1.0;
        seen = fraction;
        if (fraction > 0.0015)
            cancel = true;
    };
    const auto cancelled = transient::Transient(q, transient::StartIn(2000, 0), {1e3, 1e6}, options);
    EXPECT_EQ(cancelled.m_eOutcome, ETransientOutcome::Cancelled);
    EXPECT_TRUE(cancelled.m_P.empty());
    // With outflows near 2 and t = 1e6 the chain makes about two million jumps on average, so
    // fewer than 5000 products show a prompt stop.
    EXPECT_LT(cancelled.m_nProducts, 5000u);
    EXPECT_TRUE(rising);

    // The flag is still raised from the first run and would stop this one too. The callback is
    // replaced as well, since the old one compares with the last fraction of the earlier run.
    options.m_pCancel = nullptr;
    options.m_Progress = [&](double fraction) { seen = fraction; };
    EXPECT_EQ(transient::Transient(q, transient::StartIn(2000, 0), {1.0, 2.0}, options).m_eOutcome,
              ETransientOutcome::Solved);
    EXPECT_EQ(seen, 1.0);
}

TEST(Transient, AChainWithoutTransitionsStaysWhereItStarts) {
    CModel model;
    model.SetSize(3);
    // With every outflow zero there is no largest rate to scale the time by, yet the run must be
    // solved and repeat the start at t = 5.
    const CGenerator q = Formed(model);
    const auto result = transient::Transient(q, {0.25, 0.5, 0.25}, {0.0, 5.0});
    ASSERT_EQ(result.m_eOutcome, ETransientOutcome::Solved);
    EXPECT_EQ(result.At(1, 3)[1], 0.5);
}

} // namespace

namespace {

// The characteristics read p(t) at each point, a failure stops the ones after it at that point, and the
// work is left as it was.
TEST(TransientCharacteristics, EvaluatedOnEveryPointAndTheWorkLeftAsItWas) {
    CProject project;
    CModel& model = project.GetModel();
    model.SetSize(2);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 3.0f);
    project.SetCharCount(3);
    const char* names[] = {"A", "B", "C"};
    const char* formulas[] = {"p0", "1/p1", "A*2"};
    for (unsigned k = 0; k < 3; ++k) {
        project.GetCharacteristic(k)->SetName(names[k]);
        project.GetCharacteristic(k)->SetFormula(formulas[k]);
        // None of the formulas can give -1, so finding it again after the call shows that the
        // values were put back.
        project.GetCharacteristic(k)->SetValue(-1.0f);
    }
    transient::CGenerator q;
    ASSERT_EQ(transient::FormGenerator(model, q), EFormOutcome::Formed);
    const auto result = transient::Transient(q, transient::StartIn(2, 0), {0.0, 1.0});
    const auto series = transient::CharacteristicsOverTime(project, result);
    ASSERT_EQ(series.size(), 3u);
    EXPECT_EQ(series[0].m_Values[0], 1.0);
    EXPECT_TRUE(std::isnan(series[1].m_Values[0])); // p1 = 0 at t = 0
    EXPECT_FALSE(series[1].m_strFailure.empty());
    EXPECT_TRUE(std::isnan(series[2].m_Values[0])); // stopped after B
    // The closed form for la = 1 and mu = 3 at t = 1, about 0.7546; B is then about 4.07 and C
    // about 1.509.
    const double a = 0.75 + 0.25 * std::exp(-4.0);
    EXPECT_NEAR(series[0].m_Values[1], a, 1e-7);
    EXPECT_NEAR(series[1].m_Values[1], 1 / (1 - a), 1e-5);
    EXPECT_NEAR(series[2].m_Values[1], 2 * a, 1e-6);
    // The failure text belongs to the characteristic that failed: C was only stopped by B at t = 0
    // and has none of its own.
    EXPECT_TRUE(series[2].m_strFailure.empty());
    // The model was never solved here, so the p(t) used for the formulas must not remain in it as
    // if it were a solution.
    EXPECT_EQ(model.GetProbabilities(), nullptr);
    for (unsigned k = 0; k < 3; ++k)
        EXPECT_EQ(project.GetCharacteristic(k)->GetValue(), -1.0f);

    // A raised cancel stops the walk before the next point, and the work is left as it was all the same.
    const std::atomic<bool> cancel{true};
    const auto stopped = transient::CharacteristicsOverTime(project, result, &cancel);
    // A cancelled walk still returns a series for each characteristic, with NaN at the points it
    // did not reach.
    ASSERT_EQ(stopped.size(), 3u);
    for (const auto& s : stopped)
        EXPECT_TRUE(std::isnan(s.m_Values[0]) && std::isnan(s.m_Values[1]));
    EXPECT_EQ(model.GetProbabilities(), nullptr);
    EXPECT_EQ(project.GetCharacteristic(0)->GetValue(), -1.0f);
}

} // namespace

namespace {

// A state named as the user types it: its number, or its label with blanks of any kind and the
// parentheses the probabilities view and `solve` print around it.
TEST(Transient, TheStartStateIsFoundByItsLabelHoweverItIsSpaced) {
    const std::vector<std::string> labels = {"n1=0, n2=0", "n1=0, n2=1", "n1=1, n2=0", "n1=1, n2=1"};
    // Numbers count from 0, so "3" is the last of four states and "4" is refused. A label has to
    // match whole: "n1=1" alone finds nothing, though two labels begin with it.
    const struct {
        const char* m_pText;
        bool m_bFound;
        std::size_t m_nState;
    } cases[] = {
        {"3", true, 3},          {" 2 ", true, 2},           {"4", false, 0},
        {"n1=1, n2=0", true, 2}, {"n1=1,n2=0", true, 2},     {" n1 = 1 , n2 = 0 ", true, 2},
        {"(n1=0, n2=1)", true, 1}, {"n1=2, n2=0", false, 0}, {"n1=1", false, 0},
        {"", false, 0},          {"()", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_pText);
        // A value outside the table, so a call that reports success without setting the state is
        // noticed.
        std::size_t state = 99;
        EXPECT_EQ(transient::ParseStartState(c.m_pText, labels, labels.size(), state), c.m_bFound);
        if (c.m_bFound)
            EXPECT_EQ(state, c.m_nState);
    }
}

} // namespace

namespace {

// A time so far out that the Poisson weights of one step would not fit in memory (q t = 10^15, and
// 10^39 past what a double counts one by one): the chain settles long before them, and the point is
// its stationary regime, found in a few thousand products.
TEST(Transient, AnAstronomicalTimeGivesTheStationaryRegime) {
    CModel model;
    const SBirthDeath chain = MM1K(0.8, 1.0, 20);
    FillBirthDeath(model, chain);
    const CGenerator q = Formed(model);
    const std::vector<double> stationary = ClosedForm(chain);
    const std::size_t n = q.Size();
    for (const double t : {1e15, 1e39}) {
        SCOPED_TRACE(t);
        const auto result = transient::Transient(q, transient::StartIn(n, 0), {0.0, t});
        ASSERT_EQ(result.m_eOutcome, ETransientOutcome::Solved);
        EXPECT_LT(result.m_nProducts, 100000u);
        // Point 0 is the start itself at t = 0, so the regime can first appear at point 1.
        EXPECT_EQ(result.m_nStationaryFrom, 1u);
        for (std::size_t j = 0; j < n; ++j)
            ASSERT_NEAR(result.At(1, n)[j], stationary[j], 1e-10) << "state " << j;
    }
}

} // namespace
