/*
 * Stores zones as plain matrix copies and answers questions about them straight from the stored
 * cells, with no decoding. save looks a zone up by hash through findAndReference, and allocates
 * and links a new entry only when no equal one is found. The other methods reach the cells through
 * zoneOf. Handle 0 has no entry, so it is settled before zoneOf is called. The exactRelation flag
 * changes what relation answers but not what coverRelation does.
 */
#include "storage/SimpleDBMStorage.h"

#include "base/intutils.h"
#include "base/property.h"
#include "dbm/contracts.h"
#include "dbm/dbm.h"

#include <cstring>

namespace storage {

// An entry holds the dimension where a closed zone has cell [0][0] = (0, <=).
// dbm_relation and dbm_convexUnion read only cells 1 to dim * dim - 2, so the
// stored cells serve as the zone as they are.

SimpleDBMStorage::SimpleDBMStorage(base::DataAllocator* allocator, bool growEarly)
    : AbstractZoneStorage(allocator, growEarly), exactRelation(true)
{ }

void SimpleDBMStorage::setProperty(const int* key, const void* value)
{
    // The key is matched by address, not by the ints it points to; a null value leaves the setting
    // as it is.
    if (key == base::EXACT_RELATION && value != nullptr) {
        exactRelation = *static_cast<const bool*>(value);
    }
}

std::uint32_t SimpleDBMStorage::save(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t hash)
{
    if (dim == 1) {
        return 0;
    }
    assert(dim >= 2 && dbm_contract::closedDiagonal(dbm, dim));
    std::size_t cells = std::size_t{dim} * dim;
    std::uint32_t found = findAndReference(hash, [&](const std::int32_t* zone, std::uint32_t) {
        // The dimension test comes first and keeps memcmp from running past a smaller entry. With
        // dim 3, cells 1 to 7 of the 9 are compared; cell 8 lies on the diagonal, which is the
        // same in closed zones.
        return static_cast<std::uint32_t>(zone[0]) == dim &&
            std::memcmp(zone + 1, dbm + 1, (cells - 2) * sizeof *dbm) == 0;
    });
    if (found != 0) {
        return found;
    }
    std::uint32_t* entry = allocator->allocate(static_cast<unsigned>(cells + ENTRY_HEADER_WORDS));
    std::int32_t* zone = reinterpret_cast<std::int32_t*>(entry + ENTRY_HEADER_WORDS);
    base_copyBest(zone, dbm, cells);
    // Must follow the copy, which fills cell 0 too.
    zone[0] = static_cast<std::int32_t>(dim);
    return linkNew(hash, entry);
}

std::uint32_t SimpleDBMStorage::load(std::int32_t* dbm, std::uint32_t handle)
{
    if (handle == 0) {
        dbm[0] = 1;
        return 1;
    }
    const std::int32_t* zone = zoneOf(handle);
    std::uint32_t dim = static_cast<std::uint32_t>(zone[0]);
    base_copyBest(dbm, zone, std::size_t{dim} * dim);
    dbm[0] = 1;
    return dim;
}

void SimpleDBMStorage::deallocate(std::uint32_t handle)
{
    if (handle != 0) {
        // Read before the release, while the entry still holds it; the word count must match what
        // save allocated.
        std::uint32_t dim = getNbOfClocks(handle);
        release(handle, dim * dim + ENTRY_HEADER_WORDS);
    }
}

relation_t SimpleDBMStorage::relation(const std::int32_t* dbm, std::uint32_t dim,
                                      std::uint32_t handle)
{
    assert(handle == 0 || getNbOfClocks(handle) == dim);
    if (handle == 0) {
        return exactRelation ? EQUAL : SUBSET;
    }
    const std::int32_t* zone = zoneOf(handle);
    if (exactRelation) {
        return dbm_relation(dbm, zone, dim);
    }
    std::size_t last = std::size_t{dim} * dim - 1;
    // Stops at the first larger cell, so a zone that strictly includes the stored one gives
    // DIFFERENT here, not SUPERSET.
    for (std::size_t i = 1; i < last; ++i) {
        if (dbm[i] > zone[i]) {
            return DIFFERENT;
        }
    }
    return SUBSET;
}

relation_t SimpleDBMStorage::coverRelation(const std::int32_t* dbm, std::uint32_t dim,
                                           std::uint32_t handle)
{
    assert(handle == 0 || getNbOfClocks(handle) == dim);
    if (handle == 0) {
        return SUBSET;
    }
    const relation_t exact = dbm_relation(dbm, zoneOf(handle), dim);
    return exact == EQUAL ? SUBSET : exact;
}

bool SimpleDBMStorage::isRelationExact() const
{
    return exactRelation;
}

void SimpleDBMStorage::convexUnion(std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle)
{
    assert(handle == 0 || getNbOfClocks(handle) == dim);
    if (handle != 0) {
        dbm_convexUnion(dbm, zoneOf(handle), dim);
    }
}

std::uint32_t SimpleDBMStorage::getNbOfClocks(std::uint32_t handle) const
{
    return handle == 0 ? 1 : static_cast<std::uint32_t>(zoneOf(handle)[0]);
}

} // namespace storage
