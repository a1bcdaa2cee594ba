#pragma once

#include <cstddef>
#include <cstring>

// The trailing update of the accurate solver's dense elimination, written once over GCC's generic
// vectors and compiled for each instruction set in a unit of its own (the vectors are split into
// whatever registers the set has). Every element takes its updates in the given order, each a double
// product and a double addition, never fused: the bits are the same for every set and tile shape.
namespace solver::detail {

// Width of the column blocks in which a panel's pivot rows are packed for the update.
inline constexpr std::size_t kAccuratePack = 16;

// For r < rows and j < cols (cols a multiple of kAccuratePack), for t = 0 .. depth-1 in order:
//   c[r*ldc + j] = c[r*ldc + j] + l[r*ldl + t] * U(t, j),
// where U(t, j) = u[(j / kAccuratePack) * depth * kAccuratePack + t * kAccuratePack + j % kAccuratePack].
using AccurateUpdateFn = void (*)(double* c, std::size_t ldc, const double* l, std::size_t ldl, const double* u,
                                  std::size_t depth, std::size_t rows, std::size_t cols);

AccurateUpdateFn AccurateUpdatePortable();
AccurateUpdateFn AccurateUpdateAvx2();   // null when the build has no x86 kernels
AccurateUpdateFn AccurateUpdateAvx512(); // null when the build has no x86 kernels

namespace accurate_tile {

typedef double V8 __attribute__((vector_size(64)));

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
                          std::size_t depth, std::size_t rows, std::size_t cols) {
    constexpr std::size_t kWidth = 8 * V;
    static_assert(kAccuratePack % kWidth == 0);
    for (std::size_t jb = 0; jb < cols; jb += kAccuratePack) {
        const double* block = u + (jb / kAccuratePack) * depth * kAccuratePack;
        for (std::size_t sub = 0; sub < kAccuratePack; sub += kWidth) {
            std::size_t r = 0;
            for (; r + R <= rows; r += R)
                Tile<R, V>(c + r * ldc + jb + sub, ldc, l + r * ldl, ldl, block + sub, depth);
            for (; r < rows; ++r)
                Tile<1, V>(c + r * ldc + jb + sub, ldc, l + r * ldl, ldl, block + sub, depth);
        }
    }
}

} // namespace accurate_tile

} // namespace solver::detail
