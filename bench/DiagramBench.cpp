// The state diagram: composing and drawing a whole chain, and finding a neighbourhood in a large one.
#include "ChainGraph.h"
#include "DiagramChains.h"
#include "StateDiagram.h"
#include "SvgSurface.h"

#include "BirthDeathChain.h"

#include <benchmark/benchmark.h>

namespace {

// A chain that Graphviz lays out (no line, no grid): the hardest case of the drawable ones.
void BM_DiagramLayout(benchmark::State& state) {
    CModel model;
    BuildRandomChain(model, static_cast<std::uint16_t>(state.range(0)));
    for (auto _ : state) {
        CSvgSurface surface;
        const diagram::CDiagramPicture picture = diagram::ComposeDiagram(diagram::WholeChain(model), surface);
        diagram::DrawDiagram(picture, surface);
        benchmark::DoNotOptimize(surface.Svg(picture.m_nWidth, picture.m_nHeight));
    }
}
BENCHMARK(BM_DiagramLayout)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_DiagramNeighbourhood(benchmark::State& state) {
    CModel model;
    FillBirthDeath(model, MM1K(1.0, 2.0, static_cast<std::uint16_t>(state.range(0))));
    for (auto _ : state) {
        CSvgSurface surface;
        const diagram::CDiagramPicture picture = diagram::ComposeDiagram(
            diagram::Neighbourhood(model, static_cast<std::uint16_t>(state.range(0) / 2),
                                   diagram::kDefaultDepth),
            surface);
        benchmark::DoNotOptimize(picture.m_nWidth);
    }
}
BENCHMARK(BM_DiagramNeighbourhood)->Arg(2000)->Unit(benchmark::kMillisecond);

// A 2000-state chain that is no line: its neighbourhood goes to Graphviz.
void BM_DiagramNeighbourhoodRandom(benchmark::State& state) {
    CModel model;
    BuildRandomChain(model, static_cast<std::uint16_t>(state.range(0)));
    for (auto _ : state) {
        CSvgSurface surface;
        const diagram::CDiagramPicture picture =
            diagram::ComposeDiagram(diagram::Neighbourhood(model, 1000, diagram::kDefaultDepth), surface);
        benchmark::DoNotOptimize(picture.m_nWidth);
    }
}
BENCHMARK(BM_DiagramNeighbourhoodRandom)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
