/*
 * Both overloads split each old chain over two new buckets by one bit of hashBits, so no hash is
 * recomputed. Entries are relinked where they lie, so pointers to them stay valid, while pointers
 * into the old bucket array do not. With mask 3, an entry of bucket 2 moves to bucket 6 if
 * hashBits & 4 is set.
 */
#include "hash/tables.h"

namespace hash {

void rehash(SingleBucket_t*** table, uint32_t* mask)
{
    const uint32_t oldCount = *mask + 1;
    SingleBucket_t** oldBuckets = *table;
    SingleBucket_t** buckets = new SingleBucket_t*[2 * static_cast<size_t>(oldCount)];
    // Cleared up front because old bucket i also fills slot i + oldCount; the lower slots are
    // cleared on their turn.
    for (uint32_t i = oldCount; i < 2 * oldCount; ++i)
        buckets[i] = nullptr;
    for (uint32_t i = 0; i < oldCount; ++i) {
        buckets[i] = nullptr;
        for (SingleBucket_t* entry = oldBuckets[i]; entry != nullptr;) {
            SingleBucket_t* next = entry->next;
            SingleBucket_t** slot = &buckets[(entry->hashBits & oldCount) ? i + oldCount : i];
            entry->next = *slot;
            *slot = entry;
            entry = next;
        }
    }
    delete[] oldBuckets;
    *table = buckets;
    *mask = 2 * oldCount - 1;
}

void rehash(DoubleBucket_t*** table, uint32_t* mask)
{
    const uint32_t oldCount = *mask + 1;
    DoubleBucket_t** oldBuckets = *table;
    DoubleBucket_t** buckets = new DoubleBucket_t*[2 * static_cast<size_t>(oldCount)];
    for (uint32_t i = oldCount; i < 2 * oldCount; ++i)
        buckets[i] = nullptr;
    for (uint32_t i = 0; i < oldCount; ++i) {
        buckets[i] = nullptr;
        for (DoubleBucket_t* entry = oldBuckets[i]; entry != nullptr;) {
            DoubleBucket_t* next = entry->next;
            DoubleBucket_t** slot = &buckets[(entry->hashBits & oldCount) ? i + oldCount : i];
            DoubleBucket_t* head = *slot;
            entry->next = head;
            entry->backLink = slot;
            // The old head now hangs behind entry, no longer directly off the slot.
            if (head != nullptr)
                head->backLink = nextLinkOf(entry);
            *slot = entry;
            entry = next;
        }
    }
    delete[] oldBuckets;
    *table = buckets;
    *mask = 2 * oldCount - 1;
}

} // namespace hash
