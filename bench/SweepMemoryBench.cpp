// What a large sweep costs in resident memory, read from /proc/self/status: the peak of one solve, the
// peak of a sweep of the same system, and what stays resident once the sweep has ended. A program of
// its own, so that nothing run before it has grown the process.
#include "DenseChain.h"
#include "Project.h"
#include "SolverKernel.h"
#include "SweepSchedule.h"
#include "ThreadPool.h"

#include <benchmark/benchmark.h>

#include <fstream>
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

void BM_SweepMemory(benchmark::State& state) {
    const auto n = static_cast<std::uint16_t>(state.range(0));
    const auto steps = static_cast<std::uint16_t>(state.range(1));
    SharedThreadPool();
    for (auto _ : state) {
        CProject project;
        BuildDenseSweep(project, n, steps);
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
        solver::ResetWorkspacePeak();
        benchmark::DoNotOptimize(project.RunSweep());
        const double sweepPeak = StatusMb("VmHWM");
        // What the solver counts against the sweep's 64 MB budget, and how many steps ran at once.
        state.counters["counted_peak_MB"] = static_cast<double>(solver::WorkspacePeakBytes()) / (1 << 20);
        state.counters["steps_at_once"] = sweep::ConcurrentSteps(n, steps, SharedThreadPool().Size());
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
    ->Args({511, 200})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
