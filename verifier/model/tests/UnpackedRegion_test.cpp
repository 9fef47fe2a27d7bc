/*
 * Checks a zone matrix stored directly behind its dimension, mostly by running the dbm library on
 * the same raw cells and comparing results. Cells travel as flat row-major vectors: regionOf loads
 * them into a heap region and cellsOf reads them back. The randomised tests use fixed seeds and
 * dimensions down to 1, where only the reference clock is left. Regions that the operations
 * allocate are owned by the test, while those placed in a caller's block stay part of that block.
 */
#include "verifier/model/state/UnpackedRegion.h"

#include "base/DataAllocator.h"
#include "cdd/cddop.h"
#include "cdd/kernel.h"
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/tests/randomzones.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// Heap regions must go back through remove, not delete. A region created in a caller's block is
// therefore kept as a raw pointer and never wrapped in this.
struct RegionDeleter
{
    void operator()(UnpackedRegion* region) const { UnpackedRegion::remove(region); }
};
using Region = std::unique_ptr<UnpackedRegion, RegionDeleter>;

Region regionOf(const std::vector<int32_t>& cells, uint32_t dim)
{
    // The matrix is left uninitialised because the copy fills it, which holds only if cells has
    // exactly dim * dim entries.
    Region region(UnpackedRegion::create(dim, false));
    std::copy(cells.begin(), cells.end(), region->getMatrix());
    return region;
}

std::vector<int32_t> cellsOf(const UnpackedRegion& region)
{
    const uint32_t dim = region.getDimension();
    return std::vector<int32_t>(region.getMatrix(), region.getMatrix() + dim * dim);
}

// The zero-region test writes the global tauClock, so the globals are reset on both sides of each
// test to keep one from influencing the next.
class UnpackedRegionTest : public testing::Test
{
protected:
    void SetUp() override { resetVerifierGlobals(); }
    void TearDown() override { resetVerifierGlobals(); }
};

TEST_F(UnpackedRegionTest, LayoutAndSizes)
{
    // Sizes count 32-bit words: one for the dimension plus dim * dim cells, so 1 + 1 = 2 and 1 + 9
    // = 10.
    EXPECT_EQ(UnpackedRegion::sizeOf(1), 2u);
    EXPECT_EQ(UnpackedRegion::sizeOf(3), 10u);
    EXPECT_EQ(sizeof(UnpackedRegion), 4u);

    // The fill value 42 shows which words a call has written.
    std::vector<int32_t> block(UnpackedRegion::sizeOf(3), 42);
    // An explicit null block yields null instead of falling back to a heap allocation, which only
    // the two-argument form makes.
    EXPECT_EQ(UnpackedRegion::create(3, false, nullptr), nullptr);
    UnpackedRegion* region = UnpackedRegion::create(3, false, block.data());
    ASSERT_EQ(static_cast<void*>(region), static_cast<void*>(block.data()));
    EXPECT_EQ(block[0], 3);
    EXPECT_EQ(block[1], 42); // matrix left alone without the initialise flag
    UnpackedRegion::create(3, true, block.data());
    EXPECT_TRUE(dbm_isEqualToInit(region->getMatrix(), 3));
    // Row 2, column 1 lies at word 1 + 2 * 3 + 1 = 8; the leading 1 skips the dimension.
    EXPECT_EQ(&region->at(2, 1), &block[1 + 2 * 3 + 1]);

    // No 8-bit narrowing of the dimension.
    Region wide(UnpackedRegion::create(300, true));
    // Kept in 8 bits, 300 would turn into 44.
    EXPECT_EQ(wide->getDimension(), 300u);
    EXPECT_TRUE(dbm_isEqualToInit(wide->getMatrix(), 300));
    UnpackedRegion::remove(nullptr);
}

TEST_F(UnpackedRegionTest, ZeroRegionLeavesTheRowOfTauUnbounded)
{
    const int32_t inf = dbm_INFINITY;
    struct Case
    {
        int32_t tau;
        uint32_t dim;
        std::vector<int32_t> cells;
    };
    // Raw 1 encodes "<= 0", so a matrix full of ones says that all clocks are equal and zero. The
    // row of tau holds its upper bounds against the other clocks; those become infinite except on
    // the diagonal, while its column keeps tau at least as large as each other clock. A tau of -1
    // selects no row.
    const Case cases[] = {
        {-1, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {2, 3, {1, 1, 1, 1, 1, 1, inf, inf, 1}},
        {1, 3, {1, 1, 1, inf, 1, inf, 1, 1, 1}},
        {1, 2, {1, 1, inf, 1}},
        {-1, 1, {1}},
    };
    for (const Case& c : cases) {
        tauClock = c.tau;
        // Prefilled with 77, so a cell that zeroRegion forgets to write shows up in the
        // comparison.
        Region region = regionOf(std::vector<int32_t>(c.dim * c.dim, 77), c.dim);
        region->zeroRegion();
        EXPECT_EQ(cellsOf(*region), c.cells) << "tau " << c.tau << " dim " << c.dim;
        EXPECT_TRUE(dbm_isClosed(region->getMatrix(), c.dim));
    }
    // With dimension 0 the block is just the dimension word, and there is no cell that may be
    // written.
    int32_t empty[1] = {0};
    UnpackedRegion::create(0, false, empty)->zeroRegion();
    EXPECT_EQ(empty[0], 0);
}

TEST_F(UnpackedRegionTest, CopiesAreExactOnBothSidesOfTheBlockCopyThreshold)
{
    std::mt19937 random(3);
    for (const uint32_t dim : {1u, 13u, 14u, 20u}) {
        std::vector<int32_t> cells(dim * dim);
        for (int32_t& cell : cells)
            cell = static_cast<int32_t>(random());
        Region source = regionOf(cells, dim);

        Region copy(source->copy());
        EXPECT_NE(copy.get(), source.get());
        EXPECT_EQ(copy->getDimension(), dim);
        EXPECT_EQ(cellsOf(*copy), cells) << "dim " << dim;
        EXPECT_TRUE(*copy == *source);

        Region target(UnpackedRegion::create(dim, true));
        *target = *source;
        EXPECT_EQ(cellsOf(*target), cells) << "dim " << dim;

        // Flipping one bit of the very last cell proves that equality looks at the whole matrix.
        target->getMatrix()[dim * dim - 1] ^= 1;
        EXPECT_FALSE(*target == *source);
    }
    // Different dimensions are never equal, whatever the cells.
    int32_t small[2] = {1, 1};
    int32_t large[5] = {2, 1, 1, 1, 1};
    EXPECT_FALSE(*UnpackedRegion::create(1, false, small) ==
                 *UnpackedRegion::create(2, false, large));
}

TEST_F(UnpackedRegionTest, IntersectMarksAnEmptyResultWithZero)
{
    // x <= 2 and x >= 3.
    Region low(UnpackedRegion::create(2, true));
    Region high(UnpackedRegion::create(2, true));
    // Cell (1, 0) bounds x from above, and cell (0, 1) bounds -x, so x >= 3 is written as -3.
    ASSERT_TRUE(dbm_constrain1(low->getMatrix(), 2, 1, 0, dbm_bound2raw(2, false)));
    ASSERT_TRUE(dbm_constrain1(high->getMatrix(), 2, 0, 1, dbm_bound2raw(-3, false)));
    EXPECT_FALSE(low->intersect(high.get()));
    // Raw 0 means "< 0", which no difference of a clock with itself can satisfy; this diagonal
    // value marks the zone as empty.
    EXPECT_EQ(low->at(0, 0), 0);

    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        const uint32_t dim = 1 + random() % 5;
        const std::vector<int32_t> a = randomClosedZone(random, dim, 6);
        const std::vector<int32_t> b = randomClosedZone(random, dim, 6);
        std::vector<int32_t> expected = a;
        const bool nonEmpty = dbm_intersection(expected.data(), b.data(), dim);
        Region region = regionOf(a, dim);
        Region other = regionOf(b, dim);
        // For an empty result only the mark in the first cell is compared, as the other cells
        // carry no agreed value.
        ASSERT_EQ(region->intersect(other.get()), nonEmpty);
        if (nonEmpty)
            EXPECT_EQ(cellsOf(*region), expected);
        else
            EXPECT_EQ(region->at(0, 0), 0);
    }
}

TEST_F(UnpackedRegionTest, RelationAndMicroDelayFollowTheZoneLibrary)
{
    std::mt19937 random(5);
    int seen[4] = {0, 0, 0, 0};
    for (int round = 0; round < 400; ++round) {
        const uint32_t dim = 1 + random() % 5;
        const std::vector<int32_t> a = randomClosedZone(random, dim, 4);
        std::vector<int32_t> b = randomClosedZone(random, dim, 4);
        // Independent random zones are seldom equal or nested, so half of the rounds force such a
        // pair.
        if (round % 4 == 0)
            b = a;
        else if (round % 4 == 1) {
            b = a; // a sub-zone of a
            // Adding x1 < 2 may leave nothing of the zone; the pair then falls back to equal
            // zones, because relation is to be tested on non-empty ones.
            if (dim > 1 && !dbm_constrain1(b.data(), dim, 1, 0, dbm_bound2raw(2, true)))
                b = a;
        }
        Region region = regionOf(a, dim);
        Region other = regionOf(b, dim);
        const relation_t expected = dbm_relation(a.data(), b.data(), dim);
        const relation_t code = region->relation(other.get());
        EXPECT_EQ(code, expected);
        ++seen[code];
        // The converse relation swaps superset and subset.
        const relation_t converse = other->relation(region.get());
        EXPECT_EQ(converse, code == SUPERSET ? SUBSET : code == SUBSET ? SUPERSET : code);

        Region delayed(region->microDelay());
        std::vector<int32_t> relaxed = a;
        dbm_relaxDownClock(relaxed.data(), dim, 0);
        EXPECT_EQ(cellsOf(*delayed), relaxed);
        EXPECT_EQ(cellsOf(*region), a); // the source stays as it was
        EXPECT_NE(delayed.get(), region.get());
    }
    // Guards the test itself: if the generator stopped producing one of the four relations, the
    // comparisons above would still pass.
    for (int code = 0; code < 4; ++code)
        EXPECT_GT(seen[code], 0) << "relation " << code << " never met";
}

TEST_F(UnpackedRegionTest, EncodedZonesRoundTripInBothForms)
{
    std::mt19937 random(9);
    // The encoding starts three words into the block; the words before it are room reserved for
    // the caller.
    const uint32_t offset = 3;
    for (int round = 0; round < 200; ++round) {
        const uint32_t dim = 1 + random() % 6;
        // Over four consecutive rounds the two flags take all four combinations.
        const bool minimise = round % 2 == 0;
        const bool try16 = round % 4 < 2;
        const std::vector<int32_t> cells = randomClosedZone(random, dim, 50);
        Region region = regionOf(cells, dim);

        int32_t* block =
            region->writeToMinDBMWithOffset(minimise, try16, base_newallocator, offset);
        const int32_t* encoded = block + offset;
        ASSERT_EQ(dbm_getDimOfMinDBM(encoded), dim);

        Region decoded(UnpackedRegion::create(dim, true));
        decoded->readFromMinDBM(encoded);
        EXPECT_EQ(cellsOf(*decoded), cells) << "dim " << dim << " minimise " << minimise;

        std::vector<int32_t> scratch(dim * dim);
        EXPECT_EQ(region->relation(encoded, scratch.data()), EQUAL);
        if (dim > 1) {
            Region wider(UnpackedRegion::create(dim, true));
            EXPECT_EQ(wider->relation(encoded, scratch.data()),
                      dbm_relation(wider->getMatrix(), cells.data(), dim));
        }
        // The same allocator takes the block back and needs its full size, the reserved words
        // included. That size is read from the encoding, so it has to be computed while the block
        // is still alive.
        base_newallocator.deallocFunction(block, offset + dbm_getSizeOfMinDBM(encoded),
                                          base_newallocator.allocData);
    }
}

TEST_F(UnpackedRegionTest, AsCDDHoldsExactlyTheZone)
{
    std::mt19937 random(13);
    for (const uint32_t dim : {1u, 2u, 3u, 4u}) {
        // Each dimension gets its own library session, so the clocks declared for one do not add
        // up with the next. The diagrams die at the end of each round and thus before cdd_done.
        ASSERT_EQ(cdd_init(64, 10000, 10000), 0);
        cdd_add_clocks(static_cast<int>(dim));
        for (int round = 0; round < 30; ++round) {
            const std::vector<int32_t> cells = randomClosedZone(random, dim, 8);
            Region region = regionOf(cells, dim);
            const cdd diagram = region->asCDD();
            const cdd reduced(cdd_reduce(diagram));
            std::vector<int32_t> extracted(dim * dim);
            // Extraction takes one zone out of the reduced diagram and returns what remains. The
            // matrix check shows that the zone is in the diagram, the empty remainder that nothing
            // else is.
            const cdd rest(cdd_extract_dbm(reduced, extracted.data(), dim));
            EXPECT_EQ(extracted, cells) << "dim " << dim;
            EXPECT_EQ(cdd_reduce(rest), cddfalse);
        }
        cdd_done();
    }
}

} // namespace
