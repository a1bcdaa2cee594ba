// Compiled with -mavx512f: a tile of 8 rows by 16 columns keeps 16 of the 32 registers as accumulators.
#include "SolverAccurateTile.h"

namespace solver::detail {

namespace {

// The templates instantiated here, compiled for this unit's instruction set.
using CKernels = accurate_tile::SKernelSet<8, 2>;
constexpr const SAccurateKernels& kKernels = CKernels::kSet;

} // namespace

const SAccurateKernels* AccurateKernelsAvx512() {
    return &kKernels;
}

} // namespace solver::detail
