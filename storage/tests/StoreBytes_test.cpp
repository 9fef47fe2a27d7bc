// What the stores report as held: their own tables and scratch matrices,
// while the entries are counted by the allocator they draw from.

#include "base/DataAllocator.h"
#include "dbm/dbm.h"
#include "storage/DBMStorage.h"
#include "storage/DiscreteStorage.h"
#include "storage/ZoneStorage.h"
#include "storage/tests/vectors.h"
#include "storage/tests/zones.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using storetest::contentHash;
using storetest::Zone;
using storetest::zoneHash;

constexpr std::size_t WORD = sizeof(std::uint32_t);
constexpr std::size_t INITIAL_BUCKET_BYTES = 65536 * WORD;

// Vectors of 30 values, distinct by their first value; longer than any
// inline form, so every one is an entry. Up to k = 100 the values span the
// same range, so that they pack into entries of one size.
std::vector<std::int32_t> vectorNumber(std::int32_t k)
{
    std::vector<std::int32_t> v(30, 7);
    v[0] = k;
    v[1] = 100;
    v[2] = -100;
    v[29] = -k;
    return v;
}

struct IntegerCase
{
    const char* name;
    unsigned kind;
    bool growEarly;
    std::uint32_t firstDoubling; // the entry whose link doubles the table
};

const IntegerCase integerCases[] = {
    {"Copy", 0, false, 65536},
    {"CopyGrowingEarly", 0, true, 32768},
    {"Compress", 1, false, 65536},
    {"CompressGrowingEarly", 1, true, 32768},
};

class IntegerStoreBytesTest : public ::testing::TestWithParam<IntegerCase>
{
protected:
    IntegerStoreBytesTest()
        : store(storage::DiscreteStorage::newInstance(&allocator, GetParam().growEarly,
                                                      GetParam().kind))
    { }

    std::uint32_t save(std::int32_t k)
    {
        const std::vector<std::int32_t> v = vectorNumber(k);
        return store->save(v.data(), static_cast<std::uint32_t>(v.size()), contentHash(v));
    }

    base::DataAllocator allocator;
    std::unique_ptr<storage::DiscreteStorage> store;
};

TEST_P(IntegerStoreBytesTest, BucketArrayDoublesAtTheGrowthPoint)
{
    const std::uint32_t doubling = GetParam().firstDoubling;
    EXPECT_EQ(store->getBytesHeld(), INITIAL_BUCKET_BYTES);
    for (std::uint32_t k = 1; k < doubling; ++k) {
        save(static_cast<std::int32_t>(k));
    }
    EXPECT_EQ(store->getBytesHeld(), INITIAL_BUCKET_BYTES);
    save(static_cast<std::int32_t>(doubling));
    EXPECT_EQ(store->getBytesHeld(), 2 * INITIAL_BUCKET_BYTES);

    // Reset forgets the entries but keeps the doubled array.
    store->reset();
    EXPECT_EQ(store->getBytesHeld(), 2 * INITIAL_BUCKET_BYTES);
}

TEST_P(IntegerStoreBytesTest, EntriesAreHeldByTheAllocator)
{
    const std::size_t empty = allocator.getBytesHeld();
    const std::uint32_t first = save(1);
    const std::size_t one = allocator.getBytesHeld();
    ASSERT_GT(one, empty);
    if (GetParam().kind == 0) {
        // A plain copy: next link, header word, the 30 values.
        EXPECT_EQ(one - empty, (30 + 2) * WORD);
    }

    // An equal vector is the same entry: nothing more is held.
    EXPECT_EQ(save(1), first);
    EXPECT_EQ(allocator.getBytesHeld(), one);
    EXPECT_EQ(store->getBytesHeld(), INITIAL_BUCKET_BYTES);

    // Vectors of one shape cost the same each.
    for (std::int32_t k = 2; k <= 100; ++k) {
        save(k);
    }
    EXPECT_EQ(allocator.getBytesHeld() - empty, 100 * (one - empty));

    // Entries stay with the allocator after reset; saving again adds anew.
    store->reset();
    EXPECT_EQ(allocator.getBytesHeld() - empty, 100 * (one - empty));
    save(1);
    EXPECT_EQ(allocator.getBytesHeld() - empty, 101 * (one - empty));
}

INSTANTIATE_TEST_SUITE_P(Kinds, IntegerStoreBytesTest, ::testing::ValuesIn(integerCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The zone x1 <= c over dim - 1 clocks.
Zone boundedZone(std::uint32_t dim, std::int32_t c)
{
    Zone zone(static_cast<std::size_t>(dim) * dim);
    dbm_init(zone.data(), dim);
    EXPECT_TRUE(dbm_constrain1(zone.data(), dim, 1, 0, dbm_bound2raw(c, false)));
    return zone;
}

struct ZoneCase
{
    const char* name;
    unsigned kind;
    std::size_t scratchCells; // of the decoding matrix, 13 clocks at the start
    bool copiesWholeMatrix;
    bool keepsClosedZones; // minimal forms: closed matrices are cached
};

const ZoneCase zoneCases[] = {
    {"SimpleCopy", 0, 0, true, false},
    {"CopyWithoutDiagonal", 1, 13 * 13, false, false},
    {"Int16Copy", 2, 13 * 13, false, false},
    {"MinimalGraph", 3, 13 * 13, false, true},
    {"Int16MinimalGraph", 4, 13 * 13, false, true},
};

class ZoneStoreBytesTest : public ::testing::TestWithParam<ZoneCase>
{
protected:
    ZoneStoreBytesTest()
        : store(storage::ZoneStorage::newInstance(&allocator, false, GetParam().kind))
    { }

    std::uint32_t save(const Zone& zone, std::uint32_t dim)
    {
        return store->save(zone.data(), dim, zoneHash(zone));
    }

    // The slots of the cache at any dimension: 64 per clock up to 36 clocks
    // of 12 MiB, fewer beyond.
    static constexpr std::size_t MOST_SLOTS = 2400;

    // The bytes of the closed-zone cache, within its bound, none for copies.
    std::size_t cacheBytes()
    {
        const auto* encoded = dynamic_cast<const storage::DBMStorage*>(store.get());
        const std::size_t bytes = encoded == nullptr ? 0 : encoded->getClosedCacheBytes();
        EXPECT_LE(bytes,
                  storage::DBMStorage::CLOSED_CACHE_BYTES +
                      MOST_SLOTS * storage::ClosedZoneCache::BYTES_PER_SLOT);
        EXPECT_EQ(bytes > 0, GetParam().keepsClosedZones);
        return bytes;
    }

    base::DataAllocator allocator;
    std::unique_ptr<storage::ZoneStorage> store;
};

TEST_P(ZoneStoreBytesTest, TableAndScratchMatrix)
{
    const ZoneCase& c = GetParam();
    EXPECT_EQ(store->getBytesHeld(), INITIAL_BUCKET_BYTES + c.scratchCells * WORD);

    // An exact relation in dimension 17 reads the closed zone from the
    // cache; a convex union decodes into a scratch matrix of 19.
    const std::uint32_t dim = 17;
    const Zone stored = boundedZone(dim, 5);
    const Zone asked = boundedZone(dim, 6);
    const std::uint32_t handle = save(stored, dim);
    EXPECT_EQ(store->relation(asked.data(), dim, handle), SUPERSET);
    EXPECT_EQ(store->getBytesHeld(), INITIAL_BUCKET_BYTES + c.scratchCells * WORD + cacheBytes());
    Zone hull = asked;
    store->convexUnion(hull.data(), dim, handle);
    EXPECT_EQ(hull, asked);
    const std::size_t scratch = c.scratchCells == 0 ? 0 : 19 * 19;
    EXPECT_EQ(store->getBytesHeld(), INITIAL_BUCKET_BYTES + scratch * WORD + cacheBytes());
}

TEST_P(ZoneStoreBytesTest, EntriesGrowTheAllocatorAndTheLastOneGivesItBack)
{
    const std::uint32_t dim = 4;
    const std::size_t empty = allocator.getBytesHeld();
    std::vector<std::uint32_t> handles;
    std::vector<std::size_t> held{empty};
    for (std::int32_t c = 1; c <= 20; ++c) {
        handles.push_back(save(boundedZone(dim, c), dim));
        held.push_back(allocator.getBytesHeld());
        ASSERT_GT(held.back(), held[held.size() - 2]) << c;
    }
    if (GetParam().copiesWholeMatrix) {
        // Next link, back link, hash and count, then every cell.
        EXPECT_EQ(held.back() - empty, 20 * (3 + dim * dim) * WORD);
    }

    // A second reference holds nothing more.
    EXPECT_EQ(save(boundedZone(dim, 20), dim), handles.back());
    EXPECT_EQ(allocator.getBytesHeld(), held.back());

    // Once its references are given up, the newest entry returns its words
    // to the end of the pool, then the one before it.
    store->deallocate(handles.back());
    EXPECT_EQ(allocator.getBytesHeld(), held.back());
    store->deallocate(handles.back());
    EXPECT_EQ(allocator.getBytesHeld(), held[19]);
    store->deallocate(handles[18]);
    EXPECT_EQ(allocator.getBytesHeld(), held[18]);
    EXPECT_EQ(store->getBytesHeld(),
              INITIAL_BUCKET_BYTES + GetParam().scratchCells * WORD + cacheBytes());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZoneStoreBytesTest, ::testing::ValuesIn(zoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
