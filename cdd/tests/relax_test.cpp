/*
 * Holds diagrams built from raw bounds to the constraints they stand for, first by comparing
 * handles and nodes, then by evaluating them at grid points. Raw 2c + 1 is <= c and raw 2c is < c;
 * an interval takes the complement of its low bound together with its high bound. The last test
 * runs the marking walks over a small diagram with a shared node and clears the marks between
 * them.
 */
#include "cdd/cdd.h"
#include "cddtestutil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CddBounds, InfiniteBoundsAreTerminals)
{
    ScopedPackage package(3);
    EXPECT_EQ(cdd_upper(1, 0, CDD_INFINITY), cddtrue);
    EXPECT_EQ(cdd_upper(1, 0, CDD_MINUS_INFINITY), cddfalse);
    EXPECT_EQ(cdd_upper(0, 1, CDD_INFINITY), cddtrue);
    EXPECT_EQ(cdd_upper(0, 1, CDD_MINUS_INFINITY), cddfalse);
    EXPECT_EQ(cdd_interval(2, 1, CDD_MINUS_INFINITY, CDD_INFINITY), cddtrue);
    EXPECT_EQ(cdd_interval(2, 1, 7, 7), cddfalse); // (3, 3]
    EXPECT_EQ(cdd_interval(2, 1, 7, 4), cddfalse);
}

TEST(CddBounds, OppositeBoundsAreComplements)
{
    ScopedPackage package(3);
    // Turned the other way round, the complement of raw r is 1 - r: x1 <= 3 is raw 7, and x1 > 3
    // is 0 - x1 < -3, raw -6. The handles must be equal, not just the sets.
    for (int32_t r : {-7, -6, -1, 0, 1, 2, 9, 10}) {
        cdd forward(cdd_upper(1, 0, r));
        cdd backward(cdd_upper(0, 1, 1 - r));
        EXPECT_EQ(forward.handle(), cdd_neg(backward)) << r;
        cdd diff(cdd_upper(2, 1, r));
        EXPECT_EQ(diff.handle(), cdd_neg(cdd_upper(1, 2, 1 - r))) << r;
    }
}

TEST(CddBounds, AnIntervalOpenAboveIsTwoIntervals)
{
    ScopedPackage package(2);
    cdd d(cdd_interval_from_level(0, 5, CDD_INFINITY));
    ASSERT_FALSE(cdd_isterminal(d));
    EXPECT_EQ(cdd_mask(d), 0u);
    ASSERT_EQ(cdd_intervals(d), 2u);
    EXPECT_EQ(cdd_elems(d)[0].child, cddfalse);
    EXPECT_EQ(cdd_elems(d)[0].bnd, 5);
    EXPECT_EQ(cdd_elems(d)[1].child, cddtrue);
}

// Every bound diagram denotes its constraint, whichever way round the
// clocks are given.
TEST(CddBounds, DiagramsDenoteTheirConstraints)
{
    ScopedPackage package(3);
    const int32_t raws[] = {CDD_MINUS_INFINITY, -5, -4, -1, 0, 1, 2, 3, 6, 7, CDD_INFINITY};
    const int pairs[][2] = {{1, 0}, {0, 1}, {2, 0}, {0, 2}, {2, 1}, {1, 2}};
    // Half steps give a point between neighbouring integers: 2.5 tells < 3 from <= 2.
    const int scale = 2;
    for (const auto& pr : pairs) {
        int i = pr[0], j = pr[1];
        for (int32_t low : raws) {
            for (int32_t high : raws) {
                cdd up(cdd_upper(i, j, high));
                cdd in(cdd_interval(i, j, low, high));
                forEachPoint(3, -10, 10, [&](const std::vector<int>& p) {
                    int64_t d = static_cast<int64_t>(p[i]) - p[j];
                    bool below = withinBound(d, high, scale);
                    // The lower end is a negated upper bound: low 6, which is < 3, asks for d >=
                    // 3. Minus infinity sets no limit and is treated apart.
                    bool above = low <= CDD_MINUS_INFINITY || !withinBound(d, low, scale);
                    ASSERT_EQ(evalDiagram(up, p, scale), below) << i << j << " " << high;
                    ASSERT_EQ(evalDiagram(in, p, scale), below && above)
                        << i << j << " " << low << " " << high;
                });
            }
        }
    }
}

// Goes on below unmarked nodes, since a mark may be left under one.
bool anyMarked(node_* r)
{
    if (cdd_isterminal(r))
        return false;
    if (cdd_rglr(r)->info & CDD_MARK)
        return true;
    uint32_t k = cdd_intervals(r);
    for (uint32_t m = 0; m < k; ++m)
        if (anyMarked(cdd_elems(r)[m].child))
            return true;
    return false;
}

TEST(CddTraversals, CountEachSharedNodeOnceAndUnmarkAll)
{
    ScopedPackage package(3);
    // x1 in (1, 3] or x1 in (5, 7], both with the same x2 bound below.
    cdd x2(cdd_upper(2, 0, 9));
    cdd a(cdd_apply(cdd_interval(1, 0, 3, 7), x2, cddop_and));
    cdd b(cdd_apply(cdd_interval(1, 0, 11, 15), x2, cddop_and));
    cdd both(cdd_neg(cdd_apply(cdd_neg(a), cdd_neg(b), cddop_and)));
    int nodes = 0, edges = 0;
    cdd_markcount(both, &nodes);
    EXPECT_TRUE(anyMarked(both));
    // Without this the next walk would stop at the marked root and leave edges at 0.
    cdd_unmark(both);
    EXPECT_FALSE(anyMarked(both));
    cdd_markedgecount(both, &edges);
    cdd_unmark(both);
    EXPECT_EQ(nodes, 2); // the level (1, 0) node and the shared x2 node
    // x1 is cut at 1, 3, 5 and 7 into five intervals, x2 at 4 into two.
    EXPECT_EQ(edges, 5 + 2);
    EXPECT_EQ(cdd_nodecount(both), 2);
    EXPECT_EQ(cdd_edgecount(both), 7);
    EXPECT_FALSE(anyMarked(both));
    EXPECT_EQ(cdd_check(both), 1);
}

} // namespace
