/*
 * Pushes entries into a hash table of chained 32-bit references and checks chain order, entry
 * count, bucket mask and growth, with and without back links. A helper allocates an entry, writes
 * part of its hash and a tag, and links it. Walking a chain from its head turns references back
 * into tags, so a test compares short lists of small numbers. With back links the same walk checks
 * those too.
 */
#include "storage/ChainTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using storage::ChainTable;

template <bool backLinks>
class Chains
{
public:
    explicit Chains(bool growEarly = false) : table(&allocator, growEarly) { }

    // A new entry with the hash's high bits in its header and a tag after it.
    std::uint32_t add(std::uint32_t hash, std::uint32_t tag)
    {
        constexpr unsigned header = ChainTable<backLinks>::HEADER_WORD;
        std::uint32_t* words = allocator.allocate(header + 2);
        // The low 16 bits can be left out: the mask is at least 65535 here, so the bucket already
        // tells them, and a doubling needs just the bits above.
        words[header] = hash & 0xffff0000;
        words[header + 1] = tag;
        std::uint32_t reference = allocator.referenceOf(words);
        table.link(hash, reference);
        return reference;
    }

    std::uint32_t tag(std::uint32_t reference) const
    {
        return table.entry(reference)[ChainTable<backLinks>::HEADER_WORD + 1];
    }

    // Tags of the chain of a hash, head first; checks the back links on the way.
    std::vector<std::uint32_t> chain(std::uint32_t hash) const
    {
        std::vector<std::uint32_t> tags;
        std::uint32_t previous = 0;
        for (std::uint32_t r = table.head(hash); r != 0; previous = r, r = table.next(r)) {
            if constexpr (backLinks) {
                // The head has no entry before it, so its back link names the bucket instead,
                // marked by the low bit: hash 9 gives 9 << 2 | 1 = 37.
                std::uint32_t expected = previous == 0 ? (hash & table.mask) << 2 | 1 : previous;
                EXPECT_EQ(table.entry(r)[1], expected) << "back link of entry " << tag(r);
            }
            tags.push_back(tag(r));
        }
        return tags;
    }

    // Declared before the table, which gets its address, so it is built first and destroyed last.
    base::DataAllocator allocator;
    ChainTable<backLinks> table;
};

using Tags = std::vector<std::uint32_t>;

template <typename T>
class ChainTableTest : public ::testing::Test
{ };

struct SingleLinks
{
    static constexpr bool value = false;
};
struct BackLinks
{
    static constexpr bool value = true;
};
using LinkKinds = ::testing::Types<SingleLinks, BackLinks>;
TYPED_TEST_SUITE(ChainTableTest, LinkKinds);

TYPED_TEST(ChainTableTest, NewEntriesGoToTheHeadOfTheirBucket)
{
    Chains<TypeParam::value> c;
    c.add(7, 1);
    c.add(7 + 0x10000, 2);
    c.add(8, 3);
    c.add(7, 4);
    EXPECT_EQ(c.chain(7), (Tags{4, 2, 1}));
    EXPECT_EQ(c.chain(8), (Tags{3}));
    EXPECT_EQ(c.table.count, 4u);
    c.table.clear();
    EXPECT_EQ(c.table.count, 0u);
    EXPECT_EQ(c.chain(7), Tags{});
    EXPECT_EQ(c.table.mask, 65535u);
}

// The doubling splits each chain by hash bit 16 and reverses its order.
TYPED_TEST(ChainTableTest, DoublingSplitsChainsByTheHeader)
{
    Chains<TypeParam::value> c(true);
    c.add(5, 1);
    c.add(5 | 0x10000, 2);
    c.add(5, 3);
    c.add(5 | 0x30000, 4);
    c.add(5 | 0x20000, 5);
    for (std::uint32_t i = 0; c.table.count < 32767; ++i) {
        // Bucket 5 is left out so that its chain holds just the five tagged entries.
        if ((i & 0xffff) != 5) {
            c.add(i, 100);
        }
    }
    EXPECT_EQ(c.table.mask, 65535u);
    c.add(6, 6); // the 32,768th entry
    EXPECT_EQ(c.table.mask, 131071u);
    // The chain was 5, 4, 3, 2, 1 before the doubling. Tags 2 and 4 have hash bit 16 set and move;
    // tag 5 has bit 17 set, which the mask 131071 still ignores, so it stays.
    EXPECT_EQ(c.chain(5), (Tags{1, 3, 5}));
    EXPECT_EQ(c.chain(5 | 0x10000), (Tags{2, 4}));
    EXPECT_EQ(c.chain(6), (Tags{100, 6})) << "the doubling came after the push";
}

TYPED_TEST(ChainTableTest, GrowthThresholds)
{
    struct Case
    {
        bool growEarly;
        std::uint32_t doublingEntry; // the entry whose link doubles 65,536 buckets
        std::uint32_t secondDoublingEntry;
    } cases[] = {{false, 65536, 131072}, {true, 32768, 65536}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.growEarly);
        Chains<TypeParam::value> c(k.growEarly);
        std::uint32_t i = 0;
        // Stops one entry short, after 65,535 links for a limit of 65,536, so that the next add is
        // the one that must double.
        for (; i + 1 < k.doublingEntry; ++i) {
            c.add(i * 2654435761u, i);
        }
        EXPECT_EQ(c.table.mask, 65535u);
        c.add(i * 2654435761u, i);
        ++i;
        EXPECT_EQ(c.table.mask, 131071u);
        for (; i + 1 < k.secondDoublingEntry; ++i) {
            c.add(i * 2654435761u, i);
        }
        EXPECT_EQ(c.table.mask, 131071u);
        c.add(i * 2654435761u, i);
        ++i;
        EXPECT_EQ(c.table.mask, 262143u);
        EXPECT_TRUE(c.table.canGrow);
        // Every entry is still in the chain of its hash.
        for (std::uint32_t j = 0; j < i; j += 997) {
            Tags tags = c.chain(j * 2654435761u);
            EXPECT_NE(std::find(tags.begin(), tags.end(), j), tags.end()) << j;
        }
    }
}

TEST(ChainTableBackLinks, UnlinkFromAnyPlace)
{
    Chains<true> c;
    std::uint32_t a = c.add(9, 1);
    std::uint32_t b = c.add(9, 2);
    std::uint32_t d = c.add(9, 3);
    std::uint32_t e = c.add(9, 4);
    c.table.unlink(d); // in the middle
    EXPECT_EQ(c.chain(9), (Tags{4, 2, 1}));
    // The next entry becomes the head, so its back link must change from a reference to the bucket
    // form, which the chain walk checks.
    c.table.unlink(e); // the head
    EXPECT_EQ(c.chain(9), (Tags{2, 1}));
    c.table.unlink(a); // the tail
    EXPECT_EQ(c.chain(9), (Tags{2}));
    c.add(9, 5);
    EXPECT_EQ(c.chain(9), (Tags{5, 2}));
    c.table.unlink(b);
    EXPECT_EQ(c.chain(9), (Tags{5}));
    EXPECT_EQ(c.table.count, 1u);
}

} // namespace
