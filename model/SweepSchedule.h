#pragma once

#include <cstdint>
#include <functional>

namespace sweep {

// How many steps of an n-state sweep of `steps` steps are solved at once on a pool of `poolSize`
// threads: 1 (the steps one after another, each solve on as many threads as it takes) where one solve
// already takes the whole pool or where the working matrices of several would weigh too much;
// otherwise one step per thread, each solve on that thread alone.
unsigned ConcurrentSteps(std::uint16_t n, std::uint16_t steps, unsigned poolSize);

// For tests: runs on the thread that walks the steps in order, each time it has found the next step
// unsolved and not cancelled and is about to take a step to solve itself. Null removes it.
void SetBeforeClaimHook(std::function<void()> hook);

} // namespace sweep
