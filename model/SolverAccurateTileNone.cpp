// Builds without the x86 kernels have only the portable update.
#include "SolverAccurateTile.h"

namespace solver::detail {

const SAccurateKernels* AccurateKernelsAvx2() {
    return nullptr;
}

const SAccurateKernels* AccurateKernelsAvx512() {
    return nullptr;
}

} // namespace solver::detail
