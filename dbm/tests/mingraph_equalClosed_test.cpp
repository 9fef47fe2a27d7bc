// Equality of a closed zone with an encoded one, decided without the
// zone's minimal set, against plain cell-by-cell equality of the zones.
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "dbm/mingraph_equalClosed.h"

#include "encoded_fixture.h"
#include "zone_oracle.h"

#include <gtest/gtest.h>

namespace {

using oracle::Matrix;

constexpr int32_t I = dbm_INFINITY;

bool hasFixedDifference(const Matrix& m, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i)
        for (uint32_t j = 0; j < dim; ++j)
            if (i != j && m[i * dim + j] < I && m[j * dim + i] < I &&
                (m[i * dim + j] >> 1) == -(m[j * dim + i] >> 1))
                return true;
    return false;
}

// Zones near the stored one: itself, one cell tighter (often a cell the
// minimal set does not keep, so that every stored bound still agrees),
// one clock fixed, one upper bound dropped, another random zone.
std::vector<Matrix> neighbours(std::mt19937& random, const Matrix& zone, uint32_t dim)
{
    std::vector<Matrix> out = {zone};
    for (int n = 0; n < 4; ++n) {
        const uint32_t i = random() % dim, j = random() % dim;
        if (i == j || zone[i * dim + j] == I)
            continue;
        Matrix t = zone;
        // One step tighter: (c, <=) to (c, <), (c, <) to (c - 1, <=).
        if (dbm_constrain1(t.data(), dim, i, j, zone[i * dim + j] - 1))
            out.push_back(t);
    }
    {
        const uint32_t x = 1 + random() % (dim - 1);
        Matrix t = zone;
        const int32_t low = -(zone[x] >> 1);
        if (dbm_constrain1(t.data(), dim, x, 0, 2 * low + 1) &&
            dbm_constrain1(t.data(), dim, 0, x, -2 * low + 1))
            out.push_back(t);
    }
    {
        Matrix t = zone;
        dbm_up(t.data(), dim);
        out.push_back(t);
    }
    out.push_back(oracle::randomZone(random, dim, 6));
    return out;
}

TEST(MingraphEqualClosed, AgreesWithCellEquality)
{
    std::mt19937 random(3);
    encoded::RecordingAllocator allocator;
    int decided = 0, undecided = 0, equal = 0;
    for (uint32_t dim = 2; dim <= 12; ++dim) {
        for (int n = 0; n < (dim <= 6 ? 150 : 40); ++n) {
            Matrix stored = n % 2 ? oracle::randomZone(random, dim, 6)
                                  : oracle::randomZoneBySteps(random, dim, 8, 3 * int(dim));
            for (const bool minimal : {true, false}) {
                for (const bool sixteen : {true, false}) {
                    const int32_t* encoded = dbm_writeToMinDBMWithOffset(
                        stored.data(), dim, minimal, sixteen, allocator.get(), 0);
                    for (const Matrix& zone : neighbours(random, stored, dim)) {
                        SCOPED_TRACE(testing::Message() << "stored" << oracle::describe(stored, dim)
                                                        << "zone" << oracle::describe(zone, dim));
                        const ClosedEquality answer =
                            dbm_isClosedEqualToMinDBM(zone.data(), dim, encoded);
                        if (answer == ClosedEquality::UNDECIDED) {
                            // Only a zone with a fixed difference.
                            EXPECT_TRUE(hasFixedDifference(zone, dim));
                            ++undecided;
                            continue;
                        }
                        ++decided;
                        equal += answer == ClosedEquality::EQUAL;
                        EXPECT_EQ(answer == ClosedEquality::EQUAL, zone == stored);
                        EXPECT_EQ(answer == ClosedEquality::EQUAL,
                                  dbm_isEqualToMinDBM(zone.data(), dim, encoded));
                    }
                }
            }
        }
    }
    // The cases reach both answers and the fall-back.
    EXPECT_GT(equal, 1000);
    EXPECT_GT(decided - equal, 1000);
    EXPECT_GT(undecided, 100);
}

// A zone that agrees with every stored bound but is tighter in a cell the
// minimal set leaves out: 0 <= x, y <= 5 is stored as four bounds, and
// x <= y as well agrees with each of them.
TEST(MingraphEqualClosed, TighterInACellTheMinimalSetLeavesOut)
{
    constexpr uint32_t dim = 3;
    Matrix box = oracle::initZone(dim);
    box[1 * dim + 0] = 11;
    box[2 * dim + 0] = 11;
    ASSERT_TRUE(dbm_close(box.data(), dim));
    Matrix tighter = box;
    ASSERT_TRUE(dbm_constrain1(tighter.data(), dim, 1, 2, dbm_LE_ZERO));
    encoded::RecordingAllocator allocator;
    const int32_t* encoded =
        dbm_writeToMinDBMWithOffset(box.data(), dim, true, true, allocator.get(), 0);
    EXPECT_EQ(dbm_isClosedEqualToMinDBM(box.data(), dim, encoded), ClosedEquality::EQUAL);
    EXPECT_EQ(dbm_isClosedEqualToMinDBM(tighter.data(), dim, encoded), ClosedEquality::DIFFERENT);
}

} // namespace
