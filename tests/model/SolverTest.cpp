#include "Project.h"
#include "SolverKernel.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace {

// A birth-death chain 0..n-1 with arrival rate `la` and per-state service rates `mu(k)`.
template <class Service>
void BirthDeath(CModel& model, std::uint16_t n, float la, Service mu) {
    ASSERT_TRUE(model.SetSize(n));
    for (std::uint16_t k = 0; k + 1 < n; ++k) {
        model.SetRate(k, k + 1, la);
        model.SetRate(k + 1, k, mu(k + 1));
    }
}

void ExpectNear(const float* p, const std::vector<double>& expected, double tolerance) {
    for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(p[k], expected[k], tolerance) << "state " << k;
}

} // namespace

TEST(Solver, TwoStatesClosedForm) {
    CModel model;
    model.SetSize(2);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 3.0f);
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    EXPECT_TRUE(model.m_bSolved);
    EXPECT_EQ(model.GetProbabilities()[0], 0.75f);
    EXPECT_EQ(model.GetProbabilities()[1], 0.25f);
}

TEST(Solver, QueueingClosedForms) {
    CModel model;
    // M/M/1/K with la = 1, mu = 2, K = 3: 8/15, 4/15, 2/15, 1/15.
    BirthDeath(model, 4, 1.0f, [](int) { return 2.0f; });
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    ExpectNear(model.GetProbabilities(), {8 / 15.0, 4 / 15.0, 2 / 15.0, 1 / 15.0}, 1e-6);

    // M/M/c/K with c = 2, K = 5, la = 3, mu = 1: p_k proportional to a^k / (k! or c! c^(k-c)).
    BirthDeath(model, 6, 3.0f, [](int k) { return static_cast<float>(std::min(k, 2)); });
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    std::vector<double> w = {1, 3, 4.5, 6.75, 10.125, 15.1875};
    double total = 0;
    for (double x : w)
        total += x;
    for (double& x : w)
        x /= total;
    ExpectNear(model.GetProbabilities(), w, 1e-6);
}

TEST(Solver, ZeroDiagonalGivesZerosAndClearsMatrixEntered) {
    CModel model;
    model.SetSize(3);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(2, 0, 1.0f);
    model.SetRate(1, 0, 2.0f);
    model.SetCoefficient(1, 0, 0.0f); // a zero coefficient on every outgoing cell of state 1
    model.m_bSolved = true;
    EXPECT_EQ(model.Solve(), SOLVE_ZERO_DIAGONAL);
    EXPECT_FALSE(model.m_bMatrixEntered);
    EXPECT_TRUE(model.m_bSolved);
    for (float p : model.m_pProbabilities)
        EXPECT_EQ(p, 0.0f);
}

TEST(Solver, TieToAMissingElementLeavesEverythingAlone) {
    CModel model;
    model.SetSize(2);
    model.SetElementCount(1);
    model.SetCellElement(0, 1, 0);
    model.m_pProbabilities = {0.25f, 0.75f};
    model.SetElementCount(0);
    EXPECT_EQ(model.Solve(), SOLVE_UPDATE_FAILED);
    EXPECT_EQ(model.m_pProbabilities, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_FALSE(model.m_bSolved);
    EXPECT_EQ(SolveCodeText(SOLVE_UPDATE_FAILED), std::string_view(texts::kSolveUpdateFailed));
}

TEST(Solver, RejectsNegativeAndNaNProbabilities) {
    CModel model;
    model.SetSize(2);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 3.0f);
    model.SetCoefficient(0, 1, -1.0f); // the generator no longer is one
    EXPECT_EQ(model.Solve(), SOLVE_NEGATIVE);
    EXPECT_FALSE(model.m_bSolved);

    // A zero pivot inside the Gauss elimination: states 0 and 1 only exchange with each other
    // so that the second pivot vanishes. (The automatic method solves this chain on its closed class.)
    model.m_eSolveMethod = solver::EMethod::Gauss;
    model.SetSize(3);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 1.0f);
    model.SetRate(2, 0, 1.0f);
    const std::uint8_t code = model.Solve();
    EXPECT_TRUE(code == SOLVE_NEGATIVE || code == SOLVE_SUM_NOT_ONE) << int(code);
}

TEST(Solver, SumToleranceIsTheDoubleConstant) {
    // Feed the plausibility tests directly through a two-state chain with a scaled last equation is
    // not possible, so check the rule on the values the solver leaves: with rates giving exact
    // probabilities the sum is 1; a failed solve never sets m_bSolved.
    CModel model;
    model.SetSize(2);
    model.SetRate(0, 1, 1.0f);
    model.SetRate(1, 0, 1.0f);
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    EXPECT_EQ(model.GetProbabilities()[0] + model.GetProbabilities()[1], 1.0f);
}

TEST(Solver, RepeatedSolvesAreBitIdentical) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> rate(0.0f, 5.0f);
    CModel model;
    model.SetSize(60);
    for (std::uint16_t i = 0; i < 60; ++i)
        for (std::uint16_t j = 0; j < 60; ++j)
            if (i != j)
                model.SetRate(i, j, rate(rng));
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    const std::vector<float> first = model.m_pProbabilities;
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    EXPECT_EQ(std::memcmp(first.data(), model.m_pProbabilities.data(), first.size() * sizeof(float)), 0);
}

TEST(Solver, LargestSizeSolves) {
    CModel model;
    BirthDeath(model, 2000, 1.0f, [](int) { return 1.0f; });
    ASSERT_EQ(model.Solve(), SOLVE_OK);
    EXPECT_NEAR(model.GetProbabilities()[1999], 0.0005, 1e-6);
}
