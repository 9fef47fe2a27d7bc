// Extrapolation of zones beyond the constants clocks are compared with.
#include "dbm/contracts.h"
#include "dbm/dbm.h"
#include "dbm/widelanes.h"
#include "dbm/widevectors.h"

#include "base/bitstring.h"
#include "base/intutils.h"
#include "base/scratcharray.h"

#include <climits>

namespace {

inline bool isFinite(int32_t raw)
{
    return raw < dbm_INFINITY;
}
inline bool isMentioned(int32_t bound)
{
    return bound > dbm_MINUS_INFINITY;
}
inline int32_t constantOf(int32_t raw)
{
    return raw >> 1;
}

// The lower bound a lower-bound rule writes: (-m, <), or (0, <=) for m < 0.
inline int32_t lowerFor(int32_t m)
{
    return m >= 0 ? -2 * m : dbm_LE_ZERO;
}

// The rows an operator raised, for dbm_closeRaisedRows; on the stack for
// any realistic dimension.
class RaisedRows
{
public:
    explicit RaisedRows(uint32_t dim) : bits(base_bitWords(dim))
    {
        base_fill(bits.data(), bits.size(), 0u);
    }
    void mark(uint32_t row)
    {
        base_setOneBit(bits.data(), row);
        any = true;
    }
    // Closes again through the raised rows; nothing when none was raised.
    void close(int32_t* dbm, uint32_t dim) const
    {
        if (any)
            dbm_closeRaisedRows(dbm, dim, bits.data());
    }

private:
    base::ScratchArray<uint32_t, 64> bits;
    bool any = false;
};

// Extra_M and Extra_LU: Extra_M is Extra_LU with lower == upper. Every write
// raises a bound (freeing sets [i][j] to [i][0], which a closed matrix of
// non-negative clocks never exceeds at [i][j]).
void extrapolate(int32_t* dbm, uint32_t dim, const int32_t* lower, const int32_t* upper)
{
    bool changed = false;
    RaisedRows raised(dim);
    for (uint32_t i = 1; i < dim; ++i) {
        if (constantOf(dbm[i]) < -upper[i]) {
            if (dbm[i] != lowerFor(upper[i]))
                raised.mark(0);
            dbm[i] = lowerFor(upper[i]);
            changed |= isMentioned(upper[i]);
        }
    }
    for (uint32_t i = 1; i < dim; ++i) {
        int32_t* row = dbm + i * dim;
        for (uint32_t j = 0; j < dim; ++j) {
            if (j == i)
                continue;
            const int32_t before = row[j];
            if (!isMentioned(upper[j])) {
                row[j] = row[0]; // freeing alone keeps the matrix closed
            } else if (constantOf(row[j]) > lower[i] && isFinite(row[j])) {
                row[j] = dbm_INFINITY;
                changed |= isMentioned(lower[i]);
            } else if (constantOf(row[j]) < -upper[j]) {
                row[j] = -2 * upper[j];
                changed = true;
            }
            if (row[j] != before)
                raised.mark(i);
        }
    }
    if (changed)
        raised.close(dbm, dim);
}

// Step 1 of Extra+_LU on row i >= 1: drops every bound of the row whose
// constant is above limit or whose column clock is above its U (keep[j] is
// 0 for those columns, all ones for the others). Branch-free so that it
// vectorises. Returns whether a bound of a column that keeps its U was
// dropped: the columns above U lose every bound in every row.
DBM_VECTOR_BODY bool dropRowBounds(int32_t* __restrict row, const int32_t* __restrict keep,
                                   int32_t limit, uint32_t i, uint32_t dim)
{
    row[i] = dbm_INFINITY; // the diagonal stays out of the count
    int32_t difference = 0;
    for (uint32_t j = 0; j < dim; ++j) {
        const int32_t before = row[j];
        const bool drop = (constantOf(before) > limit) | (keep[j] == 0);
        const int32_t after = drop ? dbm_INFINITY : before;
        difference |= (after ^ before) & keep[j];
        row[j] = after;
    }
    row[i] = dbm_LE_ZERO;
    return difference != 0;
}

// The closed row of a row that lost only bounds of columns whose clock is
// above its U. Each of those columns lost every bound but row 0's, so the
// shortest path into it leaves through [i][0], which the row kept, and
// enters by the new [0][j]; the cells the row kept are shortest paths
// already and no larger than that path.
DBM_VECTOR_BODY void closeThroughRowZero(int32_t* __restrict row, const int32_t* __restrict row0,
                                         uint32_t dim)
{
    const int32_t out = row[0];
    if (!isFinite(out))
        return;
    for (uint32_t j = 0; j < dim; ++j) {
        const int32_t via = dbm_addFiniteFinite(out, row0[j]);
        row[j] = via < row[j] ? via : row[j];
    }
}

// Extra+_M and Extra+_LU. Step 1 reads the lower bounds of the input, which
// it leaves unchanged; both steps only raise bounds.
DBM_VECTOR_BODY void diagonalExtrapolateBody(int32_t* dbm, uint32_t dim, const int32_t* lower,
                                             const int32_t* upper)
{
    // Row 0 as step 2 leaves it, and the columns whose clock is above its U
    // (keep 0).
    base::ScratchArray<int32_t, 256> row0(dim), keep(dim);
    bool anyAboveU = false;
    for (uint32_t j = 0; j < dim; ++j) {
        const bool over = j != 0 && constantOf(dbm[j]) < -upper[j];
        keep[j] = over ? 0 : -1;
        row0[j] = over ? lowerFor(upper[j]) : dbm[j];
        anyAboveU |= over;
    }
    RaisedRows raised(dim);
    for (uint32_t i = 1; i < dim; ++i) {
        // A lower bound of xi above L_i drops the whole row: no constant passes
        // the limit then, and a row of infinities needs no closing.
        int32_t* row = dbm + i * dim;
        if (constantOf(dbm[i]) < -lower[i]) {
            // What dropRowBounds gives with no limit, as plain stores: on
            // larger models most rows are those of clocks nothing reads.
            for (uint32_t j = 0; j < dim; ++j)
                row[j] = dbm_INFINITY;
            row[i] = dbm_LE_ZERO;
            continue;
        }
        const bool belowLimit = dropRowBounds(row, keep.data(), lower[i], i, dim);
        // A row that lost nothing is closed already and the closing below
        // leaves it so.
        if (belowLimit)
            raised.mark(i);
        else if (anyAboveU)
            closeThroughRowZero(row, row0.data(), dim);
    }
    // Row 0 needs no closing: a clock whose lower bound step 2 raises lost
    // its column in step 1, so no other path leads to it.
    if (anyAboveU)
        for (uint32_t j = 1; j < dim; ++j)
            dbm[j] = row0[j];
    raised.close(dbm, dim);
}

// row[j] := min(row[j], bound + via[j]) for every finite via[j]; bound is
// finite (the step of dbm_closeRaisedRows).
DBM_VECTOR_BODY void relaxRow(int32_t* __restrict row, const int32_t* __restrict via, int32_t bound,
                              uint32_t dim)
{
    for (uint32_t j = 0; j < dim; ++j) {
        const int32_t sum = isFinite(via[j]) ? dbm_addFiniteFinite(bound, via[j]) : dbm_INFINITY;
        row[j] = sum < row[j] ? sum : row[j];
    }
}

// Extra+_M and Extra+_LU for a dimension the compiler knows, D <= 32: the
// same steps as diagonalExtrapolateBody, and the closing of the raised rows
// as dbm_closeRaisedRows does it, with every loop of known length. Small
// zones spend most of the general loops' instructions on their ends. The
// default build's for dimensions 2 to 8 (the AVX2 build has its own).
template <uint32_t D>
DBM_VECTOR_BODY void diagonalExtrapolateFixed(int32_t* dbm, const int32_t* lower,
                                              const int32_t* upper)
{
    static_assert(D >= 2 && D <= 32);
    int32_t row0[D], keep[D];
    bool anyAboveU = false;
    for (uint32_t j = 0; j < D; ++j) {
        const bool over = j != 0 && constantOf(dbm[j]) < -upper[j];
        keep[j] = over ? 0 : -1;
        row0[j] = over ? lowerFor(upper[j]) : dbm[j];
        anyAboveU |= over;
    }
    uint32_t raised = 0;
    for (uint32_t i = 1; i < D; ++i) {
        const bool wholeRow = constantOf(dbm[i]) < -lower[i];
        const int32_t limit = wholeRow ? INT32_MIN : lower[i];
        int32_t* row = dbm + i * D;
        const bool belowLimit = dropRowBounds(row, keep, limit, i, D);
        if (wholeRow)
            continue;
        if (belowLimit)
            raised |= 1u << i;
        else if (anyAboveU)
            closeThroughRowZero(row, row0, D);
    }
    if (anyAboveU)
        for (uint32_t j = 1; j < D; ++j)
            dbm[j] = row0[j];
    if (raised == 0)
        return;
    for (uint32_t k = 0; k < D; ++k) {
        const int32_t* rowK = dbm + k * D;
        bool exits = false;
        for (uint32_t j = 0; j < D; ++j)
            exits |= j != k && isFinite(rowK[j]);
        if (!exits)
            continue;
        for (uint32_t r = 1; r < D; ++r) {
            int32_t* rowR = dbm + r * D;
            if ((raised >> r & 1) != 0 && r != k && isFinite(rowR[k]))
                relaxRow(rowR, rowK, rowR[k], D);
        }
    }
}

#if defined(__x86_64__)
// The AVX2 build of Extra+_M and Extra+_LU for dimensions 2 to 16, written
// in AVX2 intrinsics: compilers leave the fixed loops of rows of five or six
// cells scalar, at some twenty instructions a cell, where one vector of
// eight lanes holds the row (two hold rows of nine to sixteen, where the
// general loops spend about 1,200 instructions a zone of eleven clocks).
// Only the AVX2 build of the file uses these.
using namespace dbm_lanes;

// diagonalExtrapolateFixed with each row in W vectors of eight lanes, the
// last one read and written under a mask: the same steps, bounds and
// closing (the raised rows relaxed through the same rows in the same
// order), so the same matrix. A raised row that keeps no bound off its
// diagonal is left out of the closing, which would not change it.
template <uint32_t D>
DBM_WIDE_BODY void diagonalExtrapolateLanes(int32_t* dbm, const int32_t* lower,
                                            const int32_t* upper)
{
    static_assert(D >= 2 && D <= 16);
    constexpr uint32_t W = (D + 7) / 8;
    const __m256i infinity = _mm256_set1_epi32(dbm_INFINITY);
    const __m256i zero = _mm256_setzero_si256();
    __m256i lane[W], cells[W];
    for (uint32_t w = 0; w < W; ++w) {
        lane[w] = laneIndices(w);
        cells[w] = cellMask<D>(w);
    }
    // Row 0 as step 2 leaves it, and the columns whose clock is above its U
    // (lowerFor(u) is min(-2u, (0, <=)), which gives (0, <=) for an
    // unmentioned clock too).
    __m256i newRow0[W], keep[W], columnLimit[W];
    __m256i over[W];
    for (uint32_t w = 0; w < W; ++w) {
        const __m256i row0 = loadCells<D>(dbm, w, cells[w]);
        const __m256i negatedU = _mm256_sub_epi32(zero, loadCells<D>(upper, w, cells[w]));
        over[w] = _mm256_cmpgt_epi32(negatedU, constantsOf(row0));
        if (w == 0)
            over[0] = _mm256_andnot_si256(_mm256_cmpeq_epi32(lane[0], zero), over[0]);
        newRow0[w] = _mm256_blendv_epi8(
            row0,
            _mm256_min_epi32(_mm256_add_epi32(negatedU, negatedU), _mm256_set1_epi32(dbm_LE_ZERO)),
            over[w]);
        keep[w] = _mm256_andnot_si256(over[w], cells[w]);
        // INT32_MAX in the columns that keep their U, INT32_MIN in the others.
        columnLimit[w] = _mm256_xor_si256(over[w], _mm256_set1_epi32(INT32_MAX));
    }
    const bool anyAboveU = anyInAll<W>(over, over);
    uint32_t raised = 0;
    for (uint32_t i = 1; i < D; ++i) {
        int32_t* row = dbm + i * D;
        const bool wholeRow = constantOf(dbm[i]) < -lower[i];
        const int32_t limit = wholeRow ? INT32_MIN : lower[i];
        const __m256i index = _mm256_set1_epi32(int32_t(i));
        __m256i after[W], lost[W];
        for (uint32_t w = 0; w < W; ++w) {
            const __m256i diagonal = _mm256_cmpeq_epi32(lane[w], index);
            const __m256i before = loadCells<D>(row, w, cells[w]);
            const __m256i threshold = _mm256_min_epi32(_mm256_set1_epi32(limit), columnLimit[w]);
            const __m256i drop =
                _mm256_andnot_si256(diagonal, _mm256_cmpgt_epi32(constantsOf(before), threshold));
            lost[w] = _mm256_and_si256(drop, _mm256_xor_si256(before, infinity));
            after[w] = _mm256_xor_si256(before, lost[w]);
        }
        if (anyInAll<W>(lost, keep)) {
            __m256i bounds[W], offDiagonal[W];
            for (uint32_t w = 0; w < W; ++w) {
                bounds[w] = _mm256_xor_si256(after[w], infinity);
                offDiagonal[w] = _mm256_andnot_si256(_mm256_cmpeq_epi32(lane[w], index), cells[w]);
            }
            if (anyInAll<W>(bounds, offDiagonal))
                raised |= 1u << i;
        } else if (anyAboveU) {
            const int32_t out = _mm256_cvtsi256_si32(after[0]);
            if (isFinite(out))
                for (uint32_t w = 0; w < W; ++w)
                    after[w] =
                        _mm256_min_epi32(after[w], addFinite(_mm256_set1_epi32(out), newRow0[w]));
        }
        for (uint32_t w = 0; w < W; ++w)
            storeCells<D>(row, w, cells[w], after[w]);
    }
    if (anyAboveU)
        for (uint32_t w = 0; w < W; ++w)
            storeCells<D>(dbm, w, cells[w], newRow0[w]);
    // The raised rows relaxed through every row that leads somewhere, as
    // dbm_closeRaisedRows does.
    for (uint32_t k = 0; k < D && raised != 0; ++k) {
        const __m256i index = _mm256_set1_epi32(int32_t(k));
        __m256i rowK[W], bounds[W], offDiagonal[W];
        for (uint32_t w = 0; w < W; ++w) {
            rowK[w] = loadCells<D>(dbm + k * D, w, cells[w]);
            bounds[w] = _mm256_xor_si256(rowK[w], infinity);
            offDiagonal[w] = _mm256_andnot_si256(_mm256_cmpeq_epi32(lane[w], index), cells[w]);
        }
        if (!anyInAll<W>(bounds, offDiagonal))
            continue;
        __m256i finite[W];
        for (uint32_t w = 0; w < W; ++w)
            finite[w] = _mm256_cmpgt_epi32(infinity, rowK[w]);
        for (uint32_t rows = raised & ~(1u << k); rows != 0; rows &= rows - 1) {
            int32_t* rowR = dbm + uint32_t(__builtin_ctz(rows)) * D;
            const int32_t bound = rowR[k];
            if (isFinite(bound))
                relaxThrough<D, W>(rowR, bound, rowK, finite, cells);
        }
    }
}

// The lane builds up to sixteen cells a row and the general one beyond.
DBM_WIDE_BUILD void diagonalExtrapolateWide(int32_t* dbm, uint32_t dim, const int32_t* lower,
                                            const int32_t* upper)
{
    switch (dim) {
    case 2: diagonalExtrapolateLanes<2>(dbm, lower, upper); break;
    case 3: diagonalExtrapolateLanes<3>(dbm, lower, upper); break;
    case 4: diagonalExtrapolateLanes<4>(dbm, lower, upper); break;
    case 5: diagonalExtrapolateLanes<5>(dbm, lower, upper); break;
    case 6: diagonalExtrapolateLanes<6>(dbm, lower, upper); break;
    case 7: diagonalExtrapolateLanes<7>(dbm, lower, upper); break;
    case 8: diagonalExtrapolateLanes<8>(dbm, lower, upper); break;
    case 9: diagonalExtrapolateLanes<9>(dbm, lower, upper); break;
    case 10: diagonalExtrapolateLanes<10>(dbm, lower, upper); break;
    case 11: diagonalExtrapolateLanes<11>(dbm, lower, upper); break;
    case 12: diagonalExtrapolateLanes<12>(dbm, lower, upper); break;
    case 13: diagonalExtrapolateLanes<13>(dbm, lower, upper); break;
    case 14: diagonalExtrapolateLanes<14>(dbm, lower, upper); break;
    case 15: diagonalExtrapolateLanes<15>(dbm, lower, upper); break;
    case 16: diagonalExtrapolateLanes<16>(dbm, lower, upper); break;
    default: diagonalExtrapolateBody(dbm, dim, lower, upper); break;
    }
}
#endif

// The fixed builds for the dimensions of most models, the general one
// beyond.
DBM_VECTOR_BODY void diagonalExtrapolateAny(int32_t* dbm, uint32_t dim, const int32_t* lower,
                                            const int32_t* upper)
{
    switch (dim) {
    case 2: diagonalExtrapolateFixed<2>(dbm, lower, upper); break;
    case 3: diagonalExtrapolateFixed<3>(dbm, lower, upper); break;
    case 4: diagonalExtrapolateFixed<4>(dbm, lower, upper); break;
    case 5: diagonalExtrapolateFixed<5>(dbm, lower, upper); break;
    case 6: diagonalExtrapolateFixed<6>(dbm, lower, upper); break;
    case 7: diagonalExtrapolateFixed<7>(dbm, lower, upper); break;
    case 8: diagonalExtrapolateFixed<8>(dbm, lower, upper); break;
    default: diagonalExtrapolateBody(dbm, dim, lower, upper); break;
    }
}

// Its two builds (see dbm/widevectors.h).
#if !defined(__x86_64__)
DBM_WIDE_BUILD void diagonalExtrapolateWide(int32_t* dbm, uint32_t dim, const int32_t* lower,
                                            const int32_t* upper)
{
    diagonalExtrapolateAny(dbm, dim, lower, upper);
}
#endif
DBM_DEFAULT_BUILD void diagonalExtrapolateDefault(int32_t* dbm, uint32_t dim, const int32_t* lower,
                                                  const int32_t* upper)
{
    diagonalExtrapolateAny(dbm, dim, lower, upper);
}

void diagonalExtrapolate(int32_t* dbm, uint32_t dim, const int32_t* lower, const int32_t* upper)
{
    if (dbm_wideVectors())
        diagonalExtrapolateWide(dbm, dim, lower, upper);
    else
        diagonalExtrapolateDefault(dbm, dim, lower, upper);
}

} // namespace

void dbm_extrapolateMaxBounds(int32_t* dbm, uint32_t dim, const int32_t* max)
{
    assert(dbm_contract::closedDiagonal(dbm, dim));
    extrapolate(dbm, dim, max, max);
}

void dbm_diagonalExtrapolateMaxBounds(int32_t* dbm, uint32_t dim, const int32_t* max)
{
    assert(dbm_contract::closedDiagonal(dbm, dim));
    diagonalExtrapolate(dbm, dim, max, max);
}

void dbm_extrapolateLUBounds(int32_t* dbm, uint32_t dim, const int32_t* lower, const int32_t* upper)
{
    assert(dbm_contract::closedDiagonal(dbm, dim));
    extrapolate(dbm, dim, lower, upper);
}

void dbm_diagonalExtrapolateLUBounds(int32_t* dbm, uint32_t dim, const int32_t* lower,
                                     const int32_t* upper)
{
    assert(dbm_contract::closedDiagonal(dbm, dim));
    diagonalExtrapolate(dbm, dim, lower, upper);
}
