// Zone store of full matrix copies.
#pragma once
#include "storage/AbstractZoneStorage.h"

#include <cstdint>

namespace storage {

// Keeps each zone as all its dim * dim cells, the dimension in the place of
// cell [0][0] (always (0, <=) in a closed zone). The property
// base::EXACT_RELATION (value bool*) turns the exact relation on or off; it
// starts on.
class SimpleDBMStorage : public AbstractZoneStorage
{
public:
    SimpleDBMStorage(base::DataAllocator* allocator, bool growEarly);

    void setProperty(const int* key, const void* value) override;
    std::uint32_t load(std::int32_t* dbm, std::uint32_t handle) override;
    std::uint32_t save(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t hash) override;
    void deallocate(std::uint32_t handle) override;
    relation_t relation(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle) override;
    bool isRelationExact() const override;
    relation_t coverRelation(const std::int32_t* dbm, std::uint32_t dim,
                             std::uint32_t handle) override;
    void convexUnion(std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle) override;
    std::uint32_t getNbOfClocks(std::uint32_t handle) const override;

protected:
    bool exactRelation;
};

} // namespace storage
