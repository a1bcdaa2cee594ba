// Compiled with -mavx512f: a tile of 8 rows by 16 columns keeps 16 of the 32 registers as accumulators.
#include "SolverAccurateTile.h"

namespace solver::detail {

namespace {

void UpdateAvx512(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                    std::size_t ldu, std::size_t depth, std::size_t rows, std::size_t cols) {
    accurate_tile::Update<8, 2>(c, ldc, l, ldl, u, ldu, depth, rows, cols);
}

void AxpyAvx512(double* y, const double* x, double a, std::size_t n) {
    accurate_tile::Axpy(y, x, a, n);
}

std::size_t SkipZeroRatesAvx512(const float* rate, std::size_t j, std::size_t n) {
    return accurate_tile::SkipZeroRates(rate, j, n);
}

unsigned ProductFlagsAvx512(const float* rate, const float* coefficient) {
    return accurate_tile::ProductFlags(rate, coefficient);
}

constexpr SAccurateKernels kAvx512{&UpdateAvx512, &AxpyAvx512, &SkipZeroRatesAvx512, &ProductFlagsAvx512};

} // namespace

const SAccurateKernels* AccurateKernelsAvx512() {
    return &kAvx512;
}

} // namespace solver::detail
