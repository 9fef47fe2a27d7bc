/*
 * Runs the same tests over both integer stores through their common interface, after checking
 * which store the factory makes for a kind. Random vectors are saved, loaded, compared and saved
 * again, and the entry count of the store's table shows whether a save found an entry or made one.
 * Further tests cover active masks, the empty vector, reset, hashes and table growth. The last one
 * loads a vector as chains of records instead of values.
 */
#include "storage/CompressIntStorage.h"
#include "storage/CopyIntStorage.h"
#include "storage/DiscreteStorage.h"
#include "storage/activemask.h"
#include "storage/intcompression.h"
#include "storage/tests/vectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace {

using storage::CompressIntStorage;
using storage::CopyIntStorage;
using storage::DiscreteStorage;
using namespace storetest;

// Reads the table of either integer store.
struct TableAccess : CopyIntStorage
{
    static const storage::ChainTable<false>& of(const DiscreteStorage& store)
    {
        // Naming the member through the derived struct satisfies protected access, and the member
        // pointer can then be applied to a store that is no TableAccess. The cast to a reference
        // throws for a store not derived from CopyIntStorage.
        return dynamic_cast<const CopyIntStorage&>(store).*(&TableAccess::table);
    }
};

std::uint32_t entries(const DiscreteStorage& store)
{
    // Vectors held in the handle itself make no entry, so this can be lower than the number of
    // vectors saved.
    return TableAccess::of(store).count;
}

TEST(DiscreteStorageKinds, FactoryDescriptionAndSpeedKinds)
{
    base::DataAllocator allocator;
    struct Case
    {
        // Kinds without a store of their own, here 2 and 7, fall back to copying.
        unsigned kind;
        bool compressed;
        const char* description;
    } cases[] = {
        {0, false, "Copy integers"},
        {1, true, "Compress integers"},
        {2, false, "Copy integers"},
        {7, false, "Copy integers"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<DiscreteStorage> store(
            DiscreteStorage::newInstance(&allocator, false, c.kind));
        // Holds for the compressing store too, as it derives from the copying one; the next check
        // is what tells them apart.
        EXPECT_NE(dynamic_cast<CopyIntStorage*>(store.get()), nullptr) << c.kind;
        EXPECT_EQ(dynamic_cast<CompressIntStorage*>(store.get()) != nullptr, c.compressed)
            << c.kind;
        EXPECT_STREQ(DiscreteStorage::description(c.kind), c.description);
    }
    // Speed kinds are not store kinds: 0 and 1 both choose the copying store 0, and 2 chooses the
    // compressing store 1.
    EXPECT_EQ(DiscreteStorage::getKind(0), 0u);
    EXPECT_EQ(DiscreteStorage::getKind(1), 0u);
    EXPECT_EQ(DiscreteStorage::getKind(2), 1u);
}

class IntStoreTest : public ::testing::TestWithParam<unsigned>
{
protected:
    std::unique_ptr<DiscreteStorage> newStore(bool growEarly = false)
    {
        // The factory returns a bare pointer, which the caller has to own.
        return std::unique_ptr<DiscreteStorage>(
            DiscreteStorage::newInstance(&allocator, growEarly, GetParam()));
    }

    // A member of the fixture, so it outlives the stores that the tests hold as locals.
    base::DataAllocator allocator;
    // The fixed seed repeats the same vectors in each run, so a failure can be reproduced.
    std::mt19937 random{20240601};
};

// Saves vectors of every family and length and checks load, getSize and
// areEqual, that saving again finds the same handle without a new entry,
// that equal vectors share a handle and different ones never do, and that
// changing one value or the length breaks equality.
template <typename T>
void checkRoundTrips(DiscreteStorage& store, std::mt19937& random, bool isSigned)
{
    // The two maps check both directions: this one that a vector drawn twice keeps its handle, the
    // other that a handle never stands for two vectors.
    std::map<std::vector<T>, std::uint32_t> handleOf;
    std::map<std::uint32_t, std::vector<T>> vectorOf;
    for (Values kind : ALL_VALUES) {
        for (std::uint32_t n : LENGTHS) {
            for (int repeat = 0; repeat < 3; ++repeat) {
                SCOPED_TRACE(std::string(name(kind)) + " n=" + std::to_string(n));
                std::vector<std::int32_t> drawn = randomVector(random, kind, n, isSigned);
                std::vector<T> v(drawn.begin(), drawn.end());
                std::uint32_t handle = store.save(v.data(), n, contentHash(v));
                ASSERT_NE(handle, 0u);

                // One element more than the vector, filled with a pattern, so that a load that
                // unpacks too far is noticed.
                std::vector<T> out(n + 1, T(0x5a5a5a5a));
                ASSERT_EQ(store.load(out.data(), handle), n);
                EXPECT_EQ(std::vector<T>(out.begin(), out.begin() + n), v);
                EXPECT_EQ(out[n], T(0x5a5a5a5a)) << "wrote past the vector";
                EXPECT_EQ(store.getSize(handle), n);
                EXPECT_TRUE(store.areEqual(v.data(), n, handle));

                // Taken after the first save: the second must return the same handle and leave the
                // count alone.
                std::uint32_t before = entries(store);
                EXPECT_EQ(store.save(v.data(), n, contentHash(v)), handle);
                EXPECT_EQ(entries(store), before);

                auto known = handleOf.find(v);
                if (known != handleOf.end()) {
                    EXPECT_EQ(known->second, handle);
                } else {
                    handleOf[v] = handle;
                    auto owner = vectorOf.find(handle);
                    EXPECT_TRUE(owner == vectorOf.end())
                        << "two vectors share handle " << std::hex << handle;
                    vectorOf[handle] = v;
                }

                std::vector<T> changed = v;
                std::size_t at = random() % n;
                // Flipping one bit guarantees a different value, which drawing a new random one
                // would not.
                changed[at] = T(changed[at] ^ (T(1) << (random() % 32)));
                EXPECT_FALSE(store.areEqual(changed.data(), n, handle)) << "changed at " << at;
                // The values agree as far as they go, so the length alone must decide. For n = 1
                // this compares an empty vector with a handle that is not 0.
                EXPECT_FALSE(store.areEqual(v.data(), n - 1, handle));
                std::vector<T> longer = v;
                // Repeating the last value keeps the longer vector as similar as possible, so a
                // comparison that ignores the count would be caught.
                longer.push_back(v.back());
                EXPECT_FALSE(store.areEqual(longer.data(), n + 1, handle));
            }
        }
    }
}

TEST_P(IntStoreTest, SignedRoundTrips)
{
    // The temporary store lives until the end of the full expression, so the reference stays valid
    // for the whole call.
    checkRoundTrips<std::int32_t>(*newStore(), random, true);
}

TEST_P(IntStoreTest, UnsignedRoundTrips)
{
    checkRoundTrips<std::uint32_t>(*newStore(), random, false);
}

TEST_P(IntStoreTest, ActiveRoundTrips)
{
    std::unique_ptr<DiscreteStorage> store = newStore();
    for (Values kind : ALL_VALUES) {
        for (std::uint32_t n : {1u, 3u, 10u, 31u, 33u, 70u, 3000u}) {
            for (int repeat = 0; repeat < 4; ++repeat) {
                SCOPED_TRACE(std::string(name(kind)) + " n=" + std::to_string(n));
                std::vector<std::int32_t> v = randomVector(random, kind, n, true);
                // Rounded up to whole mask words: 33 positions need 2.
                std::uint32_t maskWords = (n + 31) / 32;
                std::vector<std::uint32_t> mask(maskWords, 0);
                std::vector<std::int32_t> active;
                std::vector<std::uint32_t> activePositions;
                for (std::uint32_t p = 0; p < n; ++p) {
                    // Leaves about two thirds of the positions active. A short vector can end up
                    // with none, which the checks on k below allow for.
                    if (random() % 3 != 0) {
                        mask[p / 32] |= 1u << (p % 32);
                        active.push_back(v[p]);
                        activePositions.push_back(p);
                    }
                }
                std::uint32_t k = static_cast<std::uint32_t>(active.size());
                // The hash covers the active values alone, since equal active values are meant to
                // share an entry whatever lies between them.
                std::uint32_t handle =
                    store->save(v.data(), n, mask.data(), maskWords, contentHash(active));
                EXPECT_EQ(handle == 0, k == 0);

                // Starts at 77 so that an inactive position the load skips shows up as something
                // other than 0.
                std::vector<std::int32_t> out(n, 77);
                EXPECT_EQ(store->load(out.data(), n, handle, mask.data()), k);
                // Here i counts the active positions already passed and moves on only at an active
                // one, so active[i] is the value due next.
                for (std::uint32_t p = 0, i = 0; p < n; ++p) {
                    bool isActive = i < k && activePositions[i] == p;
                    ASSERT_EQ(out[p], isActive ? active[i++] : 0) << "position " << p;
                }
                EXPECT_TRUE(store->areEqual(v.data(), n, handle, mask.data(), maskWords));
                if (k > 0) {
                    std::vector<std::int32_t> changed = v;
                    // The exclusive or flips a bit of an active value, so the array surely differs
                    // where it counts.
                    changed[activePositions[random() % k]] ^= 4;
                    EXPECT_FALSE(
                        store->areEqual(changed.data(), n, handle, mask.data(), maskWords));
                }
                if (k < n) {
                    // Inactive values do not count, except that the compressed
                    // all-zero form stands for arrays that are all 0.
                    std::vector<std::int32_t> changed = v;
                    for (std::uint32_t p = 0; p < n; ++p) {
                        if (!storage::isActive(mask.data(), p)) {
                            changed[p] += 9;
                        }
                    }
                    // Adding 9 turns the inactive zeros into other values, which breaks equality
                    // for the all-zero form. Handles of the copying store and handle 0 have low
                    // bits 0, so true is expected for them.
                    bool expected = (handle & 3) != storage::intcompression::ALL_ZERO;
                    EXPECT_EQ(store->areEqual(changed.data(), n, handle, mask.data(), maskWords),
                              expected);
                }
            }
        }
    }
}

TEST_P(IntStoreTest, EmptyVectorIsHandleZero)
{
    std::unique_ptr<DiscreteStorage> store = newStore();
    std::int32_t v[3] = {4, 5, 6};
    std::uint32_t none = 0;
    EXPECT_EQ(store->save(v, 0, 1234), 0u);
    // The cast selects the unsigned overload, which must treat an empty vector in the same way.
    EXPECT_EQ(store->save(reinterpret_cast<std::uint32_t*>(v), 0, 1234), 0u);
    EXPECT_EQ(store->save(v, 3, &none, 1, 1234), 0u) << "no active position";
    EXPECT_EQ(entries(*store), 0u);
    std::int32_t out[3] = {9, 9, 9};
    EXPECT_EQ(store->load(out, 0), 0u);
    // The plain load writes nothing for handle 0, whereas the masked load below sets the three
    // positions to 0.
    EXPECT_EQ(out[0], 9);
    EXPECT_TRUE(store->areEqual(v, 0, 0));
    EXPECT_FALSE(store->areEqual(v, 3, 0));
    EXPECT_EQ(store->getSize(0), 0u);
    std::uint32_t mask = 5;
    EXPECT_EQ(store->load(out, 3, 0, &mask), 0u);
    EXPECT_EQ(out[0] | out[1] | out[2], 0);
}

TEST_P(IntStoreTest, ResetForgetsEntriesButOldHandlesStillLoad)
{
    std::unique_ptr<DiscreteStorage> store = newStore();
    std::vector<std::int32_t> v = randomVector(random, Values::Full, 40, true);
    std::uint32_t first = store->save(v.data(), 40, contentHash(v));
    store->reset();
    EXPECT_EQ(entries(*store), 0u);
    std::uint32_t second = store->save(v.data(), 40, contentHash(v));
    // The first entry is no longer in the table, so the save cannot find it and writes another.
    // The words of the first stay in the allocator, which is why its handle still loads.
    EXPECT_NE(second, first);
    EXPECT_EQ(entries(*store), 1u);
    std::vector<std::int32_t> out(40);
    store->load(out.data(), first);
    EXPECT_EQ(out, v);
    EXPECT_EQ(store->save(v.data(), 40, contentHash(v)), second);
    store->deallocate(second);
    EXPECT_TRUE(store->areEqual(v.data(), 40, second)) << "deallocate keeps the entry";
}

TEST_P(IntStoreTest, AnotherHashMakesAnotherEntry)
{
    std::unique_ptr<DiscreteStorage> store = newStore();
    std::vector<std::int32_t> v = randomVector(random, Values::Full, 40, true);
    std::uint32_t hash = contentHash(v);
    std::uint32_t first = store->save(v.data(), 40, hash);
    // Flipping bit 16 leaves the bucket as it is under the mask 65535, so both entries share a
    // chain and just the hash bits in the header keep them apart.
    std::uint32_t second = store->save(v.data(), 40, hash ^ 0x10000);
    EXPECT_NE(first, second);
    EXPECT_EQ(entries(*store), 2u);
    EXPECT_TRUE(store->areEqual(v.data(), 40, second));
}

TEST_P(IntStoreTest, HandlesSurviveTableGrowth)
{
    std::unique_ptr<DiscreteStorage> store = newStore(true);
    std::vector<std::vector<std::int32_t>> saved;
    std::vector<std::uint32_t> handles;
    // With early growth the 32,768th entry doubles the 65,536 buckets, so the loop ends right
    // after the doubling.
    for (int i = 0; i < 32768; ++i) {
        saved.push_back(randomVector(random, Values::Full, 30, true));
        handles.push_back(store->save(saved.back().data(), 30, contentHash(saved.back())));
    }
    EXPECT_EQ(TableAccess::of(*store).mask, 131071u);
    for (std::size_t i = 0; i < saved.size(); ++i) {
        ASSERT_TRUE(store->areEqual(saved[i].data(), 30, handles[i])) << i;
        // A save finds an entry only in the chain its hash now leads to, so this fails for an
        // entry that the doubling put in the wrong bucket.
        ASSERT_EQ(store->save(saved[i].data(), 30, contentHash(saved[i])), handles[i]) << i;
    }
    EXPECT_EQ(entries(*store), 32768u);
}

// Records chained 0 -> 3, 1, 2 -> 4 -> 5; each names a table slot in word 0.
TEST_P(IntStoreTest, TreeLoadWritesTheRecordChains)
{
    std::unique_ptr<DiscreteStorage> store = newStore();
    constexpr unsigned W = storage::TreeWriter::RECORD_WORDS;
    std::vector<std::uint32_t> records(6 * W, 0);
    std::uint32_t slot[6] = {4, 2, 7, 0, 5, 1};
    int next[6] = {3, -1, 4, -1, 5, -1};
    for (int r = 0; r < 6; ++r) {
        records[r * W] = slot[r];
        std::uint32_t* link = next[r] < 0 ? nullptr : &records[next[r] * W];
        // The pointer to the next record starts at word 1, which need not be aligned for a
        // pointer, so its bytes are copied.
        std::memcpy(&records[r * W + 1], &link, sizeof link);
    }
    std::uint32_t* table[8] = {};
    // The values are record numbers. 0 leads on to record 3, and 2 to records 4 and 5; record 1 is
    // not reached, so its slot 2 stays null.
    std::uint32_t values[2] = {0, 2};
    std::uint32_t handle = store->save(values, 2, contentHash(values, 2));
    store->load(storage::TreeWriter{table, records.data()}, handle);
    std::uint32_t* expected[8] = {&records[3 * W], &records[5 * W], nullptr, nullptr,
                                  &records[0],     &records[4 * W], nullptr, &records[2 * W]};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(table[i], expected[i]) << "slot " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, IntStoreTest, ::testing::Values(0u, 1u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             // Gives the test names a readable ending in place of the bare
                             // parameter number.
                             return info.param == 0 ? "Copy" : "Compress";
                         });

} // namespace
