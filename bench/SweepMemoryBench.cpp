// What a large sweep costs in resident memory, read from /proc/self/status: the peak of one solve, the
// peak of a sweep of the same system, and what stays resident once the sweep has ended. A program of
// its own, so that nothing run before it has grown the process.
#include "Project.h"
#include "SolverKernel.h"
#include "ThreadPool.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <string>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A field of /proc/self/status in MB ("VmRSS", "VmHWM"); 0 where the file or the field is missing.
double StatusMb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0.0;
}

// Starts a new peak at the present resident size (Linux: writing 5 to clear_refs resets VmHWM).
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// N states with dense random rates; element la on every cell (k, k+1) sweeps upwards.
void BuildProject(CProject& project, std::uint16_t n, std::uint16_t steps) {
    CModel& model = project.GetModel();
    model.SetSize(n);
    model.SetElementCount(1);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(1.0f);
    std::mt19937 rng(n);
    std::uniform_real_distribution<float> rate(0.0f, 5.0f);
    for (std::uint16_t i = 0; i < n; ++i)
        for (std::uint16_t j = 0; j < n; ++j)
            model.SetRate(i, j, rate(rng));
    for (std::uint16_t k = 0; k + 1 < n; ++k)
        model.SetCellElement(k, k + 1, 0);
    project.m_pVarSettings = std::vector<CVarSetting>{{1.0f, 0.5f, 0.05f}};
    project.m_nSteps = steps;
}

void BM_SweepMemory(benchmark::State& state) {
    const auto n = static_cast<std::uint16_t>(state.range(0));
    const auto steps = static_cast<std::uint16_t>(state.range(1));
    SharedThreadPool();
    for (auto _ : state) {
        CProject project;
        BuildProject(project, n, steps);
        const double start = StatusMb("VmRSS");
        ResetPeak();
        project.GetModel().Solve();
        const double solvePeak = StatusMb("VmHWM");
        solver::ReleaseWorkspace();
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        const double beforeSweep = StatusMb("VmRSS");
        ResetPeak();
        benchmark::DoNotOptimize(project.RunSweep());
        const double sweepPeak = StatusMb("VmHWM");
        const double after = StatusMb("VmRSS");
        state.counters["start_MB"] = start;
        state.counters["solve_peak_MB"] = solvePeak;
        state.counters["sweep_start_MB"] = beforeSweep;
        state.counters["sweep_peak_MB"] = sweepPeak;
        state.counters["after_MB"] = after;
        state.counters["peak_ratio"] = sweepPeak / solvePeak;
        state.counters["threads"] = SharedThreadPool().Size();
    }
}

} // namespace

BENCHMARK(BM_SweepMemory)
    ->Args({2000, 20})
    ->Args({1000, 40})
    ->Args({300, 200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
