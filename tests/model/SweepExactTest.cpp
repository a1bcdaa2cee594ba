#include "DenseChain.h"
#include "Project.h"
#include "SolverKernel.h"
#include "SweepSchedule.h"
#include "SweepSequential.h"
#include "ThreadPool.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// The parallel sweep against the sequential one, bit for bit: the table, the outcome and everything the
// sweep leaves in the project.
namespace {

enum class EEnding { Completes, ZeroDiagonal, DivisionByZero, UndefinedName, Cancelled, CancelledAtOnce };
// mu's own value, put back after the sweep: an ordinary one, zero (the closing solve meets a zero
// diagonal) or a negative one the setter refuses (mu keeps the value the sweep left).
enum class ESaved { Ordinary, Zero, Refused };

struct SScenario {
    std::uint16_t n;
    std::uint16_t steps;
    bool chars;
    bool solvedBefore;
    EEnding ending;
    ESaved saved = ESaved::Ordinary;
};

// A birth-death chain: la on the arrivals, mu on the services, nu on a few jumps back to state 0, and
// untied rates with coefficients scattered around.
void Build(CProject& project, const SScenario& sc) {
    CModel& model = project.GetModel();
    model.SetSize(sc.n);
    model.SetElementCount(3);
    const char* names[] = {"la", "mu", "nu"};
    for (int e = 0; e < 3; ++e)
        model.GetElement(e)->SetName(names[e]);
    model.GetElement(0)->SetValue(1.5f);
    model.GetElement(1)->SetValue(2.5f);
    model.GetElement(2)->SetValue(0.7f);
    std::mt19937 rng(sc.n + sc.steps);
    std::uniform_real_distribution<float> rate(0.1f, 3.0f);
    for (std::uint16_t k = 0; k + 1 < sc.n; ++k) {
        model.SetCellElement(k, k + 1, 0);
        model.SetCellElement(k + 1, k, 1);
        model.SetCoefficient(k, k + 1, k % 3 == 0 ? 1.0f : rate(rng));
        if (k % 5 == 2 && k + 1 < sc.n - 1) {
            model.SetCellElement(k + 1, 0, 2);
            model.SetRate(k, (k + 7) % sc.n == k ? 0 : (k + 7) % sc.n, rate(rng));
        }
    }
    model.SetRate(0, 0, 5.0f); // recomputed by every solve
    float muStep = -0.3f;
    if (sc.ending == EEnding::ZeroDiagonal)
        muStep = -0.625f; // mu reaches exactly 0 at step 4: the last state has no way out
    const float muSaved = sc.saved == ESaved::Ordinary ? 2.5f : sc.saved == ESaved::Zero ? 0.0f : -1.0f;
    project.m_pVarSettings =
        std::vector<CVarSetting>{{1.5f, 1.0f, 0.25f}, {muSaved, 2.5f, muStep}, {0.7f, 0.5f, 0.1f}};
    project.m_nSteps = sc.steps;
    project.SetCharCount(3);
    project.GetCharacteristic(0)->SetStoredName("A");
    project.GetCharacteristic(0)->SetFormula("la/mu");
    project.GetCharacteristic(1)->SetStoredName("B");
    project.GetCharacteristic(1)->SetFormula("A*p0+p1-nu");
    std::string last = "B+p2*2";
    if (sc.ending == EEnding::DivisionByZero)
        last = "B+1/(la-2)"; // la = 2 at step 4
    if (sc.ending == EEnding::UndefinedName)
        last = "B+p" + std::to_string(sc.n);
    project.GetCharacteristic(2)->SetFormula(last);
    for (int q = 0; q < 3; ++q)
        project.GetCharacteristic(q)->SetValue(10.0f + q);
    project.m_bCharsComputed = sc.chars;
    if (sc.solvedBefore)
        model.Solve();
    model.m_bMatrixEntered = true;
}

struct SOutcome {
    bool table = false;
    std::optional<std::uint16_t> evalError;
    std::vector<unsigned> progress;
};

SOutcome Run(CProject& project, const SScenario& sc, bool parallel) {
    SOutcome outcome;
    std::atomic<bool> cancel{sc.ending == EEnding::CancelledAtOnce};
    CSweepControl control;
    control.m_pCancel = &cancel;
    control.m_OnProgress = [&](unsigned done, unsigned total) {
        EXPECT_EQ(total, sc.steps);
        outcome.progress.push_back(done);
        if (sc.ending == EEnding::Cancelled && done == 3)
            cancel = true;
    };
    try {
        outcome.table = (parallel ? project.RunSweep(&control) : sweep::RunSequential(project, &control)) != nullptr;
    } catch (const CEvalError& e) {
        outcome.evalError = e.m_nCode;
    }
    return outcome;
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
}

void ExpectSameSweep(const SScenario& sc, const std::string& label) {
    CProject parallel, sequential;
    Build(parallel, sc);
    Build(sequential, sc);
    const SOutcome a = Run(parallel, sc, true);
    const SOutcome b = Run(sequential, sc, false);
    EXPECT_EQ(a.table, b.table) << label;
    EXPECT_EQ(a.evalError, b.evalError) << label;
    EXPECT_EQ(a.progress, b.progress) << label;
    ASSERT_TRUE(parallel.m_pVarResults && sequential.m_pVarResults) << label;
    EXPECT_EQ(parallel.m_pVarResults->m_nRows, sequential.m_pVarResults->m_nRows) << label;
    EXPECT_TRUE(SameBits(parallel.m_pVarResults->m_Values, sequential.m_pVarResults->m_Values)) << label;
    const CModel& pm = parallel.GetModel();
    const CModel& sm = sequential.GetModel();
    EXPECT_TRUE(SameBits(pm.m_pProbabilities, sm.m_pProbabilities)) << label;
    EXPECT_TRUE(SameBits(pm.m_pRates, sm.m_pRates)) << label;
    EXPECT_EQ(pm.m_bSolved, sm.m_bSolved) << label;
    EXPECT_EQ(pm.m_bMatrixEntered, sm.m_bMatrixEntered) << label;
    for (int e = 0; e < 3; ++e)
        EXPECT_EQ(pm.m_Elements[e]->GetValue(), sm.m_Elements[e]->GetValue()) << label;
    for (int q = 0; q < 3; ++q)
        EXPECT_EQ(parallel.GetCharacteristic(q)->GetValue(), sequential.GetCharacteristic(q)->GetValue()) << label;
}

} // namespace

TEST(SweepExact, ParallelEqualsSequential) {
    const SScenario scenarios[] = {
        {6, 12, true, false, EEnding::Completes},
        {40, 30, true, true, EEnding::Completes},
        {150, 20, false, true, EEnding::Completes},
        {25, 9, true, true, EEnding::ZeroDiagonal},
        {25, 9, true, false, EEnding::ZeroDiagonal},
        {30, 10, true, true, EEnding::DivisionByZero},
        {30, 10, true, true, EEnding::UndefinedName},
        {20, 40, true, true, EEnding::Cancelled},
        {450, 3, true, true, EEnding::Completes},
        {25, 20, true, true, EEnding::Completes, ESaved::Zero},
        {40, 30, true, true, EEnding::Completes, ESaved::Refused},
        {30, 10, true, true, EEnding::DivisionByZero, ESaved::Refused},
        {20, 40, true, true, EEnding::Cancelled, ESaved::Refused},
        {20, 40, true, true, EEnding::CancelledAtOnce, ESaved::Refused},
    };
    for (const SScenario& sc : scenarios)
        ExpectSameSweep(sc, "n " + std::to_string(sc.n) + " ending " + std::to_string(int(sc.ending)) + " saved " +
                                std::to_string(int(sc.saved)));
}

TEST(SweepExact, RefusedValuesAndFailuresAreThoseOfTheSteps) {
    // mu goes below zero at step 9 and keeps its step-8 value; the zero diagonal stops the sweep at step 4
    // with steps 0..3 in the table.
    CProject project;
    Build(project, {12, 14, true, true, EEnding::Completes});
    ASSERT_NE(project.RunSweep(), nullptr);
    const float mu8 = SweepValue((*project.m_pVarSettings)[1], 8);
    const float la13 = SweepValue((*project.m_pVarSettings)[0], 13);
    EXPECT_EQ(project.m_pVarResults->At(12, 13), static_cast<float>(la13 / mu8));

    CProject failing;
    Build(failing, {12, 8, false, true, EEnding::ZeroDiagonal});
    EXPECT_EQ(failing.RunSweep(), nullptr);
    EXPECT_GT(failing.m_pVarResults->At(0, 3), 0.0f);
    EXPECT_EQ(failing.m_pVarResults->At(0, 4), 0.0f);
    EXPECT_FALSE(failing.GetModel().m_bMatrixEntered);
    EXPECT_EQ(failing.GetModel().GetElement(1)->GetValue(), 2.5f);
}

namespace {

// Runs `body` on a thread of its own and waits for it; a body that never ends fails the test program
// at once rather than leaving it waiting (its thread cannot be joined).
template <class FBody> void RunWithin(std::chrono::seconds limit, const std::string& label, FBody body) {
    std::packaged_task<void()> task(body);
    std::future<void> done = task.get_future();
    std::thread(std::move(task)).detach();
    if (done.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "%s: the sweep did not end within %lld s\n", label.c_str(),
                     static_cast<long long>(limit.count()));
        std::_Exit(1);
    }
    done.get();
}

struct CClaimHook {
    explicit CClaimHook(std::function<void()> hook) { sweep::SetBeforeClaimHook(std::move(hook)); }
    ~CClaimHook() { sweep::SetBeforeClaimHook(nullptr); }
};

} // namespace

TEST(SweepExact, CancelJustBeforeAStepIsTakenEndsTheSweep) {
    // The cancel lands after the walk has seen the next step unsolved and not cancelled, and before it
    // takes a step: nobody takes that step any more, so nothing may wait for it. At 600 states the steps
    // run one after another, so the walk is the only thread that takes them and the second claim is the
    // one before step 1; at 20 states the other threads take steps too.
    struct SCase {
        std::uint16_t n, steps;
        unsigned cancelAtClaim;
    };
    for (const SCase& c : {SCase{600, 5, 1}, SCase{600, 5, 2}, SCase{20, 40, 1}, SCase{20, 40, 3}}) {
        const std::string label = "n " + std::to_string(c.n) + " claim " + std::to_string(c.cancelAtClaim);
        CProject project;
        BuildDenseSweep(project, c.n, c.steps);
        std::atomic<bool> cancel{false};
        unsigned claims = 0;
        std::vector<unsigned> progress;
        CSweepControl control;
        control.m_pCancel = &cancel;
        control.m_OnProgress = [&](unsigned done, unsigned) { progress.push_back(done); };
        CClaimHook hook([&] {
            if (++claims == c.cancelAtClaim)
                cancel = true;
        });
        const CVarResults* table = nullptr;
        RunWithin(std::chrono::seconds(20), label, [&] { table = project.RunSweep(&control); });
        if (c.n == 600) {
            EXPECT_EQ(progress, std::vector<unsigned>(c.cancelAtClaim - 1, 1u)) << label;
        }
        if (cancel) {
            EXPECT_EQ(table, nullptr) << label;
        }
        EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.0f) << label;
    }
}

TEST(SweepExact, WorkingMatricesAreBoundedAndGivenBack) {
    CThreadPool& pool = SharedThreadPool();
    // One step after another where one solve takes every thread; small systems one step per thread.
    EXPECT_EQ(sweep::ConcurrentSteps(2000, 20, 16), 1u);
    EXPECT_EQ(sweep::ConcurrentSteps(600, 2000, 16), 1u);
    EXPECT_EQ(sweep::ConcurrentSteps(100, 20, 16), 16u);
    EXPECT_EQ(sweep::ConcurrentSteps(100, 5, 16), 6u); // the closing solve is one more
    EXPECT_EQ(sweep::ConcurrentSteps(450, 3, 16), 1u);
    // A 1 MB rate matrix and 1.8 MB of the Gauss elimination's storage a step, 64 MB at most; the
    // automatic method holds the accurate solver's storage too.
    EXPECT_EQ(sweep::ConcurrentSteps(511, 200, 64, solver::EMethod::Gauss), 23u);
    EXPECT_EQ(sweep::ConcurrentSteps(511, 200, 64), 8u);
    EXPECT_EQ(sweep::ConcurrentSteps(300, 20, 4), 1u);

    for (const std::uint16_t n : {std::uint16_t(600), std::uint16_t(120)}) {
        const std::string label = "n " + std::to_string(n);
        CProject project;
        BuildDenseSweep(project, n, 12);
        solver::ReleaseWorkspace();
        const std::size_t start = solver::WorkspaceBytes();
        solver::ResetWorkspacePeak();
        project.GetModel().Solve();
        const std::size_t single = solver::WorkspacePeakBytes() - start;
        ASSERT_GT(single, 0u) << label;
        solver::ReleaseWorkspace();
        ASSERT_EQ(solver::WorkspaceBytes(), start) << label;

        solver::ResetWorkspacePeak();
        ASSERT_NE(project.RunSweep(), nullptr) << label;
        const std::size_t sweepPeak = solver::WorkspacePeakBytes() - start;
        EXPECT_EQ(solver::WorkspaceBytes(), start) << label << ": the sweep keeps working matrices";
        const unsigned concurrent = sweep::ConcurrentSteps(n, 12, pool.Size());
        EXPECT_LE(sweepPeak, (concurrent == 1 ? 1 : concurrent) * single) << label;
    }
}

TEST(SweepExact, TheCountedPeakStaysWithinTheBudgetOnEveryMethod) {
    CThreadPool& pool = SharedThreadPool();
    // Dense chains of 300 states (one step per thread where the budget allows) and of 120.
    for (const std::uint16_t n : {std::uint16_t(300), std::uint16_t(120)}) {
        for (const solver::EMethod method : {solver::EMethod::Auto, solver::EMethod::Gauss, solver::EMethod::Accurate}) {
            for (const std::size_t budget : {std::size_t{4} << 20, std::size_t{12} << 20}) {
                const std::string label = "n " + std::to_string(n) + ", method " + std::to_string(int(method)) +
                                          ", budget " + std::to_string(budget >> 20) + " MB";
                // On any pool: as many steps as the budget holds, and never none.
                for (const unsigned threads : {2u, 4u, 15u, 64u, 256u}) {
                    sweep::SetConcurrentBudget(budget);
                    const unsigned steps = sweep::ConcurrentSteps(n, 40, threads, method);
                    sweep::SetConcurrentBudget(0);
                    EXPECT_GE(steps, 1u) << label;
                    if (steps > 1)
                        EXPECT_LE(steps * sweep::StepBytes(n, method), budget) << label << ", " << threads;
                }
                CProject project;
                BuildDenseSweep(project, n, 40);
                project.GetModel().m_eSolveMethod = method;
                solver::ReleaseWorkspace();
                const std::size_t start = solver::WorkspaceBytes();
                solver::ResetWorkspacePeak();
                sweep::SetConcurrentBudget(budget);
                const unsigned concurrent = sweep::ConcurrentSteps(n, 40, pool.Size(), method);
                ASSERT_NE(project.RunSweep(), nullptr) << label;
                sweep::SetConcurrentBudget(0);
                const std::size_t peak = solver::WorkspacePeakBytes() - start;
                // The steps' formed matrices are not the solver's; what the solver counts stays within
                // the budget whenever several steps run at once.
                if (concurrent > 1)
                    EXPECT_LE(peak, budget) << label << ", " << concurrent << " at once";
                EXPECT_LE(peak, std::max<std::size_t>(concurrent, 1) * solver::SolveBytes(n, method)) << label;
                EXPECT_EQ(solver::WorkspaceBytes(), start) << label;
            }
        }
    }
}

TEST(SweepExact, AStepThatThrowsEndsTheSweepWithItsFailure) {
    // A failure other than a lack of memory, on whichever thread solves step 5: the sweep ends with it
    // instead of waiting for the step, and the elements are back as after any failure.
    for (const std::uint16_t n : {std::uint16_t(120), std::uint16_t(600)}) {
        SCOPED_TRACE(n);
        CProject project;
        BuildDenseSweep(project, n, 12);
        sweep::SetBeforeSolveHook([](unsigned s) {
            if (s == 5)
                throw std::runtime_error("step 5");
        });
        auto running = std::async(std::launch::async, [&] { return project.RunSweep(); });
        const bool ended = running.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        sweep::SetBeforeSolveHook(nullptr);
        ASSERT_TRUE(ended) << "the sweep waits for a step that failed";
        EXPECT_THROW(running.get(), std::runtime_error);
        EXPECT_EQ(project.GetModel().GetElement(0)->GetValue(), 1.0f);
    }
}
