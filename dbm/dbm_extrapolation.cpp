// Extrapolation of zones beyond the constants clocks are compared with.
#include "dbm/dbm.h"
#include "dbm/contracts.h"

namespace {

inline bool isFinite(int32_t raw) { return raw < dbm_INFINITY; }
inline bool isMentioned(int32_t bound) { return bound > dbm_MINUS_INFINITY; }
inline int32_t constantOf(int32_t raw) { return raw >> 1; }

// The lower bound a lower-bound rule writes: (-m, <), or (0, <=) for m < 0.
inline int32_t lowerFor(int32_t m) { return m >= 0 ? -2 * m : dbm_LE_ZERO; }

// Extra_M and Extra_LU: Extra_M is Extra_LU with lower == upper.
void extrapolate(int32_t* dbm, uint32_t dim, const int32_t* lower, const int32_t* upper)
{
    bool changed = false;
    for (uint32_t i = 1; i < dim; ++i) {
        if (constantOf(dbm[i]) < -upper[i]) {
            dbm[i] = lowerFor(upper[i]);
            changed |= isMentioned(upper[i]);
        }
    }
    for (uint32_t i = 1; i < dim; ++i) {
        int32_t* row = dbm + i * dim;
        for (uint32_t j = 0; j < dim; ++j) {
            if (j == i)
                continue;
            if (!isMentioned(upper[j])) {
                row[j] = row[0]; // freeing alone keeps the matrix closed
            } else if (constantOf(row[j]) > lower[i] && isFinite(row[j])) {
                row[j] = dbm_INFINITY;
                changed |= isMentioned(lower[i]);
            } else if (constantOf(row[j]) < -upper[j]) {
                row[j] = -2 * upper[j];
                changed = true;
            }
        }
    }
    if (changed)
        dbm_close(dbm, dim);
}

// Extra+_M and Extra+_LU. Step 1 reads the lower bounds of the input, which
// it leaves unchanged.
void diagonalExtrapolate(int32_t* dbm, uint32_t dim, const int32_t* lower,
                         const int32_t* upper)
{
    bool changed = false;
    for (uint32_t i = 1; i < dim; ++i) {
        int32_t* row = dbm + i * dim;
        const bool lowerOfIAbove = constantOf(dbm[i]) < -lower[i];
        for (uint32_t j = 0; j < dim; ++j) {
            if (j == i)
                continue;
            // Most cells are unbounded already: rewriting them is no change.
            if (isFinite(row[j])
                && (constantOf(row[j]) > lower[i] || lowerOfIAbove
                    || constantOf(dbm[j]) < -upper[j])) {
                row[j] = dbm_INFINITY;
                changed = true;
            }
        }
    }
    for (uint32_t i = 1; i < dim; ++i) {
        if (constantOf(dbm[i]) < -upper[i] && dbm[i] != lowerFor(upper[i])) {
            dbm[i] = lowerFor(upper[i]);
            changed = true;
        }
    }
    if (changed)
        dbm_close(dbm, dim);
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

void dbm_extrapolateLUBounds(int32_t* dbm, uint32_t dim, const int32_t* lower,
                             const int32_t* upper)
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
