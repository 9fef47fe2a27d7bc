/*
 * Checks the operations on whole diagrams (conversion from a DBM, and, xor, negation, reduce,
 * extraction) against a brute-force model. Random zones are turned into diagrams and combined, and
 * expectSet compares the result, point by point over forGrid, with the same set expression
 * evaluated on the zones themselves. The fixture starts one package per test, and cdd objects hold
 * references into it, so they have to be gone before TearDown stops it. The collection test adds a
 * hook that inspects the apply cache and the held diagrams in the middle of the work.
 */
#include "cdd/cdd.h"
#include "cddtestutil.h"
#include "dbm/dbm.h"
#include "dbm/tests/zone_oracle.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int MAXC = 3; // constants of random zones

using Zone = std::vector<int>;

Zone makeZone(std::mt19937& rng, unsigned dim)
{
    return oracle::randomZone(rng, dim, MAXC);
}

// Union by De Morgan's law, not (not a and not b). The outer cdd takes a reference to the result
// before it is returned.
cdd orOf(node_* a, node_* b)
{
    return cdd(cdd_neg(cdd_apply(cdd_neg(a), cdd_neg(b), cddop_and)));
}

// Every point of the grid of step 1 / dim with each clock in [-1, top]:
// every non-empty set of these constraints (constants up to MAXC, dim - 1
// clocks) has a point there.
void forGrid(unsigned dim, const std::function<void(const std::vector<int>&)>& f)
{
    // With dim = 4 the step is 1/4, enough to place three clocks strictly between two integers: 0
    // < x1 < x2 < x3 < 1 has the point 1/4, 2/4, 3/4.
    int scale = static_cast<int>(dim);
    // The top leaves room for a chain of strict lower bounds. For dim = 4, x1 > 3, x2 - x1 > 3 and
    // x3 - x2 > 3 force x3 above 9, and the grid goes to 3 * 3 + 2 = 11, which is 44 in scaled
    // units.
    forEachPoint(dim, -scale, ((static_cast<int>(dim) - 1) * MAXC + 2) * scale, f);
}

int scaleOf(unsigned dim)
{
    return static_cast<int>(dim);
}

// The set a diagram denotes agrees with a predicate on the grid; returns the
// number of points inside.
int expectSet(node_* r, unsigned dim, const std::function<bool(const std::vector<int>&)>& inside,
              const std::string& what)
{
    int count = 0, wrong = 0;
    forGrid(dim, [&](const std::vector<int>& p) {
        bool want = inside(p);
        count += want ? 1 : 0;
        if (evalDiagram(r, p, scaleOf(dim)) != want && wrong++ < 3)
            ADD_FAILURE() << what << ": point " << testing::PrintToString(p) << " should be "
                          << (want ? "inside" : "outside");
    });
    return count;
}

class CddOperations : public testing::Test
{
protected:
    // Four clocks, the reference clock included, give the six levels that dim = 4 needs; a smaller
    // dim uses the first of them, dim = 3 for example the levels of (1, 0), (2, 0) and (2, 1).
    void SetUp() override { package_ = std::make_unique<ScopedPackage>(4); }
    void TearDown() override { package_.reset(); }

    std::unique_ptr<ScopedPackage> package_;
    std::mt19937 rng_{20261215};
};

TEST_F(CddOperations, AZoneBecomesOnePathThatDenotesIt)
{
    for (unsigned dim = 2; dim <= 4; ++dim) {
        for (int t = 0; t < 25; ++t) {
            Zone z = makeZone(rng_, dim);
            cdd d(cdd_from_dbm(z.data(), dim));
            expectSet(
                d, dim,
                [&](const std::vector<int>& p) {
                    return oracle::contains(z.data(), dim, p, scaleOf(dim));
                },
                "zone");
            // A zone is a conjunction of bounds, so leaving any one of them drops to cddfalse and
            // a single path is left that reaches cddtrue.
            int toTrue = 0;
            forEachPath(d, [&](const std::vector<PathBound>&, bool t) { toTrue += t ? 1 : 0; });
            EXPECT_EQ(toTrue, 1);
            EXPECT_EQ(cdd_refcount(d), 1u);
        }
    }
}

TEST_F(CddOperations, TheUnconstrainedZoneOfOneClockIsOneNode)
{
    int z[4];
    dbm_init(z, 2);
    cdd d(cdd_from_dbm(z, 2));
    ASSERT_FALSE(cdd_isterminal(d));
    EXPECT_EQ(cdd_mask(d), 0u);
    EXPECT_EQ(cdd_level(d), 0u);
    // Interval 0 is x1 < 0 and leads to false, interval 1 is the rest and leads to true. Raw bound
    // 0 is the constant 0 with the low bit clear, which means strict, so x1 = 0 falls in the true
    // interval.
    ASSERT_EQ(cdd_intervals(d), 2u);
    EXPECT_EQ(cdd_elems(d)[0].child, cddfalse);
    EXPECT_EQ(cdd_elems(d)[0].bnd, 0); // x1 < 0
    EXPECT_EQ(cdd_elems(d)[1].child, cddtrue);
    EXPECT_EQ(cdd_elems(d)[1].bnd, CDD_INFINITY);
    EXPECT_EQ(cdd_nodecount(d), 1);
    EXPECT_EQ(cdd_edgecount(d), 2);
}

TEST_F(CddOperations, TerminalRules)
{
    int z[9];
    dbm_init(z, 3);
    dbm_constrain1(z, 3, 1, 0, 7);
    cdd x(cdd_from_dbm(z, 3));
    // The same node with the complement mark set, so the reference held by x keeps it alive too.
    node_* nx = cdd_neg(x);
    struct Case
    {
        node_* a;
        node_* b;
        int op;
        node_* want;
    };
    const Case cases[] = {
        {x, x, cddop_and, x},
        {x, cddtrue, cddop_and, x},
        {cddtrue, x, cddop_and, x},
        {x, cddfalse, cddop_and, cddfalse},
        {cddfalse, x, cddop_and, cddfalse},
        {x, nx, cddop_and, cddfalse},
        {x, x, cddop_xor, cddfalse},
        {x, nx, cddop_xor, cddtrue},
        {cddfalse, x, cddop_xor, x},
        {x, cddfalse, cddop_xor, x},
        {cddtrue, x, cddop_xor, nx},
        {x, cddtrue, cddop_xor, nx},
    };
    // Handles are compared, not sets: with a terminal, an equal or a complemented operand the
    // result must be a handle that already exists.
    for (const Case& c : cases)
        EXPECT_EQ(cdd_apply(c.a, c.b, c.op), c.want);
    EXPECT_EQ(cdd_apply(x, x, 2), nullptr);
}

TEST_F(CddOperations, ApplyMatchesTheSetOperations)
{
    for (unsigned dim = 2; dim <= 4; ++dim) {
        for (int t = 0; t < 8; ++t) {
            std::vector<Zone> zones;
            for (int k = 0; k < 4; ++k)
                zones.push_back(makeZone(rng_, dim));
            cdd a(orOf(cdd(cdd_from_dbm(zones[0].data(), dim)),
                       cdd(cdd_from_dbm(zones[1].data(), dim))));
            cdd b(orOf(cdd(cdd_from_dbm(zones[2].data(), dim)),
                       cdd(cdd_from_dbm(zones[3].data(), dim))));
            int s = scaleOf(dim);
            auto inA = [&](const std::vector<int>& p) {
                return oracle::contains(zones[0].data(), dim, p, s) ||
                    oracle::contains(zones[1].data(), dim, p, s);
            };
            auto inB = [&](const std::vector<int>& p) {
                return oracle::contains(zones[2].data(), dim, p, s) ||
                    oracle::contains(zones[3].data(), dim, p, s);
            };
            cdd both(cdd_apply(a, b, cddop_and));
            cdd either(orOf(a, b));
            cdd one(cdd_apply(a, b, cddop_xor));
            // Difference is written as a and not b, the form the later tests use for their cuts.
            cdd minus(cdd_apply(a, cdd_neg(b), cddop_and));
            expectSet(
                both, dim, [&](const std::vector<int>& p) { return inA(p) && inB(p); }, "and");
            expectSet(
                either, dim, [&](const std::vector<int>& p) { return inA(p) || inB(p); }, "or");
            expectSet(
                one, dim, [&](const std::vector<int>& p) { return inA(p) != inB(p); }, "xor");
            expectSet(
                minus, dim, [&](const std::vector<int>& p) { return inA(p) && !inB(p); }, "minus");
            expectSet(
                cdd_neg(a), dim, [&](const std::vector<int>& p) { return !inA(p); }, "not");
            // Equal sets built the same way are the same reference.
            EXPECT_EQ(cdd_apply(b, a, cddop_and), both.handle());
        }
    }
}

// A diagram of random zones subtracted from a random zone, as the deadlock
// check builds it.
struct Difference
{
    Zone base;
    std::vector<Zone> cut;
    bool contains(const std::vector<int>& p, unsigned dim) const
    {
        int s = static_cast<int>(dim);
        if (!oracle::contains(base.data(), dim, p, s))
            return false;
        for (const Zone& z : cut)
            if (oracle::contains(z.data(), dim, p, s))
                return false;
        return true;
    }
};

// The cuts are drawn independently of the base, so they may miss it, overlap each other or cover
// it completely. The last case gives the empty results that the reduce test counts.
Difference makeDifference(std::mt19937& rng, unsigned dim, int cuts)
{
    Difference d{makeZone(rng, dim), {}};
    for (int k = 0; k < cuts; ++k)
        d.cut.push_back(makeZone(rng, dim));
    return d;
}

// Subtracts the cuts one at a time. The result is not reduced: it can contain paths whose bounds
// contradict each other across levels, and a set without points need not be cddfalse until
// cdd_reduce has run.
cdd diagramOf(const Difference& d, unsigned dim)
{
    cdd r(cdd_from_dbm(d.base.data(), dim));
    for (const Zone& z : d.cut) {
        cdd zone(cdd_from_dbm(z.data(), dim));
        r = cdd_apply(r, cdd_neg(zone), cddop_and);
    }
    return r;
}

TEST_F(CddOperations, ReduceRemovesExactlyTheInconsistentPaths)
{
    // Both counters guard against passing without meeting the subject: the random input has to
    // contain inconsistent paths before reduction, and differences that are empty.
    int emptied = 0, inconsistent = 0;
    for (unsigned dim = 2; dim <= 4; ++dim) {
        for (int t = 0; t < 30; ++t) {
            Difference diff = makeDifference(rng_, dim, 1 + t % 4);
            cdd d(diagramOf(diff, dim));
            forEachPath(d, [&](const std::vector<PathBound>& b, bool) {
                inconsistent += consistent(b, static_cast<int>(dim)) ? 0 : 1;
            });
            cdd r(cdd_reduce(d));
            int inside = expectSet(
                r, dim, [&](const std::vector<int>& p) { return diff.contains(p, dim); },
                "reduced");
            // Paths to cddfalse are checked as well as those to cddtrue. If r is cddfalse itself,
            // there is one path without bounds, which counts as consistent.
            forEachPath(r, [&](const std::vector<PathBound>& b, bool) {
                EXPECT_TRUE(consistent(b, static_cast<int>(dim)));
            });
            // After reduction emptiness is a handle comparison. The equivalence relies on the
            // grid: no grid point inside means no real point inside.
            EXPECT_EQ(r.handle() == cddfalse, inside == 0);
            emptied += inside == 0 ? 1 : 0;
            EXPECT_EQ(cdd_reduce(r), r.handle());
        }
    }
    EXPECT_GT(emptied, 0);
    EXPECT_GT(inconsistent, 0);
}

TEST_F(CddOperations, AnInconsistentPathGoesAndAConsistentDiagramStays)
{
    // x1 <= 1, x2 >= 3 and x2 - x1 <= 1 cannot hold together.
    cdd x1(cdd_upper(1, 0, 3));
    // Raw -5 has the constant -5 >> 1 = -3 and an odd low bit, so it reads x0 - x2 <= -3, that is
    // x2 >= 3.
    cdd x2(cdd_upper(0, 2, -5));
    cdd x21(cdd_upper(2, 1, 3));
    cdd path(cdd_apply(cdd_apply(x1, x2, cddop_and), x21, cddop_and));
    // Apply combines the levels without comparing bounds between them, so the contradiction, x2 <=
    // x1 + 1 <= 2 against x2 >= 3, is still a path to cddtrue. Finding it is the work of
    // cdd_reduce.
    ASSERT_NE(path.handle(), cddfalse);
    EXPECT_EQ(cdd_reduce(path), cddfalse);
    cdd ok(cdd_apply(x1, x21, cddop_and));
    EXPECT_EQ(cdd_reduce(ok), ok.handle());
}

TEST_F(CddOperations, ExtractionYieldsDisjointZonesThatCoverTheDiagram)
{
    int pieces = 0;
    for (unsigned dim = 2; dim <= 4; ++dim) {
        for (int t = 0; t < 20; ++t) {
            Difference diff = makeDifference(rng_, dim, 1 + t % 3);
            cdd d(cdd_reduce(diagramOf(diff, dim)));
            std::vector<Zone> found;
            while (d.handle() != cddfalse) {
                ASSERT_LT(found.size(), 200u);
                Zone z(dim * dim);
                cdd rest(cdd_extract_dbm(d, z.data(), dim));
                ASSERT_TRUE(dbm_isClosed(z.data(), dim));
                ASSERT_FALSE(dbm_isEmpty(z.data(), dim));
                found.push_back(z);
                // The rest has to be reduced before the next round. Otherwise it might be empty
                // without being cddfalse, and the next extraction could follow an inconsistent
                // path and yield an empty zone.
                d = cdd_reduce(rest);
            }
            pieces += static_cast<int>(found.size());
            int s = scaleOf(dim);
            int wrong = 0;
            forGrid(dim, [&](const std::vector<int>& p) {
                int in = 0;
                for (const Zone& z : found)
                    in += oracle::contains(z.data(), dim, p, s) ? 1 : 0;
                bool want = diff.contains(p, dim);
                // A point inside must be in exactly one piece and a point outside in none: a count
                // of 2 would mean overlapping pieces, 0 for a point inside a gap.
                if ((in != (want ? 1 : 0)) && wrong++ < 3)
                    ADD_FAILURE() << "point " << testing::PrintToString(p) << " in " << in
                                  << " pieces";
            });
        }
    }
    EXPECT_GT(pieces, 20);
}

TEST_F(CddOperations, ExtractingOneZoneGivesItBack)
{
    int z[4];
    dbm_init(z, 2);
    dbm_constrain1(z, 2, 1, 0, 7);  // x1 <= 3
    dbm_constrain1(z, 2, 0, 1, -1); // x1 >= 1
    cdd d(cdd_from_dbm(z, 2));
    int out[4];
    EXPECT_EQ(cdd_extract_dbm(d, out, 2), cddfalse);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(out[c], z[c]) << c;
    // cddfalse: the unconstrained zone and cddfalse.
    EXPECT_EQ(cdd_extract_dbm(cddfalse, out, 2), cddfalse);
    EXPECT_TRUE(dbm_isEqualToInit(out, 2));
}

// The pieces come out root first, each taking the first interval that
// does not lead to cddfalse: the order clients see in deadlock states.
TEST_F(CddOperations, PiecesComeOutInPathOrder)
{
    struct Bound
    {
        uint32_t i, j;
        // Twice the constant, plus 1 for a non-strict bound: 21 is <= 10, 6 is < 3, and with i = 0
        // the value -10 is -x < -5, so x > 5.
        int32_t raw;
    };
    auto zoneOf = [](unsigned dim, std::initializer_list<Bound> bounds) {
        Zone z(dim * dim);
        dbm_init(z.data(), dim);
        for (const Bound& b : bounds)
            EXPECT_TRUE(dbm_constrain1(z.data(), dim, b.i, b.j, b.raw));
        return z;
    };
    struct Case
    {
        const char* name;
        unsigned dim;
        Zone base;
        Zone cut;
        std::vector<Zone> pieces;
    };
    const std::vector<Case> cases = {
        // x1 <= 10 minus 3 <= x1 <= 5: [0, 3) then (5, 10].
        {"one clock",
         2,
         zoneOf(2, {{1, 0, 21}}),
         zoneOf(2, {{1, 0, 11}, {0, 1, -5}}),
         {zoneOf(2, {{1, 0, 6}}), zoneOf(2, {{1, 0, 21}, {0, 1, -10}})}},
        // Everything minus x1 <= 2 and x2 <= 2: first x1 <= 2 with x2 > 2
        // (level (1, 0) before (2, 0)), then x1 > 2.
        {"two clocks",
         3,
         zoneOf(3, {}),
         zoneOf(3, {{1, 0, 5}, {2, 0, 5}}),
         {zoneOf(3, {{1, 0, 5}, {0, 2, -4}}), zoneOf(3, {{0, 1, -4}})}},
    };
    for (const Case& c : cases) {
        // Every intermediate result gets its own temporary cdd, so that a collection started by a
        // later call in the same expression cannot reclaim it.
        cdd d(
            cdd_reduce(cdd(cdd_apply(cdd(cdd_from_dbm(c.base.data(), c.dim)),
                                     cdd_neg(cdd(cdd_from_dbm(c.cut.data(), c.dim))), cddop_and))));
        std::vector<Zone> got;
        while (d.handle() != cddfalse && got.size() < 10) {
            Zone z(c.dim * c.dim);
            cdd rest(cdd_extract_dbm(d, z.data(), c.dim));
            got.push_back(z);
            d = cdd_reduce(rest);
        }
        EXPECT_EQ(got, c.pieces) << c.name;
    }
}

TEST_F(CddOperations, SubtractingAZoneFromItselfLeavesNothing)
{
    for (unsigned dim = 2; dim <= 4; ++dim) {
        for (int t = 0; t < 20; ++t) {
            Zone z = makeZone(rng_, dim);
            cdd d(cdd_from_dbm(z.data(), dim));
            EXPECT_EQ(cdd_reduce(cdd_apply(d, cdd_neg(d), cddop_and)), cddfalse);
        }
    }
}

TEST_F(CddOperations, CountingANullReferenceIsAnError)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(cdd_nodecount(nullptr), -18);
    EXPECT_EQ(cdd_edgecount(nullptr), -18);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "CDD Error: -18\nCDD Error: -18\n");
}

// After every collection: no cache entry names a node of count 0, and
// every diagram still held is whole.
std::vector<node_*>* heldDiagrams = nullptr;
int checkedCollections = 0;
// Runs inside the operation that caused the collection. The hook receives only the statistics, so
// the diagrams reach it through heldDiagrams, which must point to a live vector while the hook is
// set.
void checkAfterCollection(const cdd_gbcstat*)
{
    ++checkedCollections;
    for (uint32_t i = 0; i < applycache.size; ++i) {
        const CddCache& e = applycache.table[i];
        if (!e.a)
            continue;
        ASSERT_GT(cdd_refcount(e.a), 0u);
        ASSERT_GT(cdd_refcount(e.res), 0u);
        if (e.b) {
            ASSERT_GT(cdd_refcount(e.b), 0u);
        }
    }
    for (node_* r : *heldDiagrams)
        ASSERT_EQ(cdd_check(r), 1);
}

// Many diagrams made and dropped, so that the managers collect again and
// again inside the operations; every surviving diagram keeps its meaning.
TEST_F(CddOperations, SurvivesFrequentCollections)
{
    const unsigned dim = 4;
    std::vector<std::pair<Difference, cdd>> kept;
    // Plain handles without a reference of their own; the cdd stored in kept in the same round
    // keeps each node alive.
    std::vector<node_*> held;
    heldDiagrams = &held;
    checkedCollections = 0;
    cdd_postgbc_hook(checkAfterCollection);
    for (int t = 0; t < 3000; ++t) {
        Difference diff = makeDifference(rng_, dim, 2 + t % 3);
        cdd d(cdd_reduce(diagramOf(diff, dim)));
        if (t % 150 == 0) {
            kept.emplace_back(diff, d);
            held.push_back(d);
        }
    }
    // Cleared before held goes out of scope, since the hook would still read it through
    // heldDiagrams.
    cdd_postgbc_hook(nullptr);
    EXPECT_GT(checkedCollections, 20);
    for (const auto& [diff, d] : kept) {
        EXPECT_EQ(cdd_check(d), 1);
        expectSet(
            d, dim, [&, &diff = diff](const std::vector<int>& p) { return diff.contains(p, dim); },
            "kept");
    }
}

} // namespace

namespace {

// With one cache entry every lookup meets the last result stored: only the
// full key (both operands and the operation) may make it a hit.
TEST(CddApplyCache, OneEntryKeepsOperationsAndOperandsApart)
{
    // The third argument is the cache size: a single entry, shared by all results.
    ScopedPackage package(3, 64, 1);
    cdd a(cdd_upper(1, 0, 7));
    cdd b(cdd_upper(2, 0, 5));
    // The first two calls differ only in the operation, and the third differs from the first only
    // in the complement mark of b.
    cdd both(cdd_apply(a, b, cddop_and));
    cdd one(cdd_apply(a, b, cddop_xor));
    EXPECT_NE(both.handle(), one.handle());
    cdd other(cdd_apply(a, cdd_neg(b), cddop_and));
    EXPECT_NE(other.handle(), both.handle());
    std::vector<int> p = {0, 2, 9}; // x1 = 2, x2 = 9: in a, not in b
    EXPECT_FALSE(evalDiagram(both, p, 1));
    EXPECT_TRUE(evalDiagram(one, p, 1));
    EXPECT_TRUE(evalDiagram(other, p, 1));
}

} // namespace
