/*
 * Checks an intrusive hash table against a model kept beside it. The tests own the entries and
 * embed a node in each, the table links those nodes into one chain per bucket, and a multimap from
 * hash to entry records what should be linked. A helper walks all the buckets and compares both
 * sides after growth and random changes, while the last test works through four fixed nodes by
 * hand. Entries must keep their addresses while linked, since the table and the multimap hold
 * plain pointers to them.
 */
#include "verifier/model/HashTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

struct Entry
{
    // Has to stay the first member: the tests get from a node back to its entry with a
    // reinterpret_cast, which works only while both share one address.
    HashTable::Node node;
    int id;
};

// The table's structure against the set of nodes that should be linked:
// every node in the bucket of its hash, every expected node present once,
// the count right, and find() reaching every hash from its bucket head.
void expectHolds(const HashTable& table, const std::multimap<uint32_t, Entry*>& expected)
{
    ASSERT_EQ(table.getCount(), expected.size());
    // The bucket index is the top bits of the 32-bit hash, so shift and bucket count must move
    // together: shift 20 leaves 12 bits, which is 4096 buckets.
    ASSERT_EQ(size_t{1} << (32 - table.getShift()), table.getBucketCount());
    std::set<const HashTable::Node*> seen;
    for (size_t b = 0; b < table.getBucketCount(); ++b)
        for (const HashTable::Node* n = table.getBuckets()[b]; n != nullptr; n = n->next) {
            ASSERT_EQ(n->hash >> table.getShift(), b) << "node in a foreign bucket";
            ASSERT_TRUE(seen.insert(n).second) << "node linked twice";
        }
    ASSERT_EQ(seen.size(), expected.size());
    for (const auto& [hash, entry] : expected) {
        ASSERT_EQ(seen.count(&entry->node), 1u);
        // The chain of the hash reaches this very node through find().
        bool found = false;
        // find returns the first node with this hash at or after the one given, so restarting at
        // n->next steps through all the nodes whose hashes are equal.
        for (const HashTable::Node* n = HashTable::find(hash, table.getBucket(hash)); n != nullptr;
             n = HashTable::find(hash, n->next))
            found = found || n == &entry->node;
        ASSERT_TRUE(found);
    }
}

TEST(HashTable, DefaultTableDoublesOnTheNodeAfterTwiceItsBuckets)
{
    HashTable table;
    EXPECT_EQ(table.getBucketCount(), 4096u);
    EXPECT_EQ(table.getShift(), 20u);
    std::mt19937 random(7);
    std::vector<Entry> entries(8193);
    std::multimap<uint32_t, Entry*> expected;
    for (size_t k = 0; k < entries.size(); ++k) {
        entries[k].node.hash = static_cast<uint32_t>(random());
        entries[k].id = static_cast<int>(k);
        table.insert(&entries[k].node);
        expected.emplace(entries[k].node.hash, &entries[k]);
        // 8192 nodes are exactly two per bucket and must not trigger growth; the 8193rd insert,
        // the last of the loop, doubles the table.
        if (k + 1 == 8192) {
            EXPECT_EQ(table.getBucketCount(), 4096u);
            expectHolds(table, expected);
        }
    }
    EXPECT_EQ(table.getBucketCount(), 8192u);
    EXPECT_EQ(table.getShift(), 19u);
    expectHolds(table, expected);
}

// Random inserts, removals and bucket clears against a multimap, with
// hashes that collide fully, collide in the top 12 bits only, or are
// random; the table grows from 2 buckets and from the default size.
TEST(HashTable, BehavesAsAMultimapUnderRandomOperations)
{
    for (const unsigned bits : {1u, 12u})
        for (const unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "bits " << bits << " seed " << seed);
            std::mt19937 random(seed);
            HashTable table(bits);
            // Holding entries through unique_ptr keeps their addresses fixed while the vector
            // grows; removed entries stay here until the round ends.
            std::vector<std::unique_ptr<Entry>> pool;
            std::multimap<uint32_t, Entry*> expected;
            std::vector<Entry*> linked;
            const uint32_t fewHashes[] = {0u, 1u, 0x80000000u, 0xffffffffu, 0x12345678u};
            // Only the top 12 bits are kept, so with 4096 buckets or fewer these hashes all share
            // one bucket, and their lower bits separate them only once the table has grown beyond
            // that.
            const uint32_t sharedTop = static_cast<uint32_t>(random()) & 0xfff00000u;
            size_t lastBuckets = table.getBucketCount();
            for (int step = 0; step < 24000; ++step) {
                const unsigned action = random() % 100;
                // Out of 100 draws, 70 insert, 27 remove and 3 clear a bucket. An empty list
                // forces an insert, so the modulo by linked.size() below never divides by zero.
                if (action < 70 || linked.empty()) {
                    pool.push_back(std::make_unique<Entry>());
                    Entry* e = pool.back().get();
                    e->id = step;
                    switch (random() % 3) {
                    case 0: e->node.hash = fewHashes[random() % 5]; break;
                    case 1: e->node.hash = sharedTop | (random() & 0xfffffu); break;
                    default: e->node.hash = static_cast<uint32_t>(random()); break;
                    }
                    table.insert(&e->node);
                    expected.emplace(e->node.hash, e);
                    linked.push_back(e);
                } else if (action < 97) {
                    const size_t k = random() % linked.size();
                    Entry* e = linked[k];
                    table.remove(&e->node);
                    EXPECT_EQ(e->node.next, nullptr);
                    auto range = expected.equal_range(e->node.hash);
                    // Several entries can have this hash, so erasing by key would drop them all;
                    // the search picks out the one whose pointer matches.
                    expected.erase(std::find_if(range.first, range.second,
                                                [e](const auto& p) { return p.second == e; }));
                    linked[k] = linked.back();
                    linked.pop_back();
                } else {
                    const size_t b = random() % table.getBucketCount();
                    const size_t before = table.getCount();
                    size_t detached = 0;
                    // clear hands back the detached nodes still chained through next, unlike
                    // remove, which resets it.
                    for (HashTable::Node* n = table.clear(b); n != nullptr; n = n->next) {
                        ++detached;
                        Entry* e = reinterpret_cast<Entry*>(n);
                        auto range = expected.equal_range(n->hash);
                        expected.erase(std::find_if(range.first, range.second,
                                                    [e](const auto& p) { return p.second == e; }));
                        linked.erase(std::find(linked.begin(), linked.end(), e));
                    }
                    EXPECT_EQ(table.getCount(), before - detached);
                    EXPECT_EQ(table.getBuckets()[b], nullptr);
                }
                ASSERT_EQ(table.getCount(), expected.size());
                ASSERT_LE(table.getCount(), 2 * table.getBucketCount());
                if (table.getBucketCount() != lastBuckets || step % 2000 == 0) {
                    // One step may leave the bucket count alone or double it once; shrinking or a
                    // fourfold jump fails here.
                    ASSERT_EQ(table.getBucketCount(),
                              lastBuckets == table.getBucketCount() ? lastBuckets
                                                                    : 2 * lastBuckets);
                    lastBuckets = table.getBucketCount();
                    expectHolds(table, expected);
                    // A failed ASSERT in the helper returns from the helper only, so the test has
                    // to stop itself.
                    if (testing::Test::HasFatalFailure())
                        return;
                }
            }
            expectHolds(table, expected);
            table.clear();
            EXPECT_EQ(table.getCount(), 0u);
            EXPECT_EQ(table.getBucketCount(), lastBuckets);
            expectHolds(table, {});
        }
}

TEST(HashTable, EqualHashesAndSingleNodes)
{
    HashTable table;
    // At shift 20 the hashes of a, b and c all give bucket 0, while d's gives bucket 0xabc.
    Entry a{{nullptr, 0x00000001u}, 1};
    Entry b{{nullptr, 0x000fffffu}, 2}; // differs in the low 20 bits only
    Entry c{{nullptr, 0x00000001u}, 3}; // equal to a's
    Entry d{{nullptr, 0xabc00000u}, 4};
    for (Entry* e : {&a, &b, &c, &d})
        table.insert(&e->node);
    EXPECT_EQ(table.getBucket(a.node.hash), table.getBucket(b.node.hash));

    // find stops at each node of the hash, skipping the others.
    std::vector<int> ids;
    for (HashTable::Node* n = HashTable::find(1, table.getBucket(1)); n != nullptr;
         n = HashTable::find(1, n->next))
        ids.push_back(reinterpret_cast<Entry*>(n)->id);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 3}));
    // Hash 2 also maps to bucket 0, so this walks past three nodes before giving up.
    EXPECT_EQ(HashTable::find(2, table.getBucket(2)), nullptr);
    const HashTable& constTable = table;
    EXPECT_EQ(HashTable::find(0x000fffffu, constTable.getBucket(0x000fffffu)), &b.node);

    // The only node of its bucket.
    table.remove(&d.node);
    EXPECT_EQ(table.getBucket(d.node.hash), nullptr);
    EXPECT_EQ(d.node.next, nullptr);
    EXPECT_EQ(table.getCount(), 3u);

    // An empty bucket detaches nothing.
    EXPECT_EQ(table.clear(table.bucketOf(0xabc00000u)), nullptr);
    EXPECT_EQ(table.getCount(), 3u);
    HashTable::Node* chain = table.clear(0);
    size_t length = 0;
    for (HashTable::Node* n = chain; n != nullptr; n = n->next)
        ++length;
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(table.getCount(), 0u);
}

} // namespace
