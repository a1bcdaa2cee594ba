// Compiled for the baseline instruction set.
#include "SolverAccurateTile.h"

namespace solver::detail {

namespace {

void UpdatePortable(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                    std::size_t ldu, std::size_t depth, std::size_t rows, std::size_t cols) {
    accurate_tile::Update<2, 1>(c, ldc, l, ldl, u, ldu, depth, rows, cols);
}

void AxpyPortable(double* y, const double* x, double a, std::size_t n) {
    accurate_tile::Axpy(y, x, a, n);
}

std::size_t SkipZeroRatesPortable(const float* rate, std::size_t j, std::size_t n) {
    return accurate_tile::SkipZeroRates(rate, j, n);
}

unsigned ProductFlagsPortable(const float* rate, const float* coefficient) {
    return accurate_tile::ProductFlags(rate, coefficient);
}

constexpr SAccurateKernels kPortable{&UpdatePortable, &AxpyPortable, &SkipZeroRatesPortable, &ProductFlagsPortable};

} // namespace

const SAccurateKernels& AccurateKernelsPortable() {
    return kPortable;
}

} // namespace solver::detail
