#pragma once

// Debug checks of the contracts the zone headers state. They run inside
// assert, so the release build pays nothing.

#include <cassert>
#include <cstdint>

#include "dbm/constraints.h"

namespace dbm_contract {

// The cheap half of "closed and non-empty": every diagonal cell is (0, <=).
// The full closure test is cubic and stays with the tests.
inline bool closedDiagonal(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i)
        if (dbm[i * dim + i] != dbm_LE_ZERO)
            return false;
    return true;
}

// The diagonal cells that the cell-wise comparisons read: all but [0][0]
// and the last, which they skip (the stores keep other data in [0][0]).
inline bool closedInnerDiagonal(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 1; i + 1 < dim; ++i)
        if (dbm[i * dim + i] != dbm_LE_ZERO)
            return false;
    return true;
}

} // namespace dbm_contract
