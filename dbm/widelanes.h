#pragma once

// AVX2 helpers for the rows of zones of up to sixteen clocks held in W
// vectors of eight lanes (W = 1 or 2), the last one read and written under
// a mask. Only functions built for AVX2 (DBM_WIDE_BODY, inlined into a
// DBM_WIDE_BUILD function) may use them; they exist on x86-64 only.
#if defined(__x86_64__)
#include "dbm/constraints.h"

#include <cassert>
#include <immintrin.h>

#define DBM_WIDE_BODY __attribute__((target("avx2"), always_inline)) inline

namespace dbm_lanes {

// The constants of eight raw bounds.
DBM_WIDE_BODY __m256i constantsOf(__m256i raw)
{
    return _mm256_srai_epi32(raw, 1);
}

// Whether a lane of the mask holds a non-zero bit of v.
DBM_WIDE_BODY bool anyIn(__m256i v, __m256i mask)
{
    return _mm256_testz_si256(v, mask) == 0;
}

// Whether a lane of some mask[w] holds a non-zero bit of v[w], w < W: one
// test of the vectors' union past one vector.
template <uint32_t W>
DBM_WIDE_BODY bool anyInAll(const __m256i* v, const __m256i* mask)
{
    if (W == 1)
        return anyIn(v[0], mask[0]);
    __m256i hits = _mm256_and_si256(v[0], mask[0]);
    for (uint32_t w = 1; w < W; ++w)
        hits = _mm256_or_si256(hits, _mm256_and_si256(v[w], mask[w]));
    return anyIn(hits, hits);
}

// dbm_addFiniteFinite lane by lane.
DBM_WIDE_BODY __m256i addFinite(__m256i a, __m256i b)
{
    const __m256i strictness = _mm256_and_si256(_mm256_or_si256(a, b), _mm256_set1_epi32(1));
    return _mm256_sub_epi32(_mm256_add_epi32(a, b), strictness);
}

// The cell indices of vector w of a row.
DBM_WIDE_BODY __m256i laneIndices(uint32_t w)
{
    return _mm256_add_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                            _mm256_set1_epi32(int32_t(8 * w)));
}

// All ones in the lanes of vector w that hold a cell of a row of D.
template <uint32_t D>
DBM_WIDE_BODY __m256i cellMask(uint32_t w)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(D), laneIndices(w));
}

// A row's cells from 8 * w on: a plain load where the vector lies within
// the row, a masked one (mask from cellMask) at its end.
template <uint32_t D>
DBM_WIDE_BODY __m256i loadCells(const int32_t* cells, uint32_t w, __m256i mask)
{
    if (8 * (w + 1) <= D)
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cells + 8 * w));
    return _mm256_maskload_epi32(cells + 8 * w, mask);
}

template <uint32_t D>
DBM_WIDE_BODY void storeCells(int32_t* cells, uint32_t w, __m256i mask, __m256i v)
{
    if (8 * (w + 1) <= D)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(cells + 8 * w), v);
    else
        _mm256_maskstore_epi32(cells + 8 * w, mask, v);
}

// A row of D cells in W vectors relaxed through another: each cell
// becomes the smaller of itself and bound plus the other row's cell, where
// finite marks that cell below infinity (the others are left). bound is
// finite; cells from cellMask.
template <uint32_t D, uint32_t W>
DBM_WIDE_BODY void relaxThrough(int32_t* row, int32_t bound, const __m256i* through,
                                const __m256i* finite, const __m256i* cells)
{
    assert(bound < dbm_INFINITY);
    const __m256i infinity = _mm256_set1_epi32(dbm_INFINITY);
    const __m256i boundV = _mm256_set1_epi32(bound);
    for (uint32_t w = 0; w < W; ++w) {
        const __m256i via = _mm256_blendv_epi8(infinity, addFinite(boundV, through[w]), finite[w]);
        storeCells<D>(row, w, cells[w], _mm256_min_epi32(loadCells<D>(row, w, cells[w]), via));
    }
}

} // namespace dbm_lanes
#endif
