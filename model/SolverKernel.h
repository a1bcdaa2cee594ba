#pragma once

#include "Solver.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

// The numeric heart of the stationary solver, behind one entry so that faster kernels can stand in for
// the reference loops. Every kernel must give the reference's bits on every input.
namespace solver {

// From the rate matrix (diagonal already formed, none of it zero) and the coefficients, both n x n
// row-major, builds the generator, transposes it, replaces the last equation by the normalisation,
// eliminates without pivoting and back-substitutes into `p` (n floats). Stores round to float; the
// multiplier, the back-substitution accumulator and all products are double.
void SolveGeneratorReference(const float* rates, const float* coefficients, std::uint16_t n, float* p);

// The kernel the solver uses: the fastest exact path for the input on this machine.
void SolveGenerator(const float* rates, const float* coefficients, std::uint16_t n, float* p);

// Instruction sets of the dense kernel. Auto picks the widest one the processor has.
enum class EKernelIsa : std::uint8_t { Auto, Portable, Avx2, Avx512 };

// Which elimination to use. Structured tries the structure-aware elimination on every input, however
// dense, and falls back to the dense kernel only where exactness demands it; Auto uses it where the
// matrix is sparse enough to gain.
enum class EKernelPath : std::uint8_t { Auto, Dense, Structured };

// What actually solved a system.
enum class ESolvedBy : std::uint8_t { Reference, Dense, Structured };

struct SKernelOptions {
    EKernelIsa m_eIsa = EKernelIsa::Auto;
    EKernelPath m_ePath = EKernelPath::Auto;
    unsigned m_nThreads = 0; // threads of the dense kernel; 0: chosen by the size, up to the shared pool's
    const std::atomic<bool>* m_pCancel = nullptr; // checked between the row tasks of the dense elimination
    EMethod m_eMethod = EMethod::Auto;            // read by SolveFormed only
};

// Whether this build and this processor can run `isa` (Auto and Portable always can).
bool IsaAvailable(EKernelIsa isa);

// The threads (of a pool of `poolSize`) the dense kernel takes for an n-state system when
// SKernelOptions asks for no particular count.
unsigned AutoThreads(std::uint16_t n, unsigned poolSize);

// SolveGenerator with explicit choices. False only when cancelled; `p` then holds no result. An
// unavailable instruction set is replaced by the portable one.
bool SolveGeneratorWith(const SKernelOptions& options, const float* rates, const float* coefficients,
                        std::uint16_t n, float* p, ESolvedBy* solvedBy = nullptr);

} // namespace solver
