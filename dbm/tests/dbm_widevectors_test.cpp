// The functions with an AVX2 build, called from this file (not the one that
// defines them, as the verifier calls them), in both builds, against a plain
// Floyd-Warshall written here. A compiler that dispatched such a call wrongly
// (to a resolver that returns the function instead of running it) left the
// zones unclosed and the extrapolated ones unclosed too.
#include "dbm/dbm.h"
#include "dbm/widevectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Matrix = std::vector<int32_t>;

constexpr int32_t INF = dbm_INFINITY;
constexpr int32_t LE0 = dbm_LE_ZERO;
constexpr int32_t NONE = dbm_MINUS_INFINITY;

// Dimensions below, at and past the four- and eight-lane widths, and
// within and past the builds of fixed dimension (up to 16).
const uint32_t DIMS[] = {2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 15, 16, 17, 24, 33};

int32_t le(int32_t c)
{
    return 2 * c + 1;
}
int32_t lt(int32_t c)
{
    return 2 * c;
}

int32_t add(int32_t a, int32_t b)
{
    if (a == INF || b == INF)
        return INF;
    return 2 * ((a >> 1) + (b >> 1)) + (a & b & 1);
}

// Shortest paths; false (and the matrix then meaningless) as soon as a
// diagonal is below (0, <=).
bool floydWarshall(Matrix& m, uint32_t dim)
{
    for (uint32_t k = 0; k < dim; ++k) {
        for (uint32_t i = 0; i < dim; ++i)
            for (uint32_t j = 0; j < dim; ++j) {
                const int32_t via = add(m[i * dim + k], m[k * dim + j]);
                if (via < m[i * dim + j])
                    m[i * dim + j] = via;
            }
        for (uint32_t i = 0; i < dim; ++i)
            if (m[i * dim + i] < LE0)
                return false;
    }
    return dim > 0;
}

std::string show(const Matrix& m, uint32_t dim)
{
    std::ostringstream out;
    for (uint32_t i = 0; i < dim; ++i) {
        out << "\n ";
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t raw = m[i * dim + j];
            if (raw == INF)
                out << "  inf";
            else
                out << ' ' << (raw >> 1) << ((raw & 1) ? "<=" : "<");
        }
    }
    return out.str();
}

Matrix initZone(uint32_t dim)
{
    Matrix m(dim * dim, INF);
    for (uint32_t k = 0; k < dim; ++k)
        m[k] = m[k * dim + k] = LE0;
    return m;
}

struct Zone
{
    std::string name;
    uint32_t dim;
    Matrix cells; // not closed; may be empty
};

// A matrix around a random integer valuation (so non-empty), bounds loose
// by a random slack, some clocks unbounded above, some cells infinite.
Matrix aroundPoint(std::mt19937& random, uint32_t dim)
{
    std::vector<int32_t> v(dim, 0);
    for (uint32_t k = 1; k < dim; ++k)
        v[k] = int32_t(random() % 21);
    Matrix m(dim * dim, INF);
    for (uint32_t i = 0; i < dim; ++i)
        for (uint32_t j = 0; j < dim; ++j) {
            if (i == j) {
                m[i * dim + j] = LE0;
                continue;
            }
            const uint32_t roll = random() % 8;
            if (roll < 3 && i != 0)
                continue; // no bound
            const int32_t slack = int32_t(random() % 4);
            const int32_t raw =
                slack == 0 || roll == 7 ? le(v[i] - v[j] + slack) : lt(v[i] - v[j] + slack);
            m[i * dim + j] = i == 0 ? std::min(raw, LE0) : raw;
        }
    return m;
}

// Bounds drawn with no point in mind: many of these are empty.
Matrix anyBounds(std::mt19937& random, uint32_t dim)
{
    Matrix m = initZone(dim);
    for (uint32_t n = 0; n < 2 * dim; ++n) {
        const uint32_t i = random() % dim, j = random() % dim;
        if (i != j)
            m[i * dim + j] = 2 * (int32_t(random() % 31) - 10) + int32_t(random() % 2);
    }
    for (uint32_t j = 1; j < dim; ++j)
        m[j] = std::min(m[j], LE0);
    return m;
}

std::vector<Zone> zoneTable()
{
    std::vector<Zone> zones;
    std::mt19937 random(55);
    for (uint32_t dim : DIMS) {
        const std::string d = " dim " + std::to_string(dim);
        const uint32_t last = dim - 1;
        zones.push_back({"init" + d, dim, initZone(dim)});
        zones.push_back({"all zero" + d, dim, Matrix(dim * dim, LE0)});
        // x1 <= x2 <= ... <= x_last <= 10, only the neighbours written.
        Matrix chain = initZone(dim);
        for (uint32_t k = 1; k < last; ++k)
            chain[k * dim + k + 1] = LE0;
        chain[last * dim] = le(10);
        zones.push_back({"chain" + d, dim, chain});
        if (dim >= 3) {
            // x_last - x1 in [3, 5], x1 < 2: the bound in the last column,
            // the vector tail's cell.
            Matrix tail = initZone(dim);
            tail[last * dim + 1] = le(5);
            tail[1 * dim + last] = le(-3);
            tail[1 * dim] = lt(2);
            zones.push_back({"last column" + d, dim, tail});
            // x_last - x1 < 0 and x1 - x_last <= 0.
            Matrix empty = initZone(dim);
            empty[last * dim + 1] = lt(0);
            empty[1 * dim + last] = LE0;
            zones.push_back({"empty" + d, dim, empty});
        }
        for (int n = 0; n < 12; ++n)
            zones.push_back(
                {"around a point " + std::to_string(n) + d, dim, aroundPoint(random, dim)});
        for (int n = 0; n < 6; ++n)
            zones.push_back({"any bounds " + std::to_string(n) + d, dim, anyBounds(random, dim)});
    }
    return zones;
}

// The closed, non-empty zones of the table.
std::vector<Zone> closedZones()
{
    std::vector<Zone> closed;
    for (Zone z : zoneTable())
        if (floydWarshall(z.cells, z.dim))
            closed.push_back(z);
    return closed;
}

enum class Build { Wide, Default };

void PrintTo(Build b, std::ostream* out)
{
    *out << (b == Build::Wide ? "AVX2 build" : "default build");
}

class DbmWideVectors : public ::testing::TestWithParam<Build>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Build::Wide && !dbm_cpuHasWideVectors())
            GTEST_SKIP() << "this CPU has no AVX2";
        dbm_allowWideVectors(GetParam() == Build::Wide);
        ASSERT_EQ(dbm_wideVectors(), GetParam() == Build::Wide);
    }
    void TearDown() override { dbm_allowWideVectors(true); }
};

TEST(DbmWideVectorsChoice, TheCpuDecidesUnlessATestSaysOtherwise)
{
    EXPECT_EQ(dbm_wideVectors(), dbm_cpuHasWideVectors());
    dbm_allowWideVectors(false);
    EXPECT_FALSE(dbm_wideVectors());
    dbm_allowWideVectors(true);
    EXPECT_EQ(dbm_wideVectors(), dbm_cpuHasWideVectors());
}

TEST_P(DbmWideVectors, CloseMatchesFloydWarshall)
{
    int empty = 0, nonEmpty = 0;
    for (const Zone& z : zoneTable()) {
        Matrix expected = z.cells;
        const bool expectedNonEmpty = floydWarshall(expected, z.dim);
        Matrix m = z.cells;
        const bool result = dbm_close(m.data(), z.dim);
        ASSERT_EQ(result, expectedNonEmpty) << z.name << show(z.cells, z.dim);
        if (result) {
            ++nonEmpty;
            EXPECT_EQ(m, expected) << z.name << show(z.cells, z.dim) << "\ngot" << show(m, z.dim);
        } else {
            ++empty;
            EXPECT_EQ(m[0], -1) << z.name;
        }
    }
    EXPECT_GT(empty, 30);
    EXPECT_GT(nonEmpty, 150);
    // The edges of the contract.
    int32_t one[1] = {LE0};
    EXPECT_TRUE(dbm_close(one, 1));
    one[0] = lt(0);
    EXPECT_FALSE(dbm_close(one, 1));
    EXPECT_FALSE(dbm_close(one, 0));
}

TEST_P(DbmWideVectors, CloseRaisedRowsMatchesFloydWarshall)
{
    std::mt19937 random(56);
    int changed = 0;
    for (const Zone& z : closedZones()) {
        const uint32_t dim = z.dim;
        for (int n = 0; n < 3; ++n) {
            // Raise some cells of some rows, row 0 among them at times.
            Matrix raised = z.cells;
            std::vector<uint32_t> rows((dim + 31) / 32, 0);
            for (uint32_t i = 0; i < dim; ++i) {
                if (random() % 3 != 0)
                    continue;
                rows[i / 32] |= 1u << (i % 32);
                for (uint32_t j = 0; j < dim; ++j) {
                    int32_t& cell = raised[i * dim + j];
                    if (i == j || cell == INF || random() % 2 == 0)
                        continue;
                    cell = random() % 3 == 0 ? INF : cell + 2 * int32_t(1 + random() % 6);
                }
            }
            Matrix expected = raised;
            ASSERT_TRUE(floydWarshall(expected, dim));
            changed += expected != raised;
            Matrix m = raised;
            dbm_closeRaisedRows(m.data(), dim, rows.data());
            EXPECT_EQ(m, expected) << z.name << show(z.cells, dim) << "\nraised"
                                   << show(raised, dim) << "\ngot" << show(m, dim);
        }
    }
    EXPECT_GT(changed, 250);
}

TEST_P(DbmWideVectors, CloseijMatchesFloydWarshall)
{
    std::mt19937 random(57);
    int tightened = 0;
    for (const Zone& z : closedZones()) {
        const uint32_t dim = z.dim;
        for (int n = 0; n < 4; ++n) {
            const uint32_t i = random() % dim, j = (i + 1 + random() % (dim - 1)) % dim;
            Matrix m = z.cells;
            const int32_t before = m[i * dim + j];
            // Tighter, down to just short of the opposite bound.
            const int32_t opposite = m[j * dim + i];
            const int32_t floor = opposite == INF ? -40 : 2 - opposite;
            const int32_t top = before == INF ? floor + 60 : before - 1;
            if (top < floor)
                continue;
            m[i * dim + j] = floor + int32_t(random() % uint32_t(top - floor + 1));
            Matrix expected = m;
            if (!floydWarshall(expected, dim))
                continue; // the contract wants a non-empty result
            ++tightened;
            const Matrix input = m;
            dbm_closeij(m.data(), dim, i, j);
            EXPECT_EQ(m, expected) << z.name << " [" << i << "][" << j << "]" << show(input, dim)
                                   << "\ngot" << show(m, dim);
        }
    }
    EXPECT_GT(tightened, 300);
}

// Several cells of one column tightened at once (upper bounds when j = 0),
// some not tighter, some rows twice, some sets that empty the zone.
TEST_P(DbmWideVectors, ConstrainColumnMatchesFloydWarshall)
{
    std::mt19937 random(58);
    int closedMany = 0, emptied = 0;
    for (const Zone& z : closedZones()) {
        const uint32_t dim = z.dim;
        for (int n = 0; n < 6; ++n) {
            const uint32_t j = random() % 3 == 0 ? random() % dim : 0;
            const uint32_t count = 1 + random() % std::min<uint32_t>(16, 2 * dim);
            std::vector<constraint_t> column;
            for (uint32_t k = 0; k < count; ++k) {
                const uint32_t i = (j + 1 + random() % (dim - 1)) % dim;
                const int32_t now = z.cells[i * dim + j];
                const int32_t top = now == INF ? 80 : now + 4;
                column.push_back({i, j, top - int32_t(random() % 40)});
            }
            Matrix expected = z.cells;
            for (const constraint_t& c : column)
                expected[c.i * dim + c.j] = std::min(expected[c.i * dim + c.j], c.value);
            const bool nonEmpty = floydWarshall(expected, dim);
            Matrix m = z.cells;
            const bool result = dbm_constrainColumn(m.data(), dim, column.data(), count);
            ASSERT_EQ(result, nonEmpty) << z.name << " column " << j << show(z.cells, dim);
            if (!result) {
                ++emptied;
                continue;
            }
            closedMany += count > 1 && m != z.cells;
            EXPECT_EQ(m, expected)
                << z.name << " column " << j << show(z.cells, dim) << "\ngot" << show(m, dim);
        }
    }
    EXPECT_GT(closedMany, 200);
    EXPECT_GT(emptied, 50);
}

// Against the plain definition at every length up to past three vectors,
// the differing cells anywhere (the tails included).
TEST_P(DbmWideVectors, CellsUnorderedMatchesItsDefinition)
{
    std::mt19937 random(61);
    int unordered = 0, ordered = 0;
    for (uint32_t n = 0; n <= 40; ++n) {
        for (int t = 0; t < 60; ++t) {
            Matrix a(n), b(n);
            for (uint32_t k = 0; k < n; ++k)
                a[k] = b[k] = int32_t(random() % 200) - 100;
            // A few cells moved each way.
            for (int m = int(random() % 3); m-- > 0 && n > 0;)
                ++a[random() % n];
            for (int m = int(random() % 3); m-- > 0 && n > 0;)
                --a[random() % n];
            bool up = false, down = false;
            for (uint32_t k = 0; k < n; ++k) {
                up = up || a[k] > b[k];
                down = down || a[k] < b[k];
            }
            EXPECT_EQ(dbm_cellsUnordered(a.data(), b.data(), n), up && down) << "length " << n;
            (up && down ? unordered : ordered) += 1;
        }
    }
    EXPECT_GT(unordered, 300);
    EXPECT_GT(ordered, 300);
}

bool above(int32_t x, int32_t bound)
{
    return bound == NONE || x > bound;
}

// Extra_LU and Extra+_LU cell by cell on the closed input (row 0's lower
// bounds (-U, <), or (0, <=) for an unmentioned clock), then closed.
Matrix rulesThenClosed(const Matrix& d, uint32_t dim, const std::vector<int32_t>& L,
                       const std::vector<int32_t>& U, bool diagonal)
{
    Matrix r = d;
    for (uint32_t j = 1; j < dim; ++j)
        if (above(-(d[j] >> 1), U[j]))
            r[j] = U[j] == NONE ? LE0 : -2 * U[j];
    for (uint32_t i = 1; i < dim; ++i)
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t raw = d[i * dim + j];
            if (i == j || raw == INF)
                continue;
            const int32_t c = raw >> 1, c0i = d[i] >> 1, c0j = d[j] >> 1;
            int32_t& out = r[i * dim + j];
            if (diagonal) {
                if (above(c, L[i]) || above(-c0i, L[i]) || above(-c0j, U[j]))
                    out = INF;
            } else if (above(c, L[i]) || U[j] == NONE) {
                out = INF;
            } else if (above(-c, U[j])) {
                out = -2 * U[j];
            }
        }
    EXPECT_TRUE(floydWarshall(r, dim));
    return r;
}

// The diagonal ones have a build of their own; the others close through
// dbm_closeRaisedRows.
TEST_P(DbmWideVectors, ExtrapolationsMatchTheirCellRulesClosed)
{
    std::mt19937 random(58);
    int changed = 0;
    for (const Zone& z : closedZones()) {
        const uint32_t dim = z.dim;
        for (int n = 0; n < 2; ++n) {
            std::vector<int32_t> L(dim, 0), U(dim, 0), M(dim, 0);
            for (uint32_t k = 1; k < dim; ++k) {
                const bool unmentioned = random() % 6 == 0;
                L[k] = unmentioned ? NONE : int32_t(random() % 12);
                U[k] = unmentioned ? NONE : int32_t(random() % 12);
                M[k] = unmentioned ? NONE : std::max(L[k], U[k]);
            }
            for (bool diagonal : {true, false})
                for (bool lu : {true, false}) {
                    const std::vector<int32_t>& lower = lu ? L : M;
                    const std::vector<int32_t>& upper = lu ? U : M;
                    const Matrix expected = rulesThenClosed(z.cells, dim, lower, upper, diagonal);
                    Matrix m = z.cells;
                    if (diagonal && lu)
                        dbm_diagonalExtrapolateLUBounds(m.data(), dim, L.data(), U.data());
                    else if (diagonal)
                        dbm_diagonalExtrapolateMaxBounds(m.data(), dim, M.data());
                    else if (lu)
                        dbm_extrapolateLUBounds(m.data(), dim, L.data(), U.data());
                    else
                        dbm_extrapolateMaxBounds(m.data(), dim, M.data());
                    changed += m != z.cells;
                    EXPECT_EQ(m, expected)
                        << z.name << (diagonal ? " Extra+" : " Extra") << (lu ? "_LU" : "_M")
                        << show(z.cells, dim) << "\ngot" << show(m, dim);
                }
        }
    }
    EXPECT_GT(changed, 800);
}

// The diagonal extrapolations' AVX2 build has code of its own up to sixteen
// cells a row, in one vector and in two: on zones a search reaches (delays, resets, upper and lower
// guards), under bounds with L above and below U and clocks nothing
// mentions, both builds give the same matrix.
TEST(DbmWideVectorsExtrapolation, BothBuildsAgreeOnReachedZones)
{
    if (!dbm_cpuHasWideVectors())
        GTEST_SKIP() << "this CPU has no AVX2";
    std::mt19937 random(61);
    int compared = 0, changed = 0;
    for (uint32_t dim = 2; dim <= 21; ++dim) {
        for (int n = 0; n < 300; ++n) {
            Matrix zone = initZone(dim);
            bool nonEmpty = true;
            // At least a step per clock, so that the larger zones have
            // bounds in their second vectors too.
            for (uint32_t step = 0; step < std::max(8u, dim) && nonEmpty; ++step) {
                dbm_up(zone.data(), dim);
                const uint32_t k = 1 + random() % (dim - 1);
                const int32_t c = int32_t(random() % 24);
                nonEmpty = random() % 3 == 0 ? dbm_constrain1(zone.data(), dim, 0, k, le(-c))
                                             : dbm_constrain1(zone.data(), dim, k, 0, le(c));
                if (nonEmpty && random() % 2 == 0)
                    dbm_updateValue(zone.data(), dim, 1 + random() % (dim - 1), 0);
            }
            if (!nonEmpty)
                continue;
            std::vector<int32_t> L(dim, 0), U(dim, 0);
            for (uint32_t k = 1; k < dim; ++k) {
                const bool unmentioned = random() % 5 == 0;
                L[k] = unmentioned ? NONE : int32_t(random() % 16);
                U[k] = unmentioned ? NONE : int32_t(random() % 16);
            }
            for (bool lu : {true, false}) {
                Matrix results[2] = {zone, zone};
                for (bool wide : {true, false}) {
                    dbm_allowWideVectors(wide);
                    int32_t* m = results[wide ? 0 : 1].data();
                    if (lu)
                        dbm_diagonalExtrapolateLUBounds(m, dim, L.data(), U.data());
                    else
                        dbm_diagonalExtrapolateMaxBounds(m, dim, U.data());
                }
                dbm_allowWideVectors(true);
                ++compared;
                changed += results[0] != zone;
                EXPECT_EQ(results[0], results[1])
                    << (lu ? "Extra+_LU" : "Extra+_M") << show(zone, dim) << "\nAVX2"
                    << show(results[0], dim) << "\ndefault" << show(results[1], dim);
            }
        }
    }
    EXPECT_GT(compared, 4000);
    EXPECT_GT(changed, compared / 2);
}

// The full closure's AVX2 build has code of its own up to sixteen clocks:
// on every dimension from 1 to 21 both builds leave the same cells, the
// rows written before an empty zone is found included.
TEST(DbmWideVectorsClosure, BothBuildsLeaveTheSameCells)
{
    if (!dbm_cpuHasWideVectors())
        GTEST_SKIP() << "this CPU has no AVX2";
    std::mt19937 random(62);
    int empty = 0, nonEmpty = 0;
    for (uint32_t dim = 1; dim <= 21; ++dim) {
        for (int n = 0; n < 200; ++n) {
            const Matrix input = n % 2 == 0 ? aroundPoint(random, dim) : anyBounds(random, dim);
            Matrix results[2] = {input, input};
            bool answers[2];
            for (bool wide : {true, false}) {
                dbm_allowWideVectors(wide);
                answers[wide ? 0 : 1] = dbm_close(results[wide ? 0 : 1].data(), dim);
            }
            dbm_allowWideVectors(true);
            (answers[0] ? nonEmpty : empty) += 1;
            EXPECT_EQ(answers[0], answers[1]) << "dim " << dim << show(input, dim);
            EXPECT_EQ(results[0], results[1])
                << "dim " << dim << show(input, dim) << "\nAVX2" << show(results[0], dim)
                << "\ndefault" << show(results[1], dim);
        }
    }
    EXPECT_GT(empty, 1000);
    EXPECT_GT(nonEmpty, 1000);
}

INSTANTIATE_TEST_SUITE_P(Builds, DbmWideVectors, ::testing::Values(Build::Wide, Build::Default),
                         [](const ::testing::TestParamInfo<Build>& info) {
                             return info.param == Build::Wide ? "Avx2" : "Default";
                         });

} // namespace
