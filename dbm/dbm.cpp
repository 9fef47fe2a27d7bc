// Construction, closure and tightening of difference-bound matrices.
#include "dbm/dbm.h"

#include "base/bitstring.h"
#include "base/intutils.h"
#include "base/scratcharray.h"
#include "dbm/contracts.h"
#include "dbm/widelanes.h"
#include "dbm/widevectors.h"

namespace {

inline bool isFinite(int32_t raw)
{
    return raw < dbm_INFINITY;
}

inline void markEmpty(int32_t* dbm)
{
    dbm[0] = -1;
}

// The touched set of the operations that tighten several cells, on the
// stack for any realistic dimension.
class TouchedSet
{
public:
    explicit TouchedSet(uint32_t dim) : bits(base_bitWords(dim))
    {
        base_fill(bits.data(), bits.size(), 0u);
    }
    void mark(uint32_t clock) { base_setOneBit(bits.data(), clock); }
    const uint32_t* data() const { return bits.data(); }

private:
    base::ScratchArray<uint32_t, 64> bits;
};

// row[j] := min(row[j], bound + via[j]) for every finite via[j]; bound is
// finite. Branch-free so that it vectorises: the sum with an infinite
// via[j] wraps (-fwrapv) and is then discarded.
DBM_VECTOR_BODY void relaxRow(int32_t* __restrict row, const int32_t* __restrict via, int32_t bound,
                              uint32_t dim)
{
    for (uint32_t j = 0; j < dim; ++j) {
        const int32_t sum = isFinite(via[j]) ? dbm_addFiniteFinite(bound, via[j]) : dbm_INFINITY;
        row[j] = sum < row[j] ? sum : row[j];
    }
}

// Closes through pivot k: every row i other than k, then its diagonal.
DBM_VECTOR_BODY bool closeThroughBody(int32_t* dbm, uint32_t dim, uint32_t k)
{
    const int32_t* rowK = dbm + k * dim;
    // A clock without a finite bound above the others (a freed or
    // extrapolated one) lies on no shorter path: only the diagonals to check.
    bool exits = false;
    for (uint32_t j = 0; j < dim && !exits; ++j)
        exits = j != k && isFinite(rowK[j]);
    if (!exits) {
        for (uint32_t i = 0; i < dim; ++i) {
            if (i != k && dbm[i * dim + i] < dbm_LE_ZERO) {
                markEmpty(dbm);
                return false;
            }
        }
        return true;
    }
    for (uint32_t i = 0; i < dim; ++i) {
        if (i == k)
            continue;
        int32_t* rowI = dbm + i * dim;
        const int32_t ik = rowI[k];
        if (isFinite(ik))
            relaxRow(rowI, rowK, ik, dim);
        if (rowI[i] < dbm_LE_ZERO) {
            markEmpty(dbm);
            return false;
        }
    }
    return true;
}

DBM_VECTOR_BODY bool closeAll(int32_t* dbm, uint32_t dim)
{
    if (dim == 0)
        return false;
    if (dim == 1)
        return dbm[0] == dbm_LE_ZERO;
    for (uint32_t k = 0; k < dim; ++k) {
        if (!closeThroughBody(dbm, dim, k))
            return false;
    }
    return true;
}

DBM_VECTOR_BODY void closeRaisedRows(int32_t* dbm, uint32_t dim, const uint32_t* rows)
{
    // Raising bounds never shortens a path, so a cell that kept its bound is
    // still the shortest path: the full closure would leave those rows as
    // they are and only relax the raised ones.
    base::ScratchArray<uint32_t, 256> raised(dim);
    uint32_t count = 0;
    for (uint32_t i = 0; i < dim; ++i)
        if (base_readOneBit(rows, i))
            raised[count++] = i;
    for (uint32_t k = 0; k < dim; ++k) {
        const int32_t* rowK = dbm + k * dim;
        bool exits = false;
        for (uint32_t j = 0; j < dim && !exits; ++j)
            exits = j != k && isFinite(rowK[j]);
        if (!exits)
            continue;
        for (uint32_t r = 0; r < count; ++r) {
            int32_t* rowI = dbm + raised[r] * dim;
            const int32_t ik = rowI[k];
            if (raised[r] != k && isFinite(ik))
                relaxRow(rowI, rowK, ik, dim);
        }
    }
}

DBM_VECTOR_BODY void closeij(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j)
{
    if (dim < 3)
        return;
    const int32_t c = dbm[i * dim + j];
    const int32_t* rowJ = dbm + j * dim;
    int32_t* rowI = dbm + i * dim;
    if (i != j)
        relaxRow(rowI, rowJ, c, dim);
    for (uint32_t r = 0; r < dim; ++r) {
        int32_t* rowR = dbm + r * dim;
        if (!isFinite(rowR[i]))
            continue;
        const int32_t v = dbm_addFiniteFinite(rowR[i], c);
        if (v >= rowR[j])
            continue;
        rowR[j] = v;
        // Row j relaxed through itself changes nothing on a consistent matrix.
        if (r != j)
            relaxRow(rowR, rowJ, v, dim);
    }
}

// The new [r][j] of the row r of closeColumn below, from its old cells.
DBM_VECTOR_BODY int32_t throughNewBounds(const int32_t* row, uint32_t j, const uint32_t* at,
                                         const int32_t* bound, uint32_t count)
{
    int32_t t = row[j];
    for (uint32_t k = 0; k < count; ++k) {
        const int32_t via = row[at[k]];
        if (isFinite(via)) {
            const int32_t v = dbm_addFiniteFinite(via, bound[k]);
            t = v < t ? v : t;
        }
    }
    return t;
}

// Restores closure after the cells [at[k]][j] of a closed matrix were
// tightened to bound[k] (rows other than j; one may repeat), the zone
// non-empty. A shortest path that takes a new bound enters j once and takes
// only one, as its last step into j: each row's new [r][j] is the least of
// its old one and [r][at[k]] + bound[k], and the row then relaxes through
// row j (relax), as one closeij would. The tightened rows go first, as their
// old [r][j] is gone; a row already relaxed holds its shortest paths, so
// meeting it again changes nothing.
template <class Relax>
DBM_VECTOR_BODY void closeColumnRows(int32_t* dbm, uint32_t dim, uint32_t j, const uint32_t* at,
                                     const int32_t* bound, uint32_t count, const Relax& relax)
{
    for (uint32_t k = 0; k < count; ++k) {
        int32_t* row = dbm + at[k] * dim;
        relax(row, throughNewBounds(row, j, at, bound, count));
    }
    for (uint32_t r = 0; r < dim; ++r) {
        int32_t* row = dbm + r * dim;
        if (r == j)
            continue;
        const int32_t t = throughNewBounds(row, j, at, bound, count);
        if (t < row[j])
            relax(row, t);
    }
}

struct RelaxThroughRow
{
    const int32_t* via;
    uint32_t dim;
    DBM_VECTOR_BODY void operator()(int32_t* row, int32_t bound) const
    {
        relaxRow(row, via, bound, dim);
    }
};

DBM_VECTOR_BODY void closeColumn(int32_t* dbm, uint32_t dim, uint32_t j, const uint32_t* at,
                                 uint32_t count)
{
    assert(count <= 16);
    int32_t bound[16];
    for (uint32_t k = 0; k < count; ++k)
        bound[k] = dbm[at[k] * dim + j];
    closeColumnRows(dbm, dim, j, at, bound, count, RelaxThroughRow{dbm + j * dim, dim});
}

#if defined(__x86_64__)
// Cell [r][c] of a matrix of D clocks, infinity past the last row.
template <uint32_t D>
DBM_WIDE_BODY int32_t cellOrInfinity(const int32_t* dbm, uint32_t r, uint32_t c)
{
    return r < D ? dbm[r * D + c] : dbm_INFINITY;
}

// Rows 8 * w to 8 * w + 7 of column c in one vector, from plain loads: a
// gather counts as one instruction but takes longer than these on some
// processors.
template <uint32_t D>
DBM_WIDE_BODY __m256i columnCells(const int32_t* dbm, uint32_t c, uint32_t w)
{
    const uint32_t r = 8 * w;
    return _mm256_setr_epi32(cellOrInfinity<D>(dbm, r, c), cellOrInfinity<D>(dbm, r + 1, c),
                             cellOrInfinity<D>(dbm, r + 2, c), cellOrInfinity<D>(dbm, r + 3, c),
                             cellOrInfinity<D>(dbm, r + 4, c), cellOrInfinity<D>(dbm, r + 5, c),
                             cellOrInfinity<D>(dbm, r + 6, c), cellOrInfinity<D>(dbm, r + 7, c));
}

// closeColumn for 3 to 16 clocks: the new column j of all rows at once from
// the columns of the tightened rows, from the old cells as there; then each
// row that gained relaxes through row j, held in W vectors.
template <uint32_t D>
DBM_WIDE_BODY void closeColumnLanes(int32_t* dbm, uint32_t j, const uint32_t* at, uint32_t count)
{
    using namespace dbm_lanes;
    static_assert(D >= 3 && D <= 16);
    constexpr uint32_t W = (D + 7) / 8;
    const __m256i infinity = _mm256_set1_epi32(dbm_INFINITY);
    __m256i cells[W], columnJ[W], least[W];
    for (uint32_t w = 0; w < W; ++w) {
        cells[w] = cellMask<D>(w);
        columnJ[w] = columnCells<D>(dbm, j, w);
        least[w] = columnJ[w];
    }
    for (uint32_t k = 0; k < count; ++k) {
        const __m256i b = _mm256_set1_epi32(dbm[at[k] * D + j]);
        for (uint32_t w = 0; w < W; ++w) {
            const __m256i via = columnCells<D>(dbm, at[k], w);
            const __m256i finite = _mm256_cmpgt_epi32(infinity, via);
            const __m256i sum = _mm256_blendv_epi8(infinity, addFinite(via, b), finite);
            least[w] = _mm256_min_epi32(least[w], sum);
        }
    }
    // Rows whose bound to j fell, and the tightened rows (their old bound
    // is gone from the matrix); row j itself never gains on a non-empty zone.
    uint32_t gained = 0;
    alignas(32) int32_t newJ[8 * W];
    for (uint32_t w = 0; w < W; ++w) {
        const __m256i fell = _mm256_cmpgt_epi32(columnJ[w], least[w]);
        gained |= uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(fell))) << (8 * w);
        _mm256_store_si256(reinterpret_cast<__m256i*>(newJ + 8 * w), least[w]);
    }
    for (uint32_t k = 0; k < count; ++k)
        gained |= 1u << at[k];
    gained &= ~(1u << j);
    __m256i viaJ[W], finiteJ[W];
    for (uint32_t w = 0; w < W; ++w) {
        viaJ[w] = loadCells<D>(dbm + j * D, w, cells[w]);
        finiteJ[w] = _mm256_cmpgt_epi32(infinity, viaJ[w]);
    }
    while (gained != 0) {
        const uint32_t r = uint32_t(__builtin_ctz(gained));
        gained &= gained - 1;
        relaxThrough<D, W>(dbm + r * D, newJ[r], viaJ, finiteJ, cells);
    }
}
#endif

// closeij for a dimension the compiler knows: every loop of known length.
// Small zones spend most of the general loops' instructions on their ends.
template <uint32_t D>
DBM_VECTOR_BODY void closeijFixed(int32_t* dbm, uint32_t i, uint32_t j)
{
    static_assert(D >= 3);
    closeij(dbm, D, i, j);
}

DBM_VECTOR_BODY void closeijAny(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j)
{
    switch (dim) {
    case 3: closeijFixed<3>(dbm, i, j); break;
    case 4: closeijFixed<4>(dbm, i, j); break;
    case 5: closeijFixed<5>(dbm, i, j); break;
    case 6: closeijFixed<6>(dbm, i, j); break;
    case 7: closeijFixed<7>(dbm, i, j); break;
    case 8: closeijFixed<8>(dbm, i, j); break;
    case 9: closeijFixed<9>(dbm, i, j); break;
    case 10: closeijFixed<10>(dbm, i, j); break;
    case 11: closeijFixed<11>(dbm, i, j); break;
    case 12: closeijFixed<12>(dbm, i, j); break;
    case 13: closeijFixed<13>(dbm, i, j); break;
    case 14: closeijFixed<14>(dbm, i, j); break;
    case 15: closeijFixed<15>(dbm, i, j); break;
    case 16: closeijFixed<16>(dbm, i, j); break;
    default: closeij(dbm, dim, i, j); break;
    }
}

#if defined(__x86_64__)
// closeAll for a dimension of 2 to 16 in AVX2 intrinsics, each row in W
// vectors: the same pivots, rows and relaxations in the same order, so the
// same matrix, and the same rows written when it finds the zone empty. The
// general loops spend a third of their instructions on the ends of rows
// this short; decoding a minimal constraint set closes a zone this way.
template <uint32_t D>
DBM_WIDE_BODY bool closeAllLanes(int32_t* dbm)
{
    using namespace dbm_lanes;
    static_assert(D >= 2 && D <= 16);
    constexpr uint32_t W = (D + 7) / 8;
    const __m256i infinity = _mm256_set1_epi32(dbm_INFINITY);
    __m256i lane[W], cells[W];
    for (uint32_t w = 0; w < W; ++w) {
        lane[w] = laneIndices(w);
        cells[w] = cellMask<D>(w);
    }
    for (uint32_t k = 0; k < D; ++k) {
        const int32_t* rowK = dbm + k * D;
        const __m256i index = _mm256_set1_epi32(int32_t(k));
        __m256i viaK[W], finite[W], offDiagonal[W];
        for (uint32_t w = 0; w < W; ++w) {
            viaK[w] = loadCells<D>(rowK, w, cells[w]);
            finite[w] = _mm256_cmpgt_epi32(infinity, viaK[w]);
            offDiagonal[w] = _mm256_andnot_si256(_mm256_cmpeq_epi32(lane[w], index), cells[w]);
        }
        const bool leads = anyInAll<W>(finite, offDiagonal);
        for (uint32_t i = 0; i < D; ++i) {
            if (i == k)
                continue;
            int32_t* rowI = dbm + i * D;
            const int32_t ik = rowI[k];
            if (leads && isFinite(ik))
                relaxThrough<D, W>(rowI, ik, viaK, finite, cells);
            if (rowI[i] < dbm_LE_ZERO) {
                markEmpty(dbm);
                return false;
            }
        }
    }
    return true;
}
#endif

#if defined(__x86_64__)
// The general loops of the full closure in their AVX2 build, called rather
// than inlined beside the lane forms.
DBM_WIDE_BUILD bool closeAllWide(int32_t* dbm, uint32_t dim)
{
    return closeAll(dbm, dim);
}
#endif

// The two builds of the three closures (see dbm/widevectors.h); the AVX2
// one of the full closure has lane forms up to sixteen clocks.
DBM_WIDE_BUILD bool closeWide(int32_t* dbm, uint32_t dim)
{
#if defined(__x86_64__)
    switch (dim) {
    case 2: return closeAllLanes<2>(dbm);
    case 3: return closeAllLanes<3>(dbm);
    case 4: return closeAllLanes<4>(dbm);
    case 5: return closeAllLanes<5>(dbm);
    case 6: return closeAllLanes<6>(dbm);
    case 7: return closeAllLanes<7>(dbm);
    case 8: return closeAllLanes<8>(dbm);
    case 9: return closeAllLanes<9>(dbm);
    case 10: return closeAllLanes<10>(dbm);
    case 11: return closeAllLanes<11>(dbm);
    case 12: return closeAllLanes<12>(dbm);
    case 13: return closeAllLanes<13>(dbm);
    case 14: return closeAllLanes<14>(dbm);
    case 15: return closeAllLanes<15>(dbm);
    case 16: return closeAllLanes<16>(dbm);
    default: return closeAllWide(dbm, dim);
    }
#else
    return closeAll(dbm, dim);
#endif
}
DBM_DEFAULT_BUILD bool closeDefault(int32_t* dbm, uint32_t dim)
{
    return closeAll(dbm, dim);
}

DBM_WIDE_BUILD void closeRaisedRowsWide(int32_t* dbm, uint32_t dim, const uint32_t* rows)
{
    closeRaisedRows(dbm, dim, rows);
}
DBM_DEFAULT_BUILD void closeRaisedRowsDefault(int32_t* dbm, uint32_t dim, const uint32_t* rows)
{
    closeRaisedRows(dbm, dim, rows);
}

DBM_DEFAULT_BUILD void closeijDefault(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j)
{
    closeijAny(dbm, dim, i, j);
}

// The two builds of the closing of one column (closeColumn); at holds
// count <= 16 tightened rows.
DBM_WIDE_BUILD void closeColumnWide(int32_t* dbm, uint32_t dim, uint32_t j, const uint32_t* at,
                                    uint32_t count)
{
#if defined(__x86_64__)
    switch (dim) {
    case 3: return closeColumnLanes<3>(dbm, j, at, count);
    case 4: return closeColumnLanes<4>(dbm, j, at, count);
    case 5: return closeColumnLanes<5>(dbm, j, at, count);
    case 6: return closeColumnLanes<6>(dbm, j, at, count);
    case 7: return closeColumnLanes<7>(dbm, j, at, count);
    case 8: return closeColumnLanes<8>(dbm, j, at, count);
    case 9: return closeColumnLanes<9>(dbm, j, at, count);
    case 10: return closeColumnLanes<10>(dbm, j, at, count);
    case 11: return closeColumnLanes<11>(dbm, j, at, count);
    case 12: return closeColumnLanes<12>(dbm, j, at, count);
    case 13: return closeColumnLanes<13>(dbm, j, at, count);
    case 14: return closeColumnLanes<14>(dbm, j, at, count);
    case 15: return closeColumnLanes<15>(dbm, j, at, count);
    case 16: return closeColumnLanes<16>(dbm, j, at, count);
    default: break;
    }
#endif
    closeColumn(dbm, dim, j, at, count);
}
// One tightened cell is a column of one row: from 9 to 16 clocks the lane
// form of that closing (the same matrix) takes fewer instructions than
// closeij's loops, below about as many.
DBM_WIDE_BUILD void closeijWide(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j)
{
#if defined(__x86_64__)
    switch (dim) {
    case 3: return closeijFixed<3>(dbm, i, j);
    case 4: return closeijFixed<4>(dbm, i, j);
    case 5: return closeijFixed<5>(dbm, i, j);
    case 6: return closeijFixed<6>(dbm, i, j);
    case 7: return closeijFixed<7>(dbm, i, j);
    case 8: return closeijFixed<8>(dbm, i, j);
    case 9: return closeColumnLanes<9>(dbm, j, &i, 1);
    case 10: return closeColumnLanes<10>(dbm, j, &i, 1);
    case 11: return closeColumnLanes<11>(dbm, j, &i, 1);
    case 12: return closeColumnLanes<12>(dbm, j, &i, 1);
    case 13: return closeColumnLanes<13>(dbm, j, &i, 1);
    case 14: return closeColumnLanes<14>(dbm, j, &i, 1);
    case 15: return closeColumnLanes<15>(dbm, j, &i, 1);
    case 16: return closeColumnLanes<16>(dbm, j, &i, 1);
    default: break;
    }
#endif
    closeijAny(dbm, dim, i, j);
}
DBM_DEFAULT_BUILD void closeColumnDefault(int32_t* dbm, uint32_t dim, uint32_t j,
                                          const uint32_t* at, uint32_t count)
{
    closeColumn(dbm, dim, j, at, count);
}

// Tightens cell [i][j] to raw when that is tighter. Returns false (with the
// empty mark) when the new bound contradicts [j][i]; sets tightened.
inline bool tightenCell(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j, int32_t raw,
                        bool& tightened)
{
    tightened = false;
    if (raw >= dbm[i * dim + j])
        return true;
    dbm[i * dim + j] = raw;
    tightened = true;
    if (dbm_contradicts(raw, dbm[j * dim + i])) {
        markEmpty(dbm);
        return false;
    }
    return true;
}

// Common end of the operations that tighten several cells: nothing, the
// incremental closure of one cell, or closure through the touched clocks.
class TighteningRun
{
public:
    TighteningRun(int32_t* dbm, uint32_t dim) : dbm(dbm), dim(dim), touched(dim) { }

    bool apply(uint32_t i, uint32_t j, int32_t raw)
    {
        bool tightened;
        if (!tightenCell(dbm, dim, i, j, raw, tightened))
            return false;
        if (tightened) {
            ++count;
            lastI = i;
            lastJ = j;
            touched.mark(i);
            touched.mark(j);
        }
        return true;
    }

    bool finish()
    {
        if (count == 0)
            return true;
        if (count == 1) {
            dbm_closeij(dbm, dim, lastI, lastJ);
            return true;
        }
        return dbm_closex(dbm, dim, touched.data());
    }

private:
    int32_t* dbm;
    uint32_t dim;
    TouchedSet touched;
    uint32_t count = 0;
    uint32_t lastI = 0;
    uint32_t lastJ = 0;
};

} // namespace

void dbm_init(int32_t* dbm, uint32_t dim)
{
    if (dim == 0)
        return;
    base_fill(dbm, static_cast<size_t>(dim) * dim, dbm_INFINITY);
    base_fill(dbm, dim, dbm_LE_ZERO);
    for (uint32_t i = 1; i < dim; ++i)
        dbm[i * dim + i] = dbm_LE_ZERO;
}

void dbm_zero(int32_t* dbm, uint32_t dim, uint32_t k)
{
    if (dim == 0)
        return;
    base_fill(dbm, static_cast<size_t>(dim) * dim, dbm_LE_ZERO);
    if (k < dim) {
        base_fill(dbm + k * dim, dim, dbm_INFINITY);
        dbm[k * dim + k] = dbm_LE_ZERO;
    }
}

bool dbm_close(int32_t* dbm, uint32_t dim)
{
    return dbm_wideVectors() ? closeWide(dbm, dim) : closeDefault(dbm, dim);
}

bool dbm_closex(int32_t* dbm, uint32_t dim, const uint32_t* touched)
{
    assert(touched != nullptr || dim == 0);
    if (dim == 0)
        return false;
    if (dim == 1)
        return dbm[0] == dbm_LE_ZERO;
    for (uint32_t k = 0; k < dim; ++k) {
        if (base_readOneBit(touched, k) && !closeThroughBody(dbm, dim, k))
            return false;
    }
    return true;
}

bool dbm_close1(int32_t* dbm, uint32_t dim, uint32_t k)
{
    assert(k < dim || dim == 0);
    if (dim == 0)
        return false;
    return closeThroughBody(dbm, dim, k);
}

void dbm_closeRaisedRows(int32_t* dbm, uint32_t dim, const uint32_t* rows)
{
    assert(rows != nullptr || dim == 0);
    if (dbm_wideVectors())
        closeRaisedRowsWide(dbm, dim, rows);
    else
        closeRaisedRowsDefault(dbm, dim, rows);
    assert(dbm_contract::closedDiagonal(dbm, dim));
}

void dbm_closeij(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j)
{
    assert(i < dim && j < dim);
    if (dbm_wideVectors())
        closeijWide(dbm, dim, i, j);
    else
        closeijDefault(dbm, dim, i, j);
}

bool dbm_constrain1(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j, int32_t raw)
{
    assert(i < dim && j < dim);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    bool tightened;
    if (!tightenCell(dbm, dim, i, j, raw, tightened))
        return false;
    if (tightened)
        dbm_closeij(dbm, dim, i, j);
    return true;
}

bool dbm_constrainN(int32_t* dbm, uint32_t dim, const constraint_t* constraints, uint32_t n)
{
    assert(n == 0 || constraints != nullptr);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    if (n == 0)
        return true;
    TighteningRun run(dbm, dim);
    for (uint32_t k = 0; k < n; ++k) {
        if (!run.apply(constraints[k].i, constraints[k].j, constraints[k].value))
            return false;
    }
    return run.finish();
}

bool dbm_constrainColumn(int32_t* dbm, uint32_t dim, const constraint_t* constraints, uint32_t n)
{
    assert(n == 0 || constraints != nullptr);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    constexpr uint32_t MAX_ROWS = 16;
    if (n > MAX_ROWS)
        return dbm_constrainN(dbm, dim, constraints, n);
    // The tightened rows; a row tightened twice is met twice, which the
    // closing allows.
    uint32_t at[MAX_ROWS];
    uint32_t count = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const constraint_t& c = constraints[k];
        assert(c.j == constraints[0].j && c.i != c.j);
        bool tightened;
        if (!tightenCell(dbm, dim, c.i, c.j, c.value, tightened))
            return false;
        at[count] = c.i;
        count += tightened;
    }
    if (count == 0)
        return true;
    const uint32_t j = constraints[0].j;
    if (count == 1) {
        dbm_closeij(dbm, dim, at[0], j);
        return true;
    }
    if (dbm_wideVectors())
        closeColumnWide(dbm, dim, j, at, count);
    else
        closeColumnDefault(dbm, dim, j, at, count);
    return true;
}

bool dbm_constrainIndexedN(int32_t* dbm, uint32_t dim, const uint32_t* indexTable,
                           const constraint_t* constraints, uint32_t n)
{
    assert(n == 0 || (constraints != nullptr && indexTable != nullptr));
    assert(dbm_contract::closedDiagonal(dbm, dim));
    if (n == 0)
        return true;
    TighteningRun run(dbm, dim);
    for (uint32_t k = 0; k < n; ++k) {
        if (!run.apply(indexTable[constraints[k].i], indexTable[constraints[k].j],
                       constraints[k].value))
            return false;
    }
    return run.finish();
}

bool dbm_constrain(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j, int32_t raw,
                   uint32_t* touched)
{
    assert(i < dim && j < dim);
    if (raw >= dbm[i * dim + j])
        return true;
    dbm[i * dim + j] = raw;
    if (dbm_contradicts(raw, dbm[j * dim + i]))
        return false;
    base_setOneBit(touched, i);
    base_setOneBit(touched, j);
    return true;
}

bool dbm_constrainClock(int32_t* dbm, uint32_t dim, uint32_t k, int32_t value)
{
    assert(k < dim);
    assert(dbm_contract::closedDiagonal(dbm, dim));
    int32_t& upper = dbm[k * dim];
    int32_t& lower = dbm[k];
    bool changed = false;
    const int32_t u = 2 * value + 1;
    if (upper > u) {
        upper = u;
        changed = true;
        if (1 - u >= lower) {
            dbm[0] = -1;
            dbm[k * dim + k] = -1;
            return false;
        }
    }
    const int32_t l = 1 - 2 * value;
    if (lower > l) {
        lower = l;
        changed = true;
        if (1 - l >= upper) {
            dbm[0] = -1;
            dbm[k * dim + k] = -1;
            return false;
        }
    }
    if (!changed)
        return true;
    return dbm_close1(dbm, dim, 0) && dbm_close1(dbm, dim, k);
}

bool dbm_intersection(int32_t* dst, const int32_t* src, uint32_t dim)
{
    assert(dbm_contract::closedDiagonal(dst, dim) && dbm_contract::closedDiagonal(src, dim));
    if (dim == 0)
        return false;
    if (dim == 1)
        return true;
    TighteningRun run(dst, dim);
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            if (!run.apply(i, j, src[i * dim + j]))
                return false;
        }
    }
    return run.finish();
}

bool dbm_haveIntersection(const int32_t* a, const int32_t* b, uint32_t dim)
{
    if (dim == 0)
        return false;
    for (uint32_t i = 1; i < dim; ++i) {
        for (uint32_t j = 0; j < i; ++j) {
            const int32_t aij = a[i * dim + j];
            const int32_t bij = b[i * dim + j];
            if (isFinite(aij) && dbm_contradicts(aij, b[j * dim + i]))
                return false;
            if (isFinite(bij) && dbm_contradicts(bij, a[j * dim + i]))
                return false;
        }
    }
    return true;
}
