/*
 * Keeps store entries in hash chains threaded through the entries' own words, so the table itself
 * owns just the bucket array. Linking pushes an entry at the head of its chain and may then double
 * the array; unlinking follows the back link to patch whichever word points at the entry. Both
 * depend on pushInto, which sets the next and back links together, also while rehash moves entries
 * across.
 */
#include "storage/ChainTable.h"

#include <algorithm>

namespace storage {

namespace {

constexpr std::uint32_t BUCKET_TAG = 1;

} // namespace

template <bool backLinks>
ChainTable<backLinks>::ChainTable(base::DataAllocator* allocator, bool growEarly)
    : count(0), mask(INITIAL_MASK), growShift(growEarly ? 1 : 0), canGrow(true),
      allocator(allocator), buckets(new std::uint32_t[INITIAL_MASK + 1]())
{ }

template <bool backLinks>
ChainTable<backLinks>::~ChainTable()
{
    delete[] buckets;
}

template <bool backLinks>
void ChainTable<backLinks>::pushInto(std::uint32_t* table, std::uint32_t bucket,
                                     std::uint32_t reference)
{
    std::uint32_t* words = entry(reference);
    std::uint32_t oldHead = table[bucket];
    words[0] = oldHead;
    if constexpr (backLinks) {
        // The tag tells a bucket number from an entry reference, whose bit 0 must therefore be
        // clear: bucket 5 is written as 21.
        words[1] = bucket << 2 | BUCKET_TAG;
        if (oldHead != 0) {
            entry(oldHead)[1] = reference;
        }
    }
    table[bucket] = reference;
}

template <bool backLinks>
void ChainTable<backLinks>::link(std::uint32_t hash, std::uint32_t reference)
{
    pushInto(buckets, hash & mask, reference);
    ++count;
    if (count > (mask >> growShift) && canGrow) {
        rehash();
        canGrow = mask < LAST_GROWING_MASK;
    }
}

template <bool backLinks>
void ChainTable<backLinks>::unlink(std::uint32_t reference) requires backLinks
{
    std::uint32_t* words = entry(reference);
    std::uint32_t following = words[0];
    std::uint32_t back = words[1];
    if (back & BUCKET_TAG) {
        buckets[back >> 2] = following;
    } else {
        entry(back)[0] = following;
    }
    if (following != 0) {
        entry(following)[1] = back;
    }
    --count;
}

// Each old chain is split by bit n of the header (n the old bucket count):
// entries with the bit set move n buckets up. Pushing reverses chain order.
template <bool backLinks>
void ChainTable<backLinks>::rehash()
{
    std::uint32_t oldCount = mask + 1;
    // Allocated before any chain is touched, so a throw here leaves the old table whole.
    std::uint32_t* table = new std::uint32_t[2 * static_cast<std::size_t>(oldCount)]();
    for (std::uint32_t i = 0; i < oldCount; ++i) {
        for (std::uint32_t reference = buckets[i]; reference != 0;) {
            // Read first, because pushInto overwrites the next link.
            std::uint32_t following = next(reference);
            // At the first doubling oldCount is 65,536, so bit 16 decides: an entry of bucket 5
            // stays there or moves to 65,541.
            std::uint32_t header = entry(reference)[HEADER_WORD];
            pushInto(table, (header & oldCount) ? i + oldCount : i, reference);
            reference = following;
        }
    }
    delete[] buckets;
    buckets = table;
    mask = 2 * oldCount - 1;
}

template <bool backLinks>
void ChainTable<backLinks>::clear()
{
    std::fill(buckets, buckets + mask + 1, 0u);
    count = 0;
}

template class ChainTable<false>;
template class ChainTable<true>;

} // namespace storage
