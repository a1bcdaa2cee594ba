// Telling whether the work has changes, as leaving, loading and new work do first: at 2000 states the
// encoded project is 48 MB.
#include "AxisSettings.h"
#include "Project.h"
#include "SavedWork.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WorkChanged(benchmark::State& state) {
    const auto n = static_cast<std::uint16_t>(state.range(0));
    CProject project;
    CModel& model = project.GetModel();
    model.SetSize(n);
    for (std::uint16_t k = 0; k + 1 < n; ++k) {
        model.SetRate(k, k + 1, 1.0f);
        model.SetRate(k + 1, k, 1.5f);
    }
    CAxisSettings y = CAxisSettings::DefaultY(), x = CAxisSettings::DefaultX();
    double width = 0.0;
    const CAxes axes{y, x, width};
    CSavedWork saved;
    saved.Remember(project, axes);
    for (auto _ : state)
        benchmark::DoNotOptimize(saved.Differs(project, axes));
}

} // namespace

BENCHMARK(BM_WorkChanged)->Arg(100)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
