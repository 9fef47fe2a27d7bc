/*
 * Runs the word-array helpers over lengths chosen to hit their block boundaries and compares them
 * with known values or the standard library. Guard words next to the target show writes outside
 * the range, and a difference is placed at each index in turn so that no position can be skipped.
 * The random generators have fixed seeds, so a failing run repeats.
 */
#include "base/intutils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Lengths around the eight-word blocks and the 180-word switch.
const size_t LENGTHS[] = {0, 1, 7, 8, 9, 16, 17, 179, 180, 181, 300};

TEST(BaseWords, FillAndCopyEveryLength)
{
    std::mt19937 random(1);
    for (size_t n : LENGTHS) {
        // One guard word stands on each side of the filled range, so n = 0 must leave both
        // untouched.
        std::vector<uint32_t> words(n + 2, 0xabababab);
        base_fill(words.data() + 1, n, 0x12345678);
        for (size_t k = 0; k < n + 2; ++k)
            EXPECT_EQ(words[k], (k == 0 || k == n + 1) ? 0xababababu : 0x12345678u) << n;

        std::vector<uint32_t> source(n);
        for (uint32_t& w : source)
            w = random();
        using Copy = void (*)(uint32_t*, const uint32_t*, size_t);
        const Copy copies[] = {base_copySmall, base_copyLarge, base_copyBest};
        for (Copy copy : copies) {
            std::vector<uint32_t> target(n + 1, 7);
            copy(target.data(), source.data(), n);
            EXPECT_TRUE(std::equal(source.begin(), source.end(), target.begin())) << n;
            EXPECT_EQ(target[n], 7u);
        }
    }
}

TEST(BaseWords, DiffAndAreEqualFindADifferenceAnywhere)
{
    for (size_t n : LENGTHS) {
        std::vector<uint32_t> a(n, 5), b(n, 5);
        EXPECT_EQ(base_diff(a.data(), n, 5), 0u);
        EXPECT_EQ(base_areEqual(a.data(), b.data(), n), 1);
        for (size_t k = 0; k < n; ++k) {
            // Only index k differs during a turn; it is put back to 5 before the next, so an
            // earlier difference cannot hide a missed one.
            b[k] = 6;
            EXPECT_NE(base_diff(b.data(), n, 5), 0u) << n << " at " << k;
            EXPECT_EQ(base_areEqual(a.data(), b.data(), n), 0) << n << " at " << k;
            b[k] = 5;
        }
    }
    const int32_t s[3] = {-1, -1, -1};
    EXPECT_EQ(base_diff(s, 3, -1), 0u);
}

TEST(BaseWords, AreEqualOnPointers)
{
    uint32_t w[2] = {1, 2};
    uint32_t v[2] = {1, 3};
    const uint32_t* none = nullptr;
    EXPECT_EQ(base_areEqual(none, none, 4), 1);
    // A null and a non-null pointer count as unequal even at length 0, where there is no word to
    // compare.
    EXPECT_EQ(base_areEqual(w, none, 0), 0);
    EXPECT_EQ(base_areEqual(none, w, 2), 0);
    EXPECT_EQ(base_areEqual(w, w, 2), 1);
    EXPECT_EQ(base_areEqual(w, v, 1), 1);
    EXPECT_EQ(base_areEqual(w, v, 2), 0);
}

TEST(BaseWords, Bits2indexTableNumbersSetBits)
{
    // Bits 0, 2, 31 and 33 are set and get the numbers 0 to 3; entries of clear bits keep their
    // 99.
    const uint32_t bits[2] = {0x80000005u, 0x00000002u};
    std::vector<uint32_t> table(64, 99);
    EXPECT_EQ(base_bits2indexTable(bits, 2, table.data()), 4u);
    for (size_t b = 0; b < 64; ++b) {
        const uint32_t expected = b == 0 ? 0 : b == 2 ? 1 : b == 31 ? 2 : b == 33 ? 3 : 99;
        EXPECT_EQ(table[b], expected) << b;
    }
}

TEST(BaseWords, SortIsUnsignedAscending)
{
    std::mt19937 random(7);
    for (size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 10u, 33u, 200u}) {
        for (int round = 0; round < 20; ++round) {
            std::vector<uint32_t> words(n);
            for (uint32_t& w : words)
                w = round % 2 ? random() % 4 : random(); // with and without duplicates
            std::vector<uint32_t> expected = words;
            std::sort(expected.begin(), expected.end());
            base_sort(words.data(), n);
            EXPECT_EQ(words, expected) << n;
        }
    }
    // Compared as signed values, 0x80000000 would come first and 1 last.
    uint32_t mixed[3] = {0xffffffffu, 1, 0x80000000u};
    base_sort(mixed, 3);
    EXPECT_EQ(mixed[0], 1u);
    EXPECT_EQ(mixed[2], 0xffffffffu);
}

} // namespace
