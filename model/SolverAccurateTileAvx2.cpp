// Compiled with -mavx2: a tile of 6 rows by 8 columns keeps 12 of the 16 registers as accumulators.
#include "SolverAccurateTile.h"

namespace solver::detail {

namespace {

// The templates instantiated here, compiled for this unit's instruction set.
using CKernels = accurate_tile::SKernelSet<6, 1>;
constexpr const SAccurateKernels& kKernels = CKernels::kSet;

} // namespace

const SAccurateKernels* AccurateKernelsAvx2() {
    return &kKernels;
}

} // namespace solver::detail
