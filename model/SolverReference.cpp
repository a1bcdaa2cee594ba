/*
 * Finds p by transposing the generator, replacing its last equation with the condition that all p
 * add up to 1, then eliminating without row exchanges and substituting back. SolveGenerator goes
 * through SolveGeneratorWith with default options instead.
 */
#include "SolverKernel.h"

#include <cstddef>
#include <vector>

namespace solver {

// The plain loops, kept exactly as the arithmetic is defined: the oracle for every faster kernel.
void SolveGeneratorReference(const float* rates, const float* coefficients, std::uint16_t n, float* p) {
    const std::size_t N = n;
    std::vector<float> A(N * N);
    std::vector<float> b(N, 0.0f);
    // Needs n of at least 1, as N - 1 is unsigned and would wrap.
    b[N - 1] = 1.0f;
    for (std::size_t k = 0; k < N * N; ++k)
        A[k] = rates[k];
    // The diagonal is taken from rates as it stands; the coefficients there are not used.
    for (std::size_t i = 0; i < N; ++i)
        for (std::size_t j = 0; j < N; ++j)
            if (i != j)
                A[i * N + j] = coefficients[i * N + j] * A[i * N + j];
    for (std::size_t i = 1; i < N; ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const float t = A[i * N + j];
            A[i * N + j] = A[j * N + i];
            A[j * N + i] = t;
        }
    for (std::size_t j = 0; j < N; ++j)
        A[(N - 1) * N + j] = 1.0f;

    for (std::size_t k = 0; k + 1 < N; ++k) {
        for (std::size_t i = k + 1; i < N; ++i) {
            // m stays in double, while A and b are rounded to float after each update.
            const double m = static_cast<double>(A[i * N + k]) / static_cast<double>(A[k * N + k]);
            A[i * N + k] = 0.0f;
            for (std::size_t j = k + 1; j < N; ++j)
                A[i * N + j] = static_cast<float>(static_cast<double>(A[i * N + j]) -
                                                  m * static_cast<double>(A[k * N + j]));
            b[i] = static_cast<float>(static_cast<double>(b[i]) - m * static_cast<double>(b[k]));
        }
    }

    p[N - 1] = b[N - 1] / A[(N - 1) * N + (N - 1)];
    // i is unsigned, so it is tested before the decrement: the loop runs from N - 2 down to 0, and
    // not at all for N = 1.
    for (std::size_t i = N - 1; i-- > 0;) {
        double s = 0.0;
        for (std::size_t j = i + 1; j < N; ++j)
            s -= static_cast<double>(A[i * N + j]) * static_cast<double>(p[j]);
        p[i] = static_cast<float>((s + static_cast<double>(b[i])) / static_cast<double>(A[i * N + i]));
    }
}

// The fastest exact path for the input on this machine (see SolveGeneratorWith in Solver.cpp).
void SolveGenerator(const float* rates, const float* coefficients, std::uint16_t n, float* p) {
    SolveGeneratorWith(SKernelOptions{}, rates, coefficients, n, p);
}

} // namespace solver
