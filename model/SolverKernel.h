#pragma once

#include <cstdint>

// The numeric heart of the stationary solver, behind one entry so that faster kernels can stand in for
// the reference loops. Every kernel must give the reference's bits on every input.
namespace solver {

// From the rate matrix (diagonal already formed, none of it zero) and the coefficients, both n x n
// row-major, builds the generator, transposes it, replaces the last equation by the normalisation,
// eliminates without pivoting and back-substitutes into `p` (n floats). Stores round to float; the
// multiplier, the back-substitution accumulator and all products are double.
void SolveGeneratorReference(const float* rates, const float* coefficients, std::uint16_t n, float* p);

// The kernel the solver uses.
void SolveGenerator(const float* rates, const float* coefficients, std::uint16_t n, float* p);

} // namespace solver
