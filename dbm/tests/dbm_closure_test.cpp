// Closure and tightening against a plain Floyd-Warshall and exact point
// membership.
#include "dbm/dbm.h"

#include "zone_oracle.h"

#include <gtest/gtest.h>

namespace {

using oracle::Matrix;
using oracle::Point;

// Random constraints take bounds from -3 to 3. The grids of gridOf are asked for one or two units
// more, so that points beyond the largest bound are tried too.
constexpr int32_t C = 3;

// Zones per dimension: the grid grows fast with the dimension.
const std::pair<uint32_t, int> DIMS[] = {{2, 60}, {3, 60}, {4, 25}, {5, 4}};

// Dimension 5 gets a limit of 4 instead of 5, because the number of points grows with a power of
// the number of clocks.
oracle::Grid gridOf(uint32_t dim)
{
    return oracle::gridFor(dim, dim <= 4 ? C + 2 : C + 1);
}

// A raw value holds the bound in its upper bits and 1 in the lowest bit when the bound is weak.
// Points count in units of 1 / scale, so the bound is scaled before comparing. With scale 4, raw 5
// (<= 2) admits a difference of 8, while raw 4 (< 2) admits 7 but not 8. The product is 64 bits
// wide because the intersection test also passes infinite cells.
bool satisfies(const Point& p, int64_t scale, uint32_t i, uint32_t j, int32_t raw)
{
    const int64_t bound = int64_t(raw >> 1) * scale;
    return (raw & 1) ? p[i] - p[j] <= bound : p[i] - p[j] < bound;
}

// The result lies between -6, which is (-3, <), and 7, which is (3, <=). The remainder is cast to
// a signed type before C is subtracted, since an unsigned difference would wrap below zero.
int32_t randomRaw(std::mt19937& random)
{
    return 2 * (int32_t(random() % (2 * C + 1)) - C) + int32_t(random() % 2);
}

// Expectation of a tightening: the closed matrix, or empty.
struct Expected
{
    bool nonEmpty;
    // Meaningful only when nonEmpty is true. Otherwise it holds whatever the oracle left behind,
    // and expectResult does not read it.
    Matrix closed;
};

// The matrix is taken by value, so the caller's zone stays as the input for later checks. Taking
// the minimum makes a looser constraint a no-op: a cell of 5 (<= 2) stays 5 under a constraint of
// 7 (<= 3).
Expected tightenAndClose(Matrix m, uint32_t dim, const std::vector<constraint_t>& cs)
{
    for (const constraint_t& c : cs)
        m[c.i * dim + c.j] = std::min(m[c.i * dim + c.j], c.value);
    const bool nonEmpty = oracle::floydWarshall(m, dim);
    return {nonEmpty, m};
}

// Adding an offset of 1 to dim - 1 to i keeps j different from i, so the diagonal is never
// constrained. In dimension 3, i = 2 with offset 2 gives j = 1. The dimension must be at least 2,
// or the remainder would divide by zero. The same pair may be drawn more than once.
std::vector<constraint_t> randomConstraints(std::mt19937& random, uint32_t dim, uint32_t n)
{
    std::vector<constraint_t> cs;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t i = random() % dim;
        const uint32_t j = (i + 1 + random() % (dim - 1)) % dim;
        cs.push_back({i, j, randomRaw(random)});
    }
    return cs;
}

// Checks a result in two independent ways: cell by cell against the closed matrix of the oracle,
// and point by point against the input zone and the constraints as given. A failing ASSERT_EQ
// leaves only this helper, and the calling test goes on with its next round.
void expectResult(const char* what, bool result, const Matrix& actual, uint32_t dim,
                  const Expected& expected, const Matrix& input,
                  const std::vector<constraint_t>& cs)
{
    ASSERT_EQ(result, expected.nonEmpty) << what << oracle::describe(input, dim);
    // For an empty result only the mark in [0][0] is part of the expectation. The other cells may
    // hold anything, so the comparison ends here.
    if (!result) {
        EXPECT_EQ(actual[0], -1) << what;
        return;
    }
    EXPECT_EQ(actual, expected.closed) << what << oracle::describe(input, dim);
    const oracle::Grid grid = gridOf(dim);
    // The predicate goes back to the definition and uses no closed matrix, so a mistake shared by
    // both closures would still show. A point belongs to the result when it lies in the input zone
    // and meets each constraint.
    EXPECT_EQ(oracle::compareOnGrid(grid, actual.data(),
                                    [&](const Point& p) {
                                        if (!oracle::contains(input, dim, p, grid.scale))
                                            return false;
                                        for (const constraint_t& c : cs)
                                            if (!satisfies(p, grid.scale, c.i, c.j, c.value))
                                                return false;
                                        return true;
                                    }),
              "")
        << what << oracle::describe(input, dim);
}

// Three routes must agree on the same input: the full closure, closex with all clocks marked, and
// close1 applied to one pivot after another.
TEST(DbmClose, FullAndPartialClosureMatchFloydWarshall)
{
    std::mt19937 random(1);
    for (auto [dim, count] : DIMS) {
        for (int n = 0; n < count * 2; ++n) {
            // An unclosed matrix: init with random cells tightened.
            Matrix input = oracle::initZone(dim);
            // Up to 2 * dim - 1 constraints are drawn, and they may contradict each other, so both
            // empty and non-empty inputs can occur.
            for (const constraint_t& c : randomConstraints(random, dim, random() % (2 * dim)))
                input[c.i * dim + c.j] = std::min(input[c.i * dim + c.j], c.value);
            Matrix expected = input;
            const bool nonEmpty = oracle::floydWarshall(expected, dim);

            Matrix full = input;
            ASSERT_EQ(dbm_close(full.data(), dim), nonEmpty) << oracle::describe(input, dim);
            Matrix throughAll = input;
            // The size rounds up to whole words. Bits past the last clock are set as well, in
            // dimension 3 those from 3 to 31, and they must have no effect on the result.
            std::vector<uint32_t> all((dim + 31) / 32, 0xffffffffu);
            ASSERT_EQ(dbm_closex(throughAll.data(), dim, all.data()), nonEmpty);
            Matrix oneByOne = input;
            bool stepwise = true;
            // One pass over all the pivots amounts to a full Floyd-Warshall. The loop stops at the
            // first pivot that finds the matrix empty, so no later pivot works on a marked matrix.
            for (uint32_t k = 0; k < dim && stepwise; ++k)
                stepwise = dbm_close1(oneByOne.data(), dim, k);
            ASSERT_EQ(stepwise, nonEmpty);
            // The three routes may stop at different points of the work, so on an empty zone only
            // the mark is compared.
            if (!nonEmpty) {
                EXPECT_EQ(full[0], -1);
                EXPECT_EQ(throughAll[0], -1);
                EXPECT_EQ(oneByOne[0], -1);
                continue;
            }
            EXPECT_EQ(full, expected);
            EXPECT_EQ(throughAll, expected);
            EXPECT_EQ(oneByOne, expected);
            EXPECT_TRUE(dbm_isClosed(full.data(), dim));
            EXPECT_TRUE(dbm_isValid(full.data(), dim));
            const oracle::Grid grid = gridOf(dim);
            EXPECT_EQ(oracle::compareOnGrid(grid, full.data(),
                                            [&, &dim = dim](const Point& p) {
                                                // Membership is tested in the unclosed input,
                                                // because closing may tighten cells but must not add
                                                // or remove a point.
                                                return oracle::contains(input, dim, p, grid.scale);
                                            }),
                      "");
        }
    }
}

TEST(DbmClose, ClosexUsesOnlyTheTouchedClocks)
{
    // Tightening x1 - x2 <= -1 on x2 <= 2 needs pivot 2 to bound x1 <= 1.
    const uint32_t dim = 3;
    Matrix m = oracle::initZone(dim);
    m[2 * dim + 0] = 5;  // x2 <= 2
    m[1 * dim + 2] = -1; // x1 - x2 <= -1
    Matrix viaOther = m;
    uint32_t other = 1u << 1;
    ASSERT_TRUE(dbm_closex(viaOther.data(), dim, &other));
    // Pivot 1 cannot join [1][2] and [2][0], so the upper bound of x1 stays infinite. This is why
    // the caller has to mark the right clocks.
    EXPECT_EQ(viaOther[1 * dim + 0], dbm_INFINITY);
    uint32_t touched = 1u << 2;
    ASSERT_TRUE(dbm_closex(m.data(), dim, &touched));
    // Pivot 2 adds -1 (<= -1) and 5 (<= 2), which gives the bound 1, still weak, and so raw 3.
    EXPECT_EQ(m[1 * dim + 0], 3);
}

// One cell of a closed zone tightened without emptying it: closeij alone
// gives the full closure back.
TEST(DbmClose, CloseijAfterOneTighteningMatchesFloydWarshall)
{
    std::mt19937 random(11);
    int checked = 0;
    for (auto [dim, count] : DIMS) {
        for (int n = 0; n < count * 4; ++n) {
            const Matrix zone = oracle::randomZone(random, dim, C);
            const uint32_t i = random() % dim;
            const uint32_t j = (i + 1 + random() % (dim - 1)) % dim;
            const int32_t raw = randomRaw(random);
            // Skips values that do not tighten the cell and values that would empty the zone. In a
            // closed zone the opposite cell is already the shortest way back, so checking that one
            // cell decides emptiness. If it holds 5 (<= 2), then -5 (<= -3) contradicts it, while
            // -3 (<= -2) still meets it.
            if (raw >= zone[i * dim + j] || dbm_contradicts(raw, zone[j * dim + i]))
                continue;
            Matrix m = zone;
            m[i * dim + j] = raw;
            Matrix expected = m;
            ASSERT_TRUE(oracle::floydWarshall(expected, dim)) << oracle::describe(m, dim);
            // closeij returns nothing that is checked here, so the emptiness test has to come
            // before the call.
            dbm_closeij(m.data(), dim, i, j);
            EXPECT_EQ(m, expected)
                << "tightened [" << i << "][" << j << "] to " << raw << oracle::describe(zone, dim);
            ++checked;
        }
    }
    // Guards against a filter that skips nearly everything: of the 596 tightenings drawn, more
    // than 50 must reach the comparison.
    EXPECT_GT(checked, 50);
}

// Cells of some rows of a closed zone raised (to infinity, or by a few
// units, strict or not; lower bounds of row 0 no higher than 0): closing the
// raised rows gives what a full Floyd-Warshall gives, on zones of up to 16
// clocks with fixed differences and unbounded clocks.
TEST(DbmClose, ClosingRaisedRowsMatchesFloydWarshall)
{
    std::mt19937 random(12);
    int raisedCells = 0, changedByClosure = 0;
    for (uint32_t dim = 2; dim <= 17; ++dim) {
        for (int n = 0; n < 60; ++n) {
            const Matrix zone =
                oracle::randomZoneBySteps(random, dim, 6, int(random() % (3 * dim)));
            Matrix m = zone;
            std::vector<uint32_t> rows((dim + 31) / 32, 0);
            // A share of 1 selects every row, so the case where the whole matrix may be raised is
            // covered too.
            const uint32_t share = 1 + random() % 4; // about 1 row in share raised
            for (uint32_t i = 0; i < dim; ++i) {
                if (random() % share != 0)
                    continue;
                // The bit is set before any cell is changed, so a row whose cells all happen to
                // stay as they were is still in the set. Such a row must come out right as well.
                rows[i / 32] |= 1u << (i % 32);
                for (uint32_t j = 0; j < dim; ++j) {
                    int32_t& cell = m[i * dim + j];
                    // The diagonal must keep its value and an infinite cell cannot be raised. A
                    // third of the remaining cells is left alone, so that raised and original
                    // cells mix within a row.
                    if (i == j || cell == dbm_INFINITY || random() % 3 == 0)
                        continue;
                    if (random() % 2 == 0) {
                        cell = dbm_INFINITY;
                    } else {
                        // An odd step also changes the strictness: 5 (<= 2) becomes 6 (< 3) with a
                        // step of 1 and 7 (<= 3) with a step of 2.
                        cell += 1 + int32_t(random() % 6);
                        // A cell of row 0 above (0, <=) would admit negative clock values. A cell
                        // of -1 raised by 4 would be 3 and is brought back to 1.
                        if (i == 0)
                            cell = std::min(cell, dbm_LE_ZERO);
                    }
                    // The cell is compared with the original because a cell of row 0 already at 1
                    // is capped back to 1 and has not been raised.
                    raisedCells += cell != zone[i * dim + j];
                }
            }
            if (random() % 8 == 0) // a row in the set left as it was
                rows[0] |= 1u << (random() % std::min(dim, 32u));
            Matrix expected = m;
            // Raising bounds only adds points, so a non-empty zone stays non-empty and the closure
            // needs no answer for emptiness.
            ASSERT_TRUE(oracle::floydWarshall(expected, dim)) << oracle::describe(zone, dim);
            // Counts the cases in which the raised matrix was not closed already. Without them the
            // test would also pass for a closure that does nothing.
            changedByClosure += expected != m;
            Matrix closed = m;
            dbm_closeRaisedRows(closed.data(), dim, rows.data());
            EXPECT_EQ(closed, expected)
                << "input" << oracle::describe(zone, dim) << "\nraised" << oracle::describe(m, dim);
        }
    }
    // The raises are not idle and the closure had work to do in most cases.
    EXPECT_GT(raisedCells, 2000);
    // Sixteen dimensions with 60 rounds each make 960 cases, of which more than 300 must need the
    // closure.
    EXPECT_GT(changedByClosure, 300);
}

TEST(DbmConstrain, Constrain1MatchesDefinition)
{
    std::mt19937 random(2);
    for (auto [dim, count] : DIMS) {
        for (int n = 0; n < count; ++n) {
            const Matrix zone = oracle::randomZone(random, dim, C);
            const std::vector<constraint_t> cs = randomConstraints(random, dim, 1);
            Matrix m = zone;
            const bool result = dbm_constrain1(m.data(), dim, cs[0].i, cs[0].j, cs[0].value);
            expectResult("constrain1", result, m, dim, tightenAndClose(zone, dim, cs), zone, cs);
        }
    }
}

TEST(DbmConstrain, ConstrainNAndIndexedMatchDefinition)
{
    std::mt19937 random(3);
    for (auto [dim, count] : DIMS) {
        for (int n = 0; n < count; ++n) {
            const Matrix zone = oracle::randomZone(random, dim, C);
            // The count runs from 0 to 3, so the empty list, which must leave the zone as it is,
            // is among the cases.
            const std::vector<constraint_t> cs = randomConstraints(random, dim, random() % 4);
            const Expected expected = tightenAndClose(zone, dim, cs);
            Matrix m = zone;
            const bool result = dbm_constrainN(m.data(), dim, cs.data(), uint32_t(cs.size()));
            expectResult("constrainN", result, m, dim, expected, zone, cs);

            // The same constraints written over a reversed numbering.
            std::vector<uint32_t> table(dim);
            std::vector<constraint_t> renamed = cs;
            for (uint32_t k = 0; k < dim; ++k)
                table[k] = dim - 1 - k;
            // Reversing twice gives the original number, so the table leads each renamed clock
            // back to its own. In dimension 4, clock 3 is written as 0, and table[0] is 3. Both
            // calls can therefore share one expectation.
            for (constraint_t& c : renamed) {
                c.i = dim - 1 - c.i;
                c.j = dim - 1 - c.j;
            }
            Matrix indexed = zone;
            const bool indexedResult = dbm_constrainIndexedN(
                indexed.data(), dim, table.data(), renamed.data(), uint32_t(renamed.size()));
            expectResult("constrainIndexedN", indexedResult, indexed, dim, expected, zone, cs);
        }
    }
}

TEST(DbmConstrain, ConstrainWithoutClosingThenClosex)
{
    std::mt19937 random(4);
    for (auto [dim, count] : DIMS) {
        for (int n = 0; n < count; ++n) {
            const Matrix zone = oracle::randomZone(random, dim, C);
            const std::vector<constraint_t> cs = randomConstraints(random, dim, 1 + random() % 3);
            Matrix m = zone;
            std::vector<uint32_t> touched((dim + 31) / 32, 0);
            bool consistent = true;
            size_t applied = 0;
            // The loop ends at the first contradiction, and the increment still runs after that
            // round. The count therefore includes the constraint that failed.
            for (; applied < cs.size() && consistent; ++applied) {
                const constraint_t& c = cs[applied];
                const int32_t before = m[0];
                consistent = dbm_constrain(m.data(), dim, c.i, c.j, c.value, touched.data());
                if (!consistent) {
                    EXPECT_EQ(m[0], before) << "no empty mark";
                    // 1 - raw is the negated bound: 7 (<= 3) turns into -6 (< -3). The check thus
                    // shows that the failing value was stored in its cell and that it contradicts
                    // the opposite cell.
                    EXPECT_LE(m[c.j * dim + c.i], 1 - m[c.i * dim + c.j]);
                }
            }
            const std::vector<constraint_t> used(cs.begin(), cs.begin() + applied);
            if (!consistent) {
                // The failing constraint is part of the list, so the oracle must find the zone
                // empty too.
                EXPECT_FALSE(tightenAndClose(zone, dim, used).nonEmpty);
                continue;
            }
            for (uint32_t k = 0; k < dim; ++k) {
                bool involved = false;
                for (const constraint_t& c : used)
                    involved |= (c.i == k || c.j == k) && c.value < zone[c.i * dim + c.j];
                EXPECT_EQ(((touched[k / 32] >> (k % 32)) & 1) != 0, involved) << "clock " << k;
            }
            // The zone was closed before the constraints, so a path that became shorter must pass
            // through an end of a tightened cell. Those ends are the marked clocks, and no other
            // pivots are needed.
            const bool result = dbm_closex(m.data(), dim, touched.data());
            expectResult("constrain+closex", result, m, dim, tightenAndClose(zone, dim, used), zone,
                         used);
        }
    }
}

TEST(DbmConstrain, ConstrainClockMatchesDefinition)
{
    std::mt19937 random(5);
    for (auto [dim, count] : DIMS) {
        for (int n = 0; n < count; ++n) {
            const Matrix zone = oracle::randomZone(random, dim, C);
            // The reference clock is left out, since its value is fixed at 0.
            const uint32_t k = 1 + random() % (dim - 1);
            const int32_t value = int32_t(random() % (C + 2));
            // An equality is written as two weak bounds. The value 2 gives 5 (<= 2) in the clock's
            // row and -3 (<= -2) in row 0.
            const std::vector<constraint_t> cs = {{k, 0, 2 * value + 1}, {0, k, 1 - 2 * value}};
            Matrix m = zone;
            const bool result = dbm_constrainClock(m.data(), dim, k, value);
            const Expected expected = tightenAndClose(zone, dim, cs);
            // The bounds of one clock in a closed zone are its projection, so
            // emptiness always shows as a contradiction of the two bounds.
            if (!result) {
                EXPECT_EQ(m[k * dim + k], -1) << "clock diagonal marked";
            }
            expectResult("constrainClock", result, m, dim, expected, zone, cs);
        }
    }
}

TEST(DbmConstrain, IntersectionMatchesDefinition)
{
    std::mt19937 random(6);
    for (auto [dim, count] : DIMS) {
        for (int n = 0; n < count; ++n) {
            const Matrix a = oracle::randomZone(random, dim, C);
            const Matrix b = oracle::randomZone(random, dim, C);
            std::vector<constraint_t> cs;
            // The intersection is the first zone constrained by every cell of the second outside
            // the diagonal, so it fits the same expectation as a list of constraints.
            for (uint32_t i = 0; i < dim; ++i)
                for (uint32_t j = 0; j < dim; ++j)
                    if (i != j)
                        cs.push_back({i, j, b[i * dim + j]});
            Matrix m = a;
            const bool result = dbm_intersection(m.data(), b.data(), dim);
            const Expected expected = tightenAndClose(a, dim, cs);
            expectResult("intersection", result, m, dim, expected, a, cs);
            // A false haveIntersection proves the intersection empty.
            if (!dbm_haveIntersection(a.data(), b.data(), dim)) {
                // Nothing is asserted when the answer is true, so callers must not read a true as
                // proof of a common point.
                EXPECT_FALSE(expected.nonEmpty);
            }
        }
    }
}

// The cases the emptiness rules and incremental paths hinge on.
TEST(DbmConstrain, EdgeCases)
{
    const uint32_t dim = 3;
    Matrix zone = oracle::initZone(dim);
    zone[0 * dim + 1] = -9; // x1 >= 5
    ASSERT_TRUE(dbm_close(zone.data(), dim));

    // Not tighter, or infinity: true and unchanged.
    for (int32_t raw : {dbm_INFINITY, zone[1 * dim + 2]}) {
        Matrix m = zone;
        EXPECT_TRUE(dbm_constrain1(m.data(), dim, 1, 2, raw));
        EXPECT_EQ(m, zone);
    }
    // x1 <= 3 on x1 >= 5: empty, marked in [0][0].
    {
        Matrix m = zone;
        EXPECT_FALSE(dbm_constrain1(m.data(), dim, 1, 0, 7));
        EXPECT_EQ(m[0], -1);
    }
    // Bounds that meet: (3, <=) with (-3, <=) leaves x1 = 3; (3, <) empties.
    struct Meet
    {
        int32_t upper;
        bool nonEmpty;
    };
    // The lower bound -5 is (-3, <=). With 7 (<= 3) the two sum to zero and both are weak, so one
    // value remains. With 6 (< 3) the sum is the same but strict, and nothing remains.
    for (Meet meet : {Meet{7, true}, Meet{6, false}}) {
        Matrix m = oracle::initZone(dim);
        ASSERT_TRUE(dbm_constrain1(m.data(), dim, 0, 1, -5));
        EXPECT_EQ(dbm_constrain1(m.data(), dim, 1, 0, meet.upper), meet.nonEmpty);
        const constraint_t both[2] = {{0, 1, -5}, {1, 0, meet.upper}};
        Matrix n = oracle::initZone(dim);
        // The same pair goes through constrainN in one batch on a fresh zone, so both paths have
        // to agree on the edge.
        EXPECT_EQ(dbm_constrainN(n.data(), dim, both, 2), meet.nonEmpty);
        if (!meet.nonEmpty) {
            EXPECT_EQ(n[0], -1);
        }
    }
    // constrainN with nothing to do returns true and changes nothing.
    {
        Matrix m = zone;
        // With a count of 0 the array must not be read, so a null pointer is allowed.
        EXPECT_TRUE(dbm_constrainN(m.data(), dim, nullptr, 0));
        const constraint_t loose = {1, 0, dbm_INFINITY};
        EXPECT_TRUE(dbm_constrainN(m.data(), dim, &loose, 1));
        EXPECT_EQ(m, zone);
    }
    // constrainClock on a contradicting value marks [0][0] and [k][k].
    {
        Matrix m = zone;
        EXPECT_FALSE(dbm_constrainClock(m.data(), dim, 1, 2));
        EXPECT_EQ(m[0], -1);
        EXPECT_EQ(m[1 * dim + 1], -1);
    }
    // constrain reports a contradiction by false alone.
    {
        Matrix m = zone;
        uint32_t touched = 0;
        EXPECT_FALSE(dbm_constrain(m.data(), dim, 1, 0, 7, &touched));
        // Neither [0][0] nor the touched bits show the contradiction, so a caller has to heed the
        // return value before going on to closex.
        EXPECT_EQ(m[0], 1);
        EXPECT_EQ(touched, 0u);
    }
    // Small dimensions.
    Matrix one = {1};
    EXPECT_TRUE(dbm_close(one.data(), 1));
    EXPECT_TRUE(dbm_intersection(one.data(), one.data(), 1));
    // A diagonal of 0 means x0 - x0 < 0, which no point satisfies, so even a single cell can be
    // empty.
    Matrix bad = {0};
    EXPECT_FALSE(dbm_close(bad.data(), 1));
    // Dimension 0 has no cells, so the pointers must stay unread, and the answer is false as for
    // an empty zone.
    EXPECT_FALSE(dbm_close(nullptr, 0));
    EXPECT_FALSE(dbm_close1(nullptr, 0, 0));
    EXPECT_FALSE(dbm_intersection(nullptr, nullptr, 0));
    EXPECT_FALSE(dbm_haveIntersection(nullptr, nullptr, 0));
}

} // namespace
