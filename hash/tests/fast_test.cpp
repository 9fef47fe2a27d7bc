#include "hash/fast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

std::vector<uint32_t> randomWords(std::mt19937& rng, size_t n)
{
    std::vector<uint32_t> words(n);
    for (uint32_t& w : words)
        w = static_cast<uint32_t>(rng());
    return words;
}

TEST(HashFastU32, EveryWordLengthAndInitialEnter)
{
    std::mt19937 rng(7);
    for (size_t n = 1; n <= 41; ++n) {
        const std::vector<uint32_t> words = randomWords(rng, n);
        const uint32_t h = hash_fastU32(words.data(), n, 0);
        EXPECT_NE(h, hash_fastU32(words.data(), n, 1)) << "n " << n;
        EXPECT_NE(h, hash_fastU32(words.data(), n - 1, 0)) << "n " << n;
        for (size_t p = 0; p < n; ++p) {
            for (const uint32_t flip : {1u, 0x80000000u, 0x00010000u}) {
                std::vector<uint32_t> changed = words;
                changed[p] ^= flip;
                EXPECT_NE(h, hash_fastU32(changed.data(), n, 0))
                    << "n " << n << " word " << p << " flip " << flip;
            }
        }
    }
    // Zero words of different lengths, the tail word among them.
    std::unordered_set<uint32_t> zeros;
    const std::vector<uint32_t> none(64, 0);
    for (size_t n = 0; n <= 64; ++n)
        zeros.insert(hash_fastU32(none.data(), n, 0));
    EXPECT_EQ(zeros.size(), 65u);
}

// Each input bit should flip each result bit about half of the time.
TEST(HashFastU32, Avalanche)
{
    std::mt19937 rng(11);
    for (const size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{9}, size_t{100}}) {
        const int samples = n >= 100 ? 40 : 200;
        std::vector<int> perOutput(32, 0);
        std::vector<int> perInput(n * 32, 0);
        for (int s = 0; s < samples; ++s) {
            std::vector<uint32_t> words = randomWords(rng, n);
            const uint32_t h = hash_fastU32(words.data(), n, 0);
            for (size_t bit = 0; bit < n * 32; ++bit) {
                words[bit / 32] ^= 1u << (bit % 32);
                const uint32_t diff = h ^ hash_fastU32(words.data(), n, 0);
                words[bit / 32] ^= 1u << (bit % 32);
                perInput[bit] += __builtin_popcount(diff);
                for (int out = 0; out < 32; ++out)
                    perOutput[out] += (diff >> out) & 1;
            }
        }
        const double flips = double(samples) * double(n * 32);
        for (int out = 0; out < 32; ++out)
            EXPECT_NEAR(perOutput[out] / flips, 0.5, 0.05) << "n " << n << " result bit " << out;
        for (size_t bit = 0; bit < n * 32; ++bit)
            EXPECT_NEAR(perInput[bit] / (32.0 * samples), 0.5, 0.1)
                << "n " << n << " input bit " << bit;
    }
}

// Keys like the zones of one model: 10 x 10 matrices of bounds that differ
// in a few cells by small amounts. The stores take the bucket from the low
// bits and compare the high 16 bits before the keys, so both halves must
// spread like random values.
TEST(HashFastU32, ZoneLikeKeysSpreadInBothHalves)
{
    constexpr size_t DIM = 10;
    constexpr uint32_t KEYS = 1u << 16;
    std::vector<uint32_t> zone(DIM * DIM, 0x7ffffffe);
    std::unordered_set<uint32_t> low, high, full;
    for (uint32_t key = 0; key < KEYS; ++key) {
        // Four cells take one of 16 small raw bounds each.
        for (size_t c = 0; c < DIM; ++c)
            zone[c * DIM + c] = 1;
        for (uint32_t digit = 0; digit < 4; ++digit)
            zone[1 + digit * 23] = ((key >> (4 * digit)) & 15) * 2 + 1;
        const uint32_t h = hash_fastU32(zone.data(), zone.size(), 0);
        low.insert(h & 0xffff);
        high.insert(h >> 16);
        full.insert(h);
    }
    // 2^16 random values in 2^16 bins fill about 1 - 1/e of them (41,427).
    EXPECT_GT(low.size(), 40500u);
    EXPECT_GT(high.size(), 40500u);
    // About 0.5 full collisions are expected.
    EXPECT_GE(full.size(), KEYS - 4);
}

} // namespace
