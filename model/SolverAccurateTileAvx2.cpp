// Compiled with -mavx2: a tile of 6 rows by 8 columns keeps 12 of the 16 registers as accumulators.
#include "SolverAccurateTile.h"

namespace solver::detail {

namespace {

void UpdateAvx2(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                    std::size_t ldu, std::size_t depth, std::size_t rows, std::size_t cols) {
    accurate_tile::Update<6, 1>(c, ldc, l, ldl, u, ldu, depth, rows, cols);
}

void AxpyAvx2(double* y, const double* x, double a, std::size_t n) {
    accurate_tile::Axpy(y, x, a, n);
}

std::size_t SkipZeroRatesAvx2(const float* rate, std::size_t j, std::size_t n) {
    return accurate_tile::SkipZeroRates(rate, j, n);
}

unsigned ProductFlagsAvx2(const float* rate, const float* coefficient) {
    return accurate_tile::ProductFlags(rate, coefficient);
}

constexpr SAccurateKernels kAvx2{&UpdateAvx2, &AxpyAvx2, &SkipZeroRatesAvx2, &ProductFlagsAvx2};

} // namespace

const SAccurateKernels* AccurateKernelsAvx2() {
    return &kAvx2;
}

} // namespace solver::detail
