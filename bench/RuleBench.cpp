// Building a work from a rule text: ten rules over three queues, up to 2000 reachable states. The time
// covers reading the text, generating the states and cells, expanding the characteristics and filling
// the model's matrices (the solve is measured elsewhere).
#include "Model.h"
#include "rules/ChainBuilder.h"
#include "rules/RuleWork.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string ThreeQueues(int states) {
    return "elem la = 1, la2 = 0.5, la3 = 0.3, mu1 = 2, mu2 = 1.5, mu3 = 1, th = 0.1, nu = 0.05, eta = 0.2\n"
           "const K1 = " + std::to_string(states / 100 - 1) + ", K2 = 9, K3 = 9\n"
           "var n1 : 0..K1, n2 : 0..K2, n3 : 0..K3\n"
           "rule arrive: n1 < K1 -> la : n1 += 1\n"
           "rule move12: n1 > 0 and n2 < K2 -> mu1 * min(n1, 2) : n1 -= 1, n2 += 1\n"
           "rule move23: n2 > 0 and n3 < K3 -> mu2 * n2 : n2 -= 1, n3 += 1\n"
           "rule leave: n3 > 0 -> mu3 * min(n3, 3) : n3 -= 1\n"
           "rule lose1: n1 > 0 -> th * n1 : n1 -= 1\n"
           "rule lose2: n2 > 0 -> th * n2 : n2 -= 1\n"
           "rule feed2: n1 = 0 and n2 < K2 -> la2 : n2 += 1\n"
           "rule feed3: n3 < K3 -> la3 : n3 += 1\n"
           "rule back: n3 > 0 and n1 < K1 -> nu : n3 -= 1, n1 += 1\n"
           "rule reset: n1 = K1 and n2 = K2 -> eta : n1 := 0\n"
           "char L1 = sum(n1)\n"
           "char L = sum(n1 + n2 + n3)\n"
           "char Pfull = prob(n1 = K1)\n"
           "char X = flow(leave)\n"
           "char W = L / X\n";
}

void BM_BuildRules(benchmark::State& state) {
    const std::string text = ThreeQueues(static_cast<int>(state.range(0)));
    std::size_t states = 0;
    for (auto _ : state) {
        const rules::SBuildResult built = rules::BuildChain(text);
        if (built.HasErrors()) {
            state.SkipWithError("the text does not build");
            return;
        }
        CModel model;
        rules::FillModel(built.m_Chain, model);
        states = built.m_Chain.m_nStates;
        benchmark::DoNotOptimize(model.m_pRates.data());
    }
    state.counters["states"] = static_cast<double>(states);
}
BENCHMARK(BM_BuildRules)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// The generation alone, without the matrices of the model.
void BM_GenerateRules(benchmark::State& state) {
    const std::string text = ThreeQueues(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rules::BuildChain(text).m_Chain.m_Cells.data());
}
BENCHMARK(BM_GenerateRules)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
