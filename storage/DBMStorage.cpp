#include "storage/DBMStorage.h"

#include "base/property.h"
#include "dbm/contracts.h"
#include "dbm/mingraph.h"

namespace storage {

namespace {

constexpr std::uint32_t INITIAL_SCRATCH_DIM = 13;

}  // namespace

DBMStorage::DBMStorage(base::DataAllocator* allocator, bool growEarly, bool useInt16)
    : AbstractZoneStorage(allocator, growEarly),
      useInt16(useInt16),
      exactRelation(true),
      scratchDim(INITIAL_SCRATCH_DIM),
      scratch(new std::int32_t[INITIAL_SCRATCH_DIM * INITIAL_SCRATCH_DIM])
{
}

DBMStorage::~DBMStorage()
{
    delete[] scratch;
}

void DBMStorage::setProperty(const int* key, const void* value)
{
    if (key == base::EXACT_RELATION && value != nullptr) {
        exactRelation = *static_cast<const bool*>(value);
    }
}

allocator_t DBMStorage::entryAllocator() const
{
    return allocator_t{allocator, base_allocate, base_deallocate};
}

std::int32_t* DBMStorage::scratchFor(std::uint32_t dim)
{
    if (dim > scratchDim) {
        std::uint32_t grown = dim + 2;
        std::int32_t* larger = new std::int32_t[std::size_t{grown} * grown];
        delete[] scratch;
        scratch = larger;
        scratchDim = grown;
    }
    return scratch;
}

std::uint32_t DBMStorage::load(std::int32_t* dbm, std::uint32_t handle)
{
    if (handle == 0) {
        dbm[0] = 1;
        return 1;
    }
    return dbm_readFromMinDBM(dbm, zoneOf(handle));
}

std::uint32_t DBMStorage::save(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t hash)
{
    if (dim == 1) {
        return 0;
    }
    assert(dim >= 2 && dbm_contract::closedDiagonal(dbm, dim));
    std::uint32_t found = findAndReference(
        hash, [&](const std::int32_t* zone) { return dbm_isEqualToMinDBM(dbm, dim, zone); });
    if (found != 0) {
        return found;
    }
    std::int32_t* entry = dbm_writeToMinDBMWithOffset(dbm, dim, false, useInt16, entryAllocator(), ENTRY_HEADER_WORDS);
    return linkNew(hash, reinterpret_cast<std::uint32_t*>(entry));
}

void DBMStorage::deallocate(std::uint32_t handle)
{
    if (handle != 0) {
        release(handle, ENTRY_HEADER_WORDS + dbm_getSizeOfMinDBM(zoneOf(handle)));
    }
}

relation_t DBMStorage::relation(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle)
{
    assert(handle == 0 || getNbOfClocks(handle) == dim);
    if (handle == 0) {
        return exactRelation ? EQUAL : SUBSET;
    }
    return dbm_relationWithMinDBM(dbm, dim, zoneOf(handle), exactRelation ? scratchFor(dim) : nullptr);
}

bool DBMStorage::isRelationExact() const
{
    return exactRelation;
}

void DBMStorage::convexUnion(std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle)
{
    assert(handle == 0 || getNbOfClocks(handle) == dim);
    if (handle != 0) {
        dbm_convexUnionWithMinDBM(dbm, dim, zoneOf(handle), scratchFor(dim));
    }
}

std::uint32_t DBMStorage::getNbOfClocks(std::uint32_t handle) const
{
    return handle == 0 ? 1 : dbm_getDimOfMinDBM(zoneOf(handle));
}

}  // namespace storage
