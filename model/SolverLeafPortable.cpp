/*
 * Provides the leaf kernels in plain C++, gathered in one table that PortableLeaves hands out.
 * Multipliers turns panel rows into factors, Widen makes double copies of floats, and TileUpdate
 * subtracts factor times pivot row from the remaining columns. The elimination works in double and
 * rounds to float after each subtraction, so the order of the pivots is part of the result.
 * ScanRow stands apart from it and collects the non-zero products of two float rows.
 */
#include "SolverLeaf.h"

#include <cstdint>
#include <cstring>

namespace solver::detail {

namespace {

void TileUpdate(float* a, std::size_t lda, const double* l, std::size_t ldl, const double* u, std::size_t ldb,
                std::size_t rows, std::size_t cols, std::size_t depth) {
    for (std::size_t r = 0; r < rows; ++r) {
        float* row = a + r * lda;
        const double* m = l + r;
        for (std::size_t j0 = 0; j0 < cols; j0 += 8) {
            // With a kPackWidth of 16, column 24 lies in block 1 at offset 8.
            const double* block = u + (j0 / kPackWidth) * ldb + j0 % kPackWidth;
            double acc[8];
            for (int v = 0; v < 8; ++v)
                acc[v] = static_cast<double>(row[j0 + v]);
            for (std::size_t t = 0; t < depth; ++t) {
                const double* c = block + t * kPackWidth;
                for (int v = 0; v < 8; ++v)
                    acc[v] = static_cast<double>(static_cast<float>(acc[v] - m[t * ldl] * c[v]));
            }
            // Eight columns are written even if cols ends earlier, so the row needs room up to the
            // next multiple of 8.
            for (int v = 0; v < 8; ++v)
                row[j0 + v] = static_cast<float>(acc[v]);
        }
    }
}

void Multipliers(const float* a, std::size_t lda, std::size_t rows, const double* d, std::size_t ldd,
                 std::size_t width, double* l, std::size_t ldl) {
    for (std::size_t r = 0; r < rows; ++r) {
        float x[kMaxPanel];
        for (std::size_t j = 0; j < width; ++j)
            x[j] = a[r * lda + j];
        for (std::size_t k = 0; k < width; ++k) {
            // m is stored unrounded in double, while x[j] is a float and so is rounded after every
            // pivot, as in TileUpdate.
            const double m = static_cast<double>(x[k]) / d[k * ldd + k];
            l[k * ldl + r] = m;
            for (std::size_t j = k + 1; j < width; ++j)
                x[j] = static_cast<float>(static_cast<double>(x[j]) - m * d[k * ldd + j]);
        }
    }
}

void Widen(const float* a, double* u, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j)
        u[j] = static_cast<double>(a[j]);
}

std::size_t ScanRow(const float* rate, const float* coef, std::size_t count, unsigned base, unsigned* index,
                    float* value, std::size_t room, bool* negativeZero) {
    std::size_t found = 0;
    for (std::size_t j = 0; j < count; ++j) {
        const float g = coef[j] * rate[j];
        std::uint32_t bits;
        std::memcpy(&bits, &g, sizeof bits);
        if ((bits & 0x7fffffffu) == 0) {
            if (bits)
                *negativeZero = true;
            continue;
        }
        // Tested before the store, so exactly room entries still fit and return room; only one
        // more gives room + 1.
        if (found == room)
            return room + 1;
        index[found] = base + static_cast<unsigned>(j);
        value[found] = g;
        ++found;
    }
    return found;
}

bool TransposeRows(const float* rate, const float* coef, std::size_t n, std::size_t r0, std::size_t r1, float* w,
                   std::size_t ldw) {
    // In column blocks, so that the transposing reads stay in cache.
    constexpr std::size_t kBlock = 32;
    bool nan = false;
    // For n = 70 the blocks are columns 0 to 31, 32 to 63 and 64 to 69; each one runs even after
    // an earlier one has returned true.
    for (std::size_t c0 = 0; c0 < n; c0 += kBlock)
        nan |= TransposeRowsScalar(rate, coef, n, r0, r1, c0, c0 + kBlock < n ? c0 + kBlock : n, w, ldw);
    return nan;
}

const SLeafKernels kPortable = {"portable", TileUpdate, Multipliers, Widen, ScanRow, TransposeRows, DiagonalBlockScalar};

} // namespace

const SLeafKernels& PortableLeaves() {
    return kPortable;
}

} // namespace solver::detail
