#include "SolverLeaf.h"

// Builds for processors without the x86 vector kernels: only the portable set exists.
namespace solver::detail {

const SLeafKernels* Avx2Leaves() {
    return nullptr;
}

const SLeafKernels* Avx512Leaves() {
    return nullptr;
}

} // namespace solver::detail
