// Compiled for the baseline instruction set.
#include "SolverAccurateTile.h"

namespace solver::detail {

namespace {

// The templates instantiated here, compiled for this unit's instruction set.
using CKernels = accurate_tile::SKernelSet<2, 1>;
constexpr const SAccurateKernels& kKernels = CKernels::kSet;

} // namespace

const SAccurateKernels& AccurateKernelsPortable() {
    return kKernels;
}

} // namespace solver::detail
