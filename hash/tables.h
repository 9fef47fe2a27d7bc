#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Chained bucket tables. A table is an array of mask + 1 entry pointers,
// mask = 2^k - 1 kept by the table's owner; an entry of hash h belongs in
// bucket h & mask. Entries begin with one of the two layouts below and the
// owner appends its own data behind them. The owner keeps in hashBits every
// hash bit above the current mask that a later doubling needs.
//
// Entries may sit in blocks that are only 4-byte aligned, so the layouts
// are packed to 4 bytes and the back link, which may point into such an
// entry, is only read and written through loadLink / storeLink.

namespace hash {

#pragma pack(push, 4)
struct SingleBucket_t
{
    SingleBucket_t* next; // null at the end of the bucket
    uint32_t hashBits;
};

struct DoubleBucket_t
{
    DoubleBucket_t* next;      // null at the end of the bucket
    DoubleBucket_t** backLink; // the slot or next link that points at this entry
    uint32_t hashBits;
};
#pragma pack(pop)

// Address of the next link of an entry, usable as a back link.
inline DoubleBucket_t** nextLinkOf(DoubleBucket_t* entry)
{
    return reinterpret_cast<DoubleBucket_t**>(reinterpret_cast<char*>(entry) +
                                              offsetof(DoubleBucket_t, next));
}

// Reads or writes the link a back link points at (a bucket slot or the next
// link of an entry, possibly only 4-byte aligned).
inline DoubleBucket_t* loadLink(DoubleBucket_t** link)
{
    DoubleBucket_t* value;
    std::memcpy(&value, link, sizeof value);
    return value;
}
inline void storeLink(DoubleBucket_t** link, DoubleBucket_t* value)
{
    std::memcpy(link, &value, sizeof value);
}

// Doubles the bucket table in place: *mask becomes 2 * (*mask + 1) - 1, a
// new array (array new) replaces *table and the old one is freed (array
// delete). An entry moves to bucket i + n (n the old bucket count) when its
// hashBits has bit n set, else stays in bucket i; each chain's order is
// reversed by the split. The double form also sets every back link.
void rehash(SingleBucket_t*** table, uint32_t* mask);
void rehash(DoubleBucket_t*** table, uint32_t* mask);

} // namespace hash
