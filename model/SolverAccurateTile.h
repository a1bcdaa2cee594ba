#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

// The trailing update of the accurate solver's dense elimination and the two passes of its input
// scan, written once over GCC's generic vectors and compiled for each instruction set in a unit of its
// own (the vectors are split into whatever registers the set has). Every element takes its updates in
// the given order, each a double product and a double addition, never fused: the bits are the same for
// every set and tile shape.
namespace solver::detail {

// Width of the column blocks in which a panel's pivot rows are packed for the update.
inline constexpr std::size_t kAccuratePack = 16;

struct SAccurateKernels {
    // For r < rows and j < cols (cols a multiple of kAccuratePack), for t = 0 .. depth-1 in order:
    //   c[r*ldc + j] = c[r*ldc + j] + l[r*ldl + t] * U(t, j),
    // where U(t, j) = u[(j / kAccuratePack) * ldu * kAccuratePack + t * kAccuratePack + j % kAccuratePack]
    // (ldu >= depth: the rows each column block holds).
    void (*m_pUpdate)(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                      std::size_t ldu, std::size_t depth, std::size_t rows, std::size_t cols);
    // y[j] = y[j] + a * x[j] for j < n.
    void (*m_pAxpy)(double* y, const double* x, double a, std::size_t n);
    // The input scan's first pass, over `count` rates read as one stream (the rows of a band): the
    // offsets j (multiples of kScanBlock, in order) of the blocks [j, min(j + kScanBlock, count)) that
    // hold a rate other than +-0 go to busy[], which has room for one per block; returns how many. The
    // short last block is always listed. The rates ahead (into the next rows) and the coefficients of
    // the blocks listed are asked for early, so that they arrive while the scan goes on.
    std::size_t (*m_pBusyBlocks)(const float* rate, const float* coefficient, std::size_t count,
                                 unsigned* busy);
    // The second pass, over the busy blocks of rows 0 .. rows-1 of a band (rate and coefficient point at
    // its first row, rows of n cells, `first` its first row's number: row r has its diagonal in column
    // first + r). For each row r, the diagonal left out: firstColumn[r] and lastColumn[r] are the first and
    // the last column whose product coefficient * rate (in double) is not zero (n when there is none), and
    // offending[r] tells whether some product in a listed block is below zero, infinite or not a number (then
    // firstColumn[r] and lastColumn[r] mean nothing).
    void (*m_pBandExtents)(const float* rate, const float* coefficient, std::size_t n, std::size_t first,
                           std::size_t rows, const unsigned* busy, std::size_t count, unsigned* firstColumn,
                           unsigned* lastColumn, bool* offending);
};

// The cells the input scan takes together: a cache line's worth of rates.
inline constexpr std::size_t kScanBlock = 16;

const SAccurateKernels& AccurateKernelsPortable();
const SAccurateKernels* AccurateKernelsAvx2();   // null when the build has no x86 kernels
const SAccurateKernels* AccurateKernelsAvx512(); // null when the build has no x86 kernels

namespace accurate_tile {

typedef double V8 __attribute__((vector_size(64)));

// y[j] = y[j] + a * x[j] for j < n.
static inline void Axpy(double* y, const double* x, double a, std::size_t n) {
    const V8 m = {a, a, a, a, a, a, a, a};
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        V8 vx, vy;
        std::memcpy(&vx, x + j, sizeof(V8));
        std::memcpy(&vy, y + j, sizeof(V8));
        vy = vy + m * vx;
        std::memcpy(y + j, &vy, sizeof(V8));
    }
    for (; j < n; ++j)
        y[j] = y[j] + a * x[j];
}

// The pivot sum of x[0 .. n-1], in a fixed order that does not depend on the instruction set: eight
// partial sums, x[j] going to sum j % 8 in order of j, then added pairwise ((0+1)+(2+3))+((4+5)+(6+7)).
static inline double PivotSum(const double* x, std::size_t n) {
    V8 acc = {0, 0, 0, 0, 0, 0, 0, 0};
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        V8 v;
        std::memcpy(&v, x + j, sizeof(V8));
        acc = acc + v;
    }
    double lane[8];
    std::memcpy(lane, &acc, sizeof lane);
    for (std::size_t t = 0; j < n; ++j, ++t)
        lane[t] = lane[t] + x[j];
    return ((lane[0] + lane[1]) + (lane[2] + lane[3])) + ((lane[4] + lane[5]) + (lane[6] + lane[7]));
}

typedef std::uint32_t U16 __attribute__((vector_size(64)));
typedef long long VL8 __attribute__((vector_size(64)));
static_assert(kScanBlock == 16, "a block is one vector of sixteen rates");

// Whether every rate of the block, as bits, is +-0.
static inline bool ZeroRates(U16 bits) {
#if defined(__AVX512F__)
    __m512i v;
    std::memcpy(&v, &bits, sizeof v);
    return _mm512_test_epi32_mask(v, _mm512_set1_epi32(0x7fffffff)) == 0;
#elif defined(__AVX2__)
    __m256i half[2];
    std::memcpy(half, &bits, sizeof half);
    return _mm256_testz_si256(_mm256_or_si256(half[0], half[1]), _mm256_set1_epi32(0x7fffffff)) != 0;
#else
    bits &= 0x7fffffffu;
    std::uint64_t words[8];
    std::memcpy(words, &bits, sizeof words);
    return (((words[0] | words[1]) | (words[2] | words[3])) |
            ((words[4] | words[5]) | (words[6] | words[7]))) == 0;
#endif
}

// Bit t set where lane t of a comparison's result is set.
static inline unsigned LaneBits(VL8 lanes) {
#if defined(__AVX512F__)
    __m512i v;
    std::memcpy(&v, &lanes, sizeof v);
    return _mm512_test_epi64_mask(v, v);
#elif defined(__AVX2__)
    __m256d half[2];
    std::memcpy(half, &lanes, sizeof half);
    return static_cast<unsigned>(_mm256_movemask_pd(half[0]) | (_mm256_movemask_pd(half[1]) << 4));
#else
    long long lane[8];
    std::memcpy(lane, &lanes, sizeof lane);
    unsigned bits = 0;
    for (unsigned t = 0; t < 8; ++t)
        bits |= lane[t] ? 1u << t : 0u;
    return bits;
#endif
}

// How far ahead of the scan its rates are asked for: two pages, far enough to cover the memory's
// latency, near enough to stay in the first-level cache until they are read.
inline constexpr std::size_t kScanAhead = 2048;

static inline std::size_t BusyBlocks(const float* rate, const float* coefficient, std::size_t count,
                                     unsigned* busy) {
    std::size_t listed = 0, j = 0;
    const auto list = [&](std::size_t at) {
        busy[listed++] = static_cast<unsigned>(at);
        __builtin_prefetch(coefficient + at);
        __builtin_prefetch(coefficient + at + kScanBlock - 1);
    };
    // Four blocks at a time, with one request ahead for them.
    for (; j + 4 * kScanBlock <= count; j += 4 * kScanBlock) {
        __builtin_prefetch(rate + j + kScanAhead);
        U16 v[4];
        std::memcpy(v, rate + j, sizeof v);
        if (ZeroRates((v[0] | v[1]) | (v[2] | v[3])))
            continue;
        for (std::size_t t = 0; t < 4; ++t)
            if (!ZeroRates(v[t]))
                list(j + t * kScanBlock);
    }
    for (; j + kScanBlock <= count; j += kScanBlock) {
        U16 v;
        std::memcpy(&v, rate + j, sizeof v);
        if (!ZeroRates(v))
            list(j);
    }
    if (j < count)
        list(j);
    return listed;
}

static inline void BandExtents(const float* rate, const float* coefficient, std::size_t n, std::size_t first,
                               std::size_t rows, const unsigned* busy, std::size_t count,
                               unsigned* firstColumn, unsigned* lastColumn, bool* offending) {
    typedef float VF8 __attribute__((vector_size(32)));
    const std::size_t cells = rows * n;
    for (std::size_t r = 0; r < rows; ++r) {
        firstColumn[r] = lastColumn[r] = static_cast<unsigned>(n);
        offending[r] = false;
    }
    const V8 zero = {0, 0, 0, 0, 0, 0, 0, 0};
    const V8 infinity = zero + __builtin_huge_val();
    for (std::size_t b = 0; b < count; ++b) {
        const std::size_t at = busy[b];
        float rv[kScanBlock], cv[kScanBlock];
        if (at + kScanBlock <= cells) {
            std::memcpy(rv, rate + at, sizeof rv);
            std::memcpy(cv, coefficient + at, sizeof cv);
        } else {
            // The band's short last block: the cells past its end have zero products.
            for (std::size_t t = 0; t < kScanBlock; ++t) {
                rv[t] = at + t < cells ? rate[at + t] : 0.0f;
                cv[t] = at + t < cells ? coefficient[at + t] : 0.0f;
            }
        }
        unsigned nonZero = 0, bad = 0;
        for (std::size_t h = 0; h < 2; ++h) {
            VF8 r8, c8;
            std::memcpy(&r8, rv + 8 * h, sizeof r8);
            std::memcpy(&c8, cv + 8 * h, sizeof c8);
            const V8 g = __builtin_convertvector(r8, V8) * __builtin_convertvector(c8, V8);
            nonZero |= LaneBits(g != zero) << (8 * h);
            bad |= LaneBits((g < zero) | (g != g) | (g == infinity)) << (8 * h);
        }
        if (!(nonZero | bad))
            continue;
        // The block's cells row by row: lanes [t0, t1) lie in row r from column c0 on.
        for (std::size_t t0 = 0; t0 < kScanBlock && at + t0 < cells;) {
            const std::size_t r = (at + t0) / n, c0 = (at + t0) % n;
            const std::size_t t1 = t0 + n - c0 < kScanBlock ? t0 + n - c0 : kScanBlock;
            unsigned piece = ((1u << t1) - 1u) & ~((1u << t0) - 1u);
            const std::size_t diagonal = first + r;
            if (c0 <= diagonal && diagonal < c0 + (t1 - t0))
                piece &= ~(1u << (t0 + diagonal - c0));
            if (bad & piece)
                offending[r] = true;
            if (const unsigned found = nonZero & piece) {
                if (firstColumn[r] == n)
                    firstColumn[r] =
                        static_cast<unsigned>(c0 + (static_cast<std::size_t>(__builtin_ctz(found)) - t0));
                lastColumn[r] =
                    static_cast<unsigned>(c0 + (31 - static_cast<std::size_t>(__builtin_clz(found)) - t0));
            }
            t0 = t1;
        }
    }
}

// x[j] = x[j] / d for j < n.
static inline void Divide(double* x, double d, std::size_t n) {
    const V8 v = {d, d, d, d, d, d, d, d};
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        V8 y;
        std::memcpy(&y, x + j, sizeof(V8));
        y = y / v;
        std::memcpy(x + j, &y, sizeof(V8));
    }
    for (; j < n; ++j)
        x[j] = x[j] / d;
}

// R rows by 8*V columns, held in registers through the whole depth. `u` points at the tile's first
// column in its packed block.
template <int R, int V>
static inline void Tile(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                        std::size_t depth) {
    V8 acc[R][V];
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 2
        for (int v = 0; v < V; ++v)
            std::memcpy(&acc[r][v], c + r * ldc + 8 * v, sizeof(V8));
    for (std::size_t t = 0; t < depth; ++t) {
        V8 b[V];
#pragma GCC unroll 2
        for (int v = 0; v < V; ++v)
            std::memcpy(&b[v], u + t * kAccuratePack + 8 * v, sizeof(V8));
#pragma GCC unroll 8
        for (int r = 0; r < R; ++r) {
            const double x = l[r * ldl + t];
            const V8 m = {x, x, x, x, x, x, x, x};
#pragma GCC unroll 2
            for (int v = 0; v < V; ++v)
                acc[r][v] = acc[r][v] + m * b[v];
        }
    }
#pragma GCC unroll 8
    for (int r = 0; r < R; ++r)
#pragma GCC unroll 2
        for (int v = 0; v < V; ++v)
            std::memcpy(c + r * ldc + 8 * v, &acc[r][v], sizeof(V8));
}

// The whole update in tiles of R rows by 8*V columns (8*V divides kAccuratePack), the rows left over
// one at a time.
template <int R, int V>
static inline void Update(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                          std::size_t ldu, std::size_t depth, std::size_t rows, std::size_t cols) {
    constexpr std::size_t kWidth = 8 * V;
    static_assert(kAccuratePack % kWidth == 0);
    for (std::size_t jb = 0; jb < cols; jb += kAccuratePack) {
        const double* block = u + (jb / kAccuratePack) * ldu * kAccuratePack;
        for (std::size_t sub = 0; sub < kAccuratePack; sub += kWidth) {
            std::size_t r = 0;
            for (; r + R <= rows; r += R)
                Tile<R, V>(c + r * ldc + jb + sub, ldc, l + r * ldl, ldl, block + sub, depth);
            for (; r < rows; ++r)
                Tile<1, V>(c + r * ldc + jb + sub, ldc, l + r * ldl, ldl, block + sub, depth);
        }
    }
}

// The kernel set of one instruction set's unit, with tiles of R rows by 8*V columns. In an unnamed
// namespace, like the static functions above, so that each unit keeps its own copy compiled for its
// instruction set and the linker can never take another unit's.
namespace {
template <int R, int V> struct SKernelSet {
    static void Update(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                       std::size_t ldu, std::size_t depth, std::size_t rows, std::size_t cols) {
        accurate_tile::Update<R, V>(c, ldc, l, ldl, u, ldu, depth, rows, cols);
    }
    static constexpr SAccurateKernels kSet{&Update, &Axpy, &BusyBlocks, &BandExtents};
};
} // namespace

} // namespace accurate_tile

} // namespace solver::detail
