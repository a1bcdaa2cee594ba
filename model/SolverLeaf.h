#pragma once

#include <cstddef>

#ifdef __AVX2__
#include <immintrin.h>
#endif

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
    void (*m_pMultipliers)(const float* a, std::size_t lda, std::size_t rows, const double* d,
                           std::size_t ldd, std::size_t width, double* l, std::size_t ldl);
    // u[j] = double(a[j]) for j < count.
    void (*m_pWiden)(const float* a, double* u, std::size_t count);
    // Row c of the generator, as far as the structure-aware path needs it: for j < count, g = coef[j] *
    // rate[j] rounded to float. Writes the positions and values of the non-zero g (any sign, infinities
    // and NaN included) to index/value while there is room (at most `room` of them) and returns how many
    // there are, or `room + 1` when there are more. Sets *negativeZero when some g is -0.0.
    std::size_t (*m_pScanRow)(const float* rate, const float* coef, std::size_t count, unsigned base,
                              unsigned* index, float* value, std::size_t room, bool* negativeZero);
    // Rows r0 .. r1-1 of the transposed generator: for r0 <= r < r1 and c < n,
    //   w[(r - r0)*ldw + c] = g(c, r), g(c, r) = rate[c*n + r] if c == r, else coef[c*n + r] * rate[c*n + r]
    // (a float product). Returns whether any value written is NaN.
    bool (*m_pTransposeRows)(const float* rate, const float* coef, std::size_t n, std::size_t r0,
                             std::size_t r1, float* w, std::size_t ldw);
    // The elimination inside a panel's diagonal block of `width` rows and columns (width <= kMaxPanel):
    // for k < width in order, and for k < i < width:
    //   m = double(a[i*lda + k]) / double(a[k*lda + k]), l[k*ldl + i] = m,
    //   a[i*lda + j] = float(double(a[i*lda + j]) - m * double(a[k*lda + j])) for k < j < width.
    void (*m_pDiagonalBlock)(float* a, std::size_t lda, std::size_t width, double* l, std::size_t ldl);
};

// The scalar form of m_pDiagonalBlock.
static inline void DiagonalBlockScalar(float* a, std::size_t lda, std::size_t width, double* l,
                                       std::size_t ldl) {
    for (std::size_t k = 0; k < width; ++k) {
        const float* pivotRow = a + k * lda;
        const double pivot = static_cast<double>(pivotRow[k]);
        for (std::size_t i = k + 1; i < width; ++i) {
            float* row = a + i * lda;
            const double m = static_cast<double>(row[k]) / pivot;
            l[k * ldl + i] = m;
            for (std::size_t j = k + 1; j < width; ++j)
                row[j] =
                    static_cast<float>(static_cast<double>(row[j]) - m * static_cast<double>(pivotRow[j]));
        }
    }
}

// The scalar form of m_pTransposeRows for rows r0 .. r1-1 and columns c0 .. c1-1. Internal linkage, like
// the AVX2 form below: each instruction set's unit keeps its own copy.
static inline bool TransposeRowsScalar(const float* rate, const float* coef, std::size_t n, std::size_t r0,
                                       std::size_t r1, std::size_t c0, std::size_t c1, float* w,
                                       std::size_t ldw) {
    bool nan = false;
    for (std::size_t r = r0; r < r1; ++r) {
        float* row = w + (r - r0) * ldw;
        for (std::size_t c = c0; c < c1; ++c) {
            const std::size_t cell = c * n + r;
            const float g = c == r ? rate[cell] : coef[cell] * rate[cell];
            nan |= g != g;
            row[c] = g;
        }
    }
    return nan;
}

const SLeafKernels& PortableLeaves();
// Null when the program was built without that set.
const SLeafKernels* Avx2Leaves();
const SLeafKernels* Avx512Leaves();

#ifdef __AVX2__
// m_pTransposeRows in blocks of 8 x 8: eight generator rows are read as vectors, multiplied, transposed
// in registers and stored as eight working rows. Every block of eight generator rows serves all the row
// blocks of the band before the next is read, so each of their cache lines and pages is met once.
// Only units compiled for AVX2 or wider see this.
static inline bool TransposeRowsAvx2(const float* rate, const float* coef, std::size_t n, std::size_t r0,
                                     std::size_t r1, float* w, std::size_t ldw) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256 nan = _mm256_setzero_ps();
    const std::size_t rv = r0 + (r1 - r0) / 8 * 8, cv = n / 8 * 8;
    for (std::size_t c = 0; c < cv; c += 8) {
        for (std::size_t r = r0; r < rv; r += 8) {
            __m256 x[8];
            for (int i = 0; i < 8; ++i) {
                const std::size_t cell = (c + i) * n + r;
                const __m256 rates = _mm256_loadu_ps(rate + cell);
                __m256 g = _mm256_mul_ps(_mm256_loadu_ps(coef + cell), rates);
                // Generator row c + i meets the diagonal in lane c + i - r, when the block holds it.
                if (c < r + 8 && r < c + 8) {
                    const int diagonal = static_cast<int>(c + i) - static_cast<int>(r);
                    g = _mm256_blendv_ps(
                        g, rates, _mm256_castsi256_ps(_mm256_cmpeq_epi32(lane, _mm256_set1_epi32(diagonal))));
                }
                nan = _mm256_or_ps(nan, _mm256_cmp_ps(g, g, _CMP_UNORD_Q));
                x[i] = g;
            }
            const __m256 t0 = _mm256_unpacklo_ps(x[0], x[1]), t1 = _mm256_unpackhi_ps(x[0], x[1]);
            const __m256 t2 = _mm256_unpacklo_ps(x[2], x[3]), t3 = _mm256_unpackhi_ps(x[2], x[3]);
            const __m256 t4 = _mm256_unpacklo_ps(x[4], x[5]), t5 = _mm256_unpackhi_ps(x[4], x[5]);
            const __m256 t6 = _mm256_unpacklo_ps(x[6], x[7]), t7 = _mm256_unpackhi_ps(x[6], x[7]);
            const __m256 s0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0));
            const __m256 s1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2));
            const __m256 s2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0));
            const __m256 s3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2));
            const __m256 s4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0));
            const __m256 s5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2));
            const __m256 s6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0));
            const __m256 s7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
            float* out = w + (r - r0) * ldw + c;
            _mm256_storeu_ps(out + 0 * ldw, _mm256_permute2f128_ps(s0, s4, 0x20));
            _mm256_storeu_ps(out + 1 * ldw, _mm256_permute2f128_ps(s1, s5, 0x20));
            _mm256_storeu_ps(out + 2 * ldw, _mm256_permute2f128_ps(s2, s6, 0x20));
            _mm256_storeu_ps(out + 3 * ldw, _mm256_permute2f128_ps(s3, s7, 0x20));
            _mm256_storeu_ps(out + 4 * ldw, _mm256_permute2f128_ps(s0, s4, 0x31));
            _mm256_storeu_ps(out + 5 * ldw, _mm256_permute2f128_ps(s1, s5, 0x31));
            _mm256_storeu_ps(out + 6 * ldw, _mm256_permute2f128_ps(s2, s6, 0x31));
            _mm256_storeu_ps(out + 7 * ldw, _mm256_permute2f128_ps(s3, s7, 0x31));
        }
    }
    bool scalarNan = TransposeRowsScalar(rate, coef, n, r0, rv, cv, n, w, ldw);
    if (rv < r1)
        scalarNan |= TransposeRowsScalar(rate, coef, n, rv, r1, 0, n, w + (rv - r0) * ldw, ldw);
    return scalarNan || _mm256_movemask_ps(nan) != 0;
}

// m_pDiagonalBlock with the block's rows side by side in vector lanes: the block is held widened, column
// after column, so one vector takes four rows' updates of one column, each row with its own multiplier.
// Lanes of rows at or above the pivot row keep their values.
static inline void DiagonalBlockAvx2(float* a, std::size_t lda, std::size_t width, double* l,
                                     std::size_t ldl) {
    alignas(32) double x[kMaxPanel][kMaxPanel];
    const std::size_t padded = (width + 3) / 4 * 4;
    for (std::size_t i = 0; i < padded; ++i)
        for (std::size_t j = 0; j < width; ++j)
            x[j][i] = i < width ? static_cast<double>(a[i * lda + j]) : 0.0;
    const __m256i lane = _mm256_setr_epi64x(0, 1, 2, 3);
    for (std::size_t k = 0; k + 1 < width; ++k) {
        const std::size_t q0 = (k + 1) / 4 * 4;
        const __m256d pivot = _mm256_set1_pd(x[k][k]);
        // Lanes of the first vector that lie below the pivot row.
        const __m256d below = _mm256_castsi256_pd(_mm256_cmpgt_epi64(
            lane, _mm256_set1_epi64x(static_cast<long long>(k) - static_cast<long long>(q0))));
        alignas(32) double m[kMaxPanel];
        for (std::size_t q = q0; q < padded; q += 4)
            _mm256_store_pd(m + q, _mm256_div_pd(_mm256_load_pd(x[k] + q), pivot));
        for (std::size_t i = k + 1; i < width; ++i)
            l[k * ldl + i] = m[i];
        for (std::size_t j = k + 1; j < width; ++j) {
            const __m256d c = _mm256_set1_pd(x[j][k]);
            const __m256d old = _mm256_load_pd(x[j] + q0);
            const __m256d upd = _mm256_cvtps_pd(
                _mm256_cvtpd_ps(_mm256_sub_pd(old, _mm256_mul_pd(_mm256_load_pd(m + q0), c))));
            _mm256_store_pd(x[j] + q0, _mm256_blendv_pd(old, upd, below));
            for (std::size_t q = q0 + 4; q < padded; q += 4)
                _mm256_store_pd(x[j] + q,
                                _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_sub_pd(
                                    _mm256_load_pd(x[j] + q), _mm256_mul_pd(_mm256_load_pd(m + q), c)))));
        }
    }
    for (std::size_t i = 1; i < width; ++i)
        for (std::size_t j = 1; j < width; ++j)
            a[i * lda + j] = static_cast<float>(x[j][i]);
}
#endif

} // namespace solver::detail
