// Builds without the x86 kernels have only the portable update.
#include "SolverAccurateTile.h"

namespace solver::detail {

AccurateUpdateFn AccurateUpdateAvx2() {
    return nullptr;
}

AccurateUpdateFn AccurateUpdateAvx512() {
    return nullptr;
}

} // namespace solver::detail
