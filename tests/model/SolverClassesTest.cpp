/*
 * Checks how the solver treats chains whose states don't all reach one another. A single closed
 * class must be solved, with exactly zero for the transient states, wherever those are numbered.
 * Several closed classes, or a state without transitions, must be refused with a message that
 * names the states. The helpers turn lists of (from, to, rate) into a model, and the message tests
 * convert the solver's CP1251 text to UTF-8 before comparing it with the literals here.
 */
#include "BirthDeathChain.h"
#include "Cp1251.h"
#include "Model.h"
#include "SolverAccurate.h"
#include "SolverClasses.h"
#include "SolverKernel.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

namespace {

using solver::EAccurateOutcome;
using solver::EMethod;

// The transitions (from, to, rate) of an n-state chain in a model.
void Build(CModel& model, std::uint16_t n, const std::vector<std::tuple<int, int, float>>& rates) {
    // The size comes first, since the rates are addressed by row and column within it.
    model.SetSize(n);
    for (const auto& [i, j, r] : rates)
        model.SetRate(i, j, r);
}

// M/M/1/3 with la = 1, mu = 2 (p = 8/15, 4/15, 2/15, 1/15) on the states `at` gives, plus a start state
// `start` that leads into the queue's first state and is never entered again.
std::vector<std::tuple<int, int, float>> QueueWithStart(const std::vector<int>& at, int start) {
    // `at` needs four entries, none equal to `start`. Nothing leads back to the start state, so in
    // the long run its probability is zero and the queue's distribution is the same as without it.
    std::vector<std::tuple<int, int, float>> rates = {{start, at[0], 3.0f}};
    for (int k = 0; k < 3; ++k) {
        rates.emplace_back(at[k], at[k + 1], 1.0f);
        rates.emplace_back(at[k + 1], at[k], 2.0f);
    }
    return rates;
}

} // namespace

TEST(SolverClasses, OneClosedClassIsSolvedWhateverTheNumbering) {
    // The load is 1/2, so the weights are 8 : 4 : 2 : 1, with the sum 15.
    const std::vector<double> queue = {8.0 / 15, 4.0 / 15, 2.0 / 15, 1.0 / 15};
    struct SCase {
        const char* m_pName;
        std::vector<int> m_Queue;
        int m_nStart;
    };
    // m_Queue[k] is the model's index for queue state k. In the last case, queue state 0 sits at
    // index 4 and state 3 at index 0, with the start state between them at 2.
    const std::vector<SCase> cases = {
        {"start numbered last", {0, 1, 2, 3}, 4},
        {"start numbered first", {1, 2, 3, 4}, 0},
        {"start in the middle, queue backwards", {4, 3, 1, 0}, 2},
    };
    for (const SCase& c : cases) {
        for (const EMethod method : {EMethod::Accurate, EMethod::Auto}) {
            SCOPED_TRACE(std::string(c.m_pName) + (method == EMethod::Auto ? ", auto" : ", accurate"));
            CModel model;
            Build(model, 5, QueueWithStart(c.m_Queue, c.m_nStart));
            model.m_eSolveMethod = method;
            ASSERT_EQ(model.Solve(), SOLVE_OK);
            // Exactly zero is required, not just something small, because the state is transient.
            EXPECT_EQ(model.GetProbabilities()[c.m_nStart], 0.0f);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(model.GetProbabilities()[c.m_Queue[k]], queue[k], 1e-7) << "queue state " << k;
        }
    }
}

TEST(SolverClasses, TransientStateFoundInALaterPanelOnSeveralThreads) {
    // M/M/1 on 1999 states and a start state: numbered last, the reduction runs into the closed class's
    // last state only in the final panel; numbered first, it never does.
    const SBirthDeath chain = MM1K(0.9, 1.0, 1999);
    // The closed form is that of the queue alone: the start state adds a row to the matrix but no
    // probability.
    const std::vector<double> exact = ClosedForm(chain);
    for (const bool startLast : {true, false}) {
        SCOPED_TRACE(startLast ? "start last" : "start first");
        // The queue takes the indices 0 to 1998 when the start state is last, and 1 to 1999 when
        // it is first.
        std::vector<std::uint16_t> order(1999);
        std::iota(order.begin(), order.end(), startLast ? 0 : 1);
        const std::uint16_t start = startLast ? 1999 : 0;
        CModel model;
        model.SetSize(2000);
        // Joins neighbouring states in both directions: the birth rate belongs to the lower state
        // k, the death rate to the upper one, k + 1.
        for (int k = 0; k + 1 < 1999; ++k) {
            model.SetRate(order[k], order[k + 1], chain.m_Birth(k));
            model.SetRate(order[k + 1], order[k], chain.m_Death(k + 1));
        }
        // The start state enters in the middle of the queue. Where it enters has no effect on the
        // stationary result, since it is left once and for all.
        model.SetRate(start, order[1000], 1.0f);
        std::vector<float> rates = model.m_pRates;
        FormDiagonal(rates.data(), model.m_pCoefficients.data(), 2000);
        for (const solver::EAccuratePath path : {solver::EAccuratePath::Dense, solver::EAccuratePath::Structured}) {
            for (const unsigned threads : {1u, 4u}) {
                SCOPED_TRACE(threads);
                solver::SAccurateOptions options;
                options.m_ePath = path;
                options.m_nThreads = threads;
                // Prefilled with -1 so that the zero expected for the start state must have been
                // written by the solver.
                std::vector<float> p(2000, -1.0f);
                ASSERT_EQ(solver::SolveAccurate(options, rates.data(), model.m_pCoefficients.data(), 2000, p.data()),
                          EAccurateOutcome::Solved);
                EXPECT_EQ(p[start], 0.0f);
                // The probabilities are close to 0.1 * 0.9^k, which stays above 1e-30 up to k =
                // 633, so the relative check covers those states; smaller ones are not compared.
                for (int k = 0; k < 1999; ++k)
                    if (exact[k] >= 1e-30)
                        ASSERT_LE(std::fabs(p[order[k]] - exact[k]) / exact[k], 1e-6) << "state " << k;
            }
        }
    }
}

TEST(SolverClasses, SeveralClosedClassesAreNamedUnderTheRefusal) {
    struct SCase {
        const char* m_pName;
        std::uint16_t m_nSize;
        std::vector<std::tuple<int, int, float>> m_Rates;
        const char* m_pClasses; // as the line lists them
    };
    // Classes are listed by their lowest state, and at most three classes, or three states of a
    // class, are written out before the rest are counted. In the last case the cycle 0 to 4 shows
    // three states and two more, and five classes show as three and two more. In the second case
    // state 4 belongs to no closed class, so it does not appear.
    const std::vector<SCase> cases = {
        {"two pairs", 4, {{0, 1, 1.0f}, {1, 0, 2.0f}, {2, 3, 1.0f}, {3, 2, 1.0f}}, "{0, 1} и {2, 3}"},
        {"three pairs and a transient state feeding two",
         7,
         {{5, 6, 1}, {6, 5, 1}, {0, 3, 1}, {3, 0, 1}, {1, 2, 1}, {2, 1, 1}, {4, 0, 1}, {4, 6, 1}},
         "{0, 3}, {1, 2} и {5, 6}"},
        {"a long class and three more",
         13,
         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 0, 1}, {5, 6, 1}, {6, 5, 1}, {7, 8, 1}, {8, 7, 1},
          {9, 10, 1}, {10, 9, 1}, {11, 12, 1}, {12, 11, 1}},
         "{0, 1, 2 и еще 2}, {5, 6}, {7, 8} и еще 2"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        CModel model;
        Build(model, c.m_nSize, c.m_Rates);
        // The rates are passed as entered, without FormDiagonal: the classes depend on the
        // transitions between different states.
        const std::string line = Cp1251ToUtf8(
            solver::ClosedClassesText(solver::DescribeClosedClasses(
                solver::ClosedClasses(model.m_pRates.data(), model.m_pCoefficients.data(), c.m_nSize))));
        EXPECT_EQ(line, std::string("Цепь приводима: у нее несколько замкнутых классов состояний (") + c.m_pClasses +
                            "), стационарное распределение не единственно");
        // The accurate method alone refuses with that line; the automatic one keeps the Gauss
        // elimination's refusal and puts the line under its message.
        model.m_eSolveMethod = EMethod::Accurate;
        ASSERT_EQ(model.Solve(), solver::kSolveRefused);
        EXPECT_EQ(Cp1251ToUtf8(solver::AccurateRefusalText(model.m_SolveNote.m_eAccurate, model.m_SolveNote.m_Classes)),
                  line);
        model.m_eSolveMethod = EMethod::Auto;
        // Which of the two refusals the Gauss elimination gives is left open. The expected text is
        // built from the returned code, so the check on the added line holds for both.
        const std::uint8_t code = model.Solve();
        ASSERT_TRUE(code == SOLVE_NEGATIVE || code == SOLVE_SUM_NOT_ONE) << int(code);
        EXPECT_EQ(Cp1251ToUtf8(SolveFailureMessage(code, model.m_SolveNote)),
                  Cp1251ToUtf8(SolveFailureMessage(code)) + "\n" + line);
    }
}

TEST(SolverClasses, AnAbsorbingStateIsNamedUnderTheMessage) {
    // States 2 and 4 have no transitions; the lowest is named, on every method.
    for (const EMethod method : {EMethod::Auto, EMethod::Gauss, EMethod::Accurate}) {
        CModel model;
        // State 1 can return to 0 but also leaks into 2, and 3 leads only to 4, so 2 and 4 are the
        // states with an empty row and a zero diagonal.
        Build(model, 5, {{0, 1, 1.0f}, {1, 2, 1.0f}, {3, 4, 1.0f}, {1, 0, 1.0f}});
        model.m_eSolveMethod = method;
        ASSERT_EQ(model.Solve(), SOLVE_ZERO_DIAGONAL);
        // The line about the absorbing state comes from the note, so each method has to fill it in
        // even though the solve stops early.
        EXPECT_EQ(Cp1251ToUtf8(SolveFailureMessage(SOLVE_ZERO_DIAGONAL, model.m_SolveNote)),
                  "Ошибка при расчете вероятностей:\nВстречен нулевой диагональный элемент\n"
                  "Из состояния 2 нет переходов: оно поглощающее; время до поглощения — «Расчет -> Время до "
                  "поглощения»");
    }
}


TEST(SolverNote, TheReplacedNoteTellsBothValuesApart) {
    struct SCase {
        float m_fGauss, m_fAccurate;
        const char* m_pValues; // "gauss вместо accurate"
    };
    // Both values get just enough digits to differ. In the second case three digits would print
    // 1.04e-06 twice, and the accurate value first stands apart at five, as 1.0401e-06. The third
    // pair needs seven digits.
    const std::vector<SCase> cases = {
        {2.57e-9f, 9.0e-11f, "2.57e-09 вместо 9e-11"},
        {1.04e-6f, 1.04013e-6f, "1.04e-06 вместо 1.0401e-06"},
        {0.25f, 0.2500001f, "0.25 вместо 0.2500001"},
    };
    for (const SCase& c : cases) {
        solver::SSolveNote note;
        note.m_bReplaced = true;
        // The fields are the relative difference, the state, the Gauss value and the accurate
        // value, in that order. The note is filled by hand, so only the wording is tested and no
        // solve is involved.
        note.m_Difference = {std::fabs(c.m_fGauss - c.m_fAccurate) / c.m_fAccurate, 1000, c.m_fGauss, c.m_fAccurate};
        const std::string text = Cp1251ToUtf8(solver::ReplacedNoteText(note));
        EXPECT_NE(text.find(std::string("p1000 = ") + c.m_pValues), std::string::npos) << text;
    }
}
