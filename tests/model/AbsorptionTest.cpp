/*
 * Checks the absorption solver's mean times and end-state probabilities against closed forms and
 * against a separate dense elimination in long double. Chain turns a list of rates into a
 * generator, Absorb solves it, and ExpectFundamental passes the solver's own lists of transient
 * and absorbing states to Fundamental, so both answers share one order of rows and columns. The
 * last test takes chains that cannot be solved, or are cancelled, and checks the outcome reported.
 */
#include "Absorption.h"
#include "Model.h"
#include "TransientGenerator.h"
#include "TransientTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using transient::CGenerator;
using transient::EAbsorptionOutcome;

struct SRate {
    std::uint16_t m_nFrom, m_nTo;
    float m_fRate;
};

// A failed formation is recorded with EXPECT, since gtest's ASSERT macros cannot be used in a
// function that returns a value; the caller then still gets q.
CGenerator Chain(std::uint16_t n, const std::vector<SRate>& rates) {
    CModel model;
    // The size has to come before the rates: a new model has 3 states, SetRate refuses an index
    // beyond the size, and changing the size clears the matrix.
    model.SetSize(n);
    for (const SRate& r : rates)
        model.SetRate(r.m_nFrom, r.m_nTo, r.m_fRate);
    CGenerator q;
    EXPECT_EQ(transient::FormGenerator(model, q), transient::EFormOutcome::Formed);
    return q;
}

// (-Q_TT) [m | B] = [1 | Q_TA] by Gaussian elimination with partial pivoting in long double.
std::vector<long double> Fundamental(const CGenerator& q, const std::vector<std::size_t>& transient,
                                     const std::vector<std::size_t>& absorbing) {
    // Each row of b holds one column for the mean time and one for each absorbing state, hence the
    // 1 in w.
    const std::size_t t = transient.size(), w = absorbing.size() + 1, n = q.Size();
    std::vector<long double> dense(n * n, 0.0L);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t e = q.m_RowStart[i]; e < q.m_RowStart[i + 1]; ++e)
            dense[i * n + q.m_To[e]] = q.m_Rate[e];
    std::vector<long double> m(t * t), b(t * w, 0.0L);
    // The diagonal takes the whole outflow, including the part that goes to absorbing states. For
    // the duplex chain below with la = mu = 1, m is [2 -2; -1 2] and b is [1 0; 1 1], which gives
    // mean times 2 and 1.5.
    for (std::size_t r = 0; r < t; ++r) {
        for (std::size_t c = 0; c < t; ++c)
            m[r * t + c] = r == c ? static_cast<long double>(q.Outflow(transient[r]))
                                  : -dense[transient[r] * n + transient[c]];
        b[r * w] = 1.0L;
        for (std::size_t a = 0; a < absorbing.size(); ++a)
            b[r * w + 1 + a] = dense[transient[r] * n + absorbing[a]];
    }
    for (std::size_t k = 0; k < t; ++k) {
        std::size_t best = k;
        for (std::size_t r = k + 1; r < t; ++r)
            if (std::fabs(m[r * t + k]) > std::fabs(m[best * t + k]))
                best = r;
        // Swapping rows of m and b together reorders the equations, not the unknowns, so the
        // answer stays in the order of `transient`. When best == k the swap changes nothing.
        for (std::size_t c = 0; c < t; ++c)
            std::swap(m[k * t + c], m[best * t + c]);
        for (std::size_t c = 0; c < w; ++c)
            std::swap(b[k * w + c], b[best * w + c]);
        for (std::size_t r = k + 1; r < t; ++r) {
            const long double f = m[r * t + k] / m[k * t + k];
            for (std::size_t c = k; c < t; ++c)
                m[r * t + c] -= f * m[k * t + c];
            for (std::size_t c = 0; c < w; ++c)
                b[r * w + c] -= f * b[k * w + c];
        }
    }
    // The test reads k before the decrement, so the body sees t - 1 down to 0 without the unsigned
    // index wrapping, and an empty system skips it. Rows of b below k already hold solutions.
    for (std::size_t k = t; k-- > 0;)
        for (std::size_t c = 0; c < w; ++c) {
            long double s = b[k * w + c];
            for (std::size_t j = k + 1; j < t; ++j)
                s -= m[k * t + j] * b[j * w + c];
            b[k * w + c] = s / m[k * t + k];
        }
    return b;
}

void ExpectFundamental(const CGenerator& q, double tolerance) {
    const transient::SAbsorption result = transient::Absorb(q);
    ASSERT_EQ(result.m_eOutcome, EAbsorptionOutcome::Solved);
    const std::vector<long double> exact = Fundamental(q, result.m_Transient, result.m_Absorbing);
    const std::size_t w = result.m_Absorbing.size() + 1;
    for (std::size_t r = 0; r < result.m_Transient.size(); ++r) {
        const double m = static_cast<double>(exact[r * w]);
        ASSERT_NEAR(result.m_MeanTime[r], m, tolerance * m) << "state " << result.m_Transient[r];
        double sum = 0.0;
        for (std::size_t a = 0; a < result.m_Absorbing.size(); ++a) {
            ASSERT_NEAR(result.Probability(r, a), static_cast<double>(exact[r * w + 1 + a]), tolerance);
            sum += result.Probability(r, a);
        }
        // Absorption is certain in a solved chain, so each row adds up to 1; this check does not
        // depend on the reference solution.
        ASSERT_NEAR(sum, 1.0, 1e-13);
    }
}

TEST(Absorption, RepairableDuplexMeanTimeToFailure) {
    // Two units in parallel with one repair crew; the system fails when both are down (state 2).
    for (const float la : {1.0f, 1e-3f, 1e-7f}) {
        const float mu = 1.0f;
        const CGenerator q = Chain(3, {{0, 1, 2 * la}, {1, 0, mu}, {1, 2, la}});
        const transient::SAbsorption result = transient::Absorb(q);
        ASSERT_EQ(result.m_eOutcome, EAbsorptionOutcome::Solved);
        ASSERT_EQ(result.m_Absorbing, (std::vector<std::size_t>{2}));
        ASSERT_EQ(result.m_Transient, (std::vector<std::size_t>{0, 1}));
        const long double l = la, m = mu;
        // Leaving state 0 takes 1 / (2 * l) on average and leads to state 1, so the two means
        // differ by that much. At la = 1e-7 fromBoth is about 5e13.
        const long double fromBoth = (3 * l + m) / (2 * l * l);
        EXPECT_NEAR(result.m_MeanTime[0], static_cast<double>(fromBoth),
                    1e-13 * static_cast<double>(fromBoth));
        EXPECT_NEAR(result.m_MeanTime[1], static_cast<double>(fromBoth - 1 / (2 * l)),
                    1e-13 * static_cast<double>(fromBoth));
        EXPECT_EQ(result.Probability(0, 0), 1.0);
        ExpectFundamental(q, 1e-12);
    }
}

TEST(Absorption, GamblersRuinEndsWhereTheClosedFormSays) {
    const std::uint16_t n = 21;
    const float up = 0.6f, down = 0.4f;
    std::vector<SRate> rates;
    for (std::uint16_t k = 1; k + 1 < n; ++k) {
        rates.push_back({k, static_cast<std::uint16_t>(k + 1), up});
        rates.push_back({k, static_cast<std::uint16_t>(k - 1), down});
    }
    const CGenerator q = Chain(n, rates);
    const transient::SAbsorption result = transient::Absorb(q);
    ASSERT_EQ(result.m_eOutcome, EAbsorptionOutcome::Solved);
    ASSERT_EQ(result.m_Absorbing, (std::vector<std::size_t>{0, 20}));
    const long double r = static_cast<long double>(down) / up;
    for (std::size_t k = 1; k < 20; ++k) {
        // The formula gives 1 at k = 0 and 0 at k = 20. State k sits in row k - 1 because state 0
        // is not transient.
        const long double ruin = (std::pow(r, k) - std::pow(r, 20)) / (1 - std::pow(r, 20));
        EXPECT_NEAR(result.Probability(k - 1, 0), static_cast<double>(ruin), 1e-13) << k;
    }
    ExpectFundamental(q, 1e-12);
}

TEST(Absorption, RandomChainsAgreeWithTheFundamentalMatrix) {
    // Sparse chains (a few ways out of each state) and dense ones (every way out), the latter reduced
    // in panels, across panel boundaries.
    struct SCase {
        std::uint16_t m_nSize;
        bool m_bDense;
    };
    for (const SCase c :
         {SCase{12, false}, SCase{60, false}, SCase{400, false}, SCase{40, true}, SCase{200, true}}) {
        const std::uint16_t n = c.m_nSize;
        std::vector<SRate> rates;
        std::uint32_t seed = n;
        const auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 8;
        };
        // States 0, 1 and 2 absorb; every other state has a way towards a lower state.
        for (std::uint16_t i = 3; i < n; ++i) {
            // Since next() % i is below i, following these links from any state ends in 0, 1 or 2,
            // so absorption is certain. A later rate for the same pair is at least 0.01 and cannot
            // remove the link.
            rates.push_back({i, static_cast<std::uint16_t>(next() % i), 0.5f});
            for (std::uint16_t e = 0; e < (c.m_bDense ? n : 4); ++e) {
                const auto j = static_cast<std::uint16_t>(c.m_bDense ? e : next() % n);
                // In a dense chain this loop leads to state 0 and to the transient states; 1 and 2
                // are reached only by the link above.
                if (j != i && (!c.m_bDense || j >= 3 || e == 0))
                    rates.push_back({i, j, 0.01f + static_cast<float>(next() % 1000) / 10.0f});
            }
        }
        ExpectFundamental(Chain(n, rates), n >= 200 ? 1e-10 : 1e-12);
    }
}

TEST(Absorption, ChainsWithoutCertainAbsorptionAreRefusedByName) {
    // No state without a way out.
    const transient::SAbsorption none = transient::Absorb(Chain(2, {{0, 1, 1.0f}, {1, 0, 1.0f}}));
    EXPECT_EQ(none.m_eOutcome, EAbsorptionOutcome::NoAbsorbing);
    EXPECT_FALSE(transient::texts::AbsorptionText(none).empty());
    // State 0 absorbs, but states 2 and 3 form a closed class that state 1 may fall into.
    const transient::SAbsorption split =
        transient::Absorb(Chain(4, {{1, 0, 1.0f}, {1, 2, 1.0f}, {2, 3, 1.0f}, {3, 2, 1.0f}}));
    EXPECT_EQ(split.m_eOutcome, EAbsorptionOutcome::NotCertain);
    // The state named belongs to the closed class {2, 3}; it is not state 1, from which absorption
    // is merely uncertain.
    EXPECT_EQ(split.m_nState, 2u);
    EXPECT_NE(transient::texts::AbsorptionText(split).find("2"), std::string::npos);
    // Cancelled before it starts.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(transient::Absorb(Chain(3, {{0, 1, 1.0f}, {1, 2, 1.0f}}), 0, &cancel).m_eOutcome,
              EAbsorptionOutcome::Cancelled);
}

} // namespace
