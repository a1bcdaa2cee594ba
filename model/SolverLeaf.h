#pragma once

#include <cstddef>

// The innermost loops of the dense elimination, one set per instruction set. The sets live in
// translation units of their own, compiled for their instruction set; they use no standard-library
// templates, so that no out-of-line copy compiled for a wider instruction set can be picked up by the
// rest of the program. Every set gives the same bits: each element is updated in the given order, with
// a double product, a double subtraction (never fused) and a rounding to float after every update.
namespace solver::detail {

// Width of the column blocks in which the pivot rows of a panel are stored for the tile update.
inline constexpr std::size_t kPackWidth = 16;
// The widest panel the kernels take.
inline constexpr std::size_t kMaxPanel = 64;

struct SLeafKernels {
    const char* m_pName;
    // For r < rows and j < cols (cols a multiple of 8), for t = 0 .. depth-1 in order:
    //   a[r*lda + j] = float(double(a[r*lda + j]) - l[t*ldl + r] * U(t, j)),
    // where the pivot rows U are stored in column blocks of kPackWidth:
    //   U(t, j) = u[(j / kPackWidth) * ldb + t * kPackWidth + j % kPackWidth].
    void (*m_pTileUpdate)(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u,
                          std::size_t ldb, std::size_t rows, std::size_t cols, std::size_t depth);
    // The multipliers of rows below a panel's diagonal block: for r < rows, with x = a[r*lda + 0 ..
    // width-1] and for k = 0 .. width-1 in order:
    //   l[k*ldl + r] = double(x[k]) / d[k*ldd + k],
    //   x[j] = float(double(x[j]) - l[k*ldl + r] * d[k*ldd + j]) for k < j < width.
    // `a` is only read: the panel's columns of those rows are not needed afterwards. width <= kMaxPanel.
    void (*m_pMultipliers)(const float* a, std::size_t lda, std::size_t rows, const double* d, std::size_t ldd,
                           std::size_t width, double* l, std::size_t ldl);
    // u[j] = double(a[j]) for j < count.
    void (*m_pWiden)(const float* a, double* u, std::size_t count);
    // Row c of the generator, as far as the structure-aware path needs it: for j < count, g = coef[j] *
    // rate[j] rounded to float. Writes the positions and values of the non-zero g (any sign, infinities
    // and NaN included) to index/value while there is room (at most `room` of them) and returns how many
    // there are, or `room + 1` when there are more. Sets *negativeZero when some g is -0.0.
    std::size_t (*m_pScanRow)(const float* rate, const float* coef, std::size_t count, unsigned base,
                              unsigned* index, float* value, std::size_t room, bool* negativeZero);
};

const SLeafKernels& PortableLeaves();
// Null when the program was built without that set.
const SLeafKernels* Avx2Leaves();
const SLeafKernels* Avx512Leaves();

} // namespace solver::detail
