/*
 * Exercises the node store below the set operations: starting and stopping the package, numbering
 * levels, sharing equal nodes, counting references, growing hash tables and collecting dead nodes.
 * Nodes are made by pushing (child, bound) pairs on the reference stack, calling cdd_make_cdd_node
 * and resetting the stack top. The handle comes back without a reference of its own, so a cdd
 * object or cdd_ref has to take one if the node should stay live. Several tests read the counters
 * of cddmanager[k], which holds the nodes of k intervals, and compare handles, since equal nodes
 * are one node.
 */
#include "cdd/cdd.h"
#include "cddtestutil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A two-interval node (false up to bound, true above) at the level.
node_* step(int level, int32_t bound)
{
    size_t start = cdd_refstacktop;
    cdd_push(cddfalse, bound);
    cdd_push(cddtrue, CDD_INFINITY);
    node_* n = cdd_make_cdd_node(level, &cdd_refstack[start], 2);
    cdd_refstacktop = start;
    return n;
}

TEST(CddPackage, StartsOnceAndStopsQuietly)
{
    cdd_done(); // not running: nothing
    EXPECT_EQ(cdd_running, 0);
    ASSERT_EQ(cdd_init(64, 100, 100), 0);
    EXPECT_EQ(cdd_running, 1);
    testing::internal::CaptureStderr();
    // A second start is refused with -5 and leaves the running package as it is; a single cdd_done
    // is enough afterwards.
    EXPECT_EQ(cdd_init(64, 100, 100), -5);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CDD Error: -5\n");
    cdd_done();
    EXPECT_EQ(cdd_running, 0);
    cdd_done();
    EXPECT_EQ(cdd_running, 0);
}

TEST(CddPackage, VersionAndErrorLine)
{
    EXPECT_STREQ(cdd_versionstr(), "KL CDD package release 0.2");
    EXPECT_EQ(cdd_versionnum(), 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(cdd_error(-18), -18);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CDD Error: -18\n");
}

TEST(CddPackage, ReportLines)
{
    testing::internal::CaptureStderr();
    // Times are in microseconds: 1500000 is printed as 1.5s.
    cdd_gbcstat g = {1365, 700, 1500000, 2500000, 3};
    cdd_default_gbhandler(&g);
    cdd_rehashstat r = {4, 512, 1025, 2048, 1, 0, 1000000};
    cdd_default_rehashhandler(&r);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Garbage collection #3: 1365 nodes / 700 free / 1.5s / 2.5s total\n"
              "Rehash #1: level 4 / 512 buckets / 1025 keys / 2048 max / 0.0s / 1.0s total\n");
}

TEST(CddPackage, LevelsOfClockPairs)
{
    ScopedPackage package(4);
    ASSERT_EQ(cdd_get_level_count(), 6);
    // Pair (i, j) with i > j has the number i * (i - 1) / 2 + j, so (3, 1) is 3 + 1 = 4. Until a
    // boolean level is added, level and pair number are equal.
    const int expected[6][2] = {{1, 0}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}};
    for (int l = 0; l < 6; ++l) {
        LevelInfo* info = cdd_get_levelinfo(l);
        EXPECT_EQ(info->type, TYPE_CDD);
        EXPECT_EQ(info->clock1, expected[l][0]);
        EXPECT_EQ(info->clock2, expected[l][1]);
        EXPECT_EQ(info->diff, l);
        EXPECT_EQ(cdd_diff2level[info->diff], l);
    }
    // Clocks added later follow; boolean levels interleave.
    EXPECT_EQ(cdd_add_bddvar(2), 6);
    cdd_add_clocks(1);
    EXPECT_EQ(cdd_get_level_count(), 12);
    EXPECT_EQ(cdd_get_levelinfo(7)->type, TYPE_BDD);
    for (int j = 0; j < 4; ++j) {
        // The new clock 4 has the pair numbers 6 to 9, but levels 6 and 7 belong to the boolean
        // variables, so its pairs are on levels 8 to 11. From here on cdd_diff2level is needed to
        // get from a pair to its level.
        int d = 4 * 3 / 2 + j;
        EXPECT_EQ(cdd_diff2level[d], 8 + j);
        EXPECT_EQ(cdd_get_levelinfo(8 + j)->clock1, 4);
        EXPECT_EQ(cdd_get_levelinfo(8 + j)->clock2, j);
    }
}

TEST(CddNodes, EqualPairsGiveOneNodeAndOnePairItsChild)
{
    ScopedPackage package(3);
    cdd a(step(0, 5));
    cdd b(step(0, 5));
    cdd c(step(0, 7));
    cdd d(step(1, 5));
    EXPECT_EQ(a.handle(), b.handle());
    EXPECT_NE(a.handle(), c.handle());
    EXPECT_NE(a.handle(), d.handle());
    // One count each for a and b; step itself adds none.
    EXPECT_EQ(cdd_refcount(a), 2u);

    size_t start = cdd_refstacktop;
    // One unbounded interval restricts nothing, so the child is returned as it is, complement mark
    // included.
    cdd_push(cdd_neg(a), CDD_INFINITY);
    EXPECT_EQ(cdd_make_cdd_node(1, &cdd_refstack[start], 1), cdd_neg(a));
    cdd_refstacktop = start;
}

TEST(CddNodes, BooleanNodesMoveTheLowComplementOut)
{
    ScopedPackage package(1);
    ASSERT_EQ(cdd_add_bddvar(2), 0);
    cdd v(cdd_bddvar(1));
    EXPECT_EQ(cdd_make_bdd_node(0, v, v), v.handle());
    // The low child may not carry the mark, so (not v, true) is stored as (v, false) and the
    // handle gets the mark instead. That is why y, made from (v, false), is the same node.
    cdd x(cdd_make_bdd_node(0, cdd_neg(v), cddtrue));
    EXPECT_EQ(cdd_mask(x), 1u);
    EXPECT_EQ(cdd_bdd(x)->low, v.handle());
    EXPECT_EQ(cdd_bdd(x)->high, cddfalse);
    cdd y(cdd_make_bdd_node(0, v, cddfalse));
    EXPECT_EQ(x.handle(), cdd_neg(y));
    EXPECT_EQ(cdd_bddvar(1), v.handle());
}

TEST(CddNodes, CountsSaturateAndNeverFall)
{
    ScopedPackage package(2);
    node_* n = step(0, 3);
    // The count stops at 1023. From there the real number of references is unknown, so releases no
    // longer lower it, and the node survives the collection below although it was released more
    // often than taken.
    for (int i = 0; i < 1100; ++i)
        cdd_ref(n);
    EXPECT_EQ(cdd_refcount(n), 1023u);
    for (int i = 0; i < 3000; ++i)
        cdd_rec_deref(n);
    EXPECT_EQ(cdd_refcount(n), 1023u);
    EXPECT_FALSE(cdd_isdead(n));
    cdd_gbc();
    EXPECT_EQ(step(0, 3), n);
    EXPECT_EQ(cdd_refcount(n), 1023u);
}

TEST(CddNodes, ReleasingADeadNodeIsReportedAndChangesNothing)
{
    ScopedPackage package(2);
    node_* n = step(0, 3);
    cdd_ref(n);
    cdd_rec_deref(n);
    EXPECT_TRUE(cdd_isdead(n));
    nodemanager_* m = cddmanager[2];
    // Read after the legal release, so that counting the node as dead a second time would show.
    uint32_t dead = m->deadcnt, live = m->livecnt;
    testing::internal::CaptureStderr();
    cdd_rec_deref(n);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CDD Error: -4\n");
    EXPECT_EQ(m->deadcnt, dead);
    EXPECT_EQ(m->livecnt, live);
    EXPECT_EQ(cdd_refcount(n), 0u);
}

TEST(CddNodes, DeadNodesAreRevivedWithTheirChildren)
{
    ScopedPackage package(3);
    // parent (level 0) over child (level 1); the child is held only by it.
    cdd child(step(1, 4));
    size_t start = cdd_refstacktop;
    cdd_push(cddfalse, 2);
    cdd_push(child, 6);
    cdd_push(cddfalse, CDD_INFINITY);
    node_* parent = cdd_make_cdd_node(0, &cdd_refstack[start], 3);
    cdd_refstacktop = start;
    node_* c = child.handle();
    child = cddfalse;
    {
        cdd hold(parent);
        EXPECT_EQ(cdd_refcount(c), 1u);
    }
    // Releasing the last reference to the parent also releases its child, so both are dead. They
    // stay in their tables until a collection, which is why the pushes below can still name c.
    EXPECT_TRUE(cdd_isdead(parent));
    EXPECT_TRUE(cdd_isdead(c));
    nodemanager_* m3 = cddmanager[3];
    nodemanager_* m2 = cddmanager[2];
    EXPECT_EQ(m3->deadcnt, 1u);
    EXPECT_EQ(m2->deadcnt, 1u);

    // Finding the parent again revives both.
    cdd_push(cddfalse, 2);
    cdd_push(c, 6);
    cdd_push(cddfalse, CDD_INFINITY);
    cdd again(cdd_make_cdd_node(0, &cdd_refstack[start], 3));
    cdd_refstacktop = start;
    EXPECT_EQ(again.handle(), parent);
    EXPECT_FALSE(cdd_isdead(parent));
    EXPECT_FALSE(cdd_isdead(c));
    EXPECT_EQ(cdd_refcount(c), 1u);
    EXPECT_EQ(m3->deadcnt, 0u);
    EXPECT_EQ(m2->deadcnt, 0u);
    EXPECT_EQ(cdd_check(again), 1);
}

TEST(CddNodes, TooManyIntervalsFailCleanly)
{
    ScopedPackage package(2, 4);
    size_t start = cdd_refstacktop;
    // Five intervals against a limit of four, with children false and true in turn, so no
    // neighbours are equal and none could be merged.
    for (int m = 0; m < 5; ++m)
        cdd_push(m % 2 ? cddtrue : cddfalse, m == 4 ? CDD_INFINITY : 2 * m);
    testing::internal::CaptureStderr();
    EXPECT_EQ(cdd_make_cdd_node(0, &cdd_refstack[start], 5), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CDD Error: -21\n");
    cdd_refstacktop = start;
    EXPECT_EQ(cdd_errorcond, -21);

    // An apply whose result needs five intervals gives null, reported once,
    // and leaves the package usable.
    auto pulse = [&](int32_t low, int32_t high) {
        // True for low / 2 <= x < high / 2: a is [1, 3) and b is [5, 7), each with three
        // intervals.
        cdd_push(cddfalse, low);
        cdd_push(cddtrue, high);
        cdd_push(cddfalse, CDD_INFINITY);
        node_* n = cdd_make_cdd_node(0, &cdd_refstack[start], 3);
        cdd_refstacktop = start;
        return n;
    };
    cdd a(pulse(2, 6));
    cdd b(pulse(10, 14));
    ASSERT_NE(a.handle(), nullptr);
    ASSERT_NE(b.handle(), nullptr);
    // The condition left by the failed node does not fail the next apply.
    cdd narrow(cdd_apply(a, pulse(4, 12), cddop_and));
    ASSERT_NE(narrow.handle(), nullptr);
    EXPECT_EQ(cdd_intervals(narrow), 3u);
    testing::internal::CaptureStderr();
    // The result is true on x < 1, [3, 5) and x >= 7 and false on the two gaps, five intervals in
    // all. The failure arises inside the operation, which has to report it once, clear the
    // condition and restore the stack.
    node_* both = cdd_apply(cdd_neg(a), cdd_neg(b), cddop_and);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(both, nullptr);
    EXPECT_EQ(err, "CDD Error: -21\n");
    EXPECT_EQ(cdd_errorcond, 0);
    EXPECT_EQ(cdd_refstacktop, start);
    EXPECT_EQ(cdd_apply(nullptr, a, cddop_and), nullptr);
    EXPECT_EQ(cdd_reduce(nullptr), nullptr);
    int dbm[4];
    EXPECT_EQ(cdd_extract_dbm(nullptr, dbm, 2), nullptr);
    cdd none(nullptr);
    cdd copy(none);
    EXPECT_EQ(copy.handle(), nullptr);
    EXPECT_EQ(cdd_apply(a, b, cddop_and), cdd_apply(b, a, cddop_and));
}

// The error codes go to a hook of the process: printed by default, silent
// without one, seen by a handler of the caller's; init and done keep it.
std::vector<int> seenCodes;

TEST(CddPackage, ErrorCodesGoToTheHook)
{
    struct Case
    {
        const char* name;
        cdd_errorhandler hook;
        const char* printed;
        std::vector<int> seen;
    };
    const Case cases[] = {
        {"default",
         cdd_default_errorhandler,
         "CDD Error: -5\nCDD Error: -18\nCDD Error: -21\n",
         {}},
        {"none", nullptr, "", {}},
        {"own", [](int code) { seenCodes.push_back(code); }, "", {-5, -18, -21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seenCodes.clear();
        cdd_error_hook(c.hook);
        testing::internal::CaptureStderr();
        {
            ScopedPackage package(2, 4);
            EXPECT_EQ(cdd_init(4, 100, 100), -5);
            EXPECT_EQ(cdd_nodecount(nullptr), -18);
            size_t start = cdd_refstacktop;
            for (int m = 0; m < 5; ++m)
                cdd_push(m % 2 ? cddtrue : cddfalse, m == 4 ? CDD_INFINITY : 2 * m);
            EXPECT_EQ(cdd_make_cdd_node(0, &cdd_refstack[start], 5), nullptr);
            cdd_refstacktop = start;
            EXPECT_EQ(cdd_errorcond, -21);
            // A direct call of cdd_make_cdd_node leaves the condition set, so it is reset by hand.
            cdd_errorcond = 0;
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
        EXPECT_EQ(seenCodes, c.seen);
    }
    // The hook belongs to the process and outlives the package, so the default is put back for
    // later tests.
    cdd_error_hook(cdd_default_errorhandler);
}

// The interval limit goes up to the largest node that fits in a chunk and
// no further; nodes near it are made, shared and released like small ones.
TEST(CddNodes, TheIntervalLimitIsWhatAChunkHolds)
{
    // Together the two checks pin CDD_MAXINTERVALS exactly: a node of that many intervals fits in
    // a chunk with its header, one more does not.
    EXPECT_EQ(sizeof(chunk_) + sizeof(node_) + CDD_MAXINTERVALS * sizeof(elem_) <= CDD_CHUNKSIZE,
              true);
    EXPECT_GT(sizeof(chunk_) + sizeof(node_) + (CDD_MAXINTERVALS + 1) * sizeof(elem_),
              CDD_CHUNKSIZE);
    struct Case
    {
        int asked;
        int limit;
    };
    for (const Case& c :
         {Case{64, 64}, Case{CDD_MAXINTERVALS, CDD_MAXINTERVALS},
          Case{CDD_MAXINTERVALS + 1, CDD_MAXINTERVALS}, Case{1 << 20, CDD_MAXINTERVALS}}) {
        SCOPED_TRACE(c.asked);
        ScopedPackage package(2, c.asked);
        EXPECT_EQ(cdd_maxcddsize, c.limit);
        auto alternating = [](int k) {
            size_t start = cdd_refstacktop;
            for (int m = 0; m < k; ++m)
                cdd_push(m % 2 ? cddtrue : cddfalse, m == k - 1 ? CDD_INFINITY : 2 * m);
            node_* n = cdd_make_cdd_node(0, &cdd_refstack[start], k);
            cdd_refstacktop = start;
            return n;
        };
        cdd widest(alternating(c.limit));
        ASSERT_NE(widest.handle(), nullptr);
        EXPECT_EQ(cdd_intervals(widest), static_cast<uint32_t>(c.limit));
        EXPECT_EQ(alternating(c.limit), widest.handle());
        // Interval m (0 < m < k - 1) holds m - 1 <= x < m and is true for odd m;
        // the first is x < 0, the last x >= k - 2.
        auto expected = [k = c.limit](double x) {
            if (x < 0)
                return false;
            if (x >= k - 2)
                return (k - 1) % 2 == 1;
            return static_cast<int>(x) % 2 == 0;
        };
        // Scale 2 gives half steps from -1 to limit + 0.5, so each bounded interval is hit at its
        // closed lower end and in its middle.
        for (int v = -2; v < 2 * c.limit + 2; ++v)
            ASSERT_EQ(evalDiagram(widest, {0, v}, 2), expected(v / 2.0)) << v;
        cdd_error_hook(nullptr);
        EXPECT_EQ(alternating(c.limit + 1), nullptr);
        EXPECT_EQ(cdd_errorcond, -21);
        cdd_errorcond = 0;
        cdd_error_hook(cdd_default_errorhandler);
    }
}

TEST(CddNodes, DeepReleaseOutgrowsTheReferenceStack)
{
    // A chain over many levels, each node held only by its parent, released
    // at once through a reference stack of two pairs.
    ScopedPackage package(12, 64, 100, 2);
    cdd chain(cddtrue);
    // Twelve clocks give 12 * 11 / 2 = 66 levels. The loop starts at the last level, because a
    // child must exist before its parent and have a higher level number.
    for (int level = cdd_levelcnt - 1; level >= 0; --level) {
        size_t start = cdd_refstacktop;
        cdd_push(cddfalse, 2 * level);
        cdd_push(chain, 2 * level + 4);
        cdd_push(cddfalse, CDD_INFINITY);
        // The assignment drops the test's own reference to the old node, which leaves the new
        // parent as its only holder.
        chain = cdd_make_cdd_node(level, &cdd_refstack[start], 3);
        cdd_refstacktop = start;
    }
    EXPECT_EQ(cdd_nodecount(chain), cdd_levelcnt);
    nodemanager_* m = cddmanager[3];
    EXPECT_EQ(m->livecnt, static_cast<uint32_t>(cdd_levelcnt));
    // One release sets off 66: each node that dies releases its child in turn.
    chain = cddfalse;
    EXPECT_EQ(m->deadcnt, static_cast<uint32_t>(cdd_levelcnt));
    EXPECT_EQ(m->livecnt, 0u);
    EXPECT_GT(cdd_refstacksize, 2u);
    EXPECT_EQ(cdd_refstacktop, 0u);
}

std::vector<cdd_rehashstat> rehashes;
void recordRehash(const cdd_rehashstat* s)
{
    rehashes.push_back(*s);
}

TEST(CddTables, TheKeyPastCapacityDoublesTheTable)
{
    ScopedPackage package(2);
    rehashes.clear();
    cdd_postgbc_hook(nullptr);
    cdd_postrehash_hook(recordRehash);
    std::vector<cdd> nodes;
    for (int b = 0; b < 1024; ++b)
        nodes.emplace_back(step(0, 2 * b));
    // The table of level 0 for nodes of two intervals. Its capacity is four keys per bucket: 1024
    // keys fill 256 buckets, and key 1025 doubles both numbers.
    subtable_* t = cddmanager[2]->tables[0];
    EXPECT_EQ(t->keys, 1024u);
    EXPECT_EQ(t->buckets, 256u);
    EXPECT_TRUE(rehashes.empty());
    nodes.emplace_back(step(0, 5000));
    EXPECT_EQ(t->buckets, 512u);
    EXPECT_EQ(t->capacity, 2048u);
    EXPECT_EQ(t->shift, 23u);
    ASSERT_EQ(rehashes.size(), 1u);
    EXPECT_EQ(rehashes[0].level, 0);
    EXPECT_EQ(rehashes[0].buckets, 512);
    EXPECT_EQ(rehashes[0].keys, 1025);
    EXPECT_EQ(rehashes[0].capacity, 2048);
    EXPECT_EQ(rehashes[0].num, 1);
    EXPECT_EQ(cdd_rehashcnt, 1);
    // Every node is still found, in a chain sorted in descending order.
    for (int b = 0; b < 1024; ++b)
        EXPECT_EQ(step(0, 2 * b), nodes[b].handle());
    for (uint32_t i = 0; i < t->buckets; ++i) {
        node_* sentinel = cddmanager[2]->sentinel;
        // Chains end in a shared sentinel, not in null. The first test covers an empty chain, the
        // second stops at the last node, which has no successor to compare with.
        for (node_* n = t->table[i]; n != sentinel && n->next != sentinel; n = n->next) {
            // The order is by address of the first child, then by its bound as an unsigned number.
            // Nodes made by step all have cddfalse first, so here the bound decides.
            uintptr_t a = reinterpret_cast<uintptr_t>(cdd_elems(n)[0].child);
            uintptr_t b = reinterpret_cast<uintptr_t>(cdd_elems(n->next)[0].child);
            EXPECT_TRUE(a > b ||
                        (a == b &&
                         static_cast<uint32_t>(cdd_elems(n)[0].bnd) >
                             static_cast<uint32_t>(cdd_elems(n->next)[0].bnd)));
        }
    }
}

int collections = 0;
void countCollection(const cdd_gbcstat*)
{
    ++collections;
}

// Every cache entry names nodes of count above 0.
void expectNoDeadEntry()
{
    for (uint32_t i = 0; i < applycache.size; ++i) {
        const CddCache& e = applycache.table[i];
        if (!e.a)
            continue;
        EXPECT_GT(cdd_refcount(e.a), 0u);
        EXPECT_GT(cdd_refcount(e.res), 0u);
        if (e.b) {
            EXPECT_GT(cdd_refcount(e.b), 0u);
        }
    }
}

TEST(CddCollection, AllocationCollectsWhenAFifthIsDeadAndFlushesTheCaches)
{
    ScopedPackage package(2);
    collections = 0;
    cdd_postgbc_hook(countCollection);
    nodemanager_* m = nullptr;
    std::vector<std::pair<int32_t, cdd>> kept;
    // Fill one chunk; keep every third node, drop the others after an apply
    // has cached results that name them.
    int32_t bound = 0;
    {
        std::vector<std::pair<int32_t, cdd>> all;
        all.emplace_back(bound, step(0, bound));
        m = cddmanager[2];
        // Runs until the free list is empty, so the chunk is full and the next new node of two
        // intervals needs room.
        while (m->freelist) {
            bound += 2;
            all.emplace_back(bound, step(0, bound));
        }
        EXPECT_EQ(m->chunkcnt, 1u);
        std::vector<cdd> results;
        // Each result is true on one unit interval, such as 0 <= x < 1 for the bounds 0 and 2, and
        // so has three intervals. It belongs to cddmanager[3] and takes no room in m.
        for (size_t i = 0; i + 1 < all.size(); i += 2)
            results.emplace_back(cdd_apply(all[i].second, cdd_neg(all[i + 1].second), cddop_and));
        for (size_t i = 0; i < all.size(); i += 3)
            kept.push_back(all[i]);
    }
    // About two thirds of the nodes lost their last holder at the end of the block, well above the
    // fifth at which a collection is preferred to a new chunk.
    EXPECT_GT(m->deadcnt * 5, m->nodecnt);
    uint32_t nodes = m->nodecnt;
    // With the free list empty, making this node has to collect or add a chunk; here it must
    // collect.
    cdd fresh(step(0, bound + 2));
    EXPECT_EQ(collections, 1);
    EXPECT_EQ(m->gbccnt, 1u);
    EXPECT_EQ(m->nodecnt, nodes); // collected, no new chunk
    EXPECT_EQ(m->deadcnt, 0u);
    EXPECT_EQ(m->livecnt + m->freecnt, m->nodecnt);
    EXPECT_EQ(m->tables[0]->keys, m->livecnt);
    expectNoDeadEntry();
    // What was kept is still found as the same node.
    for (const auto& [b, handle] : kept)
        EXPECT_EQ(step(0, b), handle.handle());
}

TEST(CddCollection, CacheHitsReviveDeadResults)
{
    ScopedPackage package(3);
    cdd a(step(0, 3));
    cdd b(step(1, 5));
    node_* r;
    {
        cdd both(cdd_apply(a, b, cddop_and));
        r = both;
    }
    // Dead but not collected: the node is still whole and the cache still names it.
    EXPECT_TRUE(cdd_isdead(r));
    cdd again(cdd_apply(a, b, cddop_and));
    // The hit has to revive the node before it is handed out; otherwise the next collection would
    // take a node that is in use.
    EXPECT_EQ(again.handle(), r);
    EXPECT_FALSE(cdd_isdead(r));
    EXPECT_EQ(cdd_check(again), 1);
}

} // namespace
