// Compiled for the baseline instruction set.
#include "SolverAccurateTile.h"

namespace solver::detail {

namespace {

void UpdatePortable(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                    std::size_t depth, std::size_t rows, std::size_t cols) {
    accurate_tile::Update<2, 1>(c, ldc, l, ldl, u, depth, rows, cols);
}

} // namespace

AccurateUpdateFn AccurateUpdatePortable() {
    return &UpdatePortable;
}

} // namespace solver::detail
