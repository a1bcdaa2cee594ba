// Compiled with -mavx2 (never -mfma): every product and subtraction stays a separate rounding.
#include "SolverLeaf.h"

#include <immintrin.h>

namespace solver::detail {

namespace {

// R rows by 4*C columns of one column block of the pivot rows. Each update widens the float, subtracts
// the double product and rounds back to float; the running values are kept as floats, so that the
// compiler may leave some of them in memory without an extra conversion. With 16 to 32 values in flight
// the conversions' latency is hidden; fewer leave the tile waiting on its own chain.
template <int R, int C>
inline void Tile(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u, std::size_t depth) {
    // Each accumulator holds four neighbouring floats of one row. The tile is loaded from `a`
    // once, carried through all `depth` updates and written back once at the end, so `a` holds
    // none of the intermediate values.
    __m128 acc[R][C];
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 4
        for (int c = 0; c < C; ++c)
            acc[r][c] = _mm_loadu_ps(a + r * lda + 4 * c);
    // The steps must run in rising t: every update rounds to float, so swapping two of them or
    // summing their products first could change the last bits.
    for (std::size_t t = 0; t < depth; ++t) {
        __m256d col[C];
#pragma GCC unroll 4
        // Row t of a block starts at u + t * 16 whatever C is. With C = 2 only the first 8 of its
        // 16 doubles are read.
        for (int c = 0; c < C; ++c)
            col[c] = _mm256_loadu_pd(u + t * kPackWidth + 4 * c);
#pragma GCC unroll 8
        for (int r = 0; r < R; ++r) {
            const __m256d m = _mm256_broadcast_sd(l + t * ldl + r);
#pragma GCC unroll 4
            for (int c = 0; c < C; ++c)
                acc[r][c] = _mm256_cvtpd_ps(_mm256_sub_pd(_mm256_cvtps_pd(acc[r][c]), _mm256_mul_pd(m, col[c])));
        }
    }
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 4
        for (int c = 0; c < C; ++c)
            _mm_storeu_ps(a + r * lda + 4 * c, acc[r][c]);
}

// Splits the rows into tiles whose height is a compile-time constant: eights first, then at most
// one four, then the 1 to 3 left. For rows = 15 that gives 8, 4 and 3. `a` moves by whole rows but
// `l` by single elements, since a step's multipliers lie side by side.
template <int C>
void Columns(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u, std::size_t rows,
             std::size_t depth) {
    std::size_t r = 0;
    for (; r + 8 <= rows; r += 8)
        Tile<8, C>(a + r * lda, lda, l + r, ldl, u, depth);
    if (r + 4 <= rows) {
        Tile<4, C>(a + r * lda, lda, l + r, ldl, u, depth);
        r += 4;
    }
    switch (rows - r) {
    case 3:
        Tile<3, C>(a + r * lda, lda, l + r, ldl, u, depth);
        break;
    case 2:
        Tile<2, C>(a + r * lda, lda, l + r, ldl, u, depth);
        break;
    case 1:
        Tile<1, C>(a + r * lda, lda, l + r, ldl, u, depth);
        break;
    default:
        break;
    }
}

// Walks the column blocks, each with its own packed pivot block `ldb` further on. For cols = 40,
// blocks 0 and 1 take 16 columns each, and the last 8 read from u + 2 * ldb.
void TileUpdate(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u, std::size_t ldb,
                std::size_t rows, std::size_t cols, std::size_t depth) {
    static_assert(kPackWidth == 16, "one block is four vectors of four doubles");
    std::size_t j = 0;
    for (; j + 16 <= cols; j += 16)
        Columns<4>(a + j, lda, l, ldl, u + (j / 16) * ldb, rows, depth);
    // Relies on cols being a multiple of 8: what is left here is then exactly 8 columns, the width
    // of Columns<2>.
    if (j < cols)
        Columns<2>(a + j, lda, l, ldl, u + (j / 16) * ldb, rows, depth);
}

// Sixteen rows at a time, one row per lane: the rows' chains of division and update run side by side.
void Multipliers(const float* a, std::size_t lda, std::size_t rows, const double* d, std::size_t ldd,
                 std::size_t width, double* l, std::size_t ldl) {
    constexpr std::size_t kLanes = 16;
    for (std::size_t r0 = 0; r0 < rows; r0 += kLanes) {
        const std::size_t n = rows - r0 < kLanes ? rows - r0 : kLanes;
        // Held column by column, so x[j] has column j of sixteen rows and one vector serves four
        // rows.
        alignas(32) double x[kMaxPanel][kLanes];
        // Lanes past the last row are filled with zeros, which keeps the reads of `a` within its
        // rows.
        for (std::size_t j = 0; j < width; ++j)
            for (std::size_t v = 0; v < kLanes; ++v)
                x[j][v] = v < n ? static_cast<double>(a[(r0 + v) * lda + j]) : 0.0;
        for (std::size_t k = 0; k < width; ++k) {
            const __m256d pivot = _mm256_set1_pd(d[k * ldd + k]);
            __m256d m[4];
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q)
                m[q] = _mm256_div_pd(_mm256_load_pd(x[k] + 4 * q), pivot);
            alignas(32) double lanes[kLanes];
#pragma GCC unroll 4
            for (int q = 0; q < 4; ++q)
                _mm256_store_pd(lanes + 4 * q, m[q]);
            // Only the n real rows are copied out. Whatever the padding lanes computed is dropped,
            // and `l` is not written past its rows.
            for (std::size_t v = 0; v < n; ++v)
                l[k * ldl + r0 + v] = lanes[v];
            for (std::size_t j = k + 1; j < width; ++j) {
                const __m256d c = _mm256_broadcast_sd(d + k * ldd + j);
#pragma GCC unroll 4
                // Narrowing to float and widening again gives the value a float store would have
                // left, which the next pivot's division must see.
                for (int q = 0; q < 4; ++q)
                    _mm256_store_pd(x[j] + 4 * q,
                                    _mm256_cvtps_pd(_mm256_cvtpd_ps(
                                        _mm256_sub_pd(_mm256_load_pd(x[j] + 4 * q), _mm256_mul_pd(m[q], c)))));
            }
        }
    }
}

void Widen(const float* a, double* u, std::size_t count) {
    std::size_t j = 0;
    for (; j + 4 <= count; j += 4)
        _mm256_storeu_pd(u + j, _mm256_cvtps_pd(_mm_loadu_ps(a + j)));
    for (; j < count; ++j)
        u[j] = static_cast<double>(a[j]);
}

// Zeros are recognised by their bits rather than by a float comparison, so NaN and infinities
// count as entries and -0.0 can be told from 0.0.
std::size_t ScanRow(const float* rate, const float* coef, std::size_t count, unsigned base, unsigned* index,
                    float* value, std::size_t room, bool* negativeZero) {
    const __m256i magnitude = _mm256_set1_epi32(0x7fffffff);
    const __m256i minusZero = _mm256_set1_epi32(static_cast<int>(0x80000000u));
    const __m256i zero = _mm256_setzero_si256();
    std::size_t found = 0;
    std::size_t j = 0;
    int negative = 0;
    for (; j + 8 <= count; j += 8) {
        const __m256 g = _mm256_mul_ps(_mm256_loadu_ps(coef + j), _mm256_loadu_ps(rate + j));
        const __m256i bits = _mm256_castps_si256(g);
        const int zeros =
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_and_si256(bits, magnitude), zero)));
        negative |= _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(bits, minusZero)));
        unsigned nonzero = static_cast<unsigned>(~zeros) & 0xffu;
        if (!nonzero)
            continue;
        alignas(32) float lanes[8];
        _mm256_store_ps(lanes, g);
        // Takes the lowest set bit first, so positions come out ascending: a mask of 0b00100100
        // yields lane 2, then lane 5.
        while (nonzero) {
            const int v = __builtin_ctz(nonzero);
            nonzero &= nonzero - 1;
            // Tested before the write, so a row with exactly `room` entries still fits and only
            // one more ends the scan.
            if (found == room)
                return room + 1;
            index[found] = base + static_cast<unsigned>(j) + static_cast<unsigned>(v);
            value[found] = lanes[v];
            ++found;
        }
    }
    // The flag is only ever raised here, so the caller has to clear it beforehand and may gather
    // several rows in it.
    if (negative)
        *negativeZero = true;
    for (; j < count; ++j) {
        const float g = coef[j] * rate[j];
        const __m128i bits = _mm_castps_si128(_mm_set_ss(g));
        const int b = _mm_cvtsi128_si32(bits);
        // With the sign masked off both zeros match; a non-zero `b` then means that only the sign
        // bit is set.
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

// The initialisers are positional and must follow the field order of SLeafKernels. The last two
// functions are this unit's own copies from the header.
const SLeafKernels kAvx2 = {"avx2", TileUpdate, Multipliers, Widen, ScanRow, TransposeRowsAvx2, DiagonalBlockAvx2};

} // namespace

const SLeafKernels* Avx2Leaves() {
    return &kAvx2;
}

} // namespace solver::detail
