/*
 * Runs the dbm library's operations on a matrix stored directly behind its dimension word. create
 * writes that word and later calls size their work from it, so operands must agree on it. Most
 * operations overwrite the matrix in place, while copy and microDelay hand the caller a heap
 * region to pass to remove.
 */
#include "verifier/model/state/UnpackedRegion.h"

#include "base/intutils.h"
#include "cdd/cddop.h"
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "verifier/model/exceptions.h"

#include <cassert>
#include <new>

int32_t tauClock = -1;

UnpackedRegion* UnpackedRegion::create(uint32_t dim, bool initialise)
{
    return create(dim, initialise, new int32_t[sizeOf(dim)]);
}

UnpackedRegion* UnpackedRegion::create(uint32_t dim, bool initialise, int32_t* block)
{
    if (block == nullptr)
        return nullptr;
    UnpackedRegion* region = new (block) UnpackedRegion(dim);
    if (initialise)
        dbm_init(region->getMatrix(), dim);
    return region;
}

void UnpackedRegion::remove(UnpackedRegion* region)
{
    // The heap block came from new int32_t[], so it must be freed under that type, not as an
    // UnpackedRegion.
    if (region != nullptr)
        delete[] reinterpret_cast<int32_t*>(region);
}

UnpackedRegion* UnpackedRegion::copy() const
{
    // The matrix can start undefined because the assignment below overwrites every cell.
    UnpackedRegion* result = create(dimension, false);
    *result = *this;
    return result;
}

UnpackedRegion& UnpackedRegion::operator=(const UnpackedRegion& source)
{
    assert(dimension == source.dimension);
    base_copyBest(getMatrix(), source.getMatrix(), size_t{source.dimension} * source.dimension);
    return *this;
}

bool UnpackedRegion::operator==(const UnpackedRegion& other) const
{
    return dimension == other.dimension &&
        base_areEqual(getMatrix(), other.getMatrix(), size_t{dimension} * dimension) != 0;
}

bool UnpackedRegion::intersect(const UnpackedRegion* other)
{
    assert(dimension == other->dimension);
    if (dbm_intersection(getMatrix(), other->getMatrix(), dimension))
        return true;
    // Raw 0 reads as x0 - x0 < 0, which no valuation satisfies, so this one cell marks the zone
    // empty.
    getMatrix()[0] = 0;
    return false;
}

relation_t UnpackedRegion::checked(relation_t code)
{
    switch (code) {
    case DIFFERENT:
    case SUPERSET:
    case SUBSET:
    case EQUAL: return code;
    }
    throw Bug("This should be unreachable");
}

relation_t UnpackedRegion::relation(const UnpackedRegion* other) const
{
    assert(dimension == other->dimension);
    return checked(dbm_relation(getMatrix(), other->getMatrix(), dimension));
}

relation_t UnpackedRegion::relation(const int32_t* encoded, int32_t* scratch) const
{
    return checked(dbm_relationWithMinDBM(getMatrix(), dimension, encoded, scratch));
}

UnpackedRegion* UnpackedRegion::microDelay() const
{
    UnpackedRegion* result = copy();
    // An upper bound x < 5 is also the lower bound x0 - x > -5 of the reference clock, so relaxing
    // clock 0 downwards gives x <= 5.
    dbm_relaxDownClock(result->getMatrix(), dimension, 0);
    return result;
}

cdd UnpackedRegion::asCDD() const
{
    return cdd(cdd_from_dbm(getMatrix(), dimension));
}

void UnpackedRegion::zeroRegion()
{
    base_fill(getMatrix(), size_t{dimension} * dimension, dbm_LE_ZERO);
    // With tauClock 1 and dimension 3, cells [1][0] and [1][2] become infinity: the clock loses
    // its upper bounds, while column 1 still keeps it at or above 0.
    if (tauClock >= 0 && static_cast<uint32_t>(tauClock) < dimension) {
        int32_t* row = getMatrix() + size_t{static_cast<uint32_t>(tauClock)} * dimension;
        for (uint32_t j = 0; j < dimension; ++j)
            if (j != static_cast<uint32_t>(tauClock))
                row[j] = dbm_INFINITY;
    }
}

int32_t* UnpackedRegion::writeToMinDBMWithOffset(bool minimise, bool try16, allocator_t allocator,
                                                 uint32_t offset) const
{
    return dbm_writeToMinDBMWithOffset(getMatrix(), dimension, minimise, try16, allocator, offset);
}

void UnpackedRegion::readFromMinDBM(const int32_t* encoded)
{
    assert(dbm_getDimOfMinDBM(encoded) == dimension);
    dbm_readFromMinDBM(getMatrix(), encoded);
}
