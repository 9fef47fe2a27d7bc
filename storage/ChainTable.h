// Chained hash table of store entries drawn from a base::DataAllocator.
#pragma once
#include "base/DataAllocator.h"

#include <cstddef>
#include <cstdint>

namespace storage {

// The chains are linked by allocator references (0 ends a chain), never by
// addresses, so entries keep their 32-bit word layout on a 64-bit heap.
//
// An entry begins with its next link (word 0); with back links, word 1 names
// what points at the entry: the reference of the previous entry's word 0, or
// bucket b written as b << 2 | 1. The header word that follows (word 1, or
// word 2 with back links) keeps hash bits 16-31 in its own bits 16-31: with
// at least 65,536 buckets the bucket index supplies the low bits, and
// doubling splits chains by the header's high bits.
//
// Growth: after count exceeds mask >> growShift the table doubles (the first
// doubling at the 65,536th entry, or at the 32,768th when growing early),
// until it has 2^26 buckets; its chains get longer after that.
template <bool backLinks>
class ChainTable
{
public:
    static constexpr unsigned HEADER_WORD = backLinks ? 2 : 1;
    static constexpr std::uint32_t INITIAL_MASK = 65535;
    static constexpr std::uint32_t LAST_GROWING_MASK = 67108863; // 2^26 - 1

    // An empty table of 65,536 buckets over the allocator's entries.
    ChainTable(base::DataAllocator* allocator, bool growEarly);
    // Frees the bucket array only; the entries stay with the allocator.
    ~ChainTable();
    ChainTable(const ChainTable&) = delete;
    ChainTable& operator=(const ChainTable&) = delete;

    // Reference of the first entry of the chain of this hash, 0 when empty.
    std::uint32_t head(std::uint32_t hash) const { return buckets[hash & mask]; }
    // The words of an entry from its reference.
    std::uint32_t* entry(std::uint32_t reference) const { return allocator->addressOf(reference); }
    // Reference of the entry after this one in its chain, 0 at the end.
    std::uint32_t next(std::uint32_t reference) const { return entry(reference)[0]; }

    // Pushes a completely written entry (its header word set) at the head of
    // the chain of hash, counts it and doubles the table when the growth rule
    // says so. Throws std::bad_alloc when the doubled bucket array cannot be
    // had; the entry is linked and the table consistent all the same.
    void link(std::uint32_t hash, std::uint32_t reference);

    // Takes a linked entry out of its chain and uncounts it (back links only).
    void unlink(std::uint32_t reference) requires backLinks;

    // Empties every bucket; count becomes 0, the size and canGrow stay.
    void clear();

    // Bytes of the bucket array; the entries belong to the allocator.
    std::size_t getBucketBytes() const
    {
        return (static_cast<std::size_t>(mask) + 1) * sizeof *buckets;
    }

    std::uint32_t count;
    std::uint32_t mask; // number of buckets - 1
    std::uint32_t growShift;
    bool canGrow;

private:
    void pushInto(std::uint32_t* table, std::uint32_t bucket, std::uint32_t reference);
    void rehash();

    base::DataAllocator* allocator;
    std::uint32_t* buckets;
};

} // namespace storage
