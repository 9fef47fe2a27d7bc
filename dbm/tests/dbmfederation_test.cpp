/*
 * Tests a library that keeps a union of clock zones as a linked list of difference bound matrices.
 * A typical test draws random zones, copies them into nodes from a Factory, calls the library and
 * compares the result, cell by cell as vectors of zones or point by point on a Grid of clock
 * valuations. The expected side comes mostly from plain membership tests on the input zones, not
 * from the lists being tested. Other tests cut off the supply of nodes to reach the failure paths
 * and count what returns to the free list. Lists are given back before their Factory goes away.
 */
#include "dbm/dbmfederation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dbm/mingraph.h"
#include "dbm/tests/federation_oracle.h"

// The allocation-failure tests ask the heap for more than it can give.
extern "C" const char* __asan_default_options()
{
    // AddressSanitizer's runtime looks up this function by name at start-up. Without the option it
    // would abort the program on the oversized malloc that a starved Factory provokes, instead of
    // letting malloc return null as the tests expect.
    return "allocator_may_return_null=1";
}

namespace {

using fedoracle::Grid;
using fedoracle::lessEqual;
using fedoracle::less;
using fedoracle::RandomZones;
using fedoracle::Zone;

// Cell value for "no upper bound on this difference". It has to be handled apart from finite
// cells, since adding to it or printing it as a number makes no sense.
constexpr int32_t INF = dbm_INFINITY;

// A factory that frees its nodes at the end of the test. starveHeap makes
// the heap refuse every new node, so that only the nodes of the free list
// can be handed out.
class Factory
{
public:
    // Starts with an empty free list. The node size depends on the dimension, so one Factory
    // serves lists of a single dimension.
    explicit Factory(uint32_t dim) : factory_{nullptr, dbmf_nodeSize(dim), dim} { }
    // Only nodes on the free list are known to the factory, so a list still held by a test must be
    // handed back before this runs.
    ~Factory() { dbmf_clearFactory(&factory_); }
    // A copy would share the free list, and both destructors would then release the same nodes.
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;

    fedfactory_t* get() { return &factory_; }
    // Counts the nodes waiting for reuse, not those in use. Comparing it before and after a call
    // shows whether the call kept or returned nodes.
    size_t freeCount() const { return dbmf_getSize(factory_.freeList); }
    void starveHeap(size_t freeNodes)
    {
        // The node size may still be SIZE_MAX from an earlier starveHeap, and the allocations
        // below need the real one.
        feedHeap();
        // Drops what earlier calls left on the free list, so that afterwards it holds exactly
        // freeNodes nodes.
        dbmf_clearFactory(&factory_);
        fednode_t* nodes = nullptr;
        // All nodes are taken before any is returned. Giving each one back at once would make the
        // next allocation hand out the same node again, and the list would never grow beyond one.
        for (size_t n = 0; n < freeNodes; ++n) {
            fednode_t* node = dbmf_internAllocate(&factory_);
            node->next = nodes;
            nodes = node;
        }
        dbmf_internDeallocateList(&factory_, nodes);
        // From here on an empty free list makes the factory ask for SIZE_MAX bytes, which no heap
        // can provide, so the allocation yields null. Nodes already on the free list are still
        // handed out as before.
        factory_.nodeSize = SIZE_MAX;
    }
    // Undoes starveHeap by restoring the real node size. The free list is left alone, so nodes
    // already there are still used first.
    void feedHeap() { factory_.nodeSize = dbmf_nodeSize(factory_.dim); }
    // Puts n more nodes on the free list.
    void reserve(size_t n)
    {
        fednode_t* nodes = nullptr;
        for (size_t k = 0; k < n; ++k) {
            // Goes to malloc directly because dbmf_internAllocate would first hand out the nodes
            // already on the free list, and the list would not gain n nodes. It needs the real
            // node size, so it must not be called between starveHeap and feedHeap.
            fednode_t* node = static_cast<fednode_t*>(std::malloc(factory_.nodeSize));
            node->next = nodes;
            nodes = node;
        }
        dbmf_internDeallocateList(&factory_, nodes);
    }

private:
    fedfactory_t factory_;
};

// Bounds the difference x_i - x_j, where clock 0 is the constant zero. So {1, 0, lessEqual(2)}
// means x1 <= 2, and {0, 1, lessEqual(-5)} means x1 >= 5. The raw value is twice the constant,
// plus one when equality is allowed: lessEqual(4) is 9, less(2) is 4 and lessEqual(-1) is -1. A
// smaller raw value is therefore a tighter bound.
struct Bound
{
    uint32_t i, j;
    int32_t raw;
};

// The closed zone of the given bounds over all non-negative valuations.
Zone zoneOf(uint32_t dim, std::vector<Bound> bounds)
{
    // Starting from the zone of all non-negative valuations means a test lists only the bounds
    // that matter to it.
    Zone zone = fedoracle::initZone(dim);
    for (const Bound& b : bounds)
        fedoracle::tighten(zone, dim, b.i, b.j, b.raw);
    // Closing derives the bounds implied by the given ones, which the library expects and which
    // cell-by-cell comparison needs. EXPECT is used because ASSERT returns without a value and so
    // cannot stand in a function that returns a Zone.
    EXPECT_TRUE(fedoracle::closeZone(zone, dim)) << "fixture zone is empty";
    return zone;
}

// Builds a list with one node per zone in the order of the vector, and null for an empty vector.
// The caller owns the nodes. Call it while the factory can still supply enough of them, which is
// why tests build their lists before starveHeap.
fednode_t* listOf(const std::vector<Zone>& zones, uint32_t dim, Factory& factory)
{
    fednode_t* list = nullptr;
    // Points at the link to fill next, first the head and then the last node's next. Appending
    // this way keeps the order without a special case for the first node. The list ends properly
    // because dbmf_copyDBM2List returns a node whose next is null.
    fednode_t** tail = &list;
    for (const Zone& zone : zones) {
        fednode_t* node = dbmf_copyDBM2List(zone.data(), dim, factory.get());
        *tail = node;
        tail = &node->next;
    }
    return list;
}

// Copies the dim * dim cells of every node into vectors, so two lists can be compared with == for
// both contents and order. The list itself is neither changed nor released.
std::vector<Zone> membersOf(const fednode_t* list, uint32_t dim)
{
    std::vector<Zone> zones;
    for (; list; list = list->next)
        zones.emplace_back(list->dbm, list->dbm + dim * dim);
    return zones;
}

// Tells whether some member holds the point, stopping at the first hit; an empty list holds
// nothing. Coordinates are in grid units, and entry 0 belongs to the reference clock.
bool inAny(const Grid& grid, const fednode_t* list, const int32_t* point)
{
    for (; list; list = list->next)
        if (grid.contains(list->dbm, point))
            return true;
    return false;
}

// The same test on the input zones. Expected results are built from this one, so they stay valid
// even when the library has changed or consumed the list made from those zones.
bool inAny(const Grid& grid, const std::vector<Zone>& zones, const int32_t* point)
{
    for (const Zone& zone : zones)
        if (grid.contains(zone.data(), point))
            return true;
    return false;
}

// Shows a point as clock values for failure messages, leaving out the reference clock. With a
// scale of 4 a coordinate of 10 is printed as 2.5, padded with zeros.
std::string pointText(const Grid& grid, const int32_t* point)
{
    std::string text = "(";
    for (uint32_t k = 1; k < grid.dim(); ++k)
        text += (k > 1 ? ", " : "") + std::to_string(double(point[k]) / grid.scale());
    return text + ")";
}

// Shows the raw cells row by row, with semicolons between rows, so a failing zone can be pasted
// back into a test. Cells 1, 1, INF, 1 of dimension 2 give [1,1; inf,1].
std::string zoneText(const int32_t* dbm, uint32_t dim)
{
    std::string text = "[";
    for (uint32_t k = 0; k < dim * dim; ++k)
        text += (k ? (k % dim ? "," : "; ") : "") +
            (dbm[k] == INF ? std::string("inf") : std::to_string(dbm[k]));
    return text + "]";
}

::testing::AssertionResult allClosedNonEmpty(const fednode_t* list, uint32_t dim)
{
    // Stops at the first bad member. The point checks cannot replace this: a matrix that is not
    // closed may still hold the right points, and an empty member adds none, so both would pass
    // unnoticed.
    for (; list; list = list->next)
        if (!fedoracle::isClosedNonEmpty(list->dbm, dim))
            return ::testing::AssertionFailure()
                << "member not closed or empty: " << zoneText(list->dbm, dim);
    return ::testing::AssertionSuccess();
}

// The pieces of A minus the union of F: closed, non-empty, and every grid
// point of A outside F lies in exactly one piece, every other point in none.
::testing::AssertionResult arePiecesOfDifference(const Grid& grid, const Zone& a,
                                                 const std::vector<Zone>& f,
                                                 const fednode_t* pieces)
{
    ::testing::AssertionResult closed = allClosedNonEmpty(pieces, grid.dim());
    // The failure is returned as it is, so its message names the matrix at fault rather than some
    // point that follows from it.
    if (!closed)
        return closed;
    for (size_t n = 0; n < grid.size(); ++n) {
        const int32_t* point = grid.point(n);
        bool expected = grid.contains(a.data(), point) && !inAny(grid, f, point);
        // Counts instead of stopping at the first hit, because two overlapping pieces would also
        // give the right union. The count must be exactly 1 inside the difference and 0 elsewhere.
        int covering = 0;
        for (const fednode_t* piece = pieces; piece; piece = piece->next)
            covering += grid.contains(piece->dbm, point);
        if (covering != (expected ? 1 : 0))
            return ::testing::AssertionFailure()
                << "point " << pointText(grid, point) << " lies in " << covering
                << " pieces, expected " << expected;
    }
    return ::testing::AssertionSuccess();
}

// The union of the list holds exactly the grid points that belong(point).
::testing::AssertionResult coversExactly(const Grid& grid, const fednode_t* list,
                                         const std::function<bool(const int32_t*)>& belong)
{
    ::testing::AssertionResult closed = allClosedNonEmpty(list, grid.dim());
    if (!closed)
        return closed;
    // Unlike arePiecesOfDifference this accepts a point that lies in several members. It suits
    // results such as unions or differences of federations, whose members may overlap.
    for (size_t n = 0; n < grid.size(); ++n) {
        const int32_t* point = grid.point(n);
        // Checks both directions at once: a point the result lacks and a point it should not have
        // are both mismatches, and the message says which one occurred.
        if (inAny(grid, list, point) != belong(point))
            return ::testing::AssertionFailure()
                << "point " << pointText(grid, point) << (belong(point) ? " missing" : " extra");
    }
    return ::testing::AssertionSuccess();
}

// Grids on which zones with constants up to maxConstant show every region:
// quarters suffice for up to three clocks, and every non-empty zone of such
// constants has a point with coordinates up to (dim - 1) * maxConstant + 1
// (its corner of lower bounds, a chain of at most dim - 1 bounds).
struct Setting
{
    // Counts the reference clock, so dimension 4 means three real clocks.
    uint32_t dim;
    int32_t maxConstant;
    // Number of random cases for a full run. Tests that perform several operations per case take a
    // half, a third or a quarter of it, rounded down: 250 / 3 gives 83.
    int cases;
};
// The number of grid points grows with the power dim - 1 of the range, so the last entry pairs its
// three clocks with smaller constants and fewer cases.
const Setting kSettings[] = {{2, 4, 150}, {3, 4, 250}, {4, 2, 60}};

// Largest coordinate a grid needs. For dimension 3 and constants up to 4 it is 2 * 4 + 1 = 9: a
// chain of two bounds can push a clock to 8, and the extra 1 leaves room beyond a strict bound.
int32_t gridLimit(uint32_t dim, int32_t maxConstant)
{
    return int32_t(dim - 1) * maxConstant + 1;
}
Grid gridFor(const Setting& s)
{
    // The 4 is the number of grid steps per time unit, so neighbouring points are a quarter apart.
    return Grid(s.dim, 4, gridLimit(s.dim, s.maxConstant));
}

// Draws the zones one after another from the shared generator. The seed and the order of all draws
// decide a test's cases, so an added or moved draw changes every case after it. A count of 0 gives
// an empty vector.
std::vector<Zone> randomZones(RandomZones& random, uint32_t dim, uint32_t count)
{
    std::vector<Zone> zones;
    for (uint32_t n = 0; n < count; ++n)
        zones.push_back(random.next(dim));
    return zones;
}

// ---------------------------------------------------------------- factory

TEST(FederationFactory, RecyclesNodesLastInFirstOut)
{
    Factory factory(3);
    fednode_t* a = dbmf_internAllocate(factory.get());
    fednode_t* b = dbmf_internAllocate(factory.get());
    fednode_t* c = dbmf_internAllocate(factory.get());
    ASSERT_TRUE(a && b && c);
    // The links are set by hand since a list is given back by following next; an unset link would
    // lead the walk astray.
    a->next = b;
    b->next = nullptr;
    c->next = nullptr;
    dbmf_internDeallocateList(factory.get(), a);
    dbmf_internDeallocateList(factory.get(), c); // goes in front of a, b
    // Returning an empty list must be harmless, as callers hand back results that may be null.
    dbmf_internDeallocateList(factory.get(), nullptr);
    EXPECT_EQ(factory.freeCount(), 3u);
    // The free list is now c, a, b: the list returned last stands in front, and a returned list
    // keeps its inner order. Allocation takes nodes from the front.
    EXPECT_EQ(dbmf_internAllocate(factory.get()), c);
    EXPECT_EQ(dbmf_internAllocate(factory.get()), a);
    EXPECT_EQ(dbmf_internAllocate(factory.get()), b);
    EXPECT_EQ(factory.freeCount(), 0u);
    a->next = b;
    b->next = c;
    c->next = nullptr;
    // Puts nodes back so that clearing has something to release. Afterwards the free list must be
    // empty and not point at released memory.
    dbmf_internDeallocateList(factory.get(), a);
    dbmf_clearFactory(factory.get());
    EXPECT_EQ(factory.freeCount(), 0u);
}

// Shows that a refused allocation is reported as null and leaves the factory working, both while
// the heap still refuses and after it recovers.
TEST(FederationFactory, StaysUsableWhenTheHeapRefuses)
{
    Factory factory(3);
    factory.starveHeap(1);
    fednode_t* kept = dbmf_internAllocate(factory.get());
    ASSERT_NE(kept, nullptr);
    // The single free node is already out, so this request reaches the heap and fails.
    EXPECT_EQ(dbmf_internAllocate(factory.get()), nullptr);
    kept->next = nullptr;
    dbmf_internDeallocateList(factory.get(), kept);
    // With the heap still refusing, the only possible source is the node just returned, so the
    // very same pointer must come back.
    EXPECT_EQ(dbmf_internAllocate(factory.get()), kept);
    factory.feedHeap();
    // The free list is empty because kept is in use, so this node proves that the heap is being
    // asked again.
    fednode_t* fresh = dbmf_internAllocate(factory.get());
    ASSERT_NE(fresh, nullptr);
    fresh->next = kept;
    kept->next = nullptr;
    dbmf_internDeallocateList(factory.get(), fresh);
    EXPECT_EQ(factory.freeCount(), 2u);
}

// ---------------------------------------------------------------- copies

TEST(FederationCopy, CopiesKeepContentsAndOrder)
{
    const uint32_t dim = 3;
    Factory factory(dim);
    RandomZones random(7, 4);
    std::vector<Zone> zones = randomZones(random, dim, 3);

    // The second zone is used on its own so that a copy which ran on into neighbouring data would
    // show up in the comparison.
    fed_t one = dbmf_copyDBM(zones[1].data(), dim, factory.get());
    EXPECT_EQ(one.dim, dim);
    EXPECT_EQ(membersOf(one.first, dim), std::vector<Zone>{zones[1]});

    fednode_t* source = listOf(zones, dim, factory);
    // Starts at 0 so the check below proves that a successful copy sets the flag, rather than
    // leaving a 1 that was there before.
    int valid = 0;
    fednode_t* copy = dbmf_copyDBMList(source, dim, &valid, factory.get());
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(membersOf(copy, dim), zones);
    EXPECT_EQ(dbmf_getSize(copy), 3u);
    EXPECT_EQ(dbmf_getSize(nullptr), 0u);
    for (const Zone& zone : zones)
        EXPECT_TRUE(dbmf_hasDBM(copy, zone.data(), dim));
    Zone other = zones[2];
    // Alters the x1 - x2 bound so that other surely differs from zones[2]. A finite cell moves one
    // raw step, for instance from less(3) = 6 to lessEqual(3) = 7, while an infinite cell gets a
    // finite value instead.
    other[1 * dim + 2] = other[1 * dim + 2] == INF ? lessEqual(9) : other[1 * dim + 2] + 1;
    // The altered zone may happen to equal one of the other two members, so the expected answer is
    // worked out rather than fixed to false.
    EXPECT_EQ(dbmf_hasDBM(copy, other.data(), dim), other == zones[0] || other == zones[1]);
    EXPECT_FALSE(dbmf_hasDBM(nullptr, zones[0].data(), dim));
    // Returned before starveHeap, which empties the free list and then provides exactly the number
    // of nodes asked for. The source stays out and is not affected.
    dbmf_internDeallocateList(factory.get(), copy);
    dbmf_internDeallocateList(factory.get(), one.first);

    factory.starveHeap(2); // the list needs 3 nodes
    valid = 1;
    EXPECT_EQ(dbmf_copyDBMList(source, dim, &valid, factory.get()), nullptr);
    EXPECT_EQ(valid, 0);
    // Two nodes were taken before the third was refused. Both must be back, so a failed copy costs
    // nothing.
    EXPECT_EQ(factory.freeCount(), 2u);
    valid = 1;
    // Each call takes one of the two free nodes and leaves the flag at 1. The third call finds
    // none, returns null and clears the flag.
    fednode_t* first = dbmf_validCopyDBM2List(zones[0].data(), dim, &valid, factory.get());
    fednode_t* second = dbmf_validCopyDBM2List(zones[0].data(), dim, &valid, factory.get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(dbmf_validCopyDBM2List(zones[0].data(), dim, &valid, factory.get()), nullptr);
    EXPECT_EQ(valid, 0);
    // These variants have no flag, so failure shows only in the null pointer or the null first
    // node.
    EXPECT_EQ(dbmf_copyDBM2List(zones[0].data(), dim, factory.get()), nullptr);
    EXPECT_EQ(dbmf_copyDBM(zones[0].data(), dim, factory.get()).first, nullptr);
    factory.feedHeap();
    // The two copies are separate one-node lists, so they are joined in order to return them with
    // one call.
    first->next = second;
    dbmf_internDeallocateList(factory.get(), first);
    dbmf_internDeallocateList(factory.get(), source);
}

// Copying onto an existing federation must overwrite its nodes in place, take new ones only for
// what is lacking and return what is left over. The cases cover growing, shrinking, an empty
// destination, an empty source and equal sizes.
TEST(FederationCopy, CopyReusesDestinationNodesInOrder)
{
    const uint32_t dim = 3;
    RandomZones random(11, 4);
    struct Case
    {
        uint32_t destinationSize, sourceSize;
    };
    for (Case c : {Case{0, 2}, Case{1, 3}, Case{3, 1}, Case{2, 0}, Case{2, 2}}) {
        SCOPED_TRACE(std::to_string(c.destinationSize) + " <- " + std::to_string(c.sourceSize));
        Factory factory(dim);
        // Enough free nodes for everything a case needs, so each allocation shows up in freeCount.
        // If nodes came from the heap, the count would not move and the balance below would prove
        // nothing.
        factory.reserve(10);
        std::vector<Zone> old = randomZones(random, dim, c.destinationSize);
        std::vector<Zone> zones = randomZones(random, dim, c.sourceSize);
        // The dimension is deliberately 2 although the nodes hold matrices of dimension 3, to show
        // that dbmf_copy sets it.
        fed_t destination = {listOf(old, dim, factory), 2};
        std::vector<const fednode_t*> oldNodes;
        // Remembers the addresses before the copy; comparing pointers is the only way to tell
        // reuse from replacement.
        for (const fednode_t* n = destination.first; n; n = n->next)
            oldNodes.push_back(n);
        fednode_t* source = listOf(zones, dim, factory);
        size_t freeBefore = factory.freeCount();

        EXPECT_EQ(dbmf_copy(&destination, source, dim, factory.get()), 0);
        EXPECT_EQ(destination.dim, dim);
        EXPECT_EQ(membersOf(destination.first, dim), zones);
        const fednode_t* node = destination.first;
        // Runs to the end of the shorter list, since only that many nodes can be reused.
        for (size_t k = 0; k < oldNodes.size() && node; ++k, node = node->next)
            EXPECT_EQ(node, oldNodes[k]) << "node " << k << " not reused";
        size_t surplus = c.destinationSize > c.sourceSize ? c.destinationSize - c.sourceSize : 0;
        size_t taken = c.sourceSize > c.destinationSize ? c.sourceSize - c.destinationSize : 0;
        // Written as a sum on both sides so that the unsigned counts never go below zero. For 1 <-
        // 3 the free list goes from 6 to 4, and 4 + 2 = 6 + 0; for 3 <- 1 it goes from 6 to 8, and
        // 8 + 0 = 6 + 2.
        EXPECT_EQ(factory.freeCount() + taken, freeBefore + surplus);
        // Source and destination are the same nodes here, so the copy must not release or
        // overwrite anything it still has to read.
        EXPECT_EQ(dbmf_copy(&destination, destination.first, dim, factory.get()), 0);
        EXPECT_EQ(membersOf(destination.first, dim), zones);
        dbmf_internDeallocateList(factory.get(), destination.first);
        dbmf_internDeallocateList(factory.get(), source);
    }
}

// A copy that runs out of nodes halfway must not leave a partial federation behind.
TEST(FederationCopy, FailedCopyLeavesDestinationEmpty)
{
    const uint32_t dim = 3;
    Factory factory(dim);
    RandomZones random(12, 4);
    fed_t destination = {listOf(randomZones(random, dim, 1), dim, factory), dim};
    fednode_t* source = listOf(randomZones(random, dim, 3), dim, factory);
    // The copy needs three nodes: one is reused and two must be taken, but only one is free, so it
    // fails on the last.
    factory.starveHeap(1);
    EXPECT_EQ(dbmf_copy(&destination, source, dim, factory.get()), -1);
    EXPECT_EQ(destination.first, nullptr);
    EXPECT_EQ(factory.freeCount(), 2u); // the reused node and the one taken
    factory.feedHeap();
    // The same federation is used again, which shows that a failure leaves it empty but valid.
    EXPECT_EQ(dbmf_copy(&destination, source, dim, factory.get()), 0);
    EXPECT_EQ(dbmf_getSize(destination.first), 3u);
    dbmf_internDeallocateList(factory.get(), destination.first);
    dbmf_internDeallocateList(factory.get(), source);
}

// ---------------------------------------------------------------- subtraction

struct KnownCase
{
    const char* name;
    uint32_t dim;
    std::vector<Bound> a;
    std::vector<std::vector<Bound>> f;
    std::vector<std::vector<Bound>> pieces; // in list order
};

// Compares exact matrices in list order, which is stricter than the point checks of the later
// tests. A change in the order of the cuts will therefore fail here even if the difference is
// still right.
TEST(FederationSubtraction, KnownCases)
{
    // Each entry gives A, the members of F and the expected pieces as bounds. In "pieces come
    // newest first", removing 3 <= x1 <= 5 from x1 <= 10 leaves x1 > 5 ahead of x1 < 3. In "each
    // member cuts in turn", removing x1 <= 3 leaves 3 < x1 <= 10, and removing x1 >= 7 from that
    // leaves 3 < x1 < 7. In dimension 1 the result is empty even when nothing is subtracted.
    const KnownCase cases[] = {
        {"disjoint zone leaves a copy",
         2,
         {{1, 0, lessEqual(2)}},
         {{{0, 1, lessEqual(-5)}}},
         {{{1, 0, lessEqual(2)}}}},
        {"including zone leaves nothing",
         2,
         {{0, 1, lessEqual(-1)}, {1, 0, lessEqual(2)}},
         {{{1, 0, lessEqual(4)}}},
         {}},
        {"x1 <= 3 from x1 <= 10",
         3,
         {{1, 0, lessEqual(10)}},
         {{{1, 0, lessEqual(3)}}},
         {{{0, 1, less(-3)}, {1, 0, lessEqual(10)}}}},
        {"empty federation leaves a copy", 3, {{1, 2, less(1)}}, {}, {{{1, 2, less(1)}}}},
        {"pieces come newest first",
         2,
         {{1, 0, lessEqual(10)}},
         {{{0, 1, lessEqual(-3)}, {1, 0, lessEqual(5)}}},
         {{{0, 1, less(-5)}, {1, 0, lessEqual(10)}}, {{1, 0, less(3)}}}},
        {"each member cuts in turn",
         2,
         {{1, 0, lessEqual(10)}},
         {{{1, 0, lessEqual(3)}}, {{0, 1, lessEqual(-7)}}},
         {{{0, 1, less(-3)}, {1, 0, less(7)}}}},
        {"dimension 1 leaves nothing", 1, {}, {{}}, {}},
        {"dimension 1 leaves nothing, even for an empty federation", 1, {}, {}, {}},
    };
    for (const KnownCase& c : cases) {
        SCOPED_TRACE(c.name);
        Factory factory(c.dim);
        Zone a = zoneOf(c.dim, c.a);
        std::vector<Zone> f, expected;
        for (const auto& bounds : c.f)
            f.push_back(zoneOf(c.dim, bounds));
        for (const auto& bounds : c.pieces)
            expected.push_back(zoneOf(c.dim, bounds));
        fednode_t* list = listOf(f, c.dim, factory);
        // Set to 0 so that the call has to report success itself. An empty result alone cannot
        // tell success from failure.
        int valid = 0;
        fednode_t* pieces =
            dbmf_substractFederationFromDBM(a.data(), list, c.dim, &valid, factory.get());
        EXPECT_EQ(valid, 1);
        EXPECT_EQ(membersOf(pieces, c.dim), expected);
        dbmf_internDeallocateList(factory.get(), pieces);
        dbmf_internDeallocateList(factory.get(), list);
    }
}

// Zones whose difference the textbook skip rule gets wrong: a point of A
// outside B ended in no piece.
struct LostPoint
{
    const char* name;
    // Raw cells row by row, given already closed, so that the exact matrices that matter here
    // reach the library unchanged.
    Zone a, b;
    std::vector<int32_t> point; // quarters
};

TEST(FederationSubtraction, NoPointOfTheDifferenceIsLost)
{
    // In the first case the point is x1 = 2.5, x2 = 0.25: x2 - x1 = -2.25 is below -2, so it lies
    // in A, and x2 > 0 puts it outside B. In the second it is x1 = 3.25, x2 = 2.25: the difference
    // of 1 is allowed by A, while x1 > 3 leaves B.
    const LostPoint cases[] = {
        // 2 < x1 <= 4, x2 < 2, x2 - x1 < -2 minus x1 < 3, x2 = 0: the
        // strictness of the two summed cells, not of the cut, decides.
        {"strictness of the summed cells",
         {1, -4, 1, 9, 1, 9, 4, -4, 1},
         {1, 1, 1, 6, 1, 6, 1, 1, 1},
         {0, 10, 1}},
        // x1 - x2 <= 1 minus x1 <= 3, x2 - x1 <= -1: x2 <= 2 implies the
        // cut of x1 <= 3, but is itself implied through x1 <= 3.
        {"implying bound passed over itself",
         {1, 1, 1, 21, 1, 3, 21, 21, 1},
         {1, -1, 1, 7, 1, 7, 5, -1, 1},
         {0, 13, 9}},
    };
    const uint32_t dim = 3;
    // Some bounds of the second case reach 10, so the grid shows only part of that zone. The
    // tested points lie well inside it.
    Grid grid(dim, 4, 6);
    for (const LostPoint& c : cases) {
        SCOPED_TRACE(c.name);
        // Guards the hand-written data: a typing error in a matrix or point would otherwise look
        // like a failure of the subtraction, or hide one.
        ASSERT_TRUE(fedoracle::isClosedNonEmpty(c.a.data(), dim));
        ASSERT_TRUE(fedoracle::isClosedNonEmpty(c.b.data(), dim));
        ASSERT_TRUE(grid.contains(c.a.data(), c.point.data()));
        ASSERT_FALSE(grid.contains(c.b.data(), c.point.data()));
        Factory factory(dim);
        int valid = 0;
        fednode_t* pieces =
            dbmf_substractDBMFromDBM(c.a.data(), c.b.data(), dim, &valid, factory.get());
        EXPECT_EQ(valid, 1);
        // The single point is checked apart from the full comparison, so a failure names the known
        // case directly.
        int covering = 0;
        for (const fednode_t* p = pieces; p; p = p->next)
            covering += grid.contains(p->dbm, c.point.data());
        EXPECT_EQ(covering, 1);
        EXPECT_TRUE(arePiecesOfDifference(grid, c.a, {c.b}, pieces));
        dbmf_internDeallocateList(factory.get(), pieces);
    }
}

// Tests the shortcut that recognises A minus B = A from one pair of contradicting bounds, without
// doing the subtraction. A wrong true would keep points of B in the result.
TEST(FederationSubtraction, IdentityTestFindsAContradictingConstraint)
{
    const uint32_t dim = 3;
    struct Case
    {
        const char* name;
        std::vector<Bound> a, b;
        // Whether A and B must be found disjoint.
        bool identity;
    };
    // Bounds contradict when their sum leaves no room. x1 >= 5 against x1 <= 4 does; x1 >= 4
    // against x1 <= 4 still shares the value 4; x1 > 4 against x1 <= 4 shares nothing. For
    // differences, x1 - x2 <= -2 and x2 - x1 <= 1 add up to 0 <= -1, which is impossible.
    const Case cases[] = {
        {"upper bound below the lower bound",
         {{0, 1, lessEqual(-5)}},
         {{1, 0, lessEqual(4)}},
         true},
        {"bounds that only touch", {{0, 1, lessEqual(-4)}}, {{1, 0, lessEqual(4)}}, false},
        {"strict bounds that touch", {{0, 1, less(-4)}}, {{1, 0, lessEqual(4)}}, true},
        {"difference against difference", {{1, 2, lessEqual(-2)}}, {{2, 1, lessEqual(1)}}, true},
        {"overlapping zones", {{1, 0, lessEqual(3)}}, {{2, 0, lessEqual(3)}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zone a = zoneOf(dim, c.a), b = zoneOf(dim, c.b);
        // One bit per cell, so the 9 cells of dimension 3 fit into one word. A larger dimension
        // needs a larger array.
        uint32_t bits[1];
        // The bits mark a minimal set of bounds that defines B, and count is their number. They
        // must be computed from the same matrix that is passed as B below.
        uint32_t count = dbm_analyzeForMinDBM(b.data(), dim, bits);
        EXPECT_EQ(dbmf_isSubstractEqualToIdentity(a.data(), b.data(), dim, bits, count),
                  c.identity);
    }
}

// Random version of the known cases: the pieces must be disjoint as well as cover the difference,
// and the subtracted list must come out unchanged.
TEST(FederationSubtraction, ZoneMinusUnionMatchesThePoints)
{
    for (const Setting& s : kSettings) {
        SCOPED_TRACE("dim " + std::to_string(s.dim));
        Grid grid = gridFor(s);
        // The dimension is part of the seed, and each test has its own base, so the settings do
        // not replay the same draws.
        RandomZones random(100 + s.dim, s.maxConstant);
        Factory factory(s.dim);
        for (int n = 0; n < s.cases; ++n) {
            Zone a = random.next(s.dim);
            std::vector<Zone> f = randomZones(random, s.dim, 1 + random.below(3));
            fednode_t* list = listOf(f, s.dim, factory);
            int valid = 0;
            fednode_t* pieces =
                dbmf_substractFederationFromDBM(a.data(), list, s.dim, &valid, factory.get());
            // ASSERT stops at the first bad case. Later cases would mostly repeat the same
            // message, and the text given here is enough to rebuild the input.
            ASSERT_EQ(valid, 1);
            ASSERT_TRUE(arePiecesOfDifference(grid, a, f, pieces))
                << "case " << n << " A " << zoneText(a.data(), s.dim);
            ASSERT_EQ(membersOf(list, s.dim), f) << "input federation changed";
            dbmf_internDeallocateList(factory.get(), pieces);
            dbmf_internDeallocateList(factory.get(), list);
        }
    }
}

// Runs the same two differences through the functions that make a new federation and those that
// change one in place. All four must agree with the point test.
TEST(FederationSubtraction, FederationVariantsMatchThePoints)
{
    for (const Setting& s : kSettings) {
        SCOPED_TRACE("dim " + std::to_string(s.dim));
        Grid grid = gridFor(s);
        RandomZones random(200 + s.dim, s.maxConstant);
        Factory factory(s.dim);
        for (int n = 0; n < s.cases / 2; ++n) {
            SCOPED_TRACE("case " + std::to_string(n));
            std::vector<Zone> g = randomZones(random, s.dim, 1 + random.below(3));
            std::vector<Zone> f = randomZones(random, s.dim, 1 + random.below(3));
            auto difference = [&](const int32_t* p) {
                return inAny(grid, g, p) && !inAny(grid, f, p);
            };
            // Expected result when only the first member of F is subtracted, for the two functions
            // that take a single zone.
            auto firstOnly = [&](const int32_t* p) {
                return inAny(grid, g, p) && !grid.contains(f[0].data(), p);
            };
            fednode_t* gList = listOf(g, s.dim, factory);
            fednode_t* fList = listOf(f, s.dim, factory);
            int valid = 0;

            fed_t result =
                dbmf_substractDBMFromFederation(gList, s.dim, f[0].data(), &valid, factory.get());
            EXPECT_EQ(valid, 1);
            // Members of G may overlap, and so may the pieces cut from them, so only the union is
            // compared here.
            EXPECT_TRUE(coversExactly(grid, result.first, firstOnly)) << "DBM from federation";
            dbmf_internDeallocateList(factory.get(), result.first);

            valid = 0;
            result = dbmf_substractFederationFromFederation(gList, s.dim, fList, s.dim, &valid,
                                                            factory.get());
            EXPECT_EQ(valid, 1);
            EXPECT_TRUE(coversExactly(grid, result.first, difference)) << "federations";
            dbmf_internDeallocateList(factory.get(), result.first);
            // Checked after both calls that make a new federation: they read G but must not alter
            // or take its nodes. The copies below rely on that too.
            EXPECT_EQ(membersOf(gList, s.dim), g);

            // The in-place functions consume the nodes they are given, so each works on its own
            // copy while gList stays available.
            fed_t inPlace = {dbmf_copyDBMList(gList, s.dim, &valid, factory.get()), s.dim};
            EXPECT_EQ(dbmf_substractDBM(&inPlace, f[0].data(), factory.get()), 0);
            EXPECT_TRUE(coversExactly(grid, inPlace.first, firstOnly)) << "in place, one zone";
            dbmf_internDeallocateList(factory.get(), inPlace.first);

            inPlace = {dbmf_copyDBMList(gList, s.dim, &valid, factory.get()), s.dim};
            EXPECT_EQ(dbmf_substractFederation(&inPlace, fList, factory.get()), 0);
            EXPECT_TRUE(coversExactly(grid, inPlace.first, difference)) << "in place, union";
            dbmf_internDeallocateList(factory.get(), inPlace.first);

            dbmf_internDeallocateList(factory.get(), gList);
            dbmf_internDeallocateList(factory.get(), fList);
        }
    }
}

TEST(FederationSubtraction, EmptyOperandsAndDimensionOne)
{
    const uint32_t dim = 3;
    Factory factory(dim);
    RandomZones random(5, 4);
    std::vector<Zone> g = randomZones(random, dim, 2);
    fednode_t* gList = listOf(g, dim, factory);
    int valid = 0;
    // Subtracting nothing must return a copy of G with the same members in the same order.
    fed_t r =
        dbmf_substractFederationFromFederation(gList, dim, nullptr, dim, &valid, factory.get());
    EXPECT_EQ(valid, 1);
    EXPECT_EQ(membersOf(r.first, dim), g);
    dbmf_internDeallocateList(factory.get(), r.first);
    // Here G serves as the subtracted side, and the empty first operand decides the result.
    r = dbmf_substractFederationFromFederation(nullptr, dim, gList, dim, &valid, factory.get());
    EXPECT_EQ(r.first, nullptr);
    r = dbmf_substractDBMFromFederation(nullptr, dim, g[0].data(), &valid, factory.get());
    EXPECT_EQ(r.first, nullptr);

    // An empty federation is a valid operand, and the call must report success rather than
    // failure.
    fed_t empty = {nullptr, dim};
    EXPECT_EQ(dbmf_substractDBM(&empty, g[0].data(), factory.get()), 0);
    EXPECT_EQ(empty.first, nullptr);

    Factory single(1);
    // The only cell of dimension 1 says 0 - 0 <= 0. There are no real clocks, so this is the one
    // non-empty zone.
    Zone point = {1};
    fed_t one = {listOf({point, point}, 1, single), 1};
    EXPECT_EQ(dbmf_substractDBM(&one, point.data(), single.get()), 0);
    EXPECT_EQ(one.first, nullptr);
    // Two equal members went in, and both nodes must be on the free list afterwards.
    EXPECT_EQ(single.freeCount(), 2u);
    dbmf_internDeallocateList(factory.get(), gList);
}

// Runs attempt(freeNodes) with the heap refused beyond 0, 1, 2, ... free
// nodes until it succeeds; each attempt checks its own failure. The same
// factory serves every attempt, so a success after failures also shows
// that the factory stays usable.
void untilItSucceeds(const std::function<bool(size_t freeNodes)>& attempt)
{
    // Raising the supply by one node at a time makes the call fail at its first allocation, then
    // at a later one, and so on until the supply is enough. The limit of 200 only stops the loop
    // when a call never reports success.
    for (size_t freeNodes = 0; freeNodes < 200; ++freeNodes)
        if (attempt(freeNodes))
            return;
    FAIL() << "never succeeded";
}

// For each operation the supply grows until it succeeds. At every failure the result must be null
// and the free list must hold exactly what it should, so a node lost on any error path is noticed.
TEST(FederationSubtraction, AllocationFailureGivesEveryNodeBack)
{
    const uint32_t dim = 4;
    Grid grid(dim, 4, gridLimit(dim, 2));
    RandomZones random(300, 2);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        Factory factory(dim);
        Zone a = random.next(dim);
        std::vector<Zone> f = randomZones(random, dim, 1 + random.below(3));
        std::vector<Zone> g = randomZones(random, dim, 1 + random.below(3));
        auto gMinusF = [&](const int32_t* p) { return inAny(grid, g, p) && !inAny(grid, f, p); };
        auto gMinusFirst = [&](const int32_t* p) {
            return inAny(grid, g, p) && !grid.contains(f[0].data(), p);
        };
        size_t failures = 0;

        untilItSucceeds([&](size_t freeNodes) {
            // The order matters: feed the heap, build the inputs, then starve. starveHeap empties
            // the free list, so nodes left from the previous attempt do not add to the supply.
            factory.feedHeap();
            fednode_t* fList = listOf(f, dim, factory);
            factory.starveHeap(freeNodes);
            int valid = 1;
            fednode_t* pieces =
                dbmf_substractFederationFromDBM(a.data(), fList, dim, &valid, factory.get());
            // Success is read from the flag, since a null list is also the right answer when F
            // covers A.
            bool succeeded = valid == 1;
            if (succeeded) {
                EXPECT_TRUE(arePiecesOfDifference(grid, a, f, pieces));
            } else {
                ++failures;
                EXPECT_EQ(pieces, nullptr);
                // The nodes of fList are not on the free list, so the count must equal the
                // original supply: all nodes taken before the failure were returned.
                EXPECT_EQ(factory.freeCount(), freeNodes);
            }
            // The input list, and on success the pieces, go back here, so the next attempt starts
            // with nothing in use. On failure pieces is null, which is accepted.
            factory.feedHeap();
            dbmf_internDeallocateList(factory.get(), pieces);
            dbmf_internDeallocateList(factory.get(), fList);
            return succeeded;
        });

        // In place: G's own nodes are handed in and must come back too.
        using InPlace = std::function<int(fed_t*, const fednode_t*)>;
        // Pairs each operation with the points its result must hold, so both run through the same
        // attempt code. The second subtracts only the first member of the list.
        const std::pair<InPlace, std::function<bool(const int32_t*)>> inPlace[] = {
            {[&](fed_t* fed, const fednode_t* list) {
                 return dbmf_substractFederation(fed, list, factory.get());
             },
             gMinusF},
            {[&](fed_t* fed, const fednode_t* list) {
                 return dbmf_substractDBM(fed, list->dbm, factory.get());
             },
             gMinusFirst},
        };
        for (const auto& [operation, expected] : inPlace) {
            // The names from the structured binding are captured with initialisers because C++17
            // does not let a lambda capture structured bindings directly.
            untilItSucceeds([&, &expected = expected, &operation = operation](size_t freeNodes) {
                factory.feedHeap();
                fednode_t* fList = listOf(f, dim, factory);
                fed_t fed = {listOf(g, dim, factory), dim};
                factory.starveHeap(freeNodes);
                bool succeeded = operation(&fed, fList) == 0;
                if (succeeded) {
                    EXPECT_TRUE(coversExactly(grid, fed.first, expected));
                } else {
                    ++failures;
                    EXPECT_EQ(fed.first, nullptr);
                    // The operation owns the nodes of G, so a failure returns these as well. With
                    // a supply of 2 and three members in G the count must be 5.
                    EXPECT_EQ(factory.freeCount(), freeNodes + g.size());
                }
                factory.feedHeap();
                dbmf_internDeallocateList(factory.get(), fed.first);
                dbmf_internDeallocateList(factory.get(), fList);
                return succeeded;
            });
        }

        using Making = std::function<fed_t(const fednode_t*, const fednode_t*, int*)>;
        // These operations only read G and make a new federation, so after a failure the free list
        // must hold the original supply without the nodes of G.
        const std::pair<Making, std::function<bool(const int32_t*)>> making[] = {
            {[&](const fednode_t* gList, const fednode_t* fList, int* valid) {
                 return dbmf_substractFederationFromFederation(gList, dim, fList, dim, valid,
                                                               factory.get());
             },
             gMinusF},
            {[&](const fednode_t* gList, const fednode_t* fList, int* valid) {
                 return dbmf_substractDBMFromFederation(gList, dim, fList->dbm, valid,
                                                        factory.get());
             },
             gMinusFirst},
        };
        for (const auto& [operation, expected] : making) {
            untilItSucceeds([&, &expected = expected, &operation = operation](size_t freeNodes) {
                factory.feedHeap();
                fednode_t* fList = listOf(f, dim, factory);
                fednode_t* gList = listOf(g, dim, factory);
                factory.starveHeap(freeNodes);
                int valid = 1;
                fed_t result = operation(gList, fList, &valid);
                // An empty federation can be a correct difference, so the flag and not
                // result.first decides whether the attempt succeeded.
                bool succeeded = valid == 1;
                if (succeeded) {
                    EXPECT_TRUE(coversExactly(grid, result.first, expected));
                } else {
                    ++failures;
                    EXPECT_EQ(result.first, nullptr);
                    EXPECT_EQ(factory.freeCount(), freeNodes);
                }
                factory.feedHeap();
                dbmf_internDeallocateList(factory.get(), result.first);
                dbmf_internDeallocateList(factory.get(), gList);
                dbmf_internDeallocateList(factory.get(), fList);
                return succeeded;
            });
        }
        // Makes sure the case exercised an error path. If every operation had succeeded without a
        // free node, the checks above would never have run.
        EXPECT_GT(failures, 0u);
    }
}

// ---------------------------------------------------------------- union

TEST(FederationUnion, UnionKeepsEveryPointAndDropsIncludedNodes)
{
    // Compares the variant that copies the second list with the one that takes over its nodes.
    // Both must give the same set of points, but only the first leaves the list untouched.
    for (const Setting& s : kSettings) {
        SCOPED_TRACE("dim " + std::to_string(s.dim));
        Grid grid = gridFor(s);
        RandomZones random(400 + s.dim, s.maxConstant);
        Factory factory(s.dim);
        for (int n = 0; n < s.cases / 3; ++n) {
            SCOPED_TRACE("case " + std::to_string(n));
            // G may be empty here while the second list has at least one member, which covers the
            // case where the union just adopts that list.
            std::vector<Zone> g = randomZones(random, s.dim, random.below(3));
            std::vector<Zone> l = randomZones(random, s.dim, 1 + random.below(3));
            // The draw stands before the test for an empty G, so it is made in every case and the
            // random sequence does not depend on G.
            if (random.below(3) == 0 && !g.empty())
                l.push_back(g[0]); // an equal member is dropped
            auto either = [&](const int32_t* p) { return inAny(grid, g, p) || inAny(grid, l, p); };

            fed_t copied = {listOf(g, s.dim, factory), s.dim};
            fednode_t* lList = listOf(l, s.dim, factory);
            int valid = 1;
            dbmf_unionWithCopy(&copied, lList, factory.get(), &valid);
            EXPECT_EQ(valid, 1);
            EXPECT_TRUE(coversExactly(grid, copied.first, either)) << "with copy";
            EXPECT_EQ(membersOf(lList, s.dim), l) << "the copied list changed";

            fed_t taken = {listOf(g, s.dim, factory), s.dim};
            // The addresses are noted before dbmf_union, because the call relinks the list. Later
            // they are only compared, never followed, since some of these nodes may be back in the
            // factory.
            std::vector<const fednode_t*> lNodes;
            for (const fednode_t* node = lList; node; node = node->next)
                lNodes.push_back(node);
            // This hands over lList: its nodes end up either in taken or on the free list, so it
            // must not be used or returned afterwards.
            bool added = dbmf_union(&taken, lList, factory.get());
            EXPECT_TRUE(coversExactly(grid, taken.first, either)) << "taking over";
            bool someNodeKept = false;
            for (const fednode_t* node = taken.first; node; node = node->next)
                for (const fednode_t* mine : lNodes)
                    someNodeKept |= node == mine;
            // The return value tells whether anything was added. That is so when at least one node
            // of the second list survived in the result, or when G was empty and received the
            // whole list.
            EXPECT_EQ(added, someNodeKept || g.empty());
            // No node that survived is included in another member (an empty
            // G takes the list as it is).
            for (const fednode_t* x = g.empty() ? nullptr : taken.first; x; x = x->next)
                for (const fednode_t* y = taken.first; y; y = y->next) {
                    // Only nodes from the second list are held to this rule. Members that G had
                    // from the start may still include one another, since the union does not
                    // reduce G itself.
                    bool xNew = false;
                    for (const fednode_t* mine : lNodes)
                        xNew |= x == mine;
                    if (x != y && xNew) {
                        // The SUBSET bit is also set for equal zones, so a duplicate counts as
                        // included too.
                        EXPECT_EQ(dbm_relation(x->dbm, y->dbm, s.dim) & SUBSET, 0u);
                    }
                }
            dbmf_internDeallocateList(factory.get(), taken.first);
            dbmf_internDeallocateList(factory.get(), copied.first);
        }
    }
}

// The added zone includes both members of G, so a union that removed them before securing its copy
// would lose points when the copy fails.
TEST(FederationUnion, FailedCopyLeavesTheUnionAsItWas)
{
    const uint32_t dim = 3;
    Factory factory(dim);
    RandomZones random(450, 4);
    std::vector<Zone> g = randomZones(random, dim, 2);
    Zone everything = fedoracle::initZone(dim); // would remove every member of G
    fed_t fed = {listOf(g, dim, factory), dim};
    fednode_t* list = listOf({everything}, dim, factory);
    factory.starveHeap(0);
    int valid = 1;
    // Returns false because nothing was added; only the flag tells a failure from a union that was
    // already complete.
    EXPECT_FALSE(dbmf_unionWithCopy(&fed, list, factory.get(), &valid));
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(membersOf(fed.first, dim), g);
    fed_t empty = {nullptr, dim};
    valid = 1;
    EXPECT_FALSE(dbmf_unionWithCopy(&empty, list, factory.get(), &valid));
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(empty.first, nullptr);
    factory.feedHeap();
    valid = 1;
    // Once the copy can be made, the large zone replaces both members, which shows that the
    // earlier failure had not spoiled the federation.
    EXPECT_TRUE(dbmf_unionWithCopy(&fed, list, factory.get(), &valid));
    EXPECT_EQ(membersOf(fed.first, dim), std::vector<Zone>{everything});
    dbmf_internDeallocateList(factory.get(), fed.first);
    dbmf_internDeallocateList(factory.get(), list);
}

// ---------------------------------------------------------------- intersection

TEST(FederationIntersection, IntersectionsMatchThePoints)
{
    // Checks intersection with a zone and with a federation, each as a new list and in place,
    // against the points common to both sides.
    for (const Setting& s : kSettings) {
        SCOPED_TRACE("dim " + std::to_string(s.dim));
        Grid grid = gridFor(s);
        RandomZones random(500 + s.dim, s.maxConstant);
        Factory factory(s.dim);
        for (int n = 0; n < s.cases / 3; ++n) {
            SCOPED_TRACE("case " + std::to_string(n));
            Zone z = random.next(s.dim);
            std::vector<Zone> g = randomZones(random, s.dim, 1 + random.below(3));
            // This list may be empty, in which case the intersection must be empty too and the
            // call must still report success.
            std::vector<Zone> l = randomZones(random, s.dim, random.below(3));
            auto zAndG = [&](const int32_t* p) {
                return grid.contains(z.data(), p) && inAny(grid, g, p);
            };
            auto gAndL = [&](const int32_t* p) { return inAny(grid, g, p) && inAny(grid, l, p); };
            fednode_t* gList = listOf(g, s.dim, factory);
            fednode_t* lList = listOf(l, s.dim, factory);
            // Shared by all calls of the case and checked once at the end, which works because a
            // failure would clear it.
            int valid = 1;

            fednode_t* r = dbmf_intersection(z.data(), s.dim, gList, &valid, factory.get());
            EXPECT_TRUE(coversExactly(grid, r, zAndG)) << "zone and federation";
            // Each member meets the zone in at most one convex piece, so the result cannot have
            // more members than G.
            EXPECT_LE(dbmf_getSize(r), g.size());
            dbmf_internDeallocateList(factory.get(), r);

            r = dbmf_intersectionWithFederation(gList, lList, s.dim, &valid, factory.get());
            EXPECT_TRUE(coversExactly(grid, r, gAndL)) << "federations";
            dbmf_internDeallocateList(factory.get(), r);

            fed_t fed = {dbmf_copyDBMList(gList, s.dim, &valid, factory.get()), s.dim};
            bool nonEmpty = dbmf_intersectsDBM(&fed, z.data(), factory.get());
            EXPECT_TRUE(coversExactly(grid, fed.first, zAndG)) << "in place, zone";
            // The return value must match the list: true exactly when some member is left.
            EXPECT_EQ(nonEmpty, fed.first != nullptr);
            dbmf_internDeallocateList(factory.get(), fed.first);

            fed = {dbmf_copyDBMList(gList, s.dim, &valid, factory.get()), s.dim};
            EXPECT_EQ(dbmf_intersectsFederation(&fed, lList, factory.get()), 0);
            EXPECT_TRUE(coversExactly(grid, fed.first, gAndL)) << "in place, federation";
            dbmf_internDeallocateList(factory.get(), fed.first);
            EXPECT_EQ(valid, 1);

            // A "no" from the cheap test is a proof.
            if (!dbmf_DBMsHaveIntersection(gList, z.data(), s.dim)) {
                for (size_t k = 0; k < grid.size(); ++k)
                    ASSERT_FALSE(zAndG(grid.point(k)));
            }
            dbmf_internDeallocateList(factory.get(), gList);
            dbmf_internDeallocateList(factory.get(), lList);
        }
    }
}

// The new-list variant must give back what it took, while the in-place variant must also release
// the federation it was given.
TEST(FederationIntersection, FailedIntersectionEmptiesTheFederation)
{
    const uint32_t dim = 3;
    Factory factory(dim);
    RandomZones random(550, 4);
    std::vector<Zone> g = randomZones(random, dim, 3);
    fed_t fed = {listOf(g, dim, factory), dim};
    fednode_t* everything = listOf({fedoracle::initZone(dim)}, dim, factory);
    // One free node is enough for the first non-empty intersection but not for the next, so the
    // call fails with work already done.
    factory.starveHeap(1);
    int valid = 1;
    EXPECT_EQ(dbmf_intersection(g[0].data(), dim, fed.first, &valid, factory.get()), nullptr);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(factory.freeCount(), 1u);
    EXPECT_EQ(dbmf_intersectsFederation(&fed, everything, factory.get()), -1);
    EXPECT_EQ(fed.first, nullptr);
    // Four nodes: the one that was supplied and the three members of the federation that was
    // emptied. The other operand keeps its node.
    EXPECT_EQ(factory.freeCount(), 4u);
    factory.feedHeap();
    dbmf_internDeallocateList(factory.get(), everything);
}

// ---------------------------------------------------------------- constrain

TEST(FederationConstrain, ConstraintsKeepThePointsThatMeetThem)
{
    // Tightens every member by one constraint, by two, and by two whose clock numbers go through a
    // table. Members that become empty must vanish from the list.
    const Setting s = {3, 4, 120};
    Grid grid = gridFor(s);
    RandomZones random(600, s.maxConstant);
    Factory factory(s.dim);
    for (int n = 0; n < s.cases; ++n) {
        SCOPED_TRACE("case " + std::to_string(n));
        std::vector<Zone> g = randomZones(random, s.dim, 1 + random.below(3));
        constraint_t c[2];
        for (constraint_t& one : c) {
            one.i = random.below(s.dim);
            // Picks a second clock that differs from the first: the offset runs from 1 to dim - 1.
            // With i = 2 and a draw of 1 in dimension 3, j is (2 + 1 + 1) % 3 = 1. Equal clocks
            // would address the diagonal, which is not a bound on a clock.
            one.j = (one.i + 1 + random.below(s.dim - 1)) % s.dim;
            // Constants from -4 to 4, so both lower and upper bounds occur as well as constraints
            // that empty some members.
            int32_t constant = int32_t(random.below(9)) - 4;
            one.value = random.below(2) ? lessEqual(constant) : less(constant);
        }
        auto meets = [&](const int32_t* p, const constraint_t& one) {
            // Tests one constraint by placing it in an otherwise unbounded zone. The matrix need
            // not be closed, because membership looks at the cells as they are.
            Zone bound = fedoracle::initZone(s.dim);
            bound[one.i * s.dim + one.j] = one.value;
            return grid.contains(bound.data(), p);
        };
        fed_t fed = {listOf(g, s.dim, factory), s.dim};
        bool nonEmpty = dbmf_constrain1(&fed, c[0].i, c[0].j, c[0].value, factory.get());
        EXPECT_TRUE(coversExactly(grid, fed.first, [&](const int32_t* p) {
            return inAny(grid, g, p) && meets(p, c[0]);
        }));
        EXPECT_EQ(nonEmpty, fed.first != nullptr);
        dbmf_internDeallocateList(factory.get(), fed.first);

        fed = {listOf(g, s.dim, factory), s.dim};
        nonEmpty = dbmf_constrainN(&fed, c, 2, factory.get());
        EXPECT_TRUE(coversExactly(grid, fed.first, [&](const int32_t* p) {
            return inAny(grid, g, p) && meets(p, c[0]) && meets(p, c[1]);
        }));
        // False is a normal outcome: the two constraints may contradict each other or every
        // member.
        EXPECT_EQ(nonEmpty, fed.first != nullptr);
        dbmf_internDeallocateList(factory.get(), fed.first);

        // Clock numbers mapped through a table that swaps clocks 1 and 2.
        const uint32_t swap[] = {0, 2, 1};
        constraint_t mapped[2] = {{swap[c[0].i], swap[c[0].j], c[0].value},
                                  {swap[c[1].i], swap[c[1].j], c[1].value}};
        fed = {listOf(g, s.dim, factory), s.dim};
        dbmf_constrainIndexedN(&fed, swap, mapped, 2, factory.get());
        EXPECT_TRUE(coversExactly(grid, fed.first, [&](const int32_t* p) {
            return inAny(grid, g, p) && meets(p, c[0]) && meets(p, c[1]);
        }));
        dbmf_internDeallocateList(factory.get(), fed.first);
    }
}

// ---------------------------------------------------------------- relations

TEST(FederationRelation, RelationsMatchThePoints)
{
    // Works out inclusion from the points and compares it with the exact relation, and from single
    // members to compare it with the cheaper tests. The two can differ: x1 <= 2 is covered by x1
    // <= 1 together with x1 >= 1, yet neither of these includes it.
    for (const Setting& s : kSettings) {
        SCOPED_TRACE("dim " + std::to_string(s.dim));
        Grid grid = gridFor(s);
        RandomZones random(700 + s.dim, s.maxConstant);
        Factory factory(s.dim);
        for (int n = 0; n < s.cases / 3; ++n) {
            SCOPED_TRACE("case " + std::to_string(n));
            Zone z = random.next(s.dim);
            std::vector<Zone> l = randomZones(random, s.dim, random.below(4));
            // Independent random zones seldom include one another. One draw in four adds a zone
            // that includes z, another adds z itself, and the rest leave the list as drawn.
            switch (random.below(4)) { // make inclusions likely
            case 0: {
                Zone wider = z;
                for (uint32_t k = 1; k < s.dim; ++k)
                    wider[k * s.dim] = INF; // z without upper bounds
                fedoracle::closeZone(wider, s.dim);
                l.push_back(wider);
                break;
            }
            case 1: l.push_back(z); break;
            default: break;
            }
            fednode_t* list = listOf(l, s.dim, factory);
            // Both inclusions start as true and one counterexample clears them. For an empty list,
            // lInZ therefore stays true, while the points of z clear zInL.
            bool zInL = true, lInZ = true, zInSomeMember = false;
            for (size_t k = 0; k < grid.size(); ++k) {
                const int32_t* p = grid.point(k);
                bool inZ = grid.contains(z.data(), p), inL = inAny(grid, l, p);
                zInL &= !inZ || inL;
                lInZ &= !inL || inZ;
            }
            // Asks whether one member alone includes z, which is stricter than zInL and is what
            // the member-by-member functions report.
            for (const Zone& member : l) {
                bool inside = true;
                for (size_t k = 0; k < grid.size(); ++k)
                    inside &= !grid.contains(z.data(), grid.point(k)) ||
                        grid.contains(member.data(), grid.point(k));
                zInSomeMember |= inside;
            }
            int valid = 1;
            // The two bits are independent: both set means equal, none set means that neither side
            // includes the other. An empty list counts as included in z.
            unsigned expected = l.empty()
                ? unsigned(SUPERSET)
                : (zInL ? unsigned(SUBSET) : 0u) | (lInZ ? unsigned(SUPERSET) : 0u);
            EXPECT_EQ(dbmf_relation(z.data(), list, s.dim, &valid, factory.get()), expected);
            EXPECT_EQ(dbmf_isIncludedIn(z.data(), list, s.dim), zInSomeMember);
            // Collects the bits of the separate comparisons. SUBSET then means that some member
            // includes z, and SUPERSET only that z includes some member, not the whole list.
            unsigned partial = l.empty() ? unsigned(SUPERSET) : 0;
            for (const Zone& member : l)
                partial |= dbm_relation(z.data(), member.data(), s.dim);
            EXPECT_EQ(dbmf_partialRelation(z.data(), list, s.dim), partial);

            fednode_t* zList = listOf({z}, s.dim, factory);
            // The exact test compares with the union of the list, while the next one needs a
            // single member that includes z. Their expected values differ for the same operands.
            EXPECT_EQ(dbmf_areDBMsReallyIncludedIn(zList, list, s.dim, &valid, factory.get()),
                      zInL);
            EXPECT_EQ(dbmf_areDBMsIncludedIn(zList, list, s.dim), zInSomeMember);
            EXPECT_EQ(dbmf_areEqual(zList, s.dim, list, s.dim, &valid, factory.get()),
                      zInL && lInZ && !l.empty());
            // A list equals itself in every case, including the empty one. The check after it
            // expects federations of different dimensions to be unequal.
            EXPECT_TRUE(dbmf_areEqual(list, s.dim, list, s.dim, &valid, factory.get()));
            EXPECT_FALSE(dbmf_areEqual(zList, s.dim, list, s.dim + 1, &valid, factory.get()));

            // x_i - x_j <= raw is met by some member when some point meets it.
            uint32_t i = random.below(s.dim), j = (i + 1) % s.dim;
            int32_t raw = lessEqual(int32_t(random.below(7)) - 3);
            Zone bound = fedoracle::initZone(s.dim);
            bound[i * s.dim + j] = raw;
            bool met = false;
            // The bound and the list must hold at the same point; a point that meets the bound
            // outside the list proves nothing.
            for (size_t k = 0; k < grid.size(); ++k)
                met |= grid.contains(bound.data(), grid.point(k)) && inAny(grid, l, grid.point(k));
            EXPECT_EQ(dbmf_satisfies(list, s.dim, i, j, raw), met);

            fed_t fed = {dbmf_copyDBMList(list, s.dim, &valid, factory.get()), s.dim};
            bool left = dbmf_removePartialIncluded(&fed, zList, factory.get());
            // Members that lie within z, equal ones included, are expected to go, while those that
            // merely overlap it stay. The rest must keep its order, so the lists are compared
            // directly.
            std::vector<Zone> kept;
            for (const Zone& member : l)
                if (!(dbm_relation(member.data(), z.data(), s.dim) & SUBSET))
                    kept.push_back(member);
            EXPECT_EQ(membersOf(fed.first, s.dim), kept);
            EXPECT_EQ(left, !kept.empty());
            EXPECT_EQ(valid, 1);
            dbmf_internDeallocateList(factory.get(), fed.first);
            dbmf_internDeallocateList(factory.get(), zList);
            dbmf_internDeallocateList(factory.get(), list);
        }
    }
}

// Checks a point lookup in its floating-point and integer versions on a list of two disjoint
// zones.
TEST(FederationRelation, PointsAreFoundInTheirMembers)
{
    const uint32_t dim = 3;
    Factory factory(dim);
    Zone low = zoneOf(dim, {{1, 0, lessEqual(1)}, {2, 0, lessEqual(1)}});
    // This is x1 > 3 with x1 <= x2. So (4, 4) is inside, (4, 3) fails the difference, and (3, 5)
    // fails only because the lower bound is strict.
    Zone high = zoneOf(dim, {{0, 1, less(-3)}, {1, 2, lessEqual(0)}});
    fednode_t* list = listOf({low, high}, dim, factory);
    struct Case
    {
        double x1, x2;
        bool inside;
    };
    for (Case c :
         {Case{0, 0, true}, Case{1, 1, true}, Case{2, 2, false}, Case{4, 4, true},
          Case{4, 3, false}, Case{3, 5, false}, Case{3.5, 3.5, true}, Case{1.5, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.x1) + ", " + std::to_string(c.x2));
        double real[] = {0, c.x1, c.x2};
        EXPECT_EQ(dbmf_isRealPointIncluded(real, list, dim), c.inside);
        // The integer version can take only whole coordinates, so points such as (3.5, 3.5) go to
        // the real version alone.
        if (c.x1 == int32_t(c.x1) && c.x2 == int32_t(c.x2)) {
            int32_t whole[] = {0, int32_t(c.x1), int32_t(c.x2)};
            EXPECT_EQ(dbmf_isPointIncluded(whole, list, dim), c.inside);
        }
    }
    dbmf_internDeallocateList(factory.get(), list);
}

// ---------------------------------------------------------------- reduce

TEST(FederationReduce, ReductionsKeepTheUnion)
{
    // The plain reduction must leave no member inside another single member. The expensive one
    // must leave no member covered by all the others together. Neither may change the union.
    for (const Setting& s : kSettings) {
        SCOPED_TRACE("dim " + std::to_string(s.dim));
        Grid grid = gridFor(s);
        RandomZones random(800 + s.dim, s.maxConstant);
        Factory factory(s.dim);
        for (int n = 0; n < s.cases / 4; ++n) {
            SCOPED_TRACE("case " + std::to_string(n));
            std::vector<Zone> g = randomZones(random, s.dim, 1 + random.below(4));
            // The copy guarantees that there is something to remove, which is why the size must
            // become strictly smaller below.
            g.push_back(g[random.below(uint32_t(g.size()))]); // a duplicate
            auto inG = [&](const int32_t* p) { return inAny(grid, g, p); };

            fed_t fed = {listOf(g, s.dim, factory), s.dim};
            dbmf_reduce(&fed, factory.get());
            EXPECT_TRUE(coversExactly(grid, fed.first, inG)) << "reduce";
            EXPECT_LT(dbmf_getSize(fed.first), g.size());
            for (const fednode_t* x = fed.first; x; x = x->next)
                for (const fednode_t* y = fed.first; y; y = y->next)
                    if (x != y) {
                        EXPECT_EQ(dbm_relation(x->dbm, y->dbm, s.dim) & SUBSET, 0u);
                    }
            dbmf_internDeallocateList(factory.get(), fed.first);

            fed = {listOf(g, s.dim, factory), s.dim};
            EXPECT_EQ(dbmf_expensiveReduce(&fed, factory.get()), 0);
            EXPECT_TRUE(coversExactly(grid, fed.first, inG)) << "expensive reduce";
            // No member is covered by the others.
            for (const fednode_t* x = fed.first; x; x = x->next) {
                // Assumes the member is covered until one of its points is found in no other
                // member, and the loop then stops early. It relies on the grid having a point in
                // every region of the zones.
                bool covered = true;
                for (size_t k = 0; k < grid.size() && covered; ++k) {
                    const int32_t* p = grid.point(k);
                    if (!grid.contains(x->dbm, p))
                        continue;
                    bool elsewhere = false;
                    for (const fednode_t* y = fed.first; y; y = y->next)
                        elsewhere |= y != x && grid.contains(y->dbm, p);
                    covered = elsewhere;
                }
                EXPECT_FALSE(covered) << "member covered by the others";
            }
            dbmf_internDeallocateList(factory.get(), fed.first);
        }
    }
}

// The middle zone, 1 <= x1 <= 2, lies within the others and must go. With a single free node the
// work cannot be finished, and the federation must still describe the same union.
TEST(FederationReduce, ExpensiveReduceSurvivesAllocationFailure)
{
    const uint32_t dim = 3;
    Grid grid(dim, 4, 5);
    Factory factory(dim);
    Zone left = zoneOf(dim, {{1, 0, lessEqual(2)}});
    Zone right = zoneOf(dim, {{0, 1, lessEqual(-1)}});
    Zone middle = zoneOf(dim, {{0, 1, lessEqual(-1)}, {1, 0, lessEqual(2)}});
    std::vector<Zone> g = {middle, left, right};
    fed_t fed = {listOf(g, dim, factory), dim};
    factory.starveHeap(1);
    EXPECT_EQ(dbmf_expensiveReduce(&fed, factory.get()), -1);
    // Here a failure also empties the free list, unlike in the other operations, so the supplied
    // node is gone and not merely returned.
    EXPECT_EQ(factory.freeCount(), 0u); // the factory was cleared
    EXPECT_TRUE(
        coversExactly(grid, fed.first, [&](const int32_t* p) { return inAny(grid, g, p); }));
    factory.feedHeap();
    EXPECT_EQ(dbmf_expensiveReduce(&fed, factory.get()), 0);
    // Left holds x1 < 1 and right holds x1 > 2, so each is needed; only the middle zone is
    // redundant.
    EXPECT_EQ(membersOf(fed.first, dim), (std::vector<Zone>{left, right}));
    dbmf_internDeallocateList(factory.get(), fed.first);
}

// ---------------------------------------------------------------- predt

// The valuations from which some delay reaches G while no point on the way
// (the start and the end included) lies in H. Points lie on a quarter grid
// and delays on an eighth one, which meets every region on the way.
bool reachesAvoiding(const Grid& grid, const std::vector<Zone>& g, const std::vector<Zone>& h,
                     const int32_t* point, int32_t maxDelay)
{
    // Moves along the delay in steps of one grid unit. The bad zones are tested before the good
    // ones at each step, so a point where both hold counts as unreachable. Running out of delay
    // without reaching a good zone gives false.
    for (int32_t delay = 0; delay <= maxDelay; ++delay) {
        for (const Zone& bad : h)
            if (grid.containsDelayed(bad.data(), point, delay))
                return false;
        for (const Zone& good : g)
            if (grid.containsDelayed(good.data(), point, delay))
                return true;
    }
    return false;
}

::testing::AssertionResult isTimedPredecessor(const Grid& grid, const std::vector<Zone>& g,
                                              const std::vector<Zone>& h, const fednode_t* result,
                                              int32_t maxDelay)
{
    ::testing::AssertionResult closed = allClosedNonEmpty(result, grid.dim());
    if (!closed)
        return closed;
    for (size_t n = 0; n < grid.size(); ++n) {
        const int32_t* p = grid.point(n);
        bool onQuarters = true;
        // On a grid of eighths an even coordinate is a multiple of a quarter. From such a start
        // the bounds are crossed at multiples of a quarter, and a step of one eighth falls between
        // two crossings. From an odd eighth, a region could lie between two steps and be missed,
        // so those points are skipped.
        for (uint32_t k = 1; k < grid.dim(); ++k)
            onQuarters &= p[k] % 2 == 0;
        if (!onQuarters)
            continue;
        bool expected = reachesAvoiding(grid, g, h, p, maxDelay);
        if (inAny(grid, result, p) != expected)
            return ::testing::AssertionFailure()
                << "point " << pointText(grid, p) << (expected ? " missing" : " extra");
    }
    return ::testing::AssertionSuccess();
}

// A known case with two separate bad intervals. Treating each on its own and joining the results
// would wrongly allow starts that avoid only one of them.
TEST(FederationPredt, PredecessorAvoidsEveryBadZone)
{
    const uint32_t dim = 2;
    Grid grid(dim, 8, 9);
    Factory factory(dim);
    // G = x1 <= 7, H = 1 <= x1 <= 2 or 4 <= x1 <= 5: from 1.5 (inside H)
    // nothing may be reached.
    std::vector<Zone> g = {zoneOf(dim, {{1, 0, lessEqual(7)}})};
    std::vector<Zone> h = {zoneOf(dim, {{0, 1, lessEqual(-1)}, {1, 0, lessEqual(2)}}),
                           zoneOf(dim, {{0, 1, lessEqual(-4)}, {1, 0, lessEqual(5)}})};
    fed_t fedG = {listOf(g, dim, factory), dim};
    fed_t fedH = {listOf(h, dim, factory), dim};
    EXPECT_EQ(dbmf_predt(&fedG, &fedH, factory.get()), 0);
    // The call also uses up the second federation, so nothing of it is left to return.
    EXPECT_EQ(fedH.first, nullptr);
    // In eighths, so this is x1 = 1.5.
    const int32_t inBad[] = {0, 12};
    EXPECT_FALSE(inAny(grid, fedG.first, inBad));
    // The largest delay is 72 grid steps, or 9 time units, which is past every constant used here.
    EXPECT_TRUE(isTimedPredecessor(grid, g, h, fedG.first, 9 * 8));
    dbmf_internDeallocateList(factory.get(), fedG.first);
}

// Compares the predecessor with a step-by-step simulation on random zones. The list of bad zones
// may be empty, and then every start that can reach G counts.
TEST(FederationPredt, PredecessorMatchesThePoints)
{
    for (uint32_t dim : {2u, 3u}) {
        SCOPED_TRACE("dim " + std::to_string(dim));
        const int32_t maxConstant = 3;
        Grid grid(dim, 8, gridLimit(dim, maxConstant));
        RandomZones random(900 + dim, maxConstant);
        Factory factory(dim);
        for (int n = 0; n < 60; ++n) {
            SCOPED_TRACE("case " + std::to_string(n));
            std::vector<Zone> g = randomZones(random, dim, 1 + random.below(2));
            std::vector<Zone> h = randomZones(random, dim, random.below(3));
            fed_t fedG = {listOf(g, dim, factory), dim};
            fed_t fedH = {listOf(h, dim, factory), dim};
            EXPECT_EQ(dbmf_predt(&fedG, &fedH, factory.get()), 0);
            EXPECT_TRUE(
                isTimedPredecessor(grid, g, h, fedG.first, (gridLimit(dim, maxConstant) + 1) * 8));
            dbmf_internDeallocateList(factory.get(), fedG.first);
            dbmf_internDeallocateList(factory.get(), fedH.first);
        }
    }
}

// Repeats the call with a growing supply of nodes, once with one bad zone and once with two, as a
// second zone adds work that can fail later.
TEST(FederationPredt, FailedPredecessorEmptiesBoth)
{
    const uint32_t dim = 3;
    RandomZones random(950, 3);
    for (size_t badZones : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(badZones) + " bad zones");
        Factory factory(dim);
        std::vector<Zone> g = randomZones(random, dim, 2);
        std::vector<Zone> h = randomZones(random, dim, uint32_t(badZones));
        untilItSucceeds([&](size_t freeNodes) {
            factory.feedHeap();
            fed_t fedG = {listOf(g, dim, factory), dim};
            fed_t fedH = {listOf(h, dim, factory), dim};
            factory.starveHeap(freeNodes);
            bool succeeded = dbmf_predt(&fedG, &fedH, factory.get()) == 0;
            if (!succeeded) {
                EXPECT_EQ(fedG.first, nullptr);
                EXPECT_EQ(fedH.first, nullptr);
                // The call owns both federations. After a failure the free list must hold the
                // supply plus all nodes of G and H.
                EXPECT_EQ(factory.freeCount(), freeNodes + g.size() + h.size());
            }
            factory.feedHeap();
            dbmf_internDeallocateList(factory.get(), fedG.first);
            dbmf_internDeallocateList(factory.get(), fedH.first);
            return succeeded;
        });
    }
}

// ---------------------------------------------------------------- member by member

TEST(FederationMembers, EachMemberGetsTheOperation)
{
    // As a constant known at compile time, dim can be used in the lambdas below without a capture;
    // the arrays of bounds need one.
    const uint32_t dim = 3;
    using Member = std::function<void(int32_t*)>;
    using Whole = std::function<void(fednode_t*)>;
    // One entry per clock, with 0 for the reference clock. The lower and upper tables differ, so
    // swapping them would change the result.
    const int32_t max[] = {0, 2, 3};
    const int32_t lower[] = {0, 1, 3};
    const int32_t upper[] = {0, 3, 2};
    struct Case
    {
        const char* name;
        Whole whole;
        Member member;
    };
    // Pairs each list function with the operation on a single zone that it must apply to every
    // member. The names differ only for microDelay, which relaxes the lower bounds of clock 0 with
    // a limit of 0.
    const Case cases[] = {
        {"up", [](fednode_t* l) { dbmf_up(l, dim); }, [](int32_t* d) { dbm_up(d, dim); }},
        {"down", [](fednode_t* l) { dbmf_down(l, dim); }, [](int32_t* d) { dbm_down(d, dim); }},
        {"freeClock", [](fednode_t* l) { dbmf_freeClock(l, dim, 2); },
         [](int32_t* d) { dbm_freeClock(d, dim, 2); }},
        {"updateValue", [](fednode_t* l) { dbmf_updateValue(l, dim, 1, 3); },
         [](int32_t* d) { dbm_updateValue(d, dim, 1, 3); }},
        {"updateClock", [](fednode_t* l) { dbmf_updateClock(l, dim, 2, 1); },
         [](int32_t* d) { dbm_updateClock(d, dim, 2, 1); }},
        {"updateIncrement", [](fednode_t* l) { dbmf_updateIncrement(l, dim, 1, 2); },
         [](int32_t* d) { dbm_updateIncrement(d, dim, 1, 2); }},
        {"update", [](fednode_t* l) { dbmf_update(l, dim, 1, 2, 1); },
         [](int32_t* d) { dbm_update(d, dim, 1, 2, 1); }},
        {"stretchUp", [](fednode_t* l) { dbmf_stretchUp(l, dim); },
         [](int32_t* d) { dbm_stretchUp(d, dim); }},
        {"stretchDown", [](fednode_t* l) { dbmf_stretchDown(l, dim, 1); },
         [](int32_t* d) { dbm_stretchDown(d, dim, 1); }},
        {"microDelay", [](fednode_t* l) { dbmf_microDelay(l, dim); },
         [](int32_t* d) { dbm_relaxDownClock(d, dim, 0); }},
        {"extrapolateMaxBounds", [&](fednode_t* l) { dbmf_extrapolateMaxBounds(l, dim, max); },
         [&](int32_t* d) { dbm_extrapolateMaxBounds(d, dim, max); }},
        {"diagonalExtrapolateMaxBounds",
         [&](fednode_t* l) { dbmf_diagonalExtrapolateMaxBounds(l, dim, max); },
         [&](int32_t* d) { dbm_diagonalExtrapolateMaxBounds(d, dim, max); }},
        {"extrapolateLUBounds",
         [&](fednode_t* l) { dbmf_extrapolateLUBounds(l, dim, lower, upper); },
         [&](int32_t* d) { dbm_extrapolateLUBounds(d, dim, lower, upper); }},
        {"diagonalExtrapolateLUBounds",
         [&](fednode_t* l) { dbmf_diagonalExtrapolateLUBounds(l, dim, lower, upper); },
         [&](int32_t* d) { dbm_diagonalExtrapolateLUBounds(d, dim, lower, upper); }},
    };
    RandomZones random(1000, 5);
    Factory factory(dim);
    std::vector<Zone> g = randomZones(random, dim, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fednode_t* list = listOf(g, dim, factory);
        c.whole(list);
        // The expected zones are made from a separate copy with the single-zone function. The
        // comparison shows that the list function reaches every member once and keeps the order.
        std::vector<Zone> expected = g;
        for (Zone& zone : expected)
            c.member(zone.data());
        EXPECT_EQ(membersOf(list, dim), expected);
        dbmf_internDeallocateList(factory.get(), list);
    }
    fednode_t* list = listOf(g, dim, factory);
    bool anyUnbounded = false;
    // A federation counts as unbounded as soon as one member is.
    for (const Zone& zone : g)
        anyUnbounded |= dbm_isUnbounded(zone.data(), dim);
    EXPECT_EQ(dbmf_isUnbounded(list, dim), anyUnbounded);
    // Passes the list from its third node on, so only the last member loses its upper bounds. That
    // must be enough to make the whole list unbounded.
    dbmf_up(list->next->next, dim);
    EXPECT_TRUE(dbmf_isUnbounded(list, dim));
    dbmf_internDeallocateList(factory.get(), list);
}

// ---------------------------------------------------------------- the rest

TEST(FederationMisc, AddCleanAndHull)
{
    // The steps build on each other: the federation made here is cleaned, joined with another list
    // and finally folded into one zone.
    const uint32_t dim = 3;
    Factory factory(dim);
    fed_t fed = {nullptr, dim};
    ASSERT_EQ(dbmf_addInit(&fed, factory.get()), 0);
    ASSERT_EQ(dbmf_addZero(&fed, 2, factory.get()), 0);
    Zone init = fedoracle::initZone(dim);
    Zone zero2 = zoneOf(dim, {{1, 0, lessEqual(0)}, {1, 2, lessEqual(0)}}); // x1 = 0, x2 free
    // New members go to the front, so the zone added second comes first.
    EXPECT_EQ(membersOf(fed.first, dim), (std::vector<Zone>{zero2, init}));

    factory.starveHeap(0);
    // Both calls must fail without touching the federation; the checks further down would show a
    // lost or added member.
    EXPECT_EQ(dbmf_addInit(&fed, factory.get()), -1);
    EXPECT_EQ(dbmf_addZero(&fed, 1, factory.get()), -1);
    factory.feedHeap();

    // A diagonal cell of -1 says x2 - x2 <= -1, which nothing can meet. This marks the matrix as
    // empty by hand, as an operation that leaves empty members behind might.
    fed.first->next->dbm[2 * dim + 2] = -1; // empty the second member
    dbmf_cleanUp(&fed, factory.get());
    EXPECT_EQ(membersOf(fed.first, dim), std::vector<Zone>{zero2});

    Zone a = zoneOf(dim, {{1, 0, lessEqual(1)}, {2, 0, lessEqual(1)}});
    Zone b = zoneOf(dim, {{0, 1, lessEqual(-3)}, {1, 0, lessEqual(4)}, {2, 0, lessEqual(2)}});
    fednode_t* list = listOf({a, b}, dim, factory);
    // The hull grows from the zone it already holds, so it must start from a valid one.
    Zone hull = zero2;
    dbmf_convexUnion(hull.data(), dim, list);
    // The same hull, built by adding one zone at a time.
    Zone expected = zero2;
    dbm_convexUnion(expected.data(), a.data(), dim);
    dbm_convexUnion(expected.data(), b.data(), dim);
    EXPECT_EQ(hull, expected);

    // The union takes over the list, so its nodes now belong to fed and are returned with it at
    // the end.
    dbmf_union(&fed, list, factory.get());
    dbmf_convexUnionWithSelf(&fed, factory.get());
    EXPECT_EQ(membersOf(fed.first, dim), std::vector<Zone>{expected});
    dbmf_internDeallocateList(factory.get(), fed.first);
}

// With only the reference clock there are two possible federations, empty and non-empty, so each
// result can be stated directly.
TEST(FederationMisc, DimensionOneRules)
{
    Factory factory(1);
    Zone point = {1};
    fednode_t* list = listOf({point, point}, 1, factory);
    int valid = 1;
    fednode_t* meet = dbmf_intersection(point.data(), 1, list, &valid, factory.get());
    // Both members meet the point, but a single one is enough as the result.
    EXPECT_EQ(membersOf(meet, 1), std::vector<Zone>{point});
    EXPECT_EQ(dbmf_intersection(point.data(), 1, nullptr, &valid, factory.get()), nullptr);
    EXPECT_EQ(dbmf_relation(point.data(), list, 1, &valid, factory.get()), EQUAL);
    EXPECT_EQ(dbmf_relation(point.data(), nullptr, 1, &valid, factory.get()), SUPERSET);
    EXPECT_TRUE(dbmf_areEqual(list, 1, meet, 1, &valid, factory.get()));
    fed_t fed = {list, 1};
    dbmf_reduce(&fed, factory.get());
    // Two equal members shrink to one.
    EXPECT_EQ(dbmf_getSize(fed.first), 1u);
    // Adds an equal member, whose nodes pass to fed. Whether or not the union drops it at once,
    // one member must be left after the reduction.
    dbmf_union(&fed, meet, factory.get());
    ASSERT_EQ(dbmf_expensiveReduce(&fed, factory.get()), 0);
    EXPECT_EQ(dbmf_getSize(fed.first), 1u);
    EXPECT_EQ(valid, 1);
    dbmf_internDeallocateList(factory.get(), fed.first);
}

// Checks the two results of simpleBad separately: its return value, and whether it put a copy of B
// on the list.
TEST(FederationMisc, SimpleBad)
{
    const uint32_t dim = 3;
    Factory factory(dim);
    struct Case
    {
        const char* name;
        std::vector<Bound> a, b;
        // The second flag can be true only together with the first: in these cases B is copied
        // when it starts later on every clock and also meets A.
        bool bad, copied;
    };
    // In the second case A fixes x1 at 1 while B needs x1 >= 2, so they have no common point and
    // nothing is copied. In the third both start at 1 for x2, and an equal start is not a later
    // one.
    const Case cases[] = {
        {"B starts later on every clock and meets A",
         {{0, 1, lessEqual(-1)}, {0, 2, lessEqual(-1)}},
         {{0, 1, lessEqual(-2)}, {0, 2, lessEqual(-2)}},
         true,
         true},
        {"B starts later but misses A",
         {{0, 1, lessEqual(-1)}, {0, 2, lessEqual(-1)}, {1, 0, lessEqual(1)}},
         {{0, 1, lessEqual(-2)}, {0, 2, lessEqual(-2)}},
         true,
         false},
        {"one clock of B starts no later",
         {{0, 1, lessEqual(-1)}, {0, 2, lessEqual(-1)}},
         {{0, 1, lessEqual(-2)}, {0, 2, lessEqual(-1)}},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zone a = zoneOf(dim, c.a), b = zoneOf(dim, c.b);
        fednode_t* list = nullptr;
        int valid = 1;
        EXPECT_EQ(simpleBad(a.data(), b.data(), dim, &list, &valid, factory.get()), c.bad);
        EXPECT_EQ(membersOf(list, dim), c.copied ? std::vector<Zone>{b} : std::vector<Zone>{});
        EXPECT_EQ(valid, 1);
        dbmf_internDeallocateList(factory.get(), list);
    }
}

TEST(FederationMisc, ShrinkExpandMovesEveryMember)
{
    // Clocks 0, 1, 2 to clocks 0, 2, 3: clock 1 is projected away and
    // clock 3 comes in free.
    Factory factory(3);
    // The upper bound of x2 is only implied here: x1 <= 2 and x2 - x1 <= 4 give x2 <= 6. It must
    // survive although x1 disappears, so together with the lower bound 1 <= x2 <= 6 remains.
    Zone first = zoneOf(3, {{1, 0, lessEqual(2)}, {0, 2, lessEqual(-1)}, {2, 1, lessEqual(4)}});
    Zone second = zoneOf(3, {{2, 0, less(3)}});
    fed_t fed = {listOf({first, second}, 3, factory), 3};
    // Bit masks of the clocks in use: 0x7 has bits 0, 1 and 2, and 0xd has bits 0, 2 and 3.
    const uint32_t source[] = {0x7};
    const uint32_t destination[] = {0xd};
    // One entry for each bit of a mask word. The call fills in the new matrix index of each kept
    // or added clock.
    uint32_t clockTable[32] = {};
    ASSERT_EQ(dbmf_shrinkExpand(&fed, source, destination, 1, clockTable, factory.get()), 0);
    EXPECT_EQ(fed.dim, 3u);
    // Clocks are numbered by their order in the new mask, so clock 0 stays 0, clock 2 becomes
    // index 1 and clock 3 becomes index 2.
    EXPECT_EQ(clockTable[0], 0u);
    EXPECT_EQ(clockTable[2], 1u);
    EXPECT_EQ(clockTable[3], 2u);
    auto moved = [](const Zone& zone) {
        // Keep x2's bounds (as the new clock 1); the new clock 2 is free.
        Zone result = fedoracle::initZone(3);
        result[1 * 3 + 0] = zone[2 * 3 + 0];
        result[0 * 3 + 1] = zone[0 * 3 + 2];
        // The free clock is at least 0, so x1 - x2 can be no larger than x1 itself. Closing
        // implies this bound, and the comparison needs it.
        result[1 * 3 + 2] = zone[2 * 3 + 0];
        return result;
    };
    // The members come out in reverse order, which the exact comparison makes part of the expected
    // result.
    EXPECT_EQ(membersOf(fed.first, 3), (std::vector<Zone>{moved(second), moved(first)}));

    const uint32_t onlyReference[] = {0x1};
    // Without real clocks both members become the same single-cell zone, and only one of them is
    // kept.
    ASSERT_EQ(dbmf_shrinkExpand(&fed, destination, onlyReference, 1, clockTable, factory.get()), 0);
    EXPECT_EQ(fed.dim, 1u);
    EXPECT_EQ(membersOf(fed.first, 1), std::vector<Zone>{Zone{1}});

    // With no member to convert, the dimension and the clock table must still be set, because
    // callers need them afterwards.
    fed_t empty = {nullptr, 3};
    uint32_t emptyTable[32] = {};
    ASSERT_EQ(dbmf_shrinkExpand(&empty, source, destination, 1, emptyTable, factory.get()), 0);
    EXPECT_EQ(empty.dim, 3u);
    EXPECT_EQ(emptyTable[3], 2u);
    // Five clocks, more than the three for which this factory sizes its nodes, so the request is
    // refused.
    const uint32_t tooMany[] = {0x1f};
    EXPECT_EQ(dbmf_shrinkExpand(&fed, onlyReference, tooMany, 1, clockTable, factory.get()), -1);
    dbmf_internDeallocateList(factory.get(), fed.first);
}

} // namespace
