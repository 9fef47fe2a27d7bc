/*
 * Checks that edge arrays, sequences of edge pointers closed by a null, are interned so that equal
 * sequences share one stored copy. A test fills a buffer of its own, calls intern() on a view of
 * it, reuses the buffer and compares the returned arrays, while internedEdgeArrayCount() tells how
 * many distinct ones are held. The intern tables are global state, so the fixture resets them
 * before and after each test; the exact counts depend on that.
 */
#include "verifier/model/network/ConstEdgeArray.h"

#include "verifier/model/compiler/ModelReset.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stand-ins for edges: only their addresses matter here.
char storage[64];
// The pointer is compared and never followed; k must stay below 64 to lie in storage.
const Edge* edge(int k)
{
    return reinterpret_cast<const Edge*>(&storage[k]);
}

class EdgeArrays : public testing::Test
{
protected:
    void SetUp() override { resetVerifierGlobals(); }
    void TearDown() override { resetVerifierGlobals(); }
};

TEST_F(EdgeArrays, EmptyArray)
{
    // Length counts the closing null, so the empty array has length 1, unlike a
    // default-constructed one, which has no array at all.
    const ConstEdgeArray empty = ConstEdgeArray::empty();
    EXPECT_EQ(empty.get(), &ConstEdgeArray::null);
    EXPECT_EQ(empty.length(), 1u);
    EXPECT_TRUE(ConstEdgeArray().isNull());
    EXPECT_FALSE(empty.isNull());

    const ConstEdgeArray first = empty.intern();
    EXPECT_EQ(first.length(), 1u);
    EXPECT_EQ(empty.intern(), first);
    // A lone null on the stack is the same sequence, so it must find the copy made above.
    const Edge* onStack[1] = {nullptr};
    EXPECT_EQ(ConstEdgeArray(onStack).intern(), first);
    EXPECT_EQ(internedEdgeArrayCount(), 1u);
}

TEST_F(EdgeArrays, EqualSequencesShareOneCopy)
{
    const Edge* buffer[4];
    auto label = [&](std::vector<int> ids) {
        for (size_t k = 0; k < ids.size(); ++k)
            buffer[k] = edge(ids[k]);
        buffer[ids.size()] = nullptr;
        return ConstEdgeArray(buffer).intern();
    };
    const ConstEdgeArray ab = label({1, 2});
    const ConstEdgeArray ba = label({2, 1}); // the buffer reused at once
    const ConstEdgeArray abc = label({1, 2, 3});
    const ConstEdgeArray a = label({1});
    EXPECT_EQ(label({1, 2}), ab);
    EXPECT_NE(ba, ab);
    EXPECT_NE(abc, ab);
    EXPECT_NE(a, ab);
    EXPECT_EQ(internedEdgeArrayCount(), 4u);
    // The stored copies hold their own words.
    ASSERT_EQ(ab.length(), 3u);
    EXPECT_EQ(ab[0], edge(1));
    EXPECT_EQ(ab[1], edge(2));
    EXPECT_EQ(ba[0], edge(2));
    EXPECT_EQ(abc.length(), 4u);

    // equals compares sequences, not storage; prefixes differ.
    const Edge* other[3] = {edge(1), edge(2), nullptr};
    EXPECT_TRUE(ConstEdgeArray(other).equals(ab));
    EXPECT_TRUE(ab.equals(ConstEdgeArray(other)));
    EXPECT_FALSE(ConstEdgeArray(other).equals(abc));
    EXPECT_FALSE(abc.equals(ConstEdgeArray(other)));
    EXPECT_FALSE(ConstEdgeArray(other).equals(ba));
    EXPECT_TRUE(ab.equals(ab));

    // Filled with a marker so that a write past the end shows: ab has three words with its null,
    // so target[3] must survive.
    const Edge* target[4] = {edge(9), edge(9), edge(9), edge(9)};
    EdgeArray writable(target);
    writable.assign(ab);
    EXPECT_TRUE(ConstEdgeArray(writable).equals(ab));
    EXPECT_EQ(target[2], nullptr);
    EXPECT_EQ(target[3], edge(9));
}

TEST_F(EdgeArrays, StoredCopiesSurviveTableGrowth)
{
    // More distinct arrays than the table holds before it doubles.
    std::vector<ConstEdgeArray> labels;
    const Edge* buffer[3];
    for (int k = 0; k < 9000; ++k) {
        buffer[0] = edge(k % 64);
        // The second word differs for each k, so all 9000 sequences are distinct although the
        // first word repeats every 64.
        buffer[1] = reinterpret_cast<const Edge*>(static_cast<uintptr_t>(0x10000 + 8 * k));
        buffer[2] = nullptr;
        labels.push_back(ConstEdgeArray(buffer).intern());
    }
    EXPECT_EQ(internedEdgeArrayCount(), 9000u);
    for (int k = 0; k < 9000; ++k) {
        buffer[0] = edge(k % 64);
        buffer[1] = reinterpret_cast<const Edge*>(static_cast<uintptr_t>(0x10000 + 8 * k));
        buffer[2] = nullptr;
        ASSERT_EQ(ConstEdgeArray(buffer).intern(), labels[k]) << k;
        ASSERT_TRUE(labels[k].equals(ConstEdgeArray(buffer)));
    }
    EXPECT_EQ(internedEdgeArrayCount(), 9000u);
}

// Labels of one and two edges are answered from a small table before the
// hash table: many more distinct labels than it has entries, met in turns,
// each keep their one stored copy, and a reset leaves no entry behind.
TEST_F(EdgeArrays, ShortLabelsKeepTheirCopyWhateverTheyShareATableEntryWith)
{
    std::vector<char> edges(4096);
    auto at = [&](int k) { return reinterpret_cast<const Edge*>(&edges[static_cast<size_t>(k)]); };
    const Edge* buffer[3];
    auto label = [&](int first, int second) {
        buffer[0] = at(first);
        buffer[1] = second < 0 ? nullptr : at(second);
        buffer[2] = nullptr;
        return ConstEdgeArray(buffer).intern();
    };
    std::vector<ConstEdgeArray> firstCopies;
    for (int round = 0; round < 2; ++round) {
        size_t k = 0;
        // The three labels of each a differ: a + 1 equals 4095 - a at a = 2047, past the loop's
        // end, so a round has 2000 * 3 = 6000 distinct ones.
        for (int a = 0; a < 2000; a += 1)
            for (int b : {-1, a + 1, 4095 - a}) {
                const ConstEdgeArray copy = label(a, b);
                ASSERT_EQ(copy[0], at(a));
                ASSERT_EQ(copy[1], b < 0 ? nullptr : at(b));
                if (b >= 0) {
                    ASSERT_EQ(copy[2], nullptr);
                }
                if (round == 0) {
                    firstCopies.push_back(copy);
                } else {
                    ASSERT_EQ(copy, firstCopies[k]);
                }
                ++k;
            }
    }
    EXPECT_EQ(internedEdgeArrayCount(), firstCopies.size());

    // label(7, 8) was stored above as a = 7, b = a + 1; a short-table entry kept over the reset
    // would answer it and leave the count at 0.
    resetVerifierGlobals();
    const ConstEdgeArray again = label(7, 8);
    EXPECT_EQ(internedEdgeArrayCount(), 1u) << "the reset table is asked, not a stale entry";
    EXPECT_EQ(again[0], at(7));
    EXPECT_EQ(again[1], at(8));
}

} // namespace
