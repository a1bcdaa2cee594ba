// Compiled with -mavx2 (never -mfma): every product and subtraction stays a separate rounding.
#include "SolverLeaf.h"

#include <immintrin.h>

namespace solver::detail {

namespace {

// R rows by 8 columns: the values stay in registers, widened to double, through the whole depth.
template <int R>
inline void Tile(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u, std::size_t ldu,
                 std::size_t depth) {
    __m256d lo[R], hi[R];
#pragma GCC unroll 4
    for (int r = 0; r < R; ++r) {
        lo[r] = _mm256_cvtps_pd(_mm_loadu_ps(a + r * lda));
        hi[r] = _mm256_cvtps_pd(_mm_loadu_ps(a + r * lda + 4));
    }
    for (std::size_t t = 0; t < depth; ++t) {
        const __m256d c0 = _mm256_loadu_pd(u + t * ldu);
        const __m256d c1 = _mm256_loadu_pd(u + t * ldu + 4);
#pragma GCC unroll 4
        for (int r = 0; r < R; ++r) {
            const __m256d m = _mm256_broadcast_sd(l + r * ldl + t);
            lo[r] = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_sub_pd(lo[r], _mm256_mul_pd(m, c0))));
            hi[r] = _mm256_cvtps_pd(_mm256_cvtpd_ps(_mm256_sub_pd(hi[r], _mm256_mul_pd(m, c1))));
        }
    }
#pragma GCC unroll 4
    for (int r = 0; r < R; ++r) {
        _mm_storeu_ps(a + r * lda, _mm256_cvtpd_ps(lo[r]));
        _mm_storeu_ps(a + r * lda + 4, _mm256_cvtpd_ps(hi[r]));
    }
}

void TileUpdate(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u, std::size_t ldu,
                std::size_t rows, std::size_t cols, std::size_t depth) {
    for (std::size_t j = 0; j < cols; j += 8) {
        std::size_t r = 0;
        for (; r + 4 <= rows; r += 4)
            Tile<4>(a + r * lda + j, lda, l + r * ldl, ldl, u + j, ldu, depth);
        switch (rows - r) {
        case 3:
            Tile<3>(a + r * lda + j, lda, l + r * ldl, ldl, u + j, ldu, depth);
            break;
        case 2:
            Tile<2>(a + r * lda + j, lda, l + r * ldl, ldl, u + j, ldu, depth);
            break;
        case 1:
            Tile<1>(a + r * lda + j, lda, l + r * ldl, ldl, u + j, ldu, depth);
            break;
        default:
            break;
        }
    }
}

void RowUpdate(float* a, const double* u, double m, std::size_t count) {
    const __m256d mm = _mm256_set1_pd(m);
    std::size_t j = 0;
    for (; j + 4 <= count; j += 4) {
        const __m256d x = _mm256_sub_pd(_mm256_cvtps_pd(_mm_loadu_ps(a + j)), _mm256_mul_pd(mm, _mm256_loadu_pd(u + j)));
        _mm_storeu_ps(a + j, _mm256_cvtpd_ps(x));
    }
    for (; j < count; ++j)
        a[j] = static_cast<float>(static_cast<double>(a[j]) - m * u[j]);
}

void Widen(const float* a, double* u, std::size_t count) {
    std::size_t j = 0;
    for (; j + 4 <= count; j += 4)
        _mm256_storeu_pd(u + j, _mm256_cvtps_pd(_mm_loadu_ps(a + j)));
    for (; j < count; ++j)
        u[j] = static_cast<double>(a[j]);
}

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
        const __m128i bits = _mm_castps_si128(_mm_set_ss(g));
        const int b = _mm_cvtsi128_si32(bits);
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

const SLeafKernels kAvx2 = {"avx2", TileUpdate, RowUpdate, Widen, ScanRow};

} // namespace

const SLeafKernels* Avx2Leaves() {
    return &kAvx2;
}

} // namespace solver::detail
