// The solver's kernels and the sweep, timed side by side with OpenBLAS's LU solver on the same systems.
#include "Project.h"
#include "SolverKernel.h"
#include "ThreadPool.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#ifdef QUANVEL_BENCH_OPENBLAS
#include <lapacke.h>
// The OpenBLAS thread count is process-wide state, so RunDgesv and BM_Dgesv_Sweep each set it
// before their timed loop and do not rely on what an earlier benchmark left.
extern "C" void openblas_set_num_threads(int threads);
#endif

namespace {

// Both matrices are n x n in row-major order. The effective rate from i to j is coefficient times
// rate off the diagonal; the diagonal of the rates holds the negative row sum once FormDiagonal
// has run, with the coefficients already in it.
struct SSystem {
    std::uint16_t n = 0;
    std::vector<float> rates, coefficients;
};

// Sets each diagonal entry to minus the sum of its row's effective rates, so that every row sums
// to about zero. The old diagonal is skipped, so this can run again after rates change:
// off-diagonal rates 2 and 3 with coefficients 1 give -5, whatever stood there before.
void FormDiagonal(SSystem& s) {
    const std::size_t n = s.n;
    for (std::size_t i = 0; i < n; ++i) {
        // The sum goes back to float after each term, so its rounding depends on the column order.
        float sum = 0.0f;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i)
                sum = static_cast<float>(double(sum) + double(s.coefficients[i * n + j]) * double(s.rates[i * n + j]));
        s.rates[i * n + i] = -sum;
    }
}

// The generator is seeded with n, so a given size gets the same matrix on every run. The values
// drawn for the diagonal are overwritten by FormDiagonal.
SSystem DenseSystem(std::uint16_t n) {
    SSystem s{n, std::vector<float>(std::size_t(n) * n), std::vector<float>(std::size_t(n) * n, 1.0f)};
    std::mt19937 rng(n);
    std::uniform_real_distribution<float> rate(0.0f, 5.0f);
    for (float& r : s.rates)
        r = rate(rng);
    FormDiagonal(s);
    return s;
}

// Only the cells next to the diagonal are filled: 1 upwards, 1.25 downwards. The diagonal becomes
// -1 in the first row, -1.25 in the last and -2.25 between them.
SSystem BirthDeathSystem(std::uint16_t n) {
    SSystem s{n, std::vector<float>(std::size_t(n) * n, 0.0f), std::vector<float>(std::size_t(n) * n, 1.0f)};
    for (std::size_t k = 0; k + 1 < n; ++k) {
        s.rates[k * n + k + 1] = 1.0f;
        s.rates[(k + 1) * n + k] = 1.25f;
    }
    FormDiagonal(s);
    return s;
}

// Builds each system on first use and shares it between benchmarks, outside their timed loops. A
// returned reference holds only until a call adds another system, because the growing vector may
// move its elements.
const SSystem& Cached(std::uint16_t n, bool birthDeath) {
    static std::vector<std::pair<int, SSystem>> cache;
    // The sign tells the two kinds apart: 2000 is the dense system of 2000 states, -2000 the
    // birth-death one.
    const int key = birthDeath ? -n : n;
    for (auto& [k, s] : cache)
        if (k == key)
            return s;
    cache.emplace_back(key, birthDeath ? BirthDeathSystem(n) : DenseSystem(n));
    return cache.back().second;
}

// The system is const and only p is written, so each iteration solves the same input.
void Exact(benchmark::State& state, const SSystem& s, unsigned threads) {
    std::vector<float> p(s.n);
    solver::SKernelOptions options;
    options.m_nThreads = threads;
    for (auto _ : state) {
        solver::SolveGeneratorWith(options, s.rates.data(), s.coefficients.data(), s.n, p.data());
        benchmark::DoNotOptimize(p.data());
    }
}

void BM_SolveReference(benchmark::State& state) {
    const SSystem& s = Cached(static_cast<std::uint16_t>(state.range(0)), false);
    std::vector<float> p(s.n);
    for (auto _ : state) {
        solver::SolveGeneratorReference(s.rates.data(), s.coefficients.data(), s.n, p.data());
        benchmark::DoNotOptimize(p.data());
    }
}

void BM_SolveExact(benchmark::State& state) {
    Exact(state, Cached(static_cast<std::uint16_t>(state.range(0)), false), 0);
}

void BM_SolveExact1T(benchmark::State& state) {
    Exact(state, Cached(static_cast<std::uint16_t>(state.range(0)), false), 1);
}

void BM_SolveExact1T_BirthDeath(benchmark::State& state) {
    Exact(state, Cached(static_cast<std::uint16_t>(state.range(0)), true), 1);
}

// The accurate solver alone.
void Accurate(benchmark::State& state, const SSystem& s, unsigned threads) {
    std::vector<float> p(s.n);
    solver::SAccurateOptions options;
    options.m_nThreads = threads;
    for (auto _ : state) {
        solver::SolveAccurate(options, s.rates.data(), s.coefficients.data(), s.n, p.data());
        benchmark::DoNotOptimize(p.data());
    }
}

void BM_SolveAccurate(benchmark::State& state) {
    Accurate(state, Cached(static_cast<std::uint16_t>(state.range(0)), false), 0);
}

void BM_SolveAccurate1T(benchmark::State& state) {
    Accurate(state, Cached(static_cast<std::uint16_t>(state.range(0)), false), 1);
}

void BM_SolveAccurate1T_BirthDeath(benchmark::State& state) {
    Accurate(state, Cached(static_cast<std::uint16_t>(state.range(0)), true), 1);
}

// The solve users get: the Gauss elimination, the accurate solver and the choice between them.
void BM_SolveAuto(benchmark::State& state) {
    const SSystem& s = Cached(static_cast<std::uint16_t>(state.range(0)), false);
    std::vector<float> p(s.n);
    for (auto _ : state) {
        solver::SolveFormed(solver::SKernelOptions{}, s.rates.data(), s.coefficients.data(), s.n, p.data());
        benchmark::DoNotOptimize(p.data());
    }
}

// The sweep's systems: N states with dense random rates; element la on every cell (k, k+1) sweeps
// upwards in `steps` steps.
void SweepProject(CProject& project, std::uint16_t n, std::uint16_t steps) {
    // The cached rates are copied into the model, so the project does not depend on the reference
    // after this call.
    const SSystem& s = Cached(n, false);
    CModel& model = project.GetModel();
    model.SetSize(n);
    model.SetElementCount(1);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(1.0f);
    for (std::uint16_t i = 0; i < n; ++i)
        for (std::uint16_t j = 0; j < n; ++j)
            model.SetRate(i, j, s.rates[std::size_t(i) * n + j]);
    // Element 0 goes on the n - 1 cells just above the diagonal, the same cells that
    // BM_Dgesv_Sweep overwrites by hand.
    for (std::uint16_t k = 0; k + 1 < n; ++k)
        model.SetCellElement(k, k + 1, 0);
    // One setting for the model's one element. BM_Dgesv_Sweep reads it back as entry 0 and so
    // solves for the same values of la.
    project.m_pVarSettings = std::vector<CVarSetting>{{1.0f, 0.5f, 0.05f}};
    project.m_nSteps = steps;
}

// The first benchmark argument is the number of states, the second the number of steps. The
// project is set up once, and only its sweep is timed.
void RunSweep(benchmark::State& state, solver::EMethod method) {
    CProject project;
    SweepProject(project, static_cast<std::uint16_t>(state.range(0)), static_cast<std::uint16_t>(state.range(1)));
    project.GetModel().m_eSolveMethod = method;
    for (auto _ : state)
        benchmark::DoNotOptimize(project.RunSweep());
}

// The sweep with the Gauss elimination alone, and with the solve users get.
void BM_Sweep(benchmark::State& state) {
    RunSweep(state, solver::EMethod::Gauss);
}

void BM_SweepAuto(benchmark::State& state) {
    RunSweep(state, solver::EMethod::Auto);
}

#ifdef QUANVEL_BENCH_OPENBLAS

// The same system for LAPACK: the transposed generator with the normalisation as its last row, in
// column-major doubles, and the right-hand side e(N-1).
void Dgesv(const SSystem& s, std::vector<double>& a, std::vector<double>& b, std::vector<lapack_int>& pivots) {
    // The balance equations are linearly dependent, so one can give way to the condition that the
    // probabilities sum to 1. With two states, rates 1 up and 1.25 down, the columns are (-1, 1)
    // and (1.25, 1), which gives p = (0.556, 0.444). The diagonal is taken without its
    // coefficient, since FormDiagonal has already applied the coefficients.
    const std::size_t n = s.n;
    a.resize(n * n);
    b.assign(n, 0.0);
    b[n - 1] = 1.0;
    pivots.resize(n);
    // Column c of the column-major matrix is row c of the generator (transposed), except the last row.
    for (std::size_t c = 0; c < n; ++c)
        for (std::size_t r = 0; r < n; ++r)
            a[c * n + r] = r == n - 1 ? 1.0
                                      : double(r == c ? s.rates[c * n + r] : s.coefficients[c * n + r] * s.rates[c * n + r]);
    // dgesv overwrites the matrix with its LU factors and b with the solution, which is why both
    // are refilled on every call. That refill is part of the measured time.
    LAPACKE_dgesv(LAPACK_COL_MAJOR, static_cast<lapack_int>(n), 1, a.data(), static_cast<lapack_int>(n), pivots.data(),
                  b.data(), static_cast<lapack_int>(n));
}

// The buffers live outside the loop, so iterations after the first reuse their storage.
void RunDgesv(benchmark::State& state, const SSystem& s, int threads) {
    openblas_set_num_threads(threads);
    std::vector<double> a, b;
    std::vector<lapack_int> pivots;
    for (auto _ : state) {
        Dgesv(s, a, b, pivots);
        benchmark::DoNotOptimize(b.data());
    }
}

// hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
int AllThreads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void BM_Dgesv(benchmark::State& state) {
    RunDgesv(state, Cached(static_cast<std::uint16_t>(state.range(0)), false), AllThreads());
}

void BM_Dgesv1T(benchmark::State& state) {
    RunDgesv(state, Cached(static_cast<std::uint16_t>(state.range(0)), false), 1);
}

void BM_Dgesv1T_BirthDeath(benchmark::State& state) {
    RunDgesv(state, Cached(static_cast<std::uint16_t>(state.range(0)), true), 1);
}

// The sweep's systems, each formed as the sweep forms it and solved by dgesv, in parallel over steps.
void BM_Dgesv_Sweep(benchmark::State& state) {
    const std::uint16_t n = static_cast<std::uint16_t>(state.range(0));
    const unsigned steps = static_cast<unsigned>(state.range(1));
    CProject project;
    SweepProject(project, n, static_cast<std::uint16_t>(steps));
    const CModel& model = project.GetModel();
    const CVarSetting setting = (*project.m_pVarSettings)[0];
    // The parallelism is over steps here; more BLAS threads inside each pool task would compete
    // for the same cores.
    openblas_set_num_threads(1);
    CThreadPool& pool = SharedThreadPool();
    for (auto _ : state) {
        // Hands out the step numbers: each fetch_add gives a step to exactly one task, and a task
        // stops at the first number not below steps. It starts at 0 again in every iteration.
        std::atomic<unsigned> next{0};
        pool.Run(pool.Size(), [&](unsigned) {
            // Each task changes the rates, so it needs its own copy, made once per task and not
            // once per step.
            SSystem s{n, model.m_pRates, model.m_pCoefficients};
            std::vector<double> a, b;
            std::vector<lapack_int> pivots;
            for (unsigned step = next.fetch_add(1); step < steps; step = next.fetch_add(1)) {
                const float la = SweepValue(setting, step);
                for (std::size_t k = 0; k + 1 < n; ++k)
                    s.rates[k * n + k + 1] = la;
                // Has to follow the new la values: the diagonal depends on them, and a stale one
                // would leave rows that do not sum to zero.
                FormDiagonal(s);
                Dgesv(s, a, b, pivots);
                benchmark::DoNotOptimize(b.data());
            }
        });
    }
}

#endif

// Wall time is used because the default CPU time covers the calling thread only and would miss
// work done on other threads.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

BENCHMARK(BM_SolveReference)->Apply(Sizes);
BENCHMARK(BM_SolveExact)->Apply(Sizes);
BENCHMARK(BM_SolveExact1T)->Apply(Sizes);
// A second registration of the same function, adding smaller sizes to those from Sizes.
BENCHMARK(BM_SolveExact)->Arg(200)->Arg(300)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveExact1T)->Arg(300)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveExact1T)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveExact1T_BirthDeath)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
// 200 states and 100 steps, the same pair as for BM_SweepAuto and BM_Dgesv_Sweep, so the three
// times can be compared.
BENCHMARK(BM_Sweep)->Args({200, 100})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveAccurate)->Apply(Sizes);
BENCHMARK(BM_SolveAccurate1T)->Apply(Sizes);
BENCHMARK(BM_SolveAccurate1T_BirthDeath)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SolveAuto)->Apply(Sizes);
BENCHMARK(BM_SweepAuto)->Args({200, 100})->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef QUANVEL_BENCH_OPENBLAS
BENCHMARK(BM_Dgesv)->Apply(Sizes);
BENCHMARK(BM_Dgesv1T)->Apply(Sizes);
BENCHMARK(BM_Dgesv1T)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dgesv1T_BirthDeath)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Dgesv_Sweep)->Args({200, 100})->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

BENCHMARK_MAIN();
