// Writing and reading encoded zones: round trips over every form, the
// choice of the smallest form, and exact words for a table of zones.
#include "dbm/dbm.h"
#include "dbm/mingraph.h"

#include "encoded_fixture.h"
#include "zone_oracle.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using oracle::Matrix;

constexpr int32_t I = dbm_INFINITY;

// Three flag bits sit above the dimension in the header: 1 for 16-bit bounds, 2 for couples, 4 for
// a minimal set. A header of 0x50003 gives 5, a bit matrix with 16-bit bounds.
uint32_t formCode(uint32_t h)
{
    return (h >> 16) & 7;
}

// Sizes of the forms from the word layout: header, count word, bounds two
// to a word when 16-bit, then the bit matrix or the couples.
struct Sizes
{
    // All three are in 32-bit words and include the header.
    uint32_t copy, bitMatrix, couples;
};

Sizes formSizes(uint32_t dim, uint32_t count, bool sixteen)
{
    // Each part is rounded up to whole words by itself. With dim 3, five bounds and 32 bits, the
    // copy takes 1 + 6 = 7 words, the bit matrix 1 + 5 + 1 = 7 and the couples 1 + 5 + 2 = 8,
    // since five couples of 2 * 4 bits need 40 bits.
    const uint32_t perBound = sixteen ? 16 : 32;
    const uint32_t boundWords = (count * perBound + 31) / 32;
    // The header has ten bits for the count, so 1023 is the largest it can hold; from 1024 on the
    // count takes a word of its own.
    const uint32_t head = count >= 1024 ? 2 : 1;
    // Bits for one index of a couple, enough for the largest index dim - 1: 15 fits in 4 bits and
    // 255 in 8.
    const uint32_t width = dim <= 16 ? 4 : dim <= 256 ? 8 : 16;
    return {1 + (dim * (dim - 1) * perBound + 31) / 32, head + boundWords + (dim * dim + 31) / 32,
            head + boundWords + (count * 2 * width + 31) / 32};
}

// The form the writer must pick: the smallest, the copy on every tie, the
// bit matrix on a tie with the couples.
uint32_t expectedCode(uint32_t dim, uint32_t count, bool sixteen)
{
    const Sizes s = formSizes(dim, count, sixteen);
    const uint32_t bits16 = sixteen ? 1 : 0;
    if (s.copy <= s.bitMatrix && s.copy <= s.couples)
        return bits16;
    return (s.couples < s.bitMatrix ? 6 : 4) | bits16;
}

// Number of bounds the minimal forms store. A positive raw bound in row 0 only says that a clock
// is at least 0, which holds for every zone here, so it is taken off the analysed count. A strict
// xi > 0 has raw value 0 and stays counted.
uint32_t cleanedCount(const Matrix& zone, uint32_t dim)
{
    std::vector<uint32_t> bits((dim * dim + 31) / 32 + 1);
    uint32_t count = dbm_analyzeForMinDBM(zone.data(), dim, bits.data());
    for (uint32_t i = 1; i < dim; ++i)
        if (zone[i] > 0 && ((bits[0 + i / 32] >> (i % 32)) & 1))
            --count;
    return count;
}

// Each zone is written under all four combinations of the two flags, read back, and its header
// compared with the form computed independently by expectedCode. The round trip is checked for
// every dimension, the choice of form only from dimension 3 on.
TEST(MingraphWrite, RoundTripsChooseTheSmallestForm)
{
    std::mt19937 random(1);
    std::set<uint32_t> codesSeen;
    encoded::RecordingAllocator allocator;
    for (uint32_t dim = 1; dim <= 12; ++dim) {
        for (int n = 0; n < 40; ++n) {
            const int32_t factor = n % 3 == 0 ? 9000 : 1; // 9000 * 4 does not fit 16 bits
            const Matrix zone = encoded::scaledZone(random, dim, 4, factor);
            for (int flags = 0; flags < 4; ++flags) {
                const bool minimal = flags & 1, try16 = flags & 2;
                // A varying offset shows that the writer asks the allocator for the extra leading
                // words and puts the header right after them.
                const uint32_t offset = random() % 3;
                int32_t* block = dbm_writeToMinDBMWithOffset(zone.data(), dim, minimal, try16,
                                                             allocator.get(), offset);
                const int32_t* enc = block + offset;
                const uint32_t h = uint32_t(enc[0]);
                ASSERT_EQ(allocator.lastSize(), offset + dbm_getSizeOfMinDBM(enc));
                EXPECT_EQ(dbm_getDimOfMinDBM(enc), dim);

                // The filler 77 makes a cell that the reader fails to write, diagonal included,
                // show up as a difference.
                Matrix back(dim * dim, 77);
                EXPECT_EQ(dbm_readFromMinDBM(back.data(), enc), dim);
                ASSERT_EQ(back, zone) << "header " << std::hex << h << oracle::describe(zone, dim);

                if (dim <= 2)
                    continue; // the dimension-2 rule, checked in the table below
                // A packed infinity is 0x7ffe, that is 32766, so the largest finite value that can
                // share 16 bits with it is 32765.
                const bool fits = dbm_getMaxRange(zone.data(), dim) <= 32765;
                const bool sixteen = try16 && fits;
                if (!minimal) {
                    EXPECT_EQ(h, dim | (sixteen ? 0x10000u : 0u));
                    codesSeen.insert(formCode(h));
                    continue;
                }
                const uint32_t count = cleanedCount(zone, dim);
                // With nothing left to store the zone is a lone header, whose code is 6 even when
                // 16 bits were asked for and would fit.
                if (count == 0) {
                    EXPECT_EQ(h, dim | 0x60000u);
                    continue;
                }
                EXPECT_EQ(formCode(h), expectedCode(dim, count, sixteen))
                    << "dim " << dim << " count " << count;
                codesSeen.insert(formCode(h));
            }
        }
    }
    EXPECT_TRUE(allocator.intact());
    // Codes 2 and 3, couples without a minimal set, must not turn up. Header-only zones are not
    // recorded above, so code 6 has to come from a zone with stored bounds.
    EXPECT_EQ(codesSeen, (std::set<uint32_t>{0, 1, 4, 5, 6, 7}));
}

// The writer that takes a ready-made analysis must produce the same words as the one that analyses
// for itself. The bit set and count are computed afresh for each call, because the analysed writer
// changes the bit set it is given.
TEST(MingraphWrite, AnalyzedWriterMatchesThePlainOne)
{
    std::mt19937 random(2);
    encoded::RecordingAllocator allocator;
    for (uint32_t dim = 1; dim <= 10; ++dim) {
        for (int n = 0; n < 30; ++n) {
            const Matrix zone = encoded::scaledZone(random, dim, 4, n % 2 ? 1 : 9000);
            for (bool try16 : {false, true}) {
                std::vector<uint32_t> bits((dim * dim + 31) / 32 + 1);
                const uint32_t count = dbm_analyzeForMinDBM(zone.data(), dim, bits.data());
                const int32_t* analyzed = dbm_writeAnalyzedDBM(zone.data(), dim, bits.data(), count,
                                                               try16, allocator.get(), 2);
                const int32_t* plain =
                    dbm_writeToMinDBMWithOffset(zone.data(), dim, true, try16, allocator.get(), 2);
                const uint32_t size = dbm_getSizeOfMinDBM(plain + 2);
                // Dimension 1 is the one case where the two encodings differ: code 6 against a
                // plain copy header. The reader must accept the former as well.
                if (dim == 1) {
                    EXPECT_EQ(analyzed[2], 0x60001) << "dimension 1 through the analysed writer";
                    EXPECT_EQ(plain[2], 1);
                    Matrix back = {5};
                    EXPECT_EQ(dbm_readFromMinDBM(back.data(), analyzed + 2), 1u);
                    EXPECT_EQ(back, zone);
                    continue;
                }
                ASSERT_EQ(dbm_getSizeOfMinDBM(analyzed + 2), size);
                EXPECT_TRUE(std::equal(plain + 2, plain + 2 + size, analyzed + 2));
                // The set was cleaned in place: no lower bound above 0 is left.
                for (uint32_t i = 1; i < dim; ++i) {
                    if (zone[i] > 0) {
                        EXPECT_FALSE((bits[i / 32] >> (i % 32)) & 1);
                    }
                }
            }
        }
    }
}

// A zone of n clocks with pairwise difference bounds xi - xj <= 1 and upper
// bounds xi <= 10 on the first `bounded` clocks: bounded^2 cleaned bounds.
Matrix denseZone(uint32_t dim, uint32_t bounded)
{
    // No bound set here is implied by others: going through a third clock gives xi - xj <= 2, and
    // through another upper bound xi <= 11. The count is therefore bounded upper bounds plus
    // bounded * (bounded - 1) differences, for example 32 + 32 * 31 = 1024.
    Matrix m = oracle::initZone(dim);
    for (uint32_t i = 1; i <= bounded; ++i) {
        m[i * dim] = 21;
        for (uint32_t j = 1; j <= bounded; ++j)
            if (i != j)
                m[i * dim + j] = 3;
    }
    EXPECT_TRUE(dbm_close(m.data(), dim));
    return m;
}

// x1 <= 5 alone: one stored bound.
Matrix oneUpperBound(uint32_t dim)
{
    Matrix m = oracle::initZone(dim);
    // Cell (1, 0) in raw form: 2 * 5 + 1 is (5, <=).
    m[dim] = 11;
    EXPECT_TRUE(dbm_close(m.data(), dim));
    return m;
}

// Pins the encoding word by word at the points where the layout changes: couple widths at 17 and
// 257 clocks, the count's place at 1023 and 1024 bounds, 16-bit packing, and a tie in size. Each
// case is read back too, so a wrong table entry and a wrong writer can be told apart more easily.
TEST(MingraphWrite, ExactWordsForATableOfZones)
{
    Matrix dense1023 = denseZone(40, 32);
    // Loosening this one cell to raw 5, the sum of 1 and 1 through x3, drops it from the minimal
    // set and brings the count from 1024 to 1023.
    dense1023[1 * 40 + 2] = 5; // x1 - x2 <= 2, implied through x3
    ASSERT_TRUE(dbm_close(dense1023.data(), 40));

    // 1 <= x1 <= 3, x2 <= 3, |x1 - x2| <= 1: five bounds, and the 32-bit
    // copy (7 words) ties with the bit matrix (1 + 5 + 1).
    Matrix tie = {1, -1, 1, 7, 1, 3, 7, 3, 1};
    ASSERT_TRUE(dbm_close(tie.data(), 3));
    ASSERT_EQ(cleanedCount(tie, 3), 5u);

    struct Case
    {
        const char* name;
        uint32_t dim;
        Matrix zone;
        bool minimal, try16;
        // May be shorter than the encoding; the remaining words are then covered by the size and
        // the round trip only.
        std::vector<uint32_t> prefix; // the first words of the encoding
        uint32_t size;
    };
    // Header 0x4f0011 reads as dimension 0x11 = 17, code 7, couple width 1 (8 bits) in bits 19 and
    // 20, and count 1 from bit 22 up; the couple (1, 0) follows with its first index in the low
    // byte. In 0x240028 bit 21 is set instead, which sends the reader to word 1 for the count.
    // Packed 16-bit cells fill the low half first: -3 and 7 become 0x0007fffd.
    const Case cases[] = {
        {"init, dimension 1", 1, {1}, true, true, {1}, 1},
        {"init, dimension 2", 2, {1, 1, I, 1}, true, true, {0x60002}, 1},
        {"init, dimension 2, copy asked", 2, {1, 1, I, 1}, false, false, {0x60002}, 1},
        {"init, dimension 5", 5, oracle::initZone(5), true, false, {0x60005}, 1},
        {"init, dimension 3, copy",
         3,
         oracle::initZone(3),
         false,
         true,
         {0x10003, 0x00010001, 0x7ffe7ffe, 0x7ffe7ffe},
         4},
        {"dimension 2 fits 16 bits though not asked",
         2,
         {1, -3, 7, 1},
         false,
         false,
         {0x10002, 0x0007fffd},
         2},
        {"dimension 2, bound of 40000", 2, {1, 1, 80001, 1}, true, true, {2, 1, 80001}, 3},
        {"bound of 40000 keeps 32 bits",
         3,
         {1, 1, 1, 80001, 1, 80001, I, I, 1},
         false,
         true,
         {3, 1, 1, 80001, 80001, I, I},
         7},
        {"17 clocks: 8-bit couples",
         17,
         oneUpperBound(17),
         true,
         true,
         {0x4f0011, 0x0000000b, 0x00000001},
         3},
        {"257 clocks: 16-bit couples",
         257,
         oneUpperBound(257),
         true,
         false,
         {0x560101, 11, 0x00000001},
         3},
        {"1024 bounds: count in word 1",
         40,
         denseZone(40, 32),
         true,
         false,
         {0x240028, 1024},
         2 + 1024 + 50},
        {"1023 bounds: count in the header",
         40,
         dense1023,
         true,
         false,
         {0x28 | 0x40000 | (1023u << 22)},
         1 + 1023 + 50},
        {"copy wins a tie", 3, tie, true, false, {3, 0xffffffffu, 1, 7, 3, 7, 3}, 7},
    };
    encoded::RecordingAllocator allocator;
    for (const Case& c : cases) {
        const int32_t* enc = dbm_writeToMinDBMWithOffset(c.zone.data(), c.dim, c.minimal, c.try16,
                                                         allocator.get(), 0);
        EXPECT_EQ(allocator.lastSize(), c.size) << c.name;
        for (size_t k = 0; k < c.prefix.size(); ++k)
            EXPECT_EQ(uint32_t(enc[k]), c.prefix[k]) << c.name << ", word " << k;
        Matrix back(c.dim * c.dim);
        dbm_readFromMinDBM(back.data(), enc);
        EXPECT_EQ(back, c.zone) << c.name;
    }
    EXPECT_TRUE(allocator.intact());
}

TEST(MingraphWrite, RepresentationTypesAndSizes)
{
    // Copies, bit matrices and couples have types 1, 2 and 3 with 32-bit bounds, and 4, 5 and 6
    // with 16-bit ones. Dimension 1 as a copy is type 0, and code 2, which matches no written
    // form, gives 7.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {1, 0},       {0x60001, 3}, {0x60002, 3}, {0x00003, 1}, {0x10003, 4},
        {0x40003, 2}, {0x50003, 5}, {0x60003, 3}, {0x70003, 6}, {0x20003, 7},
    };
    for (auto [h, type] : cases) {
        const int32_t word = int32_t(h);
        EXPECT_EQ(dbm_getRepresentationType(&word), type) << std::hex << h;
    }
    // Sizes from headers alone: copies, and minimal forms with their count.
    const std::pair<std::vector<uint32_t>, uint32_t> sizes[] = {
        {{1}, 1},
        {{0}, 1},
        {{0x00004}, 13},
        {{0x10004}, 7},
        {{0x40004 | 3u << 22}, 1 + 3 + 1},
        {{0x50004 | 3u << 22}, 1 + 2 + 1},
        {{0x60004 | 3u << 22}, 1 + 3 + 1},
        {{0x60000 | 1u << 19 | 20 | 5u << 22}, 1 + 5 + 3},
        {{0x70000 | 2u << 19 | 300 | 3u << 22}, 1 + 2 + 3},
        {{0x240028, 1024}, 2 + 1024 + 50},
    };
    // The vectors hold no bounds, so the size has to follow from the header and, for the last
    // entry, the count word. For dimension 300 with three 16-bit bounds it is 1 + 2 + 3: two words
    // of bounds and three couples of 32 bits.
    for (const auto& [words, size] : sizes) {
        std::vector<int32_t> w(words.begin(), words.end());
        EXPECT_EQ(dbm_getSizeOfMinDBM(w.data()), size) << std::hex << words[0];
    }
}

} // namespace
