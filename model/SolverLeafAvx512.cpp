// Compiled with -mavx512f. The kernels use separate multiply and subtract intrinsics; with contraction
// off the compiler keeps them apart, so every update rounds twice as the elimination requires.
#include "SolverLeaf.h"

#include <immintrin.h>

namespace solver::detail {

namespace {

// Conversions through their zero-masked forms: the plain intrinsics start from an undefined register,
// which this compiler warns about.
inline __m512d Up(__m256 x) {
    return _mm512_maskz_cvtps_pd(0xff, x);
}
// Wrapped as Up(Down(x)), this gives an update its rounding to float while the value stays in a
// double register.
inline __m256 Down(__m512d x) {
    return _mm512_maskz_cvtpd_ps(0xff, x);
}

// R rows by 8*V columns of one column block of the pivot rows, widened to double in registers through
// the whole depth.
template <int R, int V>
inline void Tile(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u, std::size_t depth) {
    // With R = 8 and V = 2 there are 16 accumulators, which together with two pivot row vectors
    // and one multiplier fit in the 32 vector registers.
    __m512d acc[R][V];
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 2
        for (int v = 0; v < V; ++v)
            acc[r][v] = Up(_mm256_loadu_ps(a + r * lda + 8 * v));
    // Pivots are applied strictly in order, each result rounded to float before the next
    // subtraction; summing the products first would change the bits.
    for (std::size_t t = 0; t < depth; ++t) {
        __m512d c[V];
#pragma GCC unroll 2
        for (int v = 0; v < V; ++v)
            c[v] = _mm512_loadu_pd(u + t * kPackWidth + 8 * v);
#pragma GCC unroll 8
        for (int r = 0; r < R; ++r) {
            // The multipliers of one pivot lie side by side by row, so Columns moves l on by r
            // alone, not by r * lda as it does a.
            const __m512d m = _mm512_set1_pd(l[t * ldl + r]);
#pragma GCC unroll 2
            for (int v = 0; v < V; ++v)
                acc[r][v] = Up(Down(_mm512_sub_pd(acc[r][v], _mm512_mul_pd(m, c[v]))));
        }
    }
#pragma GCC unroll 8
    // The accumulators already hold float values, so this narrowing loses nothing.
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 2
        for (int v = 0; v < V; ++v)
            _mm256_storeu_ps(a + r * lda + 8 * v, Down(acc[r][v]));
}

// Cuts the rows into tiles of eight, at most one of four and a last one of one to three, because
// Tile needs its row count at compile time: 23 rows go as 8 + 8 + 4 + 3.
template <int V>
void Columns(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u, std::size_t rows,
             std::size_t depth) {
    std::size_t r = 0;
    for (; r + 8 <= rows; r += 8)
        Tile<8, V>(a + r * lda, lda, l + r, ldl, u, depth);
    if (r + 4 <= rows) {
        Tile<4, V>(a + r * lda, lda, l + r, ldl, u, depth);
        r += 4;
    }
    switch (rows - r) {
    case 3:
        Tile<3, V>(a + r * lda, lda, l + r, ldl, u, depth);
        break;
    case 2:
        Tile<2, V>(a + r * lda, lda, l + r, ldl, u, depth);
        break;
    case 1:
        Tile<1, V>(a + r * lda, lda, l + r, ldl, u, depth);
        break;
    default:
        break;
    }
}

// Each packed block starts ldb doubles after the previous one. For cols = 24, columns 0 to 15 use
// the block at u, and columns 16 to 23 use the first half of each row at u + ldb. A remainder is
// updated as one whole group of eight columns, so it must not exceed eight.
void TileUpdate(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u, std::size_t ldb,
                std::size_t rows, std::size_t cols, std::size_t depth) {
    static_assert(kPackWidth == 16, "one block is two vectors of eight doubles");
    std::size_t j = 0;
    for (; j + 16 <= cols; j += 16)
        Columns<2>(a + j, lda, l, ldl, u + (j / 16) * ldb, rows, depth);
    if (j < cols)
        Columns<1>(a + j, lda, l, ldl, u + (j / 16) * ldb, rows, depth);
}

// Eight rows at a time, one row per lane.
void Multipliers(const float* a, std::size_t lda, std::size_t rows, const double* d, std::size_t ldd,
                 std::size_t width, double* l, std::size_t ldl) {
    for (std::size_t r0 = 0; r0 < rows; r0 += 8) {
        const std::size_t n = rows - r0 < 8 ? rows - r0 : 8;
        // x[j] holds column j of the eight rows, so width must not exceed kMaxPanel.
        alignas(64) double x[kMaxPanel][8];
        for (std::size_t j = 0; j < width; ++j)
            for (std::size_t v = 0; v < 8; ++v)
                x[j][v] = v < n ? static_cast<double>(a[(r0 + v) * lda + j]) : 0.0;
        // Left to right, because x[k] must have taken the updates of pivots 0 to k - 1 before it
        // is divided.
        for (std::size_t k = 0; k < width; ++k) {
            const __m512d m = _mm512_div_pd(_mm512_load_pd(x[k]), _mm512_set1_pd(d[k * ldd + k]));
            alignas(64) double lanes[8];
            _mm512_store_pd(lanes, m);
            // Copies n lanes only: with 11 rows the second pass has n = 3, and a full store would
            // write past the last row's factor.
            for (std::size_t v = 0; v < n; ++v)
                l[k * ldl + r0 + v] = lanes[v];
            for (std::size_t j = k + 1; j < width; ++j)
                _mm512_store_pd(x[j], Up(Down(_mm512_sub_pd(_mm512_load_pd(x[j]),
                                                            _mm512_mul_pd(m, _mm512_set1_pd(d[k * ldd + j]))))));
        }
    }
}

void Widen(const float* a, double* u, std::size_t count) {
    std::size_t j = 0;
    for (; j + 8 <= count; j += 8)
        _mm512_storeu_pd(u + j, Up(_mm256_loadu_ps(a + j)));
    for (; j < count; ++j)
        u[j] = static_cast<double>(a[j]);
}

// Lists the non-zero products in ascending order and returns their number, or room + 1 when they
// do not fit. negativeZero is only ever set, so the caller must clear it first, and it is complete
// only when the result is at most room.
std::size_t ScanRow(const float* rate, const float* coef, std::size_t count, unsigned base, unsigned* index,
                    float* value, std::size_t room, bool* negativeZero) {
    const __m512i magnitude = _mm512_set1_epi32(0x7fffffff);
    const __m512i minusZero = _mm512_set1_epi32(static_cast<int>(0x80000000u));
    std::size_t found = 0;
    std::size_t j = 0;
    unsigned negative = 0;
    for (; j + 16 <= count; j += 16) {
        const __m512 g = _mm512_mul_ps(_mm512_loadu_ps(coef + j), _mm512_loadu_ps(rate + j));
        const __m512i bits = _mm512_castps_si512(g);
        // Leaving out the sign bit drops both zeros, while NaN and infinities still count as
        // entries.
        unsigned nonzero = _mm512_test_epi32_mask(bits, magnitude);
        // An integer compare, since a float compare treats -0.0 and +0.0 as equal.
        negative |= _mm512_cmpeq_epi32_mask(bits, minusZero);
        if (!nonzero)
            continue;
        alignas(64) float lanes[16];
        _mm512_store_ps(lanes, g);
        while (nonzero) {
            const int v = __builtin_ctz(nonzero);
            nonzero &= nonzero - 1;
            if (found == room)
                return room + 1;
            index[found] = base + static_cast<unsigned>(j) + static_cast<unsigned>(v);
            value[found] = lanes[v];
            ++found;
        }
    }
    if (negative)
        *negativeZero = true;
    for (; j < count; ++j) {
        const float g = coef[j] * rate[j];
        const int b = _mm_cvtsi128_si32(_mm_castps_si128(_mm_set_ss(g)));
        if ((b & 0x7fffffff) == 0) {
            if (b)
                *negativeZero = true;
            continue;
        }
        if (found == room)
            return room + 1;
        index[found] = base + static_cast<unsigned>(j);
        value[found] = g;
        ++found;
    }
    return found;
}

// The entries are positional and must follow the member order of SLeafKernels.
const SLeafKernels kAvx512 = {"avx512", TileUpdate, Multipliers, Widen, ScanRow, TransposeRowsAvx2, DiagonalBlockAvx2};

} // namespace

const SLeafKernels* Avx512Leaves() {
    return &kAvx512;
}

} // namespace solver::detail
