// Moving zones between sets of clocks.
#include "dbm/dbm.h"

#include "zone_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using oracle::Matrix;
using oracle::Point;

TEST(DbmClockSet, ComputeTablesNumbersBothSets)
{
    // Clocks 0, 1, 3, 33 in the source; 0, 2, 3, 33, 34 in the destination.
    const uint32_t src[2] = {0x0000000bu, 0x00000002u};
    const uint32_t dst[2] = {0x0000000du, 0x00000006u};
    std::vector<uint32_t> clockTable(64, 99);
    std::vector<int32_t> indexTable(64, 99);
    EXPECT_EQ(dbm_computeTables(src, dst, 2, clockTable.data(), indexTable.data()), 5u);
    const std::pair<uint32_t, uint32_t> clocks[] = {{0, 0}, {2, 1}, {3, 2}, {33, 3}, {34, 4}};
    for (auto [clock, index] : clocks)
        EXPECT_EQ(clockTable[clock], index) << clock;
    EXPECT_EQ(clockTable[1], 99u);
    EXPECT_EQ(std::vector<int32_t>(indexTable.begin(), indexTable.begin() + 6),
              (std::vector<int32_t>{0, -1, 2, 3, -1, 99}));
}

// Shrinking and expanding keep the constraints among the kept clocks and
// free the new ones: a point is in the result exactly when its kept clocks
// take values of some point of the source zone.
TEST(DbmClockSet, ShrinkExpandProjectsAndFrees)
{
    std::mt19937 random(1);
    for (int n = 0; n < 60; ++n) {
        // Model clocks 0..4; both sets contain the reference clock.
        uint32_t srcBits = 1 | ((random() % 16) << 1);
        uint32_t dstBits = 1 | ((random() % 16) << 1);
        std::vector<uint32_t> srcClocks, dstClocks;
        for (uint32_t c = 0; c < 5; ++c) {
            if (srcBits >> c & 1)
                srcClocks.push_back(c);
            if (dstBits >> c & 1)
                dstClocks.push_back(c);
        }
        const uint32_t srcDim = uint32_t(srcClocks.size());
        const uint32_t dstDimExpected = uint32_t(dstClocks.size());
        const Matrix src = oracle::randomZone(random, srcDim, 3);
        Matrix dst(dstDimExpected * dstDimExpected, 12345);
        std::vector<uint32_t> clockTable(32, 99);
        const uint32_t dstDim = dbm_shrinkExpand(src.data(), dst.data(), srcDim, &srcBits, &dstBits,
                                                 1, clockTable.data());
        ASSERT_EQ(dstDim, dstDimExpected);
        EXPECT_EQ(dst[0], 1);
        for (uint32_t k = 0; k < dstDim; ++k)
            EXPECT_EQ(clockTable[dstClocks[k]], k);
        if (dstDim < 2)
            continue;
        Matrix closed = dst;
        ASSERT_TRUE(oracle::floydWarshall(closed, dstDim));
        EXPECT_EQ(dst, closed) << "result closed";

        // A destination point is in the result exactly when the source zone
        // (in units of 1 / scale) has a point with the same values for the
        // clocks both sets hold; new clocks are unconstrained but for >= 0.
        const oracle::Grid grid = oracle::gridFor(dstDim, 3);
        std::string failure;
        oracle::forEachPoint(grid, [&](const Point& p) {
            if (!failure.empty())
                return;
            Matrix scaled = src;
            for (int32_t& raw : scaled)
                if (raw != dbm_INFINITY)
                    raw = 2 * (raw >> 1) * int32_t(grid.scale) + (raw & 1);
            for (uint32_t k = 1; k < dstDim; ++k) {
                const uint32_t c = dstClocks[k];
                if (!(srcBits >> c & 1))
                    continue;
                const uint32_t s =
                    uint32_t(std::find(srcClocks.begin(), srcClocks.end(), c) - srcClocks.begin());
                const int32_t v = int32_t(p[k]);
                scaled[s * srcDim] = std::min(scaled[s * srcDim], 2 * v + 1);
                scaled[s] = std::min(scaled[s], -2 * v + 1);
            }
            const bool expected = oracle::floydWarshall(scaled, srcDim);
            if (oracle::contains(dst, dstDim, p, grid.scale) != expected)
                failure = "projection differs";
        });
        EXPECT_EQ(failure, "") << "src" << oracle::describe(src, srcDim) << "\ndst"
                               << oracle::describe(dst, dstDim);
    }
}

} // namespace
