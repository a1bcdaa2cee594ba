#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The trailing update of the accurate solver's dense elimination, written once over GCC's generic
// vectors and compiled for each instruction set in a unit of its own (the vectors are split into
// whatever registers the set has). Every element takes its updates in the given order, each a double
// product and a double addition, never fused: the bits are the same for every set and tile shape.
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
    // The start of the first stretch of kSkipStretch rates from j on (or the last, shorter one) that
    // holds a rate other than +-0; n when there is none.
    std::size_t (*m_pSkipZeroRates)(const float* rate, std::size_t j, std::size_t n);
    // Over kSkipStretch cells, of finite rates and coefficients: kAnyNonZero when some product
    // coefficient * rate (in double) is not zero, kAnyNegative when some is below zero.
    unsigned (*m_pProductFlags)(const float* rate, const float* coefficient);
};

inline constexpr unsigned kAnyNonZero = 1, kAnyNegative = 2;

inline constexpr std::size_t kSkipStretch = 64;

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

// Whether the 64 rates from `rate` on are all +-0 (their bits clear but for the sign).
static inline bool ZeroStretch(const float* rate) {
    typedef std::uint32_t U16 __attribute__((vector_size(64)));
    static_assert(kSkipStretch == 64);
    const U16 magnitude = {0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu,
                           0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu,
                           0x7fffffffu, 0x7fffffffu, 0x7fffffffu, 0x7fffffffu};
    U16 v[4];
    std::memcpy(v, rate, sizeof v);
    const U16 any = ((v[0] | v[1]) | (v[2] | v[3])) & magnitude;
    std::uint64_t words[8];
    std::memcpy(words, &any, sizeof words);
    return (((words[0] | words[1]) | (words[2] | words[3])) |
            ((words[4] | words[5]) | (words[6] | words[7]))) == 0;
}

static inline std::size_t SkipZeroRates(const float* rate, std::size_t j, std::size_t n) {
    typedef std::uint32_t U16 __attribute__((vector_size(64)));
    // Four stretches at a time while they are all zero, then stretch by stretch.
    for (; j + 4 * kSkipStretch <= n; j += 4 * kSkipStretch) {
        U16 v[16];
        std::memcpy(v, rate + j, sizeof v);
        U16 any = v[0];
        for (int t = 1; t < 16; ++t)
            any |= v[t];
        const U16 magnitude = any & 0x7fffffffu;
        std::uint64_t words[8];
        std::memcpy(words, &magnitude, sizeof words);
        if ((((words[0] | words[1]) | (words[2] | words[3])) |
             ((words[4] | words[5]) | (words[6] | words[7]))) != 0)
            break;
    }
    for (; j + kSkipStretch <= n; j += kSkipStretch)
        if (!ZeroStretch(rate + j))
            return j;
    return j;
}

static inline unsigned ProductFlags(const float* rate, const float* coefficient) {
    typedef float VF8 __attribute__((vector_size(32)));
    typedef long long VL8 __attribute__((vector_size(64)));
    VL8 nonZero = {0, 0, 0, 0, 0, 0, 0, 0}, negative = {0, 0, 0, 0, 0, 0, 0, 0};
    const V8 zero = {0, 0, 0, 0, 0, 0, 0, 0};
    for (std::size_t j = 0; j < kSkipStretch; j += 8) {
        VF8 r, c;
        std::memcpy(&r, rate + j, sizeof r);
        std::memcpy(&c, coefficient + j, sizeof c);
        const V8 g = __builtin_convertvector(r, V8) * __builtin_convertvector(c, V8);
        nonZero |= g != zero;
        negative |= g < zero;
    }
    long long lanes[8], minus[8];
    std::memcpy(lanes, &nonZero, sizeof lanes);
    std::memcpy(minus, &negative, sizeof minus);
    long long any = 0, below = 0;
    for (int t = 0; t < 8; ++t) {
        any |= lanes[t];
        below |= minus[t];
    }
    return (any ? kAnyNonZero : 0u) | (below ? kAnyNegative : 0u);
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
    static constexpr SAccurateKernels kSet{&Update, &Axpy, &SkipZeroRates, &ProductFlags};
};
} // namespace

} // namespace accurate_tile

} // namespace solver::detail
