// Zone store of encoded zones.
#pragma once
#include "storage/AbstractZoneStorage.h"

#include <cstdint>

namespace storage {

// Keeps each zone as the copy form of the encoded zone (the off-diagonal
// cells), with 16-bit bounds when useInt16 is set and they fit. Zones are
// compared on the encoded words; an exact relation and the convex union
// decode into a scratch matrix that only grows (by two dimensions beyond
// the need), so that they allocate nothing in the steady state. The
// property base::EXACT_RELATION (value bool*) turns the exact relation on
// or off; it starts on.
class DBMStorage : public AbstractZoneStorage {
public:
    // Also allocates the scratch matrix for 13 clocks.
    DBMStorage(base::DataAllocator* allocator, bool growEarly, bool useInt16);
    // Frees the scratch matrix and the bucket array.
    ~DBMStorage() override;

    void setProperty(const int* key, const void* value) override;
    std::uint32_t load(std::int32_t* dbm, std::uint32_t handle) override;
    std::uint32_t save(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t hash) override;
    void deallocate(std::uint32_t handle) override;
    // Throws std::bad_alloc when the scratch matrix cannot grow.
    relation_t relation(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle) override;
    bool isRelationExact() const override;
    void convexUnion(std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle) override;
    std::uint32_t getNbOfClocks(std::uint32_t handle) const override;
    std::size_t getBytesHeld() const override
    {
        return AbstractZoneStorage::getBytesHeld() + sizeof *scratch * scratchDim * scratchDim;
    }

protected:
    // The allocator_t through which the writer allocates entries.
    allocator_t entryAllocator() const;

    bool useInt16;
    bool exactRelation;
    std::uint32_t scratchDim;
    std::int32_t* scratch;  // scratchDim * scratchDim cells

private:
    std::int32_t* scratchFor(std::uint32_t dim);
};

}  // namespace storage
