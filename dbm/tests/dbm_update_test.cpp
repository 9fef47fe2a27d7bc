// Delay, past, clock updates and relaxation against their definitions on a
// grid of rational points.
#include "dbm/dbm.h"

#include "zone_oracle.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using oracle::Matrix;
using oracle::Point;

// Random zones are drawn with this constant, and reset values run from 0 to it.
constexpr int32_t C = 3;
// Each pair is a dimension and the number of zones tried at it. The dimension counts the reference
// clock 0, so {5, 3} means three zones over four real clocks.
const std::pair<uint32_t, int> DIMS[] = {{2, 40}, {3, 40}, {4, 15}, {5, 3}};

oracle::Grid gridOf(uint32_t dim)
{
    return oracle::gridFor(dim, dim <= 4 ? C + 2 : C + 1);
}

std::vector<int> allClocks(uint32_t dim, int sign)
{
    // Index 0 is the reference clock and has to stay at zero, so allClocks(3, -1) gives {0, -1,
    // -1}.
    std::vector<int> d(dim, sign);
    d[0] = 0;
    return d;
}

std::vector<int> oneClock(uint32_t dim, uint32_t k)
{
    std::vector<int> d(dim, 0);
    d[k] = 1;
    return d;
}

// Some t >= 0 with p + t * d in the zone.
bool reachable(const Matrix& zone, uint32_t dim, const Point& p, const std::vector<int>& d,
               int64_t scale)
{
    oracle::Interval t = oracle::lineInterval(zone.data(), dim, p, d, scale);
    // The interval holds the t of the whole line; raising its low end to 0, with 0 itself allowed,
    // leaves only the forward half.
    t.raiseLow(0, false);
    return !t.isEmpty();
}

// Some value of clock k (any real) puts p[k := value] in the zone.
bool someValueOf(const Matrix& zone, uint32_t dim, Point p, uint32_t k, int64_t scale)
{
    // Starting the line at zero makes t the value of clock k itself. p is a copy, so the caller's
    // point keeps its value.
    p[k] = 0;
    return !oracle::lineInterval(zone.data(), dim, p, oneClock(dim, k), scale).isEmpty();
}

// Every small enough t > 0 puts p + t * d in the zone.
bool enteredAlong(const Matrix& zone, uint32_t dim, const Point& p, const std::vector<int>& d,
                  int64_t scale)
{
    const oracle::Interval t = oracle::lineInterval(zone.data(), dim, p, d, scale);
    if (t.contradicted)
        return false;
    // Whether an end is strict does not matter here. An interval (0, 2] still holds every small t
    // > 0, while one ending at 0 holds none, hence <= for the low end but > for the high end.
    const bool fromZero = t.lowInfinite || t.low <= 0;
    const bool beyondZero = t.highInfinite || t.high > 0;
    return fromZero && beyondZero;
}

using Operation = std::function<void(Matrix&, uint32_t dim)>;
using Definition =
    std::function<bool(const Matrix& input, uint32_t dim, const Point& p, int64_t scale)>;

// make draws the clocks and values once and both lambdas capture them, so the operation and its
// definition speak of the same update.
struct Case
{
    const char* name;
    // Builds the operation and its definition for a zone and random choices.
    std::function<std::pair<Operation, Definition>(std::mt19937&, uint32_t dim)> make;
};

uint32_t someClock(std::mt19937& random, uint32_t dim)
{
    // Yields 1 to dim - 1, never the reference clock. dim must be at least 2, or the modulo
    // divides by zero.
    return 1 + random() % (dim - 1);
}

// Each definition looks only at the input zone and decides whether p belongs to the result, mostly
// by undoing the operation on p.
const Case CASES[] = {
    {"up",
     [](std::mt19937&, uint32_t) {
         return std::pair<Operation, Definition>(
             [](Matrix& m, uint32_t dim) { dbm_up(m.data(), dim); },
             [](const Matrix& z, uint32_t dim, const Point& p, int64_t s) {
                 // Delay is undone by walking back in time: with x1 = 2 as the zone, x1 = 5
                 // belongs to the result through t = 3.
                 return reachable(z, dim, p, allClocks(dim, -1), s);
             });
     }},
    {"down",
     [](std::mt19937&, uint32_t) {
         return std::pair<Operation, Definition>(
             [](Matrix& m, uint32_t dim) { dbm_down(m.data(), dim); },
             [](const Matrix& z, uint32_t dim, const Point& p, int64_t s) {
                 return reachable(z, dim, p, allClocks(dim, 1), s);
             });
     }},
    {"updateValue",
     [](std::mt19937& random, uint32_t dim) {
         const uint32_t k = someClock(random, dim);
         const int32_t v = int32_t(random() % (C + 1));
         return std::pair<Operation, Definition>(
             [=](Matrix& m, uint32_t d) { dbm_updateValue(m.data(), d, k, v); },
             [=](const Matrix& z, uint32_t d, const Point& p, int64_t s) {
                 // Point coordinates are multiplied by the scale s, so the integer v must be too.
                 // The old value of k is lost, hence any value that fits the zone will do.
                 return p[k] == v * s && someValueOf(z, d, p, k, s);
             });
     }},
    {"freeClock",
     [](std::mt19937& random, uint32_t dim) {
         const uint32_t k = someClock(random, dim);
         return std::pair<Operation, Definition>(
             [=](Matrix& m, uint32_t d) { dbm_freeClock(m.data(), d, k); },
             [=](const Matrix& z, uint32_t d, const Point& p, int64_t s) {
                 // p[k] plays no part, as the freed clock may hold anything.
                 return someValueOf(z, d, p, k, s);
             });
     }},
    {"updateClock",
     [](std::mt19937& random, uint32_t dim) {
         // The two draws are independent, so x == y occurs; the copy must then leave the zone as
         // it was.
         const uint32_t x = someClock(random, dim), y = someClock(random, dim);
         return std::pair<Operation, Definition>(
             [=](Matrix& m, uint32_t d) { dbm_updateClock(m.data(), d, x, y); },
             [=](const Matrix& z, uint32_t d, const Point& p, int64_t s) {
                 return x == y ? oracle::contains(z, d, p, s)
                               : p[x] == p[y] && someValueOf(z, d, p, x, s);
             });
     }},
    {"updateIncrement",
     [](std::mt19937& random, uint32_t dim) {
         const uint32_t x = someClock(random, dim);
         const int32_t v = int32_t(random() % 3);
         return std::pair<Operation, Definition>(
             [=](Matrix& m, uint32_t d) { dbm_updateIncrement(m.data(), d, x, v); },
             [=](const Matrix& z, uint32_t d, const Point& p, int64_t s) {
                 // Undoes the increment: for p[x] = 5 and v = 2 at scale 1, the point with x = 3
                 // must lie in the zone.
                 Point q = p;
                 q[x] -= v * s;
                 return oracle::contains(z, d, q, s);
             });
     }},
    {"update",
     [](std::mt19937& random, uint32_t dim) {
         const uint32_t x = someClock(random, dim), y = someClock(random, dim);
         const int32_t v = int32_t(random() % 3);
         return std::pair<Operation, Definition>(
             [=](Matrix& m, uint32_t d) { dbm_update(m.data(), d, x, y, v); },
             [=](const Matrix& z, uint32_t d, const Point& p, int64_t s) {
                 // With x == y the update is an increment and the old value can be recovered. The
                 // general test below would ask for p[x] == p[x] + v * s, which fails for every v
                 // above 0.
                 if (x == y) {
                     Point q = p;
                     q[x] -= v * s;
                     return oracle::contains(z, d, q, s);
                 }
                 return p[x] == p[y] + v * s && someValueOf(z, d, p, x, s);
             });
     }},
    // Relaxing column k adds the points that the zone enters when xk grows
    // (for k = 0: when every other clock shrinks); row k when xk shrinks.
    {"relaxDownClock",
     [](std::mt19937& random, uint32_t dim) {
         // Unlike someClock, this draw includes 0, the reference clock, which has its own
         // direction below.
         const uint32_t k = random() % dim;
         return std::pair<Operation, Definition>(
             [=](Matrix& m, uint32_t d) { dbm_relaxDownClock(m.data(), d, k); },
             [=](const Matrix& z, uint32_t d, const Point& p, int64_t s) {
                 const std::vector<int> dir = k == 0 ? allClocks(d, -1) : oneClock(d, k);
                 // For a zone x1 > 2 the point x1 = 2 is added, since every small step upwards
                 // from it lands in the zone.
                 return oracle::contains(z, d, p, s) || enteredAlong(z, d, p, dir, s);
             });
     }},
    {"relaxUpClock",
     [](std::mt19937& random, uint32_t dim) {
         const uint32_t k = random() % dim;
         return std::pair<Operation, Definition>(
             [=](Matrix& m, uint32_t d) { dbm_relaxUpClock(m.data(), d, k); },
             [=](const Matrix& z, uint32_t d, const Point& p, int64_t s) {
                 std::vector<int> dir = k == 0 ? allClocks(d, 1) : oneClock(d, k);
                 // oneClock points upwards, so the entry is flipped; for k = 0 all clocks already
                 // grow.
                 if (k != 0)
                     dir[k] = -1;
                 return oracle::contains(z, d, p, s) || enteredAlong(z, d, p, dir, s);
             });
     }},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class DbmUpdate : public ::testing::TestWithParam<Case>
{ };

TEST_P(DbmUpdate, ResultIsClosedAndMatchesDefinition)
{
    const Case& c = GetParam();
    // The fixed seed makes runs repeatable. Zones and parameters share this generator, so one
    // extra draw in a make changes all later inputs of that case.
    std::mt19937 random(42);
    for (auto [dim, count] : DIMS) {
        for (int n = 0; n < count; ++n) {
            const Matrix zone = oracle::randomZone(random, dim, C);
            auto [operation, definition] = c.make(random, dim);
            Matrix m = zone;
            operation(m, dim);
            // Closing a closed matrix changes nothing, so comparing m with its closed copy tests
            // closedness. The assertion ends the test before the point comparison if it fails.
            Matrix closed = m;
            ASSERT_TRUE(oracle::floydWarshall(closed, dim)) << oracle::describe(zone, dim);
            ASSERT_EQ(m, closed) << "not closed; input" << oracle::describe(zone, dim) << "\nresult"
                                 << oracle::describe(m, dim);
            const oracle::Grid grid = gridOf(dim);
            EXPECT_EQ(
                oracle::compareOnGrid(grid, m.data(),
                                      [&, &definition = definition, &dim = dim](const Point& p) {
                                          // The definition gets the untouched input zone, not m.
                                          // The structured bindings are captured by name because
                                          // C++17 does not let a plain [&] capture them.
                                          return definition(zone, dim, p, grid.scale);
                                      }),
                "")
                << "input" << oracle::describe(zone, dim) << "\nresult" << oracle::describe(m, dim);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, DbmUpdate, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest builds test names from this, so case names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST(DbmUpdateEdges, SmallDimensionsAndLowerBounds)
{
    // Dimension 1 has only the reference clock's diagonal cell, raw 1 for (0, <=), which delay
    // must not touch.
    Matrix one = {1};
    dbm_up(one.data(), 1);
    EXPECT_EQ(one, Matrix{1});

    // down leaves a lower bound of (0, <=) or looser alone.
    const uint32_t dim = 3;
    Matrix m = oracle::initZone(dim);
    m[2 * dim + 1] = -3; // x2 - x1 <= -2, so x1 >= 2 after closure
    ASSERT_TRUE(dbm_close(m.data(), dim));
    // Closure adds x2 >= 0, raw 1, and x2 - x1 <= -2, raw -3, into cell [0][1]: the constants sum
    // to -2 and both are non-strict, giving -3 again.
    ASSERT_EQ(m[0 * dim + 1], -3);
    dbm_down(m.data(), dim);
    EXPECT_EQ(m[0 * dim + 1], -3) << "x1 - x2 >= 2 with x2 >= 0 keeps x1 >= 2";
    EXPECT_EQ(m[0 * dim + 2], 1);
}

TEST(DbmUpdateEdges, ResetToZeroThenDelayKeepsTheClockSmallest)
{
    std::mt19937 random(9);
    for (uint32_t dim : {2u, 3u, 4u, 5u}) {
        for (int n = 0; n < 20; ++n) {
            Matrix m = oracle::randomZone(random, dim, C);
            const uint32_t k = 1 + random() % (dim - 1);
            dbm_updateValue(m.data(), dim, k, 0);
            dbm_up(m.data(), dim);
            // After the reset xk is 0 and no other clock is below it; delay keeps all differences,
            // so xk - xj <= 0 still holds. For j = k this reads the diagonal, also 1.
            for (uint32_t j = 1; j < dim; ++j)
                EXPECT_LE(m[k * dim + j], 1) << "x" << k << " - x" << j;
            EXPECT_EQ(m[k * dim], dbm_INFINITY);
        }
    }
}

} // namespace

// The grid oracle above stops at five clocks; the fixed-length forms go to
// eight. A reset writes row k as (v, <=) plus row 0 and column k as column
// 0 plus (-v, <=), on closed zones of every size up to past the fixed ones.
TEST(DbmUpdateEdges, UpdateValueWritesRowAndColumnOfTheClockAtEverySize)
{
    // Adds two raw bounds, twice the constant plus 1 for <=. The sum is non-strict only if both
    // are: 5 (<= 2) and 6 (< 3) give 10 (< 5).
    auto plus = [](int32_t a, int32_t b) {
        // Infinity is tested first because it is a marker, not a number to add to.
        if (a == dbm_INFINITY || b == dbm_INFINITY)
            return dbm_INFINITY;
        return ((a & ~1) + (b & ~1)) | (a & b & 1);
    };
    std::mt19937 random(23);
    for (uint32_t dim = 2; dim <= 10; ++dim) {
        for (int n = 0; n < 30; ++n) {
            SCOPED_TRACE(testing::Message() << "dim " << dim << " zone " << n);
            Matrix m = oracle::randomZone(random, dim, C);
            const uint32_t k = 1 + random() % (dim - 1);
            const int32_t v = int32_t(random() % (C + 1));
            // The expected cells are computed from m before the update runs, so rows and columns
            // already written here never feed later ones.
            Matrix expected = m;
            for (uint32_t j = 0; j < dim; ++j) {
                // For v = 3 and xj >= 2, raw 7 and -3 give 3, that is xk - xj <= 1.
                expected[k * dim + j] = j == k ? dbm_LE_ZERO : plus(2 * v + 1, m[j]);
                // For v = 3 and xj <= 5, raw 11 and -5 give 5, that is xj - xk <= 2. An unbounded
                // xj stays unbounded.
                if (j != k)
                    expected[j * dim + k] = plus(m[j * dim], 1 - 2 * v);
            }
            dbm_updateValue(m.data(), dim, k, v);
            // The whole matrix is compared, so cells outside row and column k must come through
            // unchanged.
            EXPECT_EQ(m, expected);
        }
    }
}
