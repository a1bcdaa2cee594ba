// Compiled with -mavx512f: a tile of 8 rows by 16 columns keeps 16 of the 32 registers as accumulators.
#include "SolverAccurateTile.h"

namespace solver::detail {

namespace {

void UpdateAvx512(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                  std::size_t depth, std::size_t rows, std::size_t cols) {
    accurate_tile::Update<8, 2>(c, ldc, l, ldl, u, depth, rows, cols);
}

} // namespace

AccurateUpdateFn AccurateUpdateAvx512() {
    return &UpdateAvx512;
}

} // namespace solver::detail
