// The operations the package offers beyond those the verifier calls.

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

// DIM counts clock 0, the reference that bounds such as x1 <= 3 are taken against, so the real
// clocks are 1 to 3. Steps of 1 / DIM are enough to tell apart sets built from integer bounds:
// three clocks can have the fractional parts 1/4, 2/4 and 3/4 at once, in any order.
constexpr unsigned DIM = 4;
constexpr int MAXC = 3;
// Points on the grid of step 1 / (2 * DIM): fine enough that a witness for
// an eliminated clock lies between the grid points of the others.
constexpr int SCALE = 2 * DIM;

using Zone = std::vector<int>;

// The union by De Morgan: not (not a and not b).
cdd orOf(node_* a, node_* b)
{
    return cdd(cdd_neg(cdd_apply(cdd_neg(a), cdd_neg(b), cddop_and)));
}

// Even coordinates only: the grid of step 1 / DIM, each clock in [-1, top].
void forCoarseGrid(const std::function<void(const std::vector<int>&)>& f,
                   int top = (DIM - 1) * MAXC + 2)
{
    // The walk counts in steps of 1 / DIM, from -4 to 44 by default, and doubling turns these into
    // SCALE units, -8 to 88. The default top of 11 is 2 above the 9 that three bounds of MAXC add
    // up to along a chain of clocks.
    forEachPoint(DIM, -static_cast<int>(DIM), top * static_cast<int>(DIM),
                 [&](const std::vector<int>& p) {
                     std::vector<int> q(p);
                     for (int& v : q)
                         v *= 2;
                     f(q);
                 });
}

// GoogleTest builds a new fixture for each test, so rng_ starts from 77 every time. An extra draw
// inside a test changes the zones drawn after it there.
class CddOffered : public testing::Test
{
protected:
    void SetUp() override { package_ = std::make_unique<ScopedPackage>(DIM); }
    void TearDown() override { package_.reset(); }

    Zone zone() { return oracle::randomZone(rng_, DIM, MAXC); }

    // A union of zones minus a zone, with its predicate.
    std::pair<cdd, std::function<bool(const std::vector<int>&)>> mixed()
    {
        Zone a = zone(), b = zone(), c = zone();
        cdd d(orOf(cdd(cdd_from_dbm(a.data(), DIM)), cdd(cdd_from_dbm(b.data(), DIM))));
        d = cdd_apply(d, cdd_neg(cdd(cdd_from_dbm(c.data(), DIM))), cddop_and);
        // Captures copies of the zones, because the predicate outlives these locals. It answers
        // from the zones and not from d, so it can be held against the diagram.
        auto pred = [a, b, c](const std::vector<int>& p) {
            return (oracle::contains(a.data(), DIM, p, SCALE) ||
                    oracle::contains(b.data(), DIM, p, SCALE)) &&
                !oracle::contains(c.data(), DIM, p, SCALE);
        };
        return {d, pred};
    }

    std::unique_ptr<ScopedPackage> package_;
    std::mt19937 rng_{77};
};

void expectSame(node_* r, const std::function<bool(const std::vector<int>&)>& want,
                const std::string& what, int top = (DIM - 1) * MAXC + 2)
{
    int wrong = 0;
    forCoarseGrid(
        [&](const std::vector<int>& p) {
            // wrong grows only on a mismatch, and the first three are reported; the walk still
            // goes on to the last point.
            if (evalDiagram(r, p, SCALE) != want(p) && wrong++ < 3)
                ADD_FAILURE() << what << " at " << testing::PrintToString(p) << ": diagram says "
                              << !want(p);
        },
        top);
}

TEST_F(CddOffered, IfThenElseAndEquivalence)
{
    for (int t = 0; t < 4; ++t) {
        auto [f, pf] = mixed();
        auto [g, pg] = mixed();
        auto [h, ph] = mixed();
        cdd r(cdd_ite(f, g, h));
        expectSame(
            r,
            [&, &pf = pf, &pg = pg, &ph = ph](const std::vector<int>& p) {
                return pf(p) ? pg(p) : ph(p);
            },
            "ite");
        // The same set built another way.
        cdd other(orOf(cdd(cdd_apply(f, g, cddop_and)), cdd(cdd_apply(cdd_neg(f), h, cddop_and))));
        EXPECT_TRUE(equiv(r, other));
        EXPECT_TRUE(equiv(f, cdd(cdd_reduce(f))));
        // Two sets are equal just when their symmetric difference is empty. The reduce matters
        // because paths with contradictory bounds can keep an empty set from being cddfalse.
        EXPECT_EQ(equiv(f, g), cdd_reduce(cdd(cdd_apply(f, g, cddop_xor))) == cddfalse);
    }
    cdd x(cdd_upper(1, 0, 7));
    // Raw 7 is x1 <= 3 and raw 6 is x1 < 3, so the two differ at x1 = 3 alone.
    EXPECT_FALSE(equiv(x, cdd_upper(1, 0, 6)));
    // x1 <= 3 or x1 > 3 is everything, though not built as cddtrue.
    cdd all(orOf(cdd(cdd_apply(x, cdd_upper(2, 0, 5), cddop_and)), cdd(cdd_neg(x))));
    // The point x1 = 0, x2 = 3 fails both parts, as raw 5 asks for x2 <= 2.
    EXPECT_FALSE(equiv(all, cddtrue));
    EXPECT_TRUE(equiv(cdd(orOf(x, cdd_neg(x))), cddtrue));
}

TEST_F(CddOffered, ContainsAgreesWithPointInclusion)
{
    int inside = 0, outside = 0;
    for (int t = 0; t < 12; ++t) {
        auto [d, pd] = mixed();
        Zone z = zone();
        bool all = true;
        forCoarseGrid([&, &pd = pd](const std::vector<int>& p) {
            if (oracle::contains(z.data(), DIM, p, SCALE) && !pd(p))
                all = false;
        });
        EXPECT_EQ(cdd_contains(d, z.data(), DIM), all);
        // Always inside its own zone's diagram.
        cdd zd(cdd_from_dbm(z.data(), DIM));
        EXPECT_TRUE(cdd_contains(zd, z.data(), DIM));
        (all ? inside : outside)++;
    }
    EXPECT_TRUE(cdd_contains(cddtrue, zone().data(), DIM));
    EXPECT_FALSE(cdd_contains(cddfalse, zone().data(), DIM));
    // At least one draw must come out false, or the comparison in the loop would have met
    // inclusions only.
    EXPECT_GT(outside, 0);
}

TEST_F(CddOffered, ExistProjectsClocksAway)
{
    for (int t = 0; t < 3; ++t) {
        auto [d, pd] = mixed();
        for (int clock = 1; clock < static_cast<int>(DIM); ++clock) {
            std::vector<int> levels(cdd_levelcnt, 0), clocks(cdd_clocknum, 0);
            clocks[clock] = 1;
            cdd e(cdd_exist(d, levels.data(), clocks.data()));
            ASSERT_NE(e.handle(), nullptr);
            expectSame(
                e,
                [&, &pd = pd, clock](const std::vector<int>& p) {
                    std::vector<int> q(p);
                    // Zones keep clocks non-negative; a witness lies within the
                    // constants of the others plus those of the zones.
                    for (int v = 0; v <= 2 * ((static_cast<int>(DIM) - 1) * MAXC + 2) * SCALE;
                         ++v) {
                        // Overwriting p[clock] gives one answer for all its values, so a result
                        // that still depends on the eliminated clock fails at some point. v counts
                        // eighths up to 176, a clock value of 22, and its odd values fall between
                        // the grid points.
                        q[clock] = v;
                        if (pd(q))
                            return true;
                    }
                    return false;
                },
                "exist clock " + std::to_string(clock), MAXC + 2);
        }
    }
}

TEST_F(CddOffered, ReplaceRenamesClocks)
{
    std::vector<int> levels(cdd_levelcnt, 0);
    // The swap is its own inverse, so it cannot show which way the renaming goes; the cycle {0, 3,
    // 1, 2} can. Each keeps clock 0 in place.
    const std::vector<std::vector<int>> perms = {{0, 2, 1, 3}, {0, 3, 1, 2}, {0, 1, 2, 3}};
    for (int t = 0; t < 3; ++t) {
        auto [d, pd] = mixed();
        for (const std::vector<int>& perm : perms) {
            cdd r(cdd_replace(d, levels.data(), perm.data()));
            // Clock c of d is clock perm[c] of r.
            expectSame(
                r,
                [&, &pd = pd](const std::vector<int>& p) {
                    std::vector<int> q(p.size());
                    for (size_t c = 0; c < p.size(); ++c)
                        q[c] = p[perm[c]];
                    return pd(q);
                },
                "replace");
        }
    }
}

TEST_F(CddOffered, ApplyReduceIsReduceOfApply)
{
    for (int t = 0; t < 6; ++t) {
        auto [a, pa] = mixed();
        auto [b, pb] = mixed();
        for (int op : {cddop_and, cddop_xor}) {
            cdd r(cdd_apply_reduce(a, cdd_neg(b), op));
            expectSame(
                r,
                [&, &pa = pa, &pb = pb](const std::vector<int>& p) {
                    // With b negated, the conjunction is a minus b, and xor holds where a and b
                    // agree.
                    return op == cddop_and ? pa(p) && !pb(p) : pa(p) != !pb(p);
                },
                "apply_reduce");
            // No point follows a path whose bounds contradict each other, so evaluating points
            // cannot reveal one; the paths are checked themselves.
            forEachPath(r, [&](const std::vector<PathBound>& bounds, bool) {
                EXPECT_TRUE(consistent(bounds, DIM));
            });
            cdd plain(cdd_reduce(cdd(cdd_apply(a, cdd_neg(b), op))));
            EXPECT_EQ(r.handle() == cddfalse, plain.handle() == cddfalse);
        }
    }
}

TEST_F(CddOffered, Reduce2MergesIntervalsThatChangeNothing)
{
    // Below x1 <= 2 the child is x2 <= 3; above it, x2 <= 3 or x2 <= x1. On
    // x1 <= 2 both children agree, so the bound at 2 goes.
    cdd d(cdd_upper(2, 0, 7));
    cdd e(orOf(d, cdd(cdd_upper(2, 1, 1))));
    cdd low(cdd_upper(1, 0, 5));
    cdd both(orOf(cdd(cdd_apply(low, d, cddop_and)), cdd(cdd_apply(cdd_neg(low), e, cddop_and))));
    // The premise of the last check below: the unmerged diagram does start with the test on x1.
    ASSERT_EQ(cdd_level(both), 0u);
    cdd merged(cdd_reduce2(both));
    EXPECT_TRUE(equiv(merged, both));
    // Where x1 <= 2, x2 <= x1 already implies x2 <= 3, so e equals d there and both equals e
    // everywhere.
    EXPECT_TRUE(equiv(merged, e));
    EXPECT_NE(cdd_level(merged), 0u);

    for (int t = 0; t < 6; ++t) {
        auto [r, pr] = mixed();
        cdd m(cdd_reduce2(r));
        expectSame(m, pr, "reduce2");
    }
}

TEST_F(CddOffered, MarkClockAndAddBound)
{
    std::vector<int> levels(cdd_levelcnt, 0);
    cdd_mark_clock(levels.data(), 2);
    // Levels (2, 0), (2, 1), (3, 2) hold clock 2.
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 1, 0, 0, 1}));

    cdd x(cdd_upper(2, 0, 9));
    // An interval without ends adds nothing, and the very same handle is expected back.
    EXPECT_EQ(add_bound(x, 0, CDD_MINUS_INFINITY, CDD_INFINITY), x.handle());
    cdd b(add_bound(x, 0, 3, 7)); // 1 < x1 <= 3
    expectSame(
        b,
        [](const std::vector<int>& p) {
            // Raw 3 is the upper bound x1 <= 1; negated, it is the excluded lower end.
            return withinBound(p[2], 9, SCALE) && !withinBound(p[1], 3, SCALE) &&
                withinBound(p[1], 7, SCALE);
        },
        "add_bound");
}

} // namespace
