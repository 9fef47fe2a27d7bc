/*
 * Checks that growing a bucket table splits each chain correctly, for singly linked entries and
 * for entries that also carry a back link. Each test fills a small table by pushing entries at the
 * chain heads, then repeatedly snapshots the chains, calls hash::rehash and compares the new
 * chains with ones derived from the snapshot. The snapshots hold entry addresses, so a match also
 * shows that entries were relinked in place. The second test ends by unlinking all entries through
 * their back links.
 */
#include "hash/tables.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace {

// Entries are placed in a word array at odd word offsets, so that they are
// only 4-byte aligned as in the stores' pools.
template <class Entry>
struct EntryPool
{
    std::vector<uint32_t> words;
    // Entry size rounded up to whole words plus one gap word, so a 12-byte entry would take 3 + 1
    // = 4 words.
    static constexpr size_t stride = (sizeof(Entry) + 3) / 4 + 1;
    explicit EntryPool(size_t count) : words(count * stride + 2, 0) { }
    Entry* at(size_t k) { return reinterpret_cast<Entry*>(words.data() + 1 + k * stride); }
};

// The mask must be a power of two minus one, since it serves as both the highest index and the
// bucket selector. The caller releases the array with delete[].
template <class Entry>
Entry** makeTable(uint32_t mask)
{
    Entry** table = new Entry*[mask + 1];
    for (uint32_t i = 0; i <= mask; ++i)
        table[i] = nullptr;
    return table;
}

// Lists a chain from head to tail; a null head gives an empty list.
template <class Entry>
std::vector<Entry*> chain(Entry* head)
{
    std::vector<Entry*> entries;
    for (; head != nullptr; head = head->next)
        entries.push_back(head);
    return entries;
}

TEST(HashRehash, SingleBucketsSplitByTheNewBitAndReverse)
{
    std::mt19937 random(1);
    const size_t count = 200;
    EntryPool<hash::SingleBucket_t> pool(count);
    uint32_t mask = 3;
    hash::SingleBucket_t** table = makeTable<hash::SingleBucket_t>(mask);
    for (size_t k = 0; k < count; ++k) {
        hash::SingleBucket_t* e = pool.at(k);
        e->hashBits = random();
        e->next = table[e->hashBits & mask];
        table[e->hashBits & mask] = e;
    }
    for (int doubling = 0; doubling < 4; ++doubling) {
        const uint32_t oldCount = mask + 1;
        std::vector<std::vector<hash::SingleBucket_t*>> before(oldCount);
        // Taken before the call because rehash rewrites the next pointers that chain follows.
        for (uint32_t i = 0; i < oldCount; ++i)
            before[i] = chain(table[i]);
        hash::rehash(&table, &mask);
        // Stops the test on a wrong mask, because the loop below reads up to index 2 * oldCount -
        // 1.
        ASSERT_EQ(mask, 2 * oldCount - 1);
        size_t seen = 0;
        for (uint32_t i = 0; i < oldCount; ++i) {
            // Each new chain is the old chain's entries with (or without)
            // the bit, in reverse order.
            std::vector<hash::SingleBucket_t*> low, high;
            // With oldCount 4, hash 6 sits in old bucket 2 and has bit 4 set, so it moves to
            // bucket 2 + 4 = 6; hash 2 stays in bucket 2.
            for (auto it = before[i].rbegin(); it != before[i].rend(); ++it)
                ((*it)->hashBits & oldCount ? high : low).push_back(*it);
            EXPECT_EQ(chain(table[i]), low);
            EXPECT_EQ(chain(table[i + oldCount]), high);
            seen += low.size() + high.size();
        }
        EXPECT_EQ(seen, count);
    }
    delete[] table;
}

TEST(HashRehash, DoubleBucketsKeepBackLinks)
{
    std::mt19937 random(2);
    const size_t count = 150;
    EntryPool<hash::DoubleBucket_t> pool(count);
    uint32_t mask = 1;
    hash::DoubleBucket_t** table = makeTable<hash::DoubleBucket_t>(mask);
    for (size_t k = 0; k < count; ++k) {
        hash::DoubleBucket_t* e = pool.at(k);
        e->hashBits = random();
        hash::DoubleBucket_t** slot = &table[e->hashBits & mask];
        e->next = *slot;
        // The back link holds the address of the pointer that leads to this entry: the table slot
        // for a head, the predecessor's next field otherwise.
        e->backLink = slot;
        // The old head now hangs off e, so its back link moves there; this must happen before the
        // slot is overwritten.
        if (*slot)
            (*slot)->backLink = hash::nextLinkOf(e);
        *slot = e;
    }
    for (int doubling = 0; doubling < 5; ++doubling) {
        const uint32_t oldCount = mask + 1;
        std::vector<std::vector<hash::DoubleBucket_t*>> before(oldCount);
        for (uint32_t i = 0; i < oldCount; ++i)
            before[i] = chain(table[i]);
        hash::rehash(&table, &mask);
        size_t seen = 0;
        for (uint32_t b = 0; b <= mask; ++b) {
            std::vector<hash::DoubleBucket_t*> expected;
            // New bucket 5 after growing from 4 to 8 draws from old bucket 5 & 3 = 1.
            const std::vector<hash::DoubleBucket_t*>& old = before[b & (oldCount - 1)];
            for (auto it = old.rbegin(); it != old.rend(); ++it)
                if (((*it)->hashBits & mask) == b)
                    expected.push_back(*it);
            ASSERT_EQ(chain(table[b]), expected);
            hash::DoubleBucket_t** link = &table[b];
            for (hash::DoubleBucket_t* e : expected) {
                hash::DoubleBucket_t** back = e->backLink; // packed: no reference to it
                EXPECT_EQ(back, link);
                EXPECT_EQ(hash::loadLink(back), e);
                link = hash::nextLinkOf(e);
                ++seen;
            }
        }
        EXPECT_EQ(seen, count);
    }
    // Unlinking through the back link leaves a consistent chain.
    for (uint32_t b = 0; b <= mask; ++b) {
        // Takes the second entry while there is one and the head last: A, B, C loses B, then C,
        // then A. This covers back links into an entry as well as into the table slot.
        while (hash::DoubleBucket_t* head = table[b]) {
            hash::DoubleBucket_t* victim = head->next ? head->next : head;
            hash::DoubleBucket_t* next = victim->next;
            hash::storeLink(victim->backLink, next);
            if (next)
                next->backLink = victim->backLink;
            for (hash::DoubleBucket_t* e = table[b]; e; e = e->next)
                ASSERT_NE(e, victim);
        }
    }
    delete[] table;
}

} // namespace
