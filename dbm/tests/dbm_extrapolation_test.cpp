// The four extrapolations against the published operators, computed here
// cell by cell on the closed input and compared point by point.
#include "dbm/dbm.h"

#include "zone_oracle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using oracle::Matrix;
using oracle::Point;

constexpr int32_t I = dbm_INFINITY;
constexpr int32_t NONE = dbm_MINUS_INFINITY;

// x > bound, with NONE standing for minus infinity.
bool above(int32_t x, int32_t bound)
{
    return bound == NONE || x > bound;
}

// (-u, <), or no bound for u = minus infinity.
int32_t strictBelow(int32_t u)
{
    return u == NONE ? I : -2 * u;
}

// Extra_LU (Extra_M with L = U = M) and the diagonal variants, as published.
Matrix published(const Matrix& d, uint32_t dim, const std::vector<int32_t>& L,
                 const std::vector<int32_t>& U, bool diagonal)
{
    Matrix r = d;
    for (uint32_t i = 0; i < dim; ++i)
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t raw = d[i * dim + j];
            if (i == j || raw == I)
                continue;
            const int32_t c = raw >> 1, c0i = d[i] >> 1, c0j = d[j] >> 1;
            int32_t& out = r[i * dim + j];
            if (!diagonal) {
                if (above(c, L[i]))
                    out = I;
                else if (above(-c, U[j]))
                    out = strictBelow(U[j]);
            } else if (i != 0) {
                if (above(c, L[i]) || above(-c0i, L[i]) || above(-c0j, U[j]))
                    out = I;
            } else if (above(-c0j, U[j])) {
                out = strictBelow(U[j]);
            }
        }
    return r;
}

struct Operator
{
    const char* name;
    bool lu, diagonal;
    void apply(Matrix& m, uint32_t dim, const std::vector<int32_t>& L,
               const std::vector<int32_t>& U) const
    {
        if (!lu && !diagonal)
            dbm_extrapolateMaxBounds(m.data(), dim, U.data());
        else if (!lu)
            dbm_diagonalExtrapolateMaxBounds(m.data(), dim, U.data());
        else if (!diagonal)
            dbm_extrapolateLUBounds(m.data(), dim, L.data(), U.data());
        else
            dbm_diagonalExtrapolateLUBounds(m.data(), dim, L.data(), U.data());
    }
};

void PrintTo(const Operator& o, std::ostream* out)
{
    *out << o.name;
}

const Operator OPERATORS[] = {
    {"ExtraM", false, false},
    {"ExtraPlusM", false, true},
    {"ExtraLU", true, false},
    {"ExtraPlusLU", true, true},
};

class DbmExtrapolation : public ::testing::TestWithParam<Operator>
{ };

TEST_P(DbmExtrapolation, ClosedSupersetMatchingThePublishedOperator)
{
    const Operator& op = GetParam();
    std::mt19937 random(7);
    const std::pair<uint32_t, int> dims[] = {{2, 80}, {3, 80}, {4, 30}, {5, 4}};
    for (auto [dim, count] : dims) {
        const oracle::Grid grid = oracle::gridFor(dim, dim <= 4 ? 6 : 4);
        for (int n = 0; n < count; ++n) {
            const Matrix zone = oracle::randomZone(random, dim, 5);
            std::vector<int32_t> L(dim, 0), U(dim, 0);
            for (uint32_t k = 1; k < dim; ++k) {
                if (random() % 5 == 0) {
                    L[k] = U[k] = NONE;
                } else {
                    U[k] = int32_t(random() % 5);
                    L[k] = op.lu ? int32_t(random() % 5) : U[k];
                }
            }
            Matrix m = zone;
            op.apply(m, dim, L, U);
            Matrix closed = m;
            ASSERT_TRUE(oracle::floydWarshall(closed, dim));
            ASSERT_EQ(m, closed) << "not closed" << oracle::describe(zone, dim);
            const relation_t r = dbm_relation(m.data(), zone.data(), dim);
            EXPECT_TRUE(r == SUPERSET || r == EQUAL);
            const Matrix expected = published(zone, dim, L, U, op.diagonal);
            EXPECT_EQ(oracle::compareOnGrid(grid, m.data(),
                                            [&, &dim = dim](const Point& p) {
                                                return oracle::contains(expected, dim, p,
                                                                        grid.scale);
                                            }),
                      "")
                << "input" << oracle::describe(zone, dim) << "\nresult" << oracle::describe(m, dim);
        }
    }
}

TEST_P(DbmExtrapolation, UnmentionedClockEndsFree)
{
    const Operator& op = GetParam();
    std::mt19937 random(8);
    for (uint32_t dim : {2u, 3u, 4u}) {
        for (int n = 0; n < 30; ++n) {
            Matrix m = oracle::randomZone(random, dim, 4);
            const uint32_t k = 1 + random() % (dim - 1);
            std::vector<int32_t> bounds(dim, 9);
            bounds[0] = 0;
            bounds[k] = NONE;
            op.apply(m, dim, bounds, bounds);
            EXPECT_EQ(m[k], 1);
            for (uint32_t i = 0; i < dim; ++i) {
                if (i == k)
                    continue;
                EXPECT_EQ(m[k * dim + i], I);
                EXPECT_EQ(m[i * dim + k], m[i * dim]);
            }
        }
    }
}

// Cell rules of the operators on a closed input, row 0's lower bounds as
// the header says ((-U, <), or (0, <=) for an unmentioned clock), all
// dropped bounds infinite; then a plain Floyd-Warshall.
Matrix rulesThenClosed(const Matrix& d, uint32_t dim, const std::vector<int32_t>& L,
                       const std::vector<int32_t>& U, bool diagonal)
{
    Matrix r = d;
    for (uint32_t j = 1; j < dim; ++j)
        if (above(-(d[j] >> 1), U[j]))
            r[j] = U[j] == NONE ? dbm_LE_ZERO : -2 * U[j];
    for (uint32_t i = 1; i < dim; ++i)
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t raw = d[i * dim + j];
            if (i == j || raw == I)
                continue;
            const int32_t c = raw >> 1, c0i = d[i] >> 1, c0j = d[j] >> 1;
            int32_t& out = r[i * dim + j];
            if (diagonal) {
                if (above(c, L[i]) || above(-c0i, L[i]) || above(-c0j, U[j]))
                    out = I;
            } else if (above(c, L[i]) || U[j] == NONE) {
                out = I;
            } else if (above(-c, U[j])) {
                out = strictBelow(U[j]);
            }
        }
    EXPECT_TRUE(oracle::floydWarshall(r, dim));
    return r;
}

// Larger zones than the point comparison reaches, compared cell by cell:
// rows that nothing relaxed are not closed again, so a shortcut there shows.
TEST_P(DbmExtrapolation, EqualsItsCellRulesClosed)
{
    const Operator& op = GetParam();
    std::mt19937 random(9);
    int changed = 0;
    for (uint32_t dim = 2; dim <= 14; ++dim) {
        for (int n = 0; n < 80; ++n) {
            const Matrix zone =
                oracle::randomZoneBySteps(random, dim, 8, int(random() % (3 * dim)));
            // Cases without a change, with clocks nothing mentions, and with
            // L above or below U.
            const uint32_t kind = random() % 4;
            std::vector<int32_t> L(dim, 0), U(dim, 0);
            for (uint32_t k = 1; k < dim; ++k) {
                if (kind == 0) {
                    L[k] = U[k] = 20;
                } else if (random() % 5 == 0) {
                    L[k] = U[k] = NONE;
                } else {
                    U[k] = int32_t(random() % 8);
                    L[k] = !op.lu ? U[k] : random() % 6 == 0 ? NONE : int32_t(random() % 8);
                }
            }
            Matrix m = zone;
            op.apply(m, dim, L, U);
            changed += m != zone;
            EXPECT_EQ(m, rulesThenClosed(zone, dim, L, U, op.diagonal))
                << "input" << oracle::describe(zone, dim);
        }
    }
    EXPECT_GT(changed, 500);
}

// Clocks above U with L high enough that no other bound goes: the rows then
// lose only the columns of those clocks and get their closed values written
// at once, so a wrong value in such a column shows against the reference.
TEST(DbmExtrapolationColumnsAboveU, EqualCellRulesClosed)
{
    std::mt19937 random(10);
    int refilled = 0;
    for (const Operator& op : {OPERATORS[1], OPERATORS[3]}) {
        for (uint32_t dim = 3; dim <= 14; ++dim) {
            for (int n = 0; n < 60; ++n) {
                const Matrix zone =
                    oracle::randomZoneBySteps(random, dim, 8, int(random() % (3 * dim)));
                std::vector<int32_t> L(dim, 0), U(dim, 0);
                for (uint32_t k = 1; k < dim; ++k) {
                    const int32_t lowest = -(zone[k] >> 1); // x_k > lowest or >=
                    const bool above = lowest > 0 && random() % 2 == 0;
                    U[k] = above ? int32_t(random() % lowest) : 40;
                    L[k] = op.lu ? 40 : U[k];
                }
                Matrix m = zone;
                op.apply(m, dim, L, U);
                EXPECT_EQ(m, rulesThenClosed(zone, dim, L, U, op.diagonal))
                    << op.name << " input" << oracle::describe(zone, dim);
                // A finite bound on a column above U comes only from closing.
                for (uint32_t i = 1; i < dim; ++i)
                    for (uint32_t j = 1; j < dim; ++j)
                        refilled += i != j && U[j] < 40 && m[i * dim + j] != I;
            }
        }
    }
    EXPECT_GT(refilled, 200);
}

INSTANTIATE_TEST_SUITE_P(Operators, DbmExtrapolation, ::testing::ValuesIn(OPERATORS),
                         [](const ::testing::TestParamInfo<Operator>& info) {
                             return std::string(info.param.name);
                         });

// 2 clocks: x1 bounds from cells [1][0] (upper) and [0][1] (lower).
Matrix oneClock(int32_t lowerRaw, int32_t upperRaw)
{
    return {1, lowerRaw, upperRaw, 1};
}

TEST(DbmExtrapolationEdges, MaxBoundsExamples)
{
    const std::vector<int32_t> M = {0, 5};
    struct Case
    {
        const char* name;
        Matrix zone;
        Matrix expected;
    };
    const Case cases[] = {
        {"x1 >= 7 becomes x1 > 5 without upper bound", oneClock(-13, 19), oneClock(-10, I)},
        {"x1 <= 8 loses its upper bound", oneClock(1, 17), oneClock(1, I)},
        {"within the constants", oneClock(-5, 9), oneClock(-5, 9)},
    };
    for (const Case& c : cases) {
        Matrix m = c.zone;
        dbm_extrapolateMaxBounds(m.data(), 2, M.data());
        EXPECT_EQ(m, c.expected) << c.name;
    }
}

TEST(DbmExtrapolationEdges, NoClosureWithoutAChange)
{
    // Consistent but not closed (x1 - x2 is left unbounded although
    // x1 <= 2): no bound exceeds the constants, so nothing closes it.
    const Matrix input = {1, 1, 1, 5, 1, I, 5, I, 1};
    const std::vector<int32_t> M = {0, 5, 5};
    Matrix m = input;
    dbm_extrapolateMaxBounds(m.data(), 3, M.data());
    EXPECT_EQ(m, input);
    // Freeing an unmentioned clock alone does not close either.
    const std::vector<int32_t> withFree = {0, 5, NONE};
    m = input;
    dbm_extrapolateMaxBounds(m.data(), 3, withFree.data());
    EXPECT_EQ(m, (Matrix{1, 1, 1, 5, 1, 5, I, I, 1}));
    // The same for every operator: cells that are unbounded already count as
    // no change, and freeing x2 fills its column from column 0 alone. The
    // diagonal operators close only the rows they raised, so freeing starts
    // from the closed zone there.
    Matrix closedInput = input;
    ASSERT_TRUE(dbm_close(closedInput.data(), 3));
    for (const Operator& op : OPERATORS) {
        Matrix unchanged(input);
        op.apply(unchanged, 3, M, M);
        EXPECT_EQ(unchanged, input) << op.name;
        Matrix freed(closedInput);
        op.apply(freed, 3, withFree, withFree);
        EXPECT_EQ(freed, (Matrix{1, 1, 1, 5, 1, 5, I, I, 1})) << op.name;
    }
}

TEST(DbmExtrapolationEdges, RemovedUpperBoundIsRestoredByClosure)
{
    // x2 <= 3, x1 - x2 <= 1, x1 <= 4 with M = (0, 2, 5): x1's upper bound goes,
    // and closing brings back what x2 implies for it.
    Matrix m = {1, 1, 1, 9, 1, 3, 7, I, 1};
    ASSERT_TRUE(dbm_close(m.data(), 3));
    const std::vector<int32_t> M = {0, 2, 5};
    for (bool lu : {false, true}) {
        Matrix e = m;
        if (lu)
            dbm_extrapolateLUBounds(e.data(), 3, M.data(), M.data());
        else
            dbm_extrapolateMaxBounds(e.data(), 3, M.data());
        EXPECT_EQ(e[1 * 3 + 0], 9) << "x1 <= x2 + 1 <= 4 again";
        EXPECT_TRUE(dbm_isClosed(e.data(), 3));
    }
}

TEST(DbmExtrapolationEdges, DiagonalMaxDropsDifferencesOfAClockAboveItsConstant)
{
    // x1 >= 7 with M1 = 5, x2 in [1, 2], x1 - x2 <= 8.
    Matrix m = {1, -13, -1, 17, 1, 17, 5, -11, 1};
    ASSERT_TRUE(dbm_close(m.data(), 3));
    const std::vector<int32_t> M = {0, 5, 5};
    dbm_diagonalExtrapolateMaxBounds(m.data(), 3, M.data());
    Matrix expected = {1, -10, -1, I, 1, I, 5, I, 1};
    ASSERT_TRUE(dbm_close(expected.data(), 3));
    EXPECT_EQ(m, expected);
}

TEST(DbmExtrapolationEdges, DiagonalLUKeepsLowerBoundsUpToU)
{
    const std::vector<int32_t> L = {0, 3}, U = {0, 10};
    Matrix upper = oneClock(1, 11); // x1 <= 5: 5 > L
    dbm_diagonalExtrapolateLUBounds(upper.data(), 2, L.data(), U.data());
    EXPECT_EQ(upper, oneClock(1, I));
    Matrix lower = oneClock(-9, I); // x1 >= 5: 5 <= U, but 5 > L drops nothing else
    dbm_diagonalExtrapolateLUBounds(lower.data(), 2, L.data(), U.data());
    EXPECT_EQ(lower[1], -9);
}

} // namespace
