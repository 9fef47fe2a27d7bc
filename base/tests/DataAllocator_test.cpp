/*
 * Checks which words the allocator hands out, by comparing block addresses and the pool number and
 * word offset taken from references. Most tests draw pool memory from a counting heap, whose
 * static counters the fixture resets before each test; the live count tells how many pools are
 * open, and a failure can be ordered at a chosen allocation. The later tests cover references, the
 * callback interface, the printed statistics, random traffic and the assertions on bad references.
 */
#include "base/DataAllocator.h"

#include "base/debugprint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using base::DataAllocator;

namespace {

// Pool memory that counts what is live and fails on demand.
struct TestHeap
{
    static inline int live = 0;
    static inline int failAfter = -1; // successful allocations left; -1: never fail

    static void* allocate(std::size_t bytes)
    {
        // Zero is not counted down further, so each later allocation fails too until a test sets
        // failAfter again.
        if (failAfter == 0) {
            return nullptr;
        }
        if (failAfter > 0) {
            --failAfter;
        }
        ++live;
        return std::malloc(bytes);
    }
    static void release(void* memory)
    {
        --live;
        std::free(memory);
    }
    static constexpr DataAllocator::PoolSource SOURCE = {allocate, release};
};

class DataAllocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The counters are static and would otherwise carry over from the test before.
        TestHeap::live = 0;
        TestHeap::failAfter = -1;
    }
    void TearDown() override { TestHeap::failAfter = -1; }

    // Where a block sits: its pool number and word offset.
    static std::pair<unsigned, unsigned> place(const DataAllocator& a, const void* p)
    {
        // A reference holds the pool number in its top 8 bits and the byte offset in the low 24.
        // For example 0x02000040 is pool 2, byte 64, so word 16.
        std::uint32_t ref = a.referenceOf(p);
        return {ref >> 24, (ref & 0xffffff) >> 2};
    }
    using Place = std::pair<unsigned, unsigned>;
};

TEST_F(DataAllocatorTest, ZeroWordsChangeNothing)
{
    DataAllocator a(64, TestHeap::SOURCE);
    EXPECT_EQ(a.allocate(0), nullptr);
    std::uint32_t* first = a.allocate(4);
    EXPECT_EQ(place(a, first), Place(1, 0));
    // Returning zero words must neither list the address nor move the cutting pointer: the next
    // block starts at word 4, right behind first.
    a.deallocate(first + 1, 0);
    EXPECT_EQ(place(a, a.allocate(4)), Place(1, 4));
}

TEST_F(DataAllocatorTest, ReturnedBlocksAreReusedLastFirstBySize)
{
    DataAllocator a(256, TestHeap::SOURCE);
    std::uint32_t* x = a.allocate(5);
    std::uint32_t* y = a.allocate(5);
    std::uint32_t* z = a.allocate(3);
    a.deallocate(x, 5);
    a.deallocate(y, 5);
    // x, y and z fill words 0 to 12, so neither x nor y was the last block cut and both wait on
    // list 5, y in front. The pool goes on at word 13.
    EXPECT_EQ(a.allocate(3), z + 3) << "another size is cut from the pool";
    EXPECT_EQ(a.allocate(5), y);
    EXPECT_EQ(a.allocate(5), x);
    // List 5 is empty again, and the 3 words cut above ended at word 16, which is z + 6.
    EXPECT_EQ(a.allocate(5), z + 6);
}

TEST_F(DataAllocatorTest, LastBlockRollsThePoolPointerBack)
{
    DataAllocator a(256, TestHeap::SOURCE);
    std::uint32_t* x = a.allocate(4);
    std::uint32_t* y = a.allocate(6);
    a.deallocate(y, 6);
    EXPECT_EQ(a.allocate(9), y) << "any size starts where the returned block was";
    // Returned in reverse order, each block is in turn the last one cut: the pointer goes from
    // word 13 back to 4, then to 0.
    a.deallocate(y, 9);
    a.deallocate(x, 4);
    EXPECT_EQ(a.allocate(1), x);
}

TEST_F(DataAllocatorTest, BlockReturnedBeforeALaterOneStaysOnItsList)
{
    DataAllocator a(256, TestHeap::SOURCE);
    std::uint32_t* x = a.allocate(4);
    std::uint32_t* y = a.allocate(4);
    a.deallocate(x, 4);
    a.deallocate(y, 4); // rolls back to y, not to x
    // The pointer stands at word 4 again, and x, though it ends right there, is not merged into
    // the uncut part. Only a request for 4 words brings it back.
    EXPECT_EQ(a.allocate(2), y);
    EXPECT_EQ(a.allocate(4), x);
}

TEST_F(DataAllocatorTest, PoolRestGoesToTheFreeListOfItsSize)
{
    DataAllocator a(64, TestHeap::SOURCE);
    std::uint32_t* first = a.allocate(54);
    // Pool 1 has 10 words left, too few for 16. Opening pool 2 puts those 10 on list 10, where the
    // next request of that size finds them.
    std::uint32_t* big = a.allocate(16);
    EXPECT_EQ(place(a, big), Place(2, 0));
    EXPECT_EQ(a.allocate(10), first + 54);
    EXPECT_EQ(place(a, a.allocate(10)), Place(2, 16));
    EXPECT_EQ(TestHeap::live, 2);
}

TEST_F(DataAllocatorTest, RestOrBlockTooSmallForALinkIsDropped)
{
    DataAllocator a(64, TestHeap::SOURCE);
    std::uint32_t* first = a.allocate(63);
    std::uint32_t* next = a.allocate(2);
    EXPECT_EQ(place(a, next), Place(2, 0));
    std::uint32_t* one = a.allocate(1);
    EXPECT_NE(one, first + 63) << "the one-word rest is not reused";
    EXPECT_EQ(place(a, one), Place(2, 2));
    // This block sits behind one, so returning one cannot roll the pointer back. A single word
    // cannot hold the link of a free list either, so the next cut is at word 4.
    a.allocate(1);
    a.deallocate(one, 1); // not the last block: dropped
    EXPECT_EQ(place(a, a.allocate(1)), Place(2, 4));
}

TEST_F(DataAllocatorTest, LargeSizesGrowTheFreeLists)
{
    DataAllocator a(1024, TestHeap::SOURCE);
    std::uint32_t* x = a.allocate(150);
    EXPECT_EQ(place(a, x), Place(1, 0))
        << "served from the pool before any list of its size exists";
    std::uint32_t* y = a.allocate(300);
    // Keeps y from being the last block, so that its return needs a list for 300 words instead of
    // a rollback.
    a.allocate(1);
    a.deallocate(x, 150);
    a.deallocate(y, 300);
    EXPECT_EQ(a.allocate(300), y);
    // List 150 was filled before the lists had to grow for 300, so its entry must survive that
    // growth.
    EXPECT_EQ(a.allocate(150), x);
}

TEST_F(DataAllocatorTest, ExactPoolFill)
{
    for (unsigned words : {64u, DataAllocator::POOL_WORDS}) {
        SCOPED_TRACE(words);
        DataAllocator a(words, TestHeap::SOURCE);
        std::uint32_t* whole = a.allocate(words);
        EXPECT_EQ(place(a, whole), Place(1, 0));
        // Writes the last word, so a pool allocated too short would show under the address
        // sanitizer.
        whole[words - 1] = 7;
        EXPECT_EQ(place(a, a.allocate(1)), Place(2, 0));
    }
}

TEST_F(DataAllocatorTest, OversizeRequestGetsABlockOfItsOwn)
{
    DataAllocator a(64, TestHeap::SOURCE);
    std::uint32_t* before = a.allocate(10);
    std::uint32_t* own = a.allocate(100);
    for (unsigned i = 0; i < 100; ++i) {
        own[i] = i; // out of bounds writes would show under the address sanitizer
    }
    EXPECT_EQ(place(a, own), Place(2, 0));
    EXPECT_TRUE(a.hasInPools(own + 99, 100));
    EXPECT_EQ(a.allocate(5), before + 10) << "the newest pool is still cut";
    a.deallocate(own, 100);
    EXPECT_EQ(own[99], 99u) << "an own block stays until reset";
    // Pool 1 is used up to word 15 and its remaining 49 words are too few. The new pool is number
    // 3 because the own block took number 2.
    EXPECT_EQ(place(a, a.allocate(60)), Place(3, 0));
    a.reset();
    EXPECT_EQ(TestHeap::live, 1);
}

TEST_F(DataAllocatorTest, ResetKeepsTheNewestPool)
{
    DataAllocator a(64, TestHeap::SOURCE);
    a.allocate(60);
    a.allocate(60);
    std::uint32_t* newest = a.allocate(60);
    std::uint32_t* small = a.allocate(3);
    // The 3 words of small lie behind newest, at word 60, so newest is not the last block cut.
    a.deallocate(newest, 60); // on a free list, not rolled back
    EXPECT_EQ(TestHeap::live, 3);
    a.reset();
    EXPECT_EQ(TestHeap::live, 1);
    EXPECT_EQ(a.allocate(60), newest) << "cut again from the start of the kept pool";
    // The kept pool was number 3 and is now number 1, so a reference taken before a reset does not
    // name the same word after it.
    EXPECT_EQ(place(a, newest), Place(1, 0));
    // Had list 60 outlived the reset, it would have served the request above, and these 3 words
    // would start at word 0 instead of 60.
    EXPECT_EQ(a.allocate(3), small);
}

TEST_F(DataAllocatorTest, DestructionFreesEveryPool)
{
    {
        DataAllocator a(16, TestHeap::SOURCE);
        // A pool of 16 words has room for one block of 12, so each round opens a pool: 20 in all,
        // and the 40 words below make 21.
        for (int i = 0; i < 20; ++i) {
            a.allocate(12);
        }
        a.allocate(40);
        EXPECT_EQ(TestHeap::live, 21);
    }
    EXPECT_EQ(TestHeap::live, 0);
}

TEST_F(DataAllocatorTest, FailedPoolLeavesTheAllocatorUsable)
{
    DataAllocator a(64, TestHeap::SOURCE);
    std::uint32_t* first = a.allocate(60);
    TestHeap::failAfter = 0;
    EXPECT_THROW(a.allocate(10), std::bad_alloc);
    EXPECT_THROW(a.allocate(100), std::bad_alloc) << "an own block fails the same way";
    EXPECT_EQ(a.allocate(4), first + 60) << "the pool pointer did not move";
    // The 4 words just cut fill pool 1 to its end, so first goes on list 60 and can be had again
    // without new memory.
    a.deallocate(first, 60);
    EXPECT_EQ(a.allocate(60), first) << "free lists still work";
    TestHeap::failAfter = -1;
    // The failed attempts used up no pool number: the next pool opened is 2.
    EXPECT_EQ(place(a, a.allocate(10)), Place(2, 0));
    EXPECT_EQ(TestHeap::live, 2);
}

TEST_F(DataAllocatorTest, FailedFirstPoolThrowsFromTheConstructor)
{
    TestHeap::failAfter = 0;
    // The constructor fetches the first pool itself, so the failure shows here and not at the
    // first allocate.
    EXPECT_THROW(DataAllocator(64, TestHeap::SOURCE), std::bad_alloc);
    EXPECT_EQ(TestHeap::live, 0);
}

TEST_F(DataAllocatorTest, PoolNumbersRunOutAsOutOfMemory)
{
    DataAllocator a(2, TestHeap::SOURCE);
    std::vector<std::uint32_t*> blocks;
    for (unsigned i = 0; i < DataAllocator::MAX_POOLS; ++i) {
        // Each block fills a whole pool, so every round but the first has to open a new one.
        blocks.push_back(a.allocate(2));
    }
    EXPECT_EQ(place(a, blocks.back()), Place(DataAllocator::MAX_POOLS, 0));
    // The heap could still deliver here; it is the pool numbers that have run out.
    EXPECT_THROW(a.allocate(2), std::bad_alloc);
    a.deallocate(blocks[3], 2);
    EXPECT_EQ(a.allocate(2), blocks[3]);
}

TEST_F(DataAllocatorTest, HasInPools)
{
    DataAllocator a(64, TestHeap::SOURCE);
    std::uint32_t* old = a.allocate(40);
    std::uint32_t* x = a.allocate(8);
    std::uint32_t* y = a.allocate(30); // opens pool 2; the rest of pool 1 goes to list 16
    // These 2 words keep y from being rolled back, and put the cutting pointer at word 32 of pool
    // 2, which one of the cases below asks about.
    a.allocate(2);
    a.deallocate(y, 30);
    // A block counts as free only if it is on the list of the size asked for. The 16 words at old
    // + 48 are on list 16, so n = 16 gives false, while n = 3 looks on another list and gives
    // true. Callers must pass the size the block was allocated with.
    struct Case
    {
        const char* what;
        const std::uint32_t* p;
        unsigned n;
        bool expected;
    } cases[] = {
        {"handed out in an older pool", old, 40, true},
        {"older pool, also its free rest", old + 48, 16, false},
        {"older pool, rest asked with another size", old + 48, 3, true},
        {"on free list 30", y, 30, false},
        {"same block, other list", y, 8, true},
        {"newest pool at the cutting pointer", y + 32, 1, false},
        {"not in any pool", &cases[0].n, 1, false},
        {"handed out", x, 8, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.hasInPools(c.p, c.n), c.expected) << c.what;
    }
}

TEST_F(DataAllocatorTest, ReferencesNameWordsAcrossPools)
{
    DataAllocator a(64, TestHeap::SOURCE);
    std::vector<std::uint32_t*> words;
    // Two blocks of 25 fit a pool of 64, so the ten blocks spread over five pools; the 200 words
    // below get a sixth. First and last words are checked as the extremes of each block.
    for (int i = 0; i < 10; ++i) {
        std::uint32_t* block = a.allocate(25);
        words.push_back(block);
        words.push_back(block + 24);
    }
    words.push_back(a.allocate(200) + 199);
    for (std::uint32_t* w : words) {
        std::uint32_t ref = a.referenceOf(w);
        // Pool numbers start at 1, so even the first word of the first pool has a reference other
        // than 0, which is left for addresses outside the pools.
        EXPECT_NE(ref, 0u);
        EXPECT_EQ(ref & 3, 0u);
        EXPECT_EQ(a.addressOf(ref), w);
    }
    EXPECT_EQ(a.referenceOf(&words), 0u);
}

TEST_F(DataAllocatorTest, AllocatorCallbacks)
{
    DataAllocator a(64, TestHeap::SOURCE);
    // The callbacks receive the allocator as allocData, so blocks taken through them share pools
    // and free lists with direct calls.
    allocator_t pooled = {&a, base_allocate, base_deallocate};
    int32_t* x = pooled.allocFunction(5, pooled.allocData);
    int32_t* y = pooled.allocFunction(5, pooled.allocData);
    EXPECT_TRUE(a.hasInPools(reinterpret_cast<std::uint32_t*>(x), 5));
    pooled.deallocFunction(x, 5, pooled.allocData);
    EXPECT_FALSE(a.hasInPools(reinterpret_cast<std::uint32_t*>(x), 5));
    EXPECT_EQ(a.allocate(5), reinterpret_cast<std::uint32_t*>(x));
    pooled.deallocFunction(y, 5, pooled.allocData);
    EXPECT_EQ(a.allocate(1), reinterpret_cast<std::uint32_t*>(y)) << "rolled back";

    const allocator_t& heap = base_newallocator;
    EXPECT_EQ(heap.allocData, nullptr);
    int32_t* block = heap.allocFunction(300, heap.allocData);
    block[299] = 1;
    EXPECT_FALSE(a.hasInPools(reinterpret_cast<std::uint32_t*>(block), 300));
    heap.deallocFunction(block, 300, heap.allocData);
    // A null block must be accepted even with a size other than zero.
    heap.deallocFunction(nullptr, 3, heap.allocData);
}

// Borrows the library's own formatting, so the statistics tests check where a readable size
// appears and not how it is written.
std::string readable(std::uint64_t bytes)
{
    std::ostringstream out;
    debug_cppPrintMemory(out, bytes);
    return out.str();
}

TEST_F(DataAllocatorTest, Statistics)
{
    // The default pool has 16777216 bytes, which is 2^24, so its byte offsets just fit the low 24
    // bits of a reference.
    DataAllocator a;
    std::uint32_t* ten = a.allocate(10);
    std::uint32_t* seven = a.allocate(7);
    std::uint32_t* otherTen = a.allocate(10);
    // Never returned: these are the 12 bytes reported as allocated. They also keep otherTen from
    // being rolled back, so 7 + 10 + 10 words, 108 bytes, end up on the lists.
    a.allocate(3);
    a.deallocate(ten, 10);
    a.deallocate(otherTen, 10);
    a.deallocate(seven, 7);
    // 30 words cut, 27 of them on free lists 7 and 10.
    const std::uint64_t pool = 16777216, available = pool - 30 * 4;
    std::string expected = "DataAllocator stats: 1 pools allocated\n"
                           "Total memory             : 16777216B\t= " +
        readable(pool) +
        "\n"
        "Memory allocated         : 12B\n"
        "Available in current pool: " +
        std::to_string(available) + "B\t= " + readable(available) +
        "\n"
        "Deallocated available    : 108B\n"
        "Details of deallocated memory: [7]=28B [10]=80B\n";
    std::ostringstream out;
    a.printStats(out);
    EXPECT_EQ(out.str(), expected);

    FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    a.printStats(file);
    // A stream that was written must be repositioned before it is read.
    std::rewind(file);
    std::string written;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        written += static_cast<char>(c);
    }
    std::fclose(file);
    EXPECT_EQ(written, expected);
}

TEST_F(DataAllocatorTest, StatisticsLineShowsUnitsAbove1024Bytes)
{
    struct Case
    {
        std::uint64_t bytes;
        bool units;
    } cases[] = {{0, false}, {1024, false}, {1025, true}, {5000000, true}};
    for (const Case& c : cases) {
        std::ostringstream out;
        base::DataAllocator_printMem(out, "label", c.bytes);
        std::string expected = "label: " + std::to_string(c.bytes) + "B" +
            (c.units ? "\t= " + readable(c.bytes) : std::string()) + "\n";
        EXPECT_EQ(out.str(), expected);
    }
}

// Random traffic: live blocks never overlap, keep their contents, and every
// word handed out is writable (checked by the address sanitizer).
TEST_F(DataAllocatorTest, RandomTrafficKeepsBlocksApart)
{
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(12345);
    DataAllocator a(4096, TestHeap::SOURCE);
    std::map<std::uint32_t*, unsigned> live; // block -> size
    std::uint32_t stamp = 0;
    // The value in a block's first word; word i holds that value plus i. Blocks have at most 300
    // words and stamps lie 1000 apart, so no two blocks share a value: stamp 7 covers at most 7000
    // to 7299.
    std::map<std::uint32_t*, std::uint32_t> stamps;
    for (int step = 0; step < 20000; ++step) {
        bool release = !live.empty() && random() % 5 < 2;
        if (release) {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            for (unsigned i = 0; i < it->second; ++i) {
                ASSERT_EQ(it->first[i], stamps[it->first] + i);
            }
            a.deallocate(it->first, it->second);
            // The key is read through the iterator, so this must come before the erase that
            // invalidates it.
            stamps.erase(it->first);
            live.erase(it);
        } else {
            unsigned n = 1 + random() % (random() % 10 == 0 ? 300 : 40);
            std::uint32_t* block = a.allocate(n);
            ASSERT_NE(block, nullptr);
            // The live blocks are already known to be apart, so comparing with the nearest
            // neighbour on either side is enough.
            auto after = live.lower_bound(block);
            if (after != live.end()) {
                ASSERT_GE(after->first, block + n) << "overlaps the next live block";
            }
            if (after != live.begin()) {
                auto before = std::prev(after);
                ASSERT_LE(before->first + before->second, block)
                    << "overlaps the previous live block";
            }
            ++stamp;
            for (unsigned i = 0; i < n; ++i) {
                block[i] = stamp * 1000 + i;
            }
            live[block] = n;
            stamps[block] = stamp * 1000;
            ASSERT_TRUE(a.hasInPools(block, n));
        }
    }
}

// The debug build stops at a reference that names no word of an open pool.
TEST(DataAllocatorReferences, ForeignReferencesStopInTheDebugBuild)
{
#ifdef NDEBUG
    GTEST_SKIP() << "the checks are compiled out of the release build";
#endif
    // This style runs the test program anew for each death check instead of only forking it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataAllocator a(1024);
    std::uint32_t* block = a.allocate(4);
    const std::uint32_t ref = a.referenceOf(block);
    EXPECT_EQ(a.addressOf(ref), block);
    // With only pool 1 open and block at its start, ref is 0x01000000. The last case has byte
    // offset 4096, one word past the last valid word, 1023.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"zero", 0u},
        {"not word aligned", ref | 1u},
        {"pool never opened", (7u << 24) | 4u},
        {"beyond the pool", (ref & 0xff000000u) | (1024u << 2)},
    };
    for (const auto& [what, reference] : cases) {
        EXPECT_DEATH(a.addressOf(reference), "Assertion") << what;
    }
}

} // namespace
