#include "verifier/model/state/ZoneBounds.h"

#include "modellang/clockbounds.h"
#include "verifier/model/exceptions.h"

#include <cassert>
#include <cstddef>
#include <limits>
#include <vector>

unsigned CheckedZoneArithmetic::depth = 0;
bool CheckedZoneArithmetic::leftRange = false;

CheckedZoneArithmetic::CheckedZoneArithmetic()
{
    if (depth++ == 0)
        leftRange = false;
}

CheckedZoneArithmetic::~CheckedZoneArithmetic()
{
    if (depth > 0) // a reset in between leaves nothing to close
        --depth;
}

void CheckedZoneArithmetic::refuseIfBoundLeftRange()
{
    if (leftRange)
        throw RuntimeError("Clock bound out of range");
}

void CheckedZoneArithmetic::reset()
{
    depth = 0;
    leftRange = false;
}

namespace {

constexpr int64_t wideInfinity = std::numeric_limits<int64_t>::max();

bool rawWithinRange(int64_t raw)
{
    // The constant is raw >> 1, rounding towards minus infinity.
    return isClockConstant(raw >> 1);
}

// Raw sum of two finite raw bounds: the constants add, strict when either is.
int64_t addFinite(int64_t a, int64_t b)
{
    return a + b - ((a | b) & 1);
}

} // namespace

bool withinClockConstants(const int32_t* dbm, uint32_t dim)
{
    const size_t cells = static_cast<size_t>(dim) * dim;
    for (size_t k = 0; k < cells; ++k)
        if (dbm[k] != dbm_INFINITY && !rawWithinRange(dbm[k]))
            return false;
    return true;
}

BoundedClosure closeWithinClockConstants(int32_t* dbm, uint32_t dim)
{
    assert(dim >= 1);
    assert(withinClockConstants(dbm, dim));
    std::vector<int64_t> wide(static_cast<size_t>(dim) * dim);
    for (size_t k = 0; k < wide.size(); ++k)
        wide[k] = dbm[k] == dbm_INFINITY ? wideInfinity : dbm[k];

    // Until a diagonal turns negative every cell is a path without a
    // repeated clock, so the sums stay far inside 64 bits; the first
    // negative diagonal ends the closure as an empty zone. A diagonal
    // changes only where a row is relaxed, and is checked there.
    for (uint32_t i = 0; i < dim; ++i) {
        if (wide[static_cast<size_t>(i) * dim + i] < dbm_LE_ZERO) {
            dbm[0] = -1;
            return BoundedClosure::empty;
        }
    }
    for (uint32_t k = 0; k < dim; ++k) {
        const int64_t* rowK = &wide[static_cast<size_t>(k) * dim];
        for (uint32_t i = 0; i < dim; ++i) {
            int64_t* rowI = &wide[static_cast<size_t>(i) * dim];
            const int64_t ik = rowI[k];
            if (i == k || ik == wideInfinity)
                continue;
            for (uint32_t j = 0; j < dim; ++j) {
                if (rowK[j] == wideInfinity)
                    continue;
                const int64_t sum = addFinite(ik, rowK[j]);
                if (sum < rowI[j])
                    rowI[j] = sum;
            }
            if (rowI[i] < dbm_LE_ZERO) {
                dbm[0] = -1;
                return BoundedClosure::empty;
            }
        }
    }
    for (int64_t cell : wide)
        if (cell != wideInfinity && !rawWithinRange(cell))
            return BoundedClosure::outOfRange;
    for (size_t k = 0; k < wide.size(); ++k)
        dbm[k] = wide[k] == wideInfinity ? dbm_INFINITY : static_cast<int32_t>(wide[k]);
    return BoundedClosure::closed;
}

bool constrainCheckedZone(int32_t* dbm, uint32_t dim, const constraint_t* constraints, uint32_t n)
{
    assert(withinClockConstants(dbm, dim));
    for (uint32_t k = 0; k < n; ++k) {
        const constraint_t& c = constraints[k];
        assert(rawWithinRange(c.value));
        if (!dbm_constrain1(dbm, dim, c.i, c.j, c.value))
            return false;
        if (!withinClockConstants(dbm, dim)) {
            dbm[0] = -1;
            CheckedZoneArithmetic::leftRange = true;
            return false;
        }
    }
    return true;
}
