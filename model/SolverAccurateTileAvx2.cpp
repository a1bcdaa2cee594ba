// Compiled with -mavx2: a tile of 6 rows by 8 columns keeps 12 of the 16 registers as accumulators.
#include "SolverAccurateTile.h"

namespace solver::detail {

namespace {

void UpdateAvx2(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u, std::size_t depth,
                std::size_t rows, std::size_t cols) {
    accurate_tile::Update<6, 1>(c, ldc, l, ldl, u, depth, rows, cols);
}

} // namespace

AccurateUpdateFn AccurateUpdateAvx2() {
    return &UpdateAvx2;
}

} // namespace solver::detail
