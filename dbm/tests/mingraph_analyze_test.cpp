// The minimal constraint set against brute force.
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "dbm/widevectors.h"

#include "encoded_fixture.h"
#include "zone_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using oracle::Matrix;

constexpr int32_t I = dbm_INFINITY;

std::vector<uint32_t> cellsOf(const std::vector<uint32_t>& bits, uint32_t dim)
{
    std::vector<uint32_t> cells;
    for (uint32_t c = 0; c < dim * dim; ++c)
        if ((bits[c / 32] >> (c % 32)) & 1)
            cells.push_back(c);
    return cells;
}

// The closure of the given cells of zone over a base matrix (diagonal 1 and
// infinity, or the init zone).
Matrix closureOf(const Matrix& zone, uint32_t dim, const std::vector<uint32_t>& cells,
                 bool fromInit, uint32_t skip = UINT32_MAX)
{
    Matrix m = fromInit ? oracle::initZone(dim) : Matrix(dim * dim, I);
    for (uint32_t k = 0; k < dim; ++k)
        m[k * dim + k] = 1;
    for (uint32_t c : cells)
        if (c != skip)
            m[c] = std::min(m[c], zone[c]);
    oracle::floydWarshall(m, dim);
    return m;
}

// Zones with many fixed differences, so that clock classes show up.
Matrix zoneWithClasses(std::mt19937& random, uint32_t dim)
{
    Matrix m = oracle::randomZone(random, dim, 4);
    for (int n = 0; n < 2 && dim > 2; ++n) {
        const uint32_t i = 1 + random() % (dim - 1), j = 1 + random() % (dim - 1);
        if (i == j)
            continue;
        Matrix t = m;
        const int32_t c = m[i * dim + j] == I ? 1 : (m[i * dim + j] >> 1);
        if (dbm_constrain1(t.data(), dim, i, j, 2 * c + 1) &&
            dbm_constrain1(t.data(), dim, j, i, -2 * c + 1))
            m = t;
    }
    return m;
}

TEST(MingraphAnalyze, MinimalSetRebuildsTheZoneAndEachConstraintIsNeeded)
{
    std::mt19937 random(1);
    for (uint32_t dim = 1; dim <= 7; ++dim) {
        for (int n = 0; n < (dim <= 5 ? 200 : 40); ++n) {
            const Matrix zone = zoneWithClasses(random, dim);
            std::vector<uint32_t> bits((dim * dim + 31) / 32 + 1, 0xffffffffu);
            const uint32_t count = dbm_analyzeForMinDBM(zone.data(), dim, bits.data());
            bits.resize((dim * dim + 31) / 32);
            const std::vector<uint32_t> cells = cellsOf(bits, dim);
            ASSERT_EQ(cells.size(), count);
            if (dim == 1)
                continue;
            // Uncleaned: the set alone gives the zone back.
            ASSERT_EQ(closureOf(zone, dim, cells, false), zone) << oracle::describe(zone, dim);
            for (uint32_t c : cells)
                EXPECT_NE(closureOf(zone, dim, cells, false, c), zone)
                    << "cell " << c / dim << "," << c % dim << " is redundant"
                    << oracle::describe(zone, dim);

            // Cleaned (the lower bounds (0, <=) dropped): the set over init
            // still gives the zone. (It need not stay minimal there: init's
            // x >= 0 may imply a kept lower bound through a fixed difference.)
            std::vector<uint32_t> cleaned;
            for (uint32_t c : cells)
                if (!(c < dim && c > 0 && zone[c] > 0))
                    cleaned.push_back(c);
            ASSERT_EQ(closureOf(zone, dim, cleaned, true), zone);
        }
    }
}

// Textbook minimal set: clocks with a fixed difference form a class led by
// its smallest clock and chained in increasing order back to it; a bound
// between leaders stays unless another leader k gives [a][k] + [k][b] <=
// [a][b].
std::vector<uint32_t> naiveMinimalCells(const Matrix& z, uint32_t dim)
{
    std::vector<uint32_t> leader(dim);
    for (uint32_t i = 0; i < dim; ++i) {
        leader[i] = i;
        for (uint32_t j = 0; j < i; ++j)
            if (leader[j] == j && (z[i * dim + j] >> 1) + (z[j * dim + i] >> 1) == 0) {
                leader[i] = j;
                break;
            }
    }
    std::vector<uint32_t> cells;
    for (uint32_t a = 0; a < dim; ++a)
        for (uint32_t b = 0; b < dim; ++b) {
            if (a == b)
                continue;
            if (leader[a] == leader[b]) {
                // Chain: a to the next member of its class, the last back to the leader.
                uint32_t next = a + 1;
                while (next < dim && leader[next] != leader[a])
                    ++next;
                if ((next < dim && b == next) || (next == dim && b == leader[a]))
                    cells.push_back(a * dim + b);
                continue;
            }
            if (leader[a] != a || leader[b] != b || z[a * dim + b] == I)
                continue;
            bool implied = false;
            for (uint32_t k = 0; k < dim; ++k)
                if (leader[k] == k && k != a && k != b && z[a * dim + k] != I &&
                    z[k * dim + b] != I &&
                    dbm_addFiniteFinite(z[a * dim + k], z[k * dim + b]) <= z[a * dim + b])
                    implied = true;
            if (!implied)
                cells.push_back(a * dim + b);
        }
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Larger zones than brute force reaches, with and without fixed differences
// and unbounded clocks, against the textbook set: sizes that are and are not
// whole groups of eight clocks, sizes on both sides of 64 classes, and
// constants on both sides of 2^26 (the largest bounds are about twice the
// range, the raw bounds four times), where the analysis takes its general
// loop, up to raw bounds whose sums no longer fit in 31 bits when doubled.
// In both builds: the AVX2 one tests the packed bounds in vectors of its own.
void analyzeLargerZones();

TEST(MingraphAnalyze, EqualsTheTextbookSetOnLargerZones)
{
    for (bool wide : {true, false}) {
        if (wide && !dbm_cpuHasWideVectors())
            continue;
        dbm_allowWideVectors(wide);
        SCOPED_TRACE(wide ? "AVX2 build" : "default build");
        analyzeLargerZones();
    }
    dbm_allowWideVectors(true);
}

void analyzeLargerZones()
{
    struct Case
    {
        uint32_t fromDim, toDim;
        int zones;     // per dimension
        int32_t range; // of the constants
    };
    const Case cases[] = {
        {3, 24, 40, 6},        {31, 41, 6, 40},       {62, 67, 3, 100},     {3, 24, 12, 1 << 25},
        {12, 24, 12, 1 << 26}, {14, 24, 12, 1 << 27}, {38, 38, 8, 1 << 27},
    };
    std::mt19937 random(3);
    for (const Case& c : cases) {
        size_t cellsSeen = 0;
        int largeZones = 0; // with a finite raw bound of 2^27 or more either way
        for (uint32_t dim = c.fromDim; dim <= c.toDim; ++dim) {
            for (int n = 0; n < c.zones; ++n) {
                const Matrix zone = n % 2 && c.range < 100
                    ? zoneWithClasses(random, dim)
                    : oracle::randomZoneBySteps(random, dim, c.range, int(random() % (3 * dim)));
                std::vector<uint32_t> bits((dim * dim + 31) / 32, 0xffffffffu);
                const uint32_t count = dbm_analyzeForMinDBM(zone.data(), dim, bits.data());
                const std::vector<uint32_t> cells = cellsOf(bits, dim);
                EXPECT_EQ(cells.size(), count);
                EXPECT_EQ(cells, naiveMinimalCells(zone, dim)) << oracle::describe(zone, dim);
                cellsSeen += cells.size();
                largeZones += std::any_of(zone.begin(), zone.end(), [](int32_t raw) {
                    return raw != I && (raw >= (1 << 27) || raw <= -(1 << 27));
                });
            }
        }
        const int zones = c.zones * int(c.toDim - c.fromDim + 1);
        EXPECT_GT(cellsSeen, 3u * zones) << "dims from " << c.fromDim;
        if (c.range >= (1 << 25)) {
            EXPECT_GT(largeZones, 0) << "dims from " << c.fromDim;
            EXPECT_LT(largeZones, zones) << "dims from " << c.fromDim;
        } else {
            EXPECT_EQ(largeZones, 0);
        }
    }
}

TEST(MingraphAnalyze, SmallDimensionsAndClassChains)
{
    std::vector<uint32_t> bits(2, 0xffffffffu);
    const Matrix one = {1};
    EXPECT_EQ(dbm_analyzeForMinDBM(one.data(), 1, bits.data()), 0u);
    EXPECT_EQ(bits[0], 0u);
    const Matrix init2 = {1, 1, I, 1};
    EXPECT_EQ(dbm_analyzeForMinDBM(init2.data(), 2, bits.data()), 1u);
    EXPECT_EQ(bits[0], 2u);
    const Matrix bounded2 = {1, -1, 5, 1};
    EXPECT_EQ(dbm_analyzeForMinDBM(bounded2.data(), 2, bits.data()), 2u);
    EXPECT_EQ(bits[0], 6u);

    // x1 = x2 = x3 (one class after clock 0's), x1 <= 4: the chain 1 -> 2 -> 3,
    // its back cell [3][1], and x1's bounds through the representative.
    const uint32_t dim = 4;
    Matrix m = oracle::initZone(dim);
    for (uint32_t i = 1; i < dim; ++i)
        for (uint32_t j = 1; j < dim; ++j)
            if (i != j)
                m[i * dim + j] = 1;
    m[1 * dim + 0] = 9;
    ASSERT_TRUE(dbm_close(m.data(), dim));
    EXPECT_EQ(dbm_analyzeForMinDBM(m.data(), dim, bits.data()), 5u);
    std::vector<uint32_t> expected = {0 * dim + 1, 1 * dim + 0, 1 * dim + 2, 2 * dim + 3,
                                      3 * dim + 1};
    bits.resize(1);
    EXPECT_EQ(cellsOf(bits, dim), expected);

    uint32_t indices[2];
    const uint32_t twoBits = (1u << 1) | (1u << 3);
    dbm_bitMatrix2indices(&twoBits, 2, indices, 3);
    EXPECT_EQ(indices[0], 0x10000u);
    EXPECT_EQ(indices[1], 1u);
}

} // namespace
