// Relation, convex union, predicates and point inclusion.
#include "dbm/contracts.h"
#include "dbm/dbm.h"
#include "dbm/widevectors.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Raw cells order by tightness with infinity on top, so one integer comparison is enough. Callers
// test this before doing arithmetic on a cell, because infinity is a marker and not a constant to
// add.
inline bool isFinite(int32_t raw)
{
    return raw < dbm_INFINITY;
}

// Finishes what a vector loop left over: k is the first unread cell, and above and below carry
// what the earlier cells showed. Starting at k = 0 with both false makes it the whole scalar
// comparison.
inline bool cellsUnorderedTail(const int32_t* a, const int32_t* b, uint32_t k, uint32_t n,
                               bool above, bool below)
{
    for (; k < n; ++k) {
        above = above || a[k] > b[k];
        below = below || a[k] < b[k];
    }
    return above && below;
}

#if defined(__x86_64__)
// Eight cells a step, one test at the end (the rows are short).
DBM_WIDE_BUILD bool cellsUnorderedWide(const int32_t* a, const int32_t* b, uint32_t n)
{
    __m256i above = _mm256_setzero_si256(), below = _mm256_setzero_si256();
    uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
        above = _mm256_or_si256(above, _mm256_cmpgt_epi32(x, y));
        // The instruction set has a signed greater-than only, so less-than is the same comparison
        // with its operands swapped. The OR keeps a lane set once any step has set it.
        below = _mm256_or_si256(below, _mm256_cmpgt_epi32(y, x));
    }
    // testz yields 1 when the mask is all zero, hence the negation.
    return cellsUnorderedTail(a, b, k, n, !_mm256_testz_si256(above, above),
                              !_mm256_testz_si256(below, below));
}
// Four cells a step.
DBM_DEFAULT_BUILD bool cellsUnorderedDefault(const int32_t* a, const int32_t* b, uint32_t n)
{
    __m128i above = _mm_setzero_si128(), below = _mm_setzero_si128();
    uint32_t k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        above = _mm_or_si128(above, _mm_cmpgt_epi32(x, y));
        below = _mm_or_si128(below, _mm_cmpgt_epi32(y, x));
    }
    // movemask belongs to SSE2, which every x86-64 processor has; testz would need SSE4.1.
    return cellsUnorderedTail(a, b, k, n, _mm_movemask_epi8(above) != 0,
                              _mm_movemask_epi8(below) != 0);
}
#else
DBM_WIDE_BUILD bool cellsUnorderedWide(const int32_t* a, const int32_t* b, uint32_t n)
{
    return cellsUnorderedTail(a, b, 0, n, false, false);
}
DBM_DEFAULT_BUILD bool cellsUnorderedDefault(const int32_t* a, const int32_t* b, uint32_t n)
{
    return cellsUnorderedTail(a, b, 0, n, false, false);
}
#endif

} // namespace

// Skips the common prefix, then lets the first differing cell settle the only inclusion still
// possible; one later difference the other way makes the zones DIFFERENT. For dim 2, {1, 1, 11, 1}
// against {1, -3, 11, 1} differs first at cell 1, where 1 > -3, and nothing opposes it, so the
// result is SUPERSET. Cellwise comparison decides inclusion only because both matrices are closed.
relation_t dbm_relation(const int32_t* a, const int32_t* b, uint32_t dim)
{
    assert(
        dim <= 1 || a == b ||
        (dbm_contract::closedInnerDiagonal(a, dim) && dbm_contract::closedInnerDiagonal(b, dim)));
    if (dim <= 1 || a == b)
        return EQUAL;
    // [0][0] and the last diagonal cell are left out: 1 in closed zones.
    const uint32_t last = dim * dim - 1;
    uint32_t k = 1;
    while (k < last && a[k] == b[k])
        ++k;
    if (k == last)
        return EQUAL;
    if (a[k] > b[k]) {
        for (++k; k < last; ++k) {
            if (a[k] < b[k])
                return DIFFERENT;
        }
        return SUPERSET;
    }
    for (++k; k < last; ++k) {
        if (a[k] > b[k])
            return DIFFERENT;
    }
    return SUBSET;
}

// True when a exceeds b in some cell and b exceeds a in another, so neither contains the other
// cellwise. Both builds give the same answer, and n = 0 gives false.
bool dbm_cellsUnordered(const int32_t* a, const int32_t* b, uint32_t n)
{
    return dbm_wideVectors() ? cellsUnorderedWide(a, b, n) : cellsUnorderedDefault(a, b, n);
}

const char* dbm_relation2string(uint32_t code)
{
    switch (code) {
    case DIFFERENT: return "Different";
    case SUPERSET: return "Superset";
    case SUBSET: return "Subset";
    case EQUAL: return "Equal";
    default: return "Error";
    }
}

// Takes the cellwise maximum in place. No closing is needed: if [i][j] <= [i][k] + [k][j] holds in
// both inputs, it holds for the maxima too.
void dbm_convexUnion(int32_t* dst, const int32_t* src, uint32_t dim)
{
    assert(dbm_contract::closedInnerDiagonal(dst, dim) &&
           dbm_contract::closedInnerDiagonal(src, dim));
    if (dim <= 1)
        return;
    const uint32_t last = dim * dim - 1;
    for (uint32_t k = 1; k < last; ++k) {
        if (src[k] > dst[k])
            dst[k] = src[k];
    }
}

bool dbm_isUnbounded(const int32_t* dbm, uint32_t dim)
{
    if (dim == 0)
        return false;
    for (uint32_t i = 1; i < dim; ++i) {
        // Column 0 holds the upper bounds, so one finite cell here means that clock cannot grow
        // forever.
        if (isFinite(dbm[i * dim]))
            return false;
    }
    return true;
}

// A contradiction shows as a diagonal cell below (0, <=), but only closing brings it there: x <= 2
// with x >= 3 can still have a clean-looking diagonal beforehand. Dimension 0 counts as empty.
bool dbm_isEmpty(const int32_t* dbm, uint32_t dim)
{
    if (dim == 0)
        return true;
    for (uint32_t i = 0; i < dim; ++i) {
        if (dbm[i * dim + i] < dbm_LE_ZERO)
            return true;
    }
    return false;
}

// Looks for a detour i to k to j that is tighter than the direct cell; finding one means the
// matrix is not closed. Infinite legs are skipped since they cannot tighten anything.
bool dbm_isClosed(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t k = 0; k < dim; ++k) {
        for (uint32_t i = 0; i < dim; ++i) {
            const int32_t ik = dbm[i * dim + k];
            if (!isFinite(ik))
                continue;
            for (uint32_t j = 0; j < dim; ++j) {
                const int32_t kj = dbm[k * dim + j];
                if (isFinite(kj) && dbm_addFiniteFinite(ik, kj) < dbm[i * dim + j])
                    return false;
            }
        }
    }
    return true;
}

// Rejects only cells above (0, <=). Negative ones pass, as they signal emptiness, which
// dbm_isEmpty reports.
bool dbm_isDiagonalOK(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i) {
        if (dbm[i * dim + i] > dbm_LE_ZERO)
            return false;
    }
    return true;
}

bool dbm_isValid(const int32_t* dbm, uint32_t dim)
{
    // dbm_isEmpty calls dimension 0 empty, so without this branch it would be invalid.
    if (dim == 0)
        return dbm_isClosed(dbm, dim);
    if (!dbm_isClosed(dbm, dim) || dbm_isEmpty(dbm, dim))
        return false;
    for (uint32_t j = 0; j < dim; ++j) {
        // A cell of row 0 above (0, <=) would let a clock be negative.
        if (dbm[j] > dbm_LE_ZERO)
            return false;
    }
    return true;
}

bool dbm_isEqualToInit(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            // Row 0 says only that clocks are non-negative; off the diagonal, the other rows bound
            // nothing.
            const int32_t expected = (i == 0 || i == j) ? dbm_LE_ZERO : dbm_INFINITY;
            if (dbm[i * dim + j] != expected)
                return false;
        }
    }
    return true;
}

bool dbm_isEqualToZero(const int32_t* dbm, uint32_t dim, uint32_t k)
{
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            // Clock k is free and all other cells are (0, <=), which pins the remaining clocks to
            // zero.
            const int32_t expected = (i == k && j != k) ? dbm_INFINITY : dbm_LE_ZERO;
            if (dbm[i * dim + j] != expected)
                return false;
        }
    }
    return true;
}

bool dbm_isPointIncluded(const int32_t* point, const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            // The difference is encoded as a weak bound, so one integer comparison covers strict
            // and weak cells. A difference of 5 is 11: it passes (5, <=), also 11, and fails (5,
            // <), which is 10.
            if (dbm_bound2raw(point[i] - point[j], false) > dbm[i * dim + j])
                return false;
        }
    }
    return true;
}

bool dbm_isRealPointIncluded(const double* point, const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t raw = dbm[i * dim + j];
            const double d = point[i] - point[j] - dbm_raw2bound(raw);
            // With a difference exactly on the bound, d is 0: a strict cell rejects it and a weak
            // one accepts it. The margin is far below the rounding of ordinary clock values.
            if (dbm_rawIsStrict(raw) ? d > -1e-100 : d > 1e-100)
                return false;
        }
    }
    return true;
}

// Returns the OR of the cell magnitudes, not their maximum: it is at least as large as each and
// shows which bits are needed. Raw 5 and -11 contribute 5 and 10 and give 15.
uint32_t dbm_getMaxRange(const int32_t* dbm, uint32_t dim)
{
    uint32_t range = 0;
    // Rounds down to an even count, so an odd dimension leaves out the last diagonal cell: dim 3
    // reads 8 of 9.
    const uint32_t cells = 2 * (dim * dim / 2);
    for (uint32_t k = 0; k < cells; ++k) {
        const int32_t raw = dbm[k];
        if (isFinite(raw))
            range |= static_cast<uint32_t>(raw >= 0 ? raw : ~raw);
    }
    return range;
}
