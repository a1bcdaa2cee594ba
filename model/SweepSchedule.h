#pragma once

#include "Solver.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace sweep {

// What one step of an n-state sweep solved by `method` holds: its formed rate matrix and the working
// storage of one solve on one thread (bytes).
std::size_t StepBytes(std::uint16_t n, solver::EMethod method);

// How many steps of an n-state sweep of `steps` steps are solved at once on a pool of `poolSize`
// threads by `method`: 1 (the steps one after another, each solve on as many threads as it takes) where
// one solve already takes the whole pool; otherwise one step per thread, each solve on that thread
// alone, as many as the budget holds (StepBytes each).
unsigned ConcurrentSteps(std::uint16_t n, std::uint16_t steps, unsigned poolSize,
                         solver::EMethod method = solver::EMethod::Auto);

// For tests: runs on the thread that walks the steps in order, each time it has found the next step
// unsolved and not cancelled and is about to take a step to solve itself. Null removes it.
void SetBeforeClaimHook(std::function<void()> hook);

// For tests: runs on the thread that solves a step, before it solves step `s` (an exception it throws
// is that step's failure). Null removes it.
void SetBeforeSolveHook(std::function<void(unsigned)> hook);

// For tests and measurements: the bytes the steps solved at once may hold together; 0 restores the
// program's 64 MB.
void SetConcurrentBudget(std::size_t bytes);

} // namespace sweep
