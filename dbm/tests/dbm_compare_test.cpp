// Relation, convex union, predicates, points and small helpers.
#include "dbm/dbm.h"

#include "zone_oracle.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using oracle::Matrix;
using oracle::Point;

// Bound limit for the random zones and constraints; the grids below are sized from it.
constexpr int32_t C = 3;

// A is included in B: for every bound of B, A with the bound negated is empty.
bool includedIn(const Matrix& a, const Matrix& b, uint32_t dim)
{
    // A point of A outside B breaks at least one bound of B, so each bound is tried on its own.
    // Infinite cells exclude no point and are skipped.
    for (uint32_t i = 0; i < dim; ++i)
        for (uint32_t j = 0; j < dim; ++j) {
            if (i == j || b[i * dim + j] == dbm_INFINITY)
                continue;
            // Each bound needs a fresh copy, because the negations must not add up.
            Matrix m = a;
            // The negation of xi - xj <= 2, raw 5, is xj - xi < -2, raw -4, which is 1 - 5. If the
            // closure still finds points, they lie in A but not in B.
            m[j * dim + i] = std::min(m[j * dim + i], 1 - b[i * dim + j]);
            if (oracle::floydWarshall(m, dim))
                return false;
        }
    return true;
}

// The answer reads from the first operand: SUBSET means that a lies within b. It rests on the
// oracle's closure alone and not on the cell comparison under test.
relation_t expectedRelation(const Matrix& a, const Matrix& b, uint32_t dim)
{
    const bool sub = includedIn(a, b, dim), super = includedIn(b, a, dim);
    return sub && super ? EQUAL : sub ? SUBSET : super ? SUPERSET : DIFFERENT;
}

// Pairs that stand in every relation: equal copies, a zone and a tightened
// or delayed copy, and unrelated zones.
std::pair<Matrix, Matrix> relatedPair(std::mt19937& random, uint32_t dim)
{
    Matrix a = oracle::randomZone(random, dim, C);
    Matrix b = a;
    switch (random() % 4) {
    case 0: break;
    case 1: {
        const uint32_t i = random() % dim, j = (i + 1 + random() % (dim - 1)) % dim;
        const int32_t raw = 2 * (int32_t(random() % (2 * C + 1)) - C) + int32_t(random() % 2);
        // The constraint may empty the copy, and an empty zone is no valid operand here. The copy
        // is then reset and the pair becomes an equal one.
        if (!dbm_constrain1(b.data(), dim, i, j, raw))
            b = a;
        break;
    }
    case 2: dbm_up(b.data(), dim); break;
    default: b = oracle::randomZone(random, dim, C);
    }
    // Tightening makes b the smaller zone and delaying makes it the larger one. The swap lets each
    // case appear in both orders.
    if (random() % 2)
        std::swap(a, b);
    return {a, b};
}

TEST(DbmRelation, MatchesInclusionOfPointSets)
{
    std::mt19937 random(1);
    int seen[4] = {0, 0, 0, 0};
    for (uint32_t dim : {2u, 3u, 4u, 5u}) {
        for (int n = 0; n < 150; ++n) {
            const auto [a, b] = relatedPair(random, dim);
            const relation_t expected = expectedRelation(a, b, dim);
            const relation_t actual = dbm_relation(a.data(), b.data(), dim);
            ASSERT_EQ(actual, expected)
                << "a" << oracle::describe(a, dim) << "\nb" << oracle::describe(b, dim);
            ++seen[actual];
        }
    }
    // The relation codes run from 0 to 3 and serve as indices. Of the 600 pairs, more than 10 must
    // fall to each relation, or the agreement above would say little.
    for (int r = 0; r < 4; ++r)
        EXPECT_GT(seen[r], 10) << dbm_relation2string(r);
}

TEST(DbmRelation, GridWitnessesAgree)
{
    std::mt19937 random(2);
    for (uint32_t dim : {2u, 3u, 4u}) {
        const oracle::Grid grid = oracle::gridFor(dim, C + 2);
        for (int n = 0; n < 40; ++n) {
            const auto [a, b] = relatedPair(random, dim);
            bool aOutsideB = false, bOutsideA = false;
            // The operands are captured by name because older language standards do not let a
            // lambda capture structured bindings directly.
            oracle::forEachPoint(grid, [&, &a = a, &b = b](const Point& p) {
                const bool inA = oracle::contains(a, dim, p, grid.scale);
                const bool inB = oracle::contains(b, dim, p, grid.scale);
                aOutsideB |= inA && !inB;
                bOutsideA |= inB && !inA;
            });
            const relation_t r = dbm_relation(a.data(), b.data(), dim);
            // A point of a outside b rules out EQUAL and SUBSET. The reverse is not asserted,
            // since a finite grid can miss the points that tell two zones apart.
            if (aOutsideB) {
                EXPECT_TRUE(r == DIFFERENT || r == SUPERSET);
            }
            if (bOutsideA) {
                EXPECT_TRUE(r == DIFFERENT || r == SUBSET);
            }
        }
    }
}

TEST(DbmRelation, SameMatrixAndSmallDimensionsAreEqualUnseen)
{
    // These cells do not form a zone. Passing the same pointer twice must give EQUAL without
    // depending on their content.
    Matrix garbage = {5, -7, 3, 9};
    EXPECT_EQ(dbm_relation(garbage.data(), garbage.data(), 2), EQUAL);
    Matrix one = {1}, other = {-1};
    // In dimension 1 the cells are not compared, so even a cell with the empty mark counts as
    // equal.
    EXPECT_EQ(dbm_relation(one.data(), other.data(), 1), EQUAL);
    EXPECT_EQ(dbm_relation(nullptr, nullptr, 0), EQUAL);
}

TEST(DbmRelation, Texts)
{
    const std::pair<uint32_t, const char*> cases[] = {
        {DIFFERENT, "Different"}, {SUPERSET, "Superset"}, {SUBSET, "Subset"},
        {EQUAL, "Equal"},         {4, "Error"},           {7, "Error"}};
    for (auto [code, text] : cases)
        EXPECT_EQ(std::string(dbm_relation2string(code)), text);
}

// The larger of two closed cells keeps the matrix closed: each operand's cell is at most the sum
// along any detour, and that sum is at most the one in the hull. The union therefore needs no
// closure afterwards.
TEST(DbmConvexUnion, IsTheCellwiseHullAndClosed)
{
    std::mt19937 random(3);
    for (uint32_t dim : {2u, 3u, 4u, 5u}) {
        const oracle::Grid grid = oracle::gridFor(dim, dim <= 4 ? C + 2 : C);
        for (int n = 0; n < (dim <= 4 ? 30 : 3); ++n) {
            const Matrix a = oracle::randomZone(random, dim, C);
            const Matrix b = oracle::randomZone(random, dim, C);
            Matrix hull = a;
            dbm_convexUnion(hull.data(), b.data(), dim);
            for (uint32_t k = 0; k < dim * dim; ++k)
                EXPECT_EQ(hull[k], std::max(a[k], b[k]));
            EXPECT_TRUE(dbm_isClosed(hull.data(), dim));
            // The mask lets both SUPERSET and EQUAL pass, since the hull may coincide with an
            // operand.
            EXPECT_EQ(dbm_relation(hull.data(), a.data(), dim) & SUPERSET, SUPERSET);
            EXPECT_EQ(dbm_relation(hull.data(), b.data(), dim) & SUPERSET, SUPERSET);
            std::string failure;
            oracle::forEachPoint(grid, [&](const Point& p) {
                // Only missing points are a failure. The hull may hold points of neither operand,
                // because a union of zones need not be convex.
                if (failure.empty() &&
                    (oracle::contains(a, dim, p, grid.scale) ||
                     oracle::contains(b, dim, p, grid.scale)) &&
                    !oracle::contains(hull, dim, p, grid.scale))
                    failure = "hull misses a point of an operand";
            });
            EXPECT_EQ(failure, "");
        }
    }
    Matrix one = {1}, other = {-1};
    dbm_convexUnion(one.data(), other.data(), 1);
    EXPECT_EQ(one, Matrix{1});
}

TEST(DbmPredicates, Table)
{
    const int32_t I = dbm_INFINITY;
    struct Case
    {
        const char* name;
        uint32_t dim;
        Matrix m;
        bool unbounded, empty, closed, diagonalOK, valid, init;
    };
    // The rows separate the predicates. In "negative clock" the 3 in row 0 means x1 >= -1, which
    // is closed but not valid. In "not closed" x1 <= 1 and x2 >= 0 imply x1 - x2 <= 1, yet that
    // cell is infinite. In "marked empty" the clock still counts as unbounded, so callers have to
    // ask for emptiness separately. In "diagonal 3" only the diagonal check and the comparison
    // with init fail.
    const Case cases[] = {
        {"init 3", 3, {1, 1, 1, I, 1, I, I, I, 1}, true, false, true, true, true, true},
        {"x1 <= 2", 2, {1, 1, 5, 1}, false, false, true, true, true, false},
        {"negative clock", 2, {1, 3, I, 1}, true, false, true, true, false, false},
        {"not closed", 3, {1, 1, 1, 3, 1, I, I, I, 1}, false, false, false, true, false, false},
        {"marked empty", 2, {-1, 1, I, 1}, true, true, false, true, false, false},
        {"diagonal 3", 2, {1, 1, I, 3}, true, false, true, false, true, false},
        {"one", 1, {1}, true, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dbm_isUnbounded(c.m.data(), c.dim), c.unbounded) << c.name;
        EXPECT_EQ(dbm_isEmpty(c.m.data(), c.dim), c.empty) << c.name;
        EXPECT_EQ(dbm_isClosed(c.m.data(), c.dim), c.closed) << c.name;
        EXPECT_EQ(dbm_isDiagonalOK(c.m.data(), c.dim), c.diagonalOK) << c.name;
        EXPECT_EQ(dbm_isValid(c.m.data(), c.dim), c.valid) << c.name;
        EXPECT_EQ(dbm_isEqualToInit(c.m.data(), c.dim), c.init) << c.name;
    }
    // In dimension 0 the null pointers must not be read: nothing is unbounded, the zone is empty,
    // and the comparisons hold trivially.
    EXPECT_FALSE(dbm_isUnbounded(nullptr, 0));
    EXPECT_TRUE(dbm_isEmpty(nullptr, 0));
    EXPECT_TRUE(dbm_isEqualToInit(nullptr, 0));
    EXPECT_TRUE(dbm_isEqualToZero(nullptr, 0, 0));
    EXPECT_TRUE(dbm_isStretchedUp(nullptr, 0));
}

TEST(DbmPredicates, InitZeroAndStretching)
{
    const int32_t I = dbm_INFINITY;
    for (uint32_t dim : {1u, 2u, 4u}) {
        // The filler 77 shows up any cell that dbm_init leaves unwritten.
        Matrix m(dim * dim, 77);
        dbm_init(m.data(), dim);
        EXPECT_EQ(m, oracle::initZone(dim));
        EXPECT_TRUE(dbm_isEqualToInit(m.data(), dim));
        EXPECT_EQ(dbm_getMaxRange(m.data(), dim), dim >= 2 ? 1u : 0u);
        // k runs one past the last clock on purpose. With k == dim no row matches, no cell becomes
        // infinite, and the zone is the origin alone. For a smaller k, row k is infinite except on
        // its diagonal.
        for (uint32_t k = 0; k <= dim; ++k) {
            dbm_zero(m.data(), dim, k);
            for (uint32_t i = 0; i < dim; ++i)
                for (uint32_t j = 0; j < dim; ++j)
                    EXPECT_EQ(m[i * dim + j], i == k && j != k ? I : 1);
            EXPECT_TRUE(dbm_isEqualToZero(m.data(), dim, k));
            // Distinct k give distinct zones but in dimension 1.
            EXPECT_EQ(dbm_isEqualToZero(m.data(), dim, (k + 1) % (dim + 1)), dim == 1)
                << dim << " " << k;
        }
    }
    // stretchUp keeps only the lower bounds; stretchDown lets a clock go to 0.
    const uint32_t dim = 3;
    Matrix m = {1, -3, -1, 7, 1, 3, 9, 5, 1}; // 2 <= x1 <= 3, 1 <= x2 <= 4
    ASSERT_TRUE(dbm_close(m.data(), dim));
    Matrix up = m;
    dbm_stretchUp(up.data(), dim);
    EXPECT_EQ(up, (Matrix{m[0], m[1], m[2], I, 1, I, I, I, 1}));
    EXPECT_TRUE(dbm_isStretchedUp(up.data(), dim));
    EXPECT_FALSE(dbm_isStretchedUp(m.data(), dim));
    Matrix down = m;
    dbm_stretchDown(down.data(), dim, 1);
    // Column 1 takes over column 0, since x1 may now be 0. Its lower bound becomes 1 (>= 0), and
    // x2 - x1 goes from 5 (<= 2) to the upper bound of x2, 9 (<= 4).
    EXPECT_EQ(down, (Matrix{m[0], m[0], m[2], m[3], 1, m[5], m[6], m[6], 1}));
}

TEST(DbmPoints, IntegerAndRealPointsMatchMembership)
{
    std::mt19937 random(4);
    for (uint32_t dim : {1u, 2u, 3u, 4u}) {
        for (int n = 0; n < 20; ++n) {
            const Matrix z = oracle::randomZone(random, dim, C);
            // Scale 4 adds quarter points, which tell a strict bound from the next weak one.
            // Quarters are exact in a double, so no rounding blurs the comparison.
            for (int64_t scale : {1, 4}) {
                const oracle::Grid grid{dim, scale, C + 1};
                oracle::forEachPoint(grid, [&](const Point& p) {
                    const bool expected = oracle::contains(z, dim, p, scale);
                    std::vector<double> real(dim);
                    for (uint32_t k = 0; k < dim; ++k)
                        real[k] = double(p[k]) / double(scale);
                    EXPECT_EQ(dbm_isRealPointIncluded(real.data(), z.data(), dim), expected);
                    // At scale 4 the coordinates count quarters and are no clock values, so only
                    // scale 1 suits the integer test.
                    if (scale == 1) {
                        std::vector<int32_t> integer(p.begin(), p.end());
                        EXPECT_EQ(dbm_isPointIncluded(integer.data(), z.data(), dim), expected);
                    }
                });
            }
        }
    }
}

TEST(DbmMaxRange, FoldsFiniteCellsOfWholePairs)
{
    const int32_t I = dbm_INFINITY;
    struct Case
    {
        uint32_t dim;
        Matrix m;
        uint32_t range;
    };
    // Negative cells are folded by flipping their bits, so -7 becomes 6 and -65536 becomes 65535.
    // The finite values are then joined by a bitwise or, so the result is an upper limit and not
    // the exact maximum: 2, 1 and 9 give 11. A dimension of 1 has no whole pair and gives 0.
    const Case cases[] = {
        {1, {1}, 0},
        {2, {1, -7, I, 1}, 6 | 1}, // -7 folds to 6
        {2, {1, 1, 40001, 1}, 40001},
        {3, {1, -3, 1, 9, 1, 9, I, I, 99}, 2 | 1 | 9}, // the odd last cell is left out
        {2, {1, -65536, I, 1}, 65535 | 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dbm_getMaxRange(c.m.data(), c.dim), c.range);
}

} // namespace
