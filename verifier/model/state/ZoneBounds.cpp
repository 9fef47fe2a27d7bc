#include "verifier/model/state/ZoneBounds.h"

#include "modellang/clockbounds.h"
#include "verifier/model/exceptions.h"

#include <algorithm>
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

namespace {

// The constraints held back from the zones being tightened, in the order
// met; a FinishedZoneRange owns those from its start, a single call those
// it added itself.
std::vector<constraint_t> held;
// The matrix of the innermost open FinishedZoneRange, null when none is.
int32_t* finishing = nullptr;
// The zone as it was before the constraint in hand.
std::vector<int32_t> before;

void forgetHeld(size_t from)
{
    if (held.size() > from)
        held.resize(from);
}

} // namespace

void CheckedZoneArithmetic::reset()
{
    depth = 0;
    leftRange = false;
    held.clear();
    finishing = nullptr;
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
    // Kept between calls: the checked steps close zones this way again and
    // again.
    static std::vector<int64_t> wide;
    wide.resize(static_cast<size_t>(dim) * dim);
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

namespace {

// The held constraints from `from` on enter the closed zone within the
// range, closed in 64 bits; what closeWithinClockConstants answers, the
// zone marked empty unless closed.
BoundedClosure enterHeld(int32_t* dbm, uint32_t dim, size_t from)
{
    for (size_t k = from; k < held.size(); ++k) {
        int32_t& cell = dbm[static_cast<size_t>(held[k].i) * dim + held[k].j];
        if (held[k].value < cell)
            cell = held[k].value;
    }
    forgetHeld(from);
    const BoundedClosure outcome = closeWithinClockConstants(dbm, dim);
    if (outcome != BoundedClosure::closed)
        dbm[0] = -1;
    return outcome;
}

// What the caller answers for the held constraints from `from` on.
bool settleHeld(int32_t* dbm, uint32_t dim, size_t from, bool& leftRange)
{
    if (held.size() == from)
        return true;
    switch (enterHeld(dbm, dim, from)) {
    case BoundedClosure::closed: return true;
    case BoundedClosure::empty: return false;
    case BoundedClosure::outOfRange: leftRange = true; return false;
    }
    return false;
}

} // namespace

bool constrainCheckedZone(int32_t* dbm, uint32_t dim, const constraint_t* constraints, uint32_t n)
{
    assert(withinClockConstants(dbm, dim));
    const size_t from = held.size();
    const size_t cells = static_cast<size_t>(dim) * dim;
    for (uint32_t k = 0; k < n; ++k) {
        const constraint_t& c = constraints[k];
        assert(rawWithinRange(c.value));
        before.assign(dbm, dbm + cells);
        // Without the held constraints the zone is a superset of the
        // finished one: empty here is empty there.
        if (!dbm_constrain1(dbm, dim, c.i, c.j, c.value)) {
            forgetHeld(from);
            return false;
        }
        if (!withinClockConstants(dbm, dim)) {
            std::copy(before.begin(), before.end(), dbm);
            held.push_back(c);
        }
    }
    if (finishing == dbm)
        return true;
    return settleHeld(dbm, dim, from, CheckedZoneArithmetic::leftRange);
}

FinishedZoneRange::FinishedZoneRange(int32_t* dbm, uint32_t dim)
    : dbm(dbm), dim(dim), outerDbm(finishing), outerFrom(held.size())
{
    assert(CheckedZoneArithmetic::active());
    assert(withinClockConstants(dbm, dim));
    finishing = dbm;
}

FinishedZoneRange::~FinishedZoneRange()
{
    forgetHeld(outerFrom);
    finishing = outerDbm;
}

bool FinishedZoneRange::finish()
{
    assert(!finished);
    finished = true;
    finishing = outerDbm;
    return settleHeld(dbm, dim, outerFrom, CheckedZoneArithmetic::leftRange);
}
