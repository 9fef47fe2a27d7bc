// The table shared by the zone stores.
#pragma once
#include "storage/ChainTable.h"
#include "storage/ZoneStorage.h"

#include <cassert>
#include <cstdint>

namespace storage {

// A chained hash table of zone entries with back links, so that the last
// deallocate unlinks an entry without walking its chain. An entry is: word
// 0 next link, word 1 back link, word 2 hash bits 16-31 over the reference
// count in bits 0-15, then the zone from word 3, the word the handle (its
// allocator reference) names. Growth as in CopyIntStorage.
class AbstractZoneStorage : public ZoneStorage
{
public:
    // An empty table of 65,536 buckets; growEarly doubles it at half the load.
    AbstractZoneStorage(base::DataAllocator* allocator, bool growEarly);
    // Frees the bucket array only; the entries stay with the allocator.
    ~AbstractZoneStorage() override;

    void reset() override;
    std::size_t getBytesHeld() const override { return table.getBucketBytes(); }

protected:
    static constexpr unsigned ENTRY_HEADER_WORDS = 3;
    static constexpr std::uint32_t SATURATED = 0xffff;

    // The handle of the first entry of the chain of hash whose hash bits
    // agree and for which matches(zone words, handle) holds, after raising
    // its reference count unless saturated; 0 when none matches.
    template <typename Matches>
    std::uint32_t findAndReference(std::uint32_t hash, Matches matches);

    // Links a new entry (block of the allocator whose zone words are
    // written) with one reference; returns its handle.
    std::uint32_t linkNew(std::uint32_t hash, std::uint32_t* entry);

    // Gives up one reference of an entry of entryWords words (not handle 0);
    // answers whether that freed the entry.
    bool release(std::uint32_t handle, std::uint32_t entryWords);

    // The zone words of a handle that is not 0. The debug build checks that
    // the handle names an entry that still has references.
    const std::int32_t* zoneOf(std::uint32_t handle) const
    {
        assert(handle != 0);
        assert((allocator->addressOf(handle)[-1] & SATURATED) != 0);
        return reinterpret_cast<const std::int32_t*>(allocator->addressOf(handle));
    }

    base::DataAllocator* allocator;
    ChainTable<true> table;
};

template <typename Matches>
std::uint32_t AbstractZoneStorage::findAndReference(std::uint32_t hash, Matches matches)
{
    for (std::uint32_t reference = table.head(hash); reference != 0;
         reference = table.next(reference)) {
        std::uint32_t* entry = table.entry(reference);
        std::uint32_t& info = entry[2];
        if ((info ^ hash) >> 16 == 0 &&
            matches(reinterpret_cast<const std::int32_t*>(entry + ENTRY_HEADER_WORDS),
                    reference + 4 * ENTRY_HEADER_WORDS)) {
            if ((info & SATURATED) != SATURATED) {
                ++info;
            }
            return reference + 4 * ENTRY_HEADER_WORDS;
        }
    }
    return 0;
}

} // namespace storage
