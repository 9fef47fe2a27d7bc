/*
 * Checks the debugging helpers against small worked cases. Generated bit strings are judged by
 * their number of set bits, not by their values, so the tests do not depend on what rand()
 * returns. Moved bits and shortened paths are compared with tables of expected results, and the
 * index table check is given one valid table and then two spoiled inputs.
 */
#include "base/utils.h"

#include "base/bitstring.h"
#include "base/intutils.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

size_t countBits(const std::vector<uint32_t>& words)
{
    size_t count = 0;
    for (uint32_t w : words)
        count += std::popcount(w);
    return count;
}

TEST(DebugBits, GenerateBitsSetsExactlyK)
{
    std::srand(3);
    for (size_t n : {1u, 2u, 5u}) {
        for (size_t k : {0u, 1u, 7u, 31u, 32u, 33u, 64u, 100u, 160u}) {
            if (k > 32 * n)
                continue;
            for (uint32_t mask : {0u, 0xffu, 0xffffffffu}) {
                std::vector<uint32_t> words(n, 0x5a5a5a5a);
                debug_generateBits(words.data(), n, k, mask);
                EXPECT_EQ(countBits(words), k) << n << " " << k << " " << mask;
            }
        }
    }
}

TEST(DebugBits, FixGeneratedBitsMovesBitsBelowTheLimit)
{
    struct Case
    {
        std::vector<uint32_t> words;
        size_t bit;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {{0x80000001u}, 31, {0x40000001u}},          // one bit moves just below
        {{0xf0000000u}, 30, {0x3c000000u}},          // 30 and 31 move to 29 and 28
        {{0x00000001u, 0x3u}, 32, {0xc0000001u, 0}}, // across the word boundary
        {{0x7fffffffu, 0x1u}, 32, {0xffffffffu, 0}}, // only one clear bit below
        {{0xffffffffu, 0x1u}, 32, {0xffffffffu, 0}}, // no room: the bit is lost
        {{0x1u}, 0, {0}},
    };
    // With 0xf0000000 and limit 30, bits 30 and 31 are cleared; 29 and 28 are already set, so the
    // two land on 27 and 26, which gives 0x3c000000.
    for (const Case& c : cases) {
        std::vector<uint32_t> words = c.words;
        debug_fixGeneratedBits(words.data(), words.size(), c.bit);
        EXPECT_EQ(words, c.expected) << c.bit;
    }
}

TEST(DebugBits, Bits2indexTableOKChecksOrderAndCount)
{
    const uint32_t bits[2] = {0x11u, 0x1u};
    std::vector<uint32_t> table(64, 77);
    const uint32_t count = base_bits2indexTable(bits, 2, table.data());
    EXPECT_TRUE(debug_bits2indexTableOK(bits, 2, table.data(), count));
    EXPECT_FALSE(debug_bits2indexTableOK(bits, 2, table.data(), count + 1));
    // Bit 4 is the second set bit and needs number 1; a 0 there breaks the order although the
    // count is right.
    table[4] = 0;
    EXPECT_FALSE(debug_bits2indexTableOK(bits, 2, table.data(), count));
}

TEST(DebugShortName, KeepsTheTailOfAPath)
{
    struct Case
    {
        const char* path;
        const char* prefix;
        const char* expected;
    };
    // In a/b/test/file.cpp the directory test begins with te, so b is kept as well; x does not,
    // which leaves x/file.cpp.
    const Case cases[] = {
        {"file.cpp", "x", "file.cpp"},
        {"dir/file.cpp", "x", "dir/file.cpp"},
        {"a/b/dir/file.cpp", "x", "dir/file.cpp"},
        {"/dir/file.cpp", "x", "dir/file.cpp"},
        {"a/b/test/file.cpp", "te", "b/test/file.cpp"},
        {"b/test/file.cpp", "te", "b/test/file.cpp"},
        {"a/b/x/file.cpp", "te", "x/file.cpp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(debug_shortName(c.path, c.prefix)), c.expected) << c.path;
}

TEST(DebugSpinbar, HoldsTheFourCharacters)
{
    // The length is passed because the array has no terminating zero.
    EXPECT_EQ(std::string(debug_SPINBAR, 4), "|/-\\");
}

} // namespace
