// Reading and writing the data file of a large model.
#include "AxisSettings.h"
#include "ProjectFile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

// A birth-death chain of n states with every cell's rate, tie and coefficient set, solved, so the file
// holds the full matrices and probabilities.
void BuildLarge(CProject& project, std::uint16_t n) {
    CModel& model = project.GetModel();
    model.SetSize(n);
    model.SetElementCount(2);
    model.GetElement(0)->SetName("la");
    model.GetElement(0)->SetValue(1.0f);
    model.GetElement(1)->SetName("mu");
    model.GetElement(1)->SetValue(1.5f);
    // k + 1 is computed as int, so the test cannot wrap round at the top of the 16-bit range. A
    // chain of no states or one state gets no transitions.
    for (std::uint16_t k = 0; k + 1 < n; ++k) {
        model.SetCellElement(k, k + 1, 0);
        model.SetCellElement(k + 1, k, 1);
        // The coefficients of the downward cells run 1, 2, 3, 1 and so on: k = 1 gives 2 and k = 3
        // gives 1 again.
        model.SetCoefficient(k + 1, k, 1.0f + static_cast<float>(k % 3));
    }
    model.Solve();
}

std::filesystem::path BenchFile(const char* name) {
    // The process id keeps two runs at the same time from writing to one file, and each benchmark
    // passes its own prefix for the same reason.
    return std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(getpid()) + ".qvl");
}

void BM_LoadSave(benchmark::State& state) {
    const auto n = static_cast<std::uint16_t>(state.range(0));
    CProject project;
    BuildLarge(project, n);
    CAxisSettings y = CAxisSettings::DefaultY(), x = CAxisSettings::DefaultX();
    double width = 0.0;
    const CAxes axes{y, x, width};
    const std::filesystem::path path = BenchFile("quanvel-bench-");
    for (auto _ : state) {
        if (!SaveProject(project, path, axes))
            state.SkipWithError("save failed");
        // A fresh project on each pass means that no load profits from storage filled by the one
        // before. Its construction and destruction are part of the measured time.
        CProject loaded;
        if (!LoadProject(loaded, path, axes))
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(loaded.GetModel().m_pRates.data());
    }
    // The size is read from the file the last pass wrote, so this has to come before the removal.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void BM_Save(benchmark::State& state) {
    CProject project;
    BuildLarge(project, static_cast<std::uint16_t>(state.range(0)));
    const CAxes axes = GlobalAxes();
    const std::filesystem::path path = BenchFile("quanvel-bench-save-");
    for (auto _ : state)
        if (!SaveProject(project, path, axes))
            state.SkipWithError("save failed");
    std::filesystem::remove(path);
}

void BM_Load(benchmark::State& state) {
    CProject project;
    BuildLarge(project, static_cast<std::uint16_t>(state.range(0)));
    const CAxes axes = GlobalAxes();
    const std::filesystem::path path = BenchFile("quanvel-bench-load-");
    // The file is written once, ahead of the loop, so that the timing covers loading alone.
    SaveProject(project, path, axes);
    for (auto _ : state) {
        CProject loaded;
        if (!LoadProject(loaded, path, axes))
            state.SkipWithError("load failed");
    }
    std::filesystem::remove(path);
}

} // namespace

// Wall-clock time is measured instead of CPU time, so waiting for the disk counts too.
BENCHMARK(BM_LoadSave)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Save)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Load)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
