#include "storage/AbstractZoneStorage.h"

namespace storage {

AbstractZoneStorage::AbstractZoneStorage(base::DataAllocator* allocator, bool growEarly)
    : allocator(allocator), table(allocator, growEarly)
{ }

AbstractZoneStorage::~AbstractZoneStorage() = default;

void AbstractZoneStorage::reset()
{
    table.clear();
}

std::uint32_t AbstractZoneStorage::linkNew(std::uint32_t hash, std::uint32_t* entry)
{
    entry[2] = (hash & 0xffff0000) | 1;
    std::uint32_t reference = allocator->referenceOf(entry);
    table.link(hash, reference);
    return reference + 4 * ENTRY_HEADER_WORDS;
}

bool AbstractZoneStorage::release(std::uint32_t handle, std::uint32_t entryWords)
{
    std::uint32_t reference = handle - 4 * ENTRY_HEADER_WORDS;
    std::uint32_t* entry = table.entry(reference);
    std::uint32_t references = entry[2] & SATURATED;
    if (references == SATURATED) {
        return false;
    }
    // The last reference leaves count 0 in the freed words, so that the
    // debug check of zoneOf catches a handle used after it.
    --entry[2];
    if (references > 1) {
        return false;
    }
    table.unlink(reference);
    allocator->deallocate(entry, entryWords);
    return true;
}

} // namespace storage
