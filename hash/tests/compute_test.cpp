#include "hash/compute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

struct U32Case
{
    std::vector<uint32_t> words;
    uint32_t initial;
    uint32_t expected;
};

TEST(HashComputeU32, KnownValues)
{
    const U32Case cases[] = {
        {{}, 5, 5},
        {{1, 2, 3}, 0, 0x7c2ba399},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 0x3994fdf1},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 0x2bbf4906},
    };
    for (const U32Case& c : cases)
        EXPECT_EQ(hash_computeU32(c.words.data(), c.words.size(), c.initial), c.expected)
            << "words: " << c.words.size();
}

TEST(HashComputeU8, KnownValue)
{
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(hash_computeU8(abc, 3, 0), 0x899588a4u);
    EXPECT_EQ(hash_computeU8(abc, 0, 77), 77u);
}

// The mixing step, written out once more to build expectations from the
// algorithm's structure (groups, passes, tail) rather than from the code.
void mixRef(uint32_t v[3])
{
    static const int shifts[9] = {13, 8, 13, 12, 16, 5, 3, 10, 15};
    for (int s = 0; s < 9; ++s) {
        uint32_t& x = v[s % 3];
        const uint32_t y = v[(s + 1) % 3];
        const uint32_t z = v[(s + 2) % 3];
        x = x - y - z;
        const uint32_t shifted = (s % 3 == 1) ? (z << shifts[s]) : (z >> shifts[s]);
        x ^= shifted;
    }
}

uint32_t referenceU32(const std::vector<uint32_t>& w, uint32_t initial)
{
    uint32_t v[3] = {0x9e3779b9u, 0x9e3779b9u + static_cast<uint32_t>(w.size()), initial};
    size_t pos = 0;
    while (w.size() - pos >= 9) {
        for (int g = 0; g < 3; ++g) {
            for (int k = 0; k < 3; ++k)
                v[k] += w[pos + 3 * g + k];
            mixRef(v);
        }
        pos += 9;
    }
    const size_t rest = w.size() - pos;
    if (rest == 0)
        return v[2];
    std::vector<std::vector<uint32_t>> groups;
    for (size_t k = 0; k < rest; k += 3)
        groups.emplace_back(w.begin() + pos + k, w.begin() + pos + std::min(rest, k + 3));
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        for (size_t k = 0; k < g->size(); ++k)
            v[k] += (*g)[k];
        mixRef(v);
    }
    return v[2];
}

TEST(HashComputeU32, MatchesStructureForEveryTailLength)
{
    std::mt19937 random(11);
    for (size_t n = 0; n <= 40; ++n) {
        std::vector<uint32_t> words(n);
        for (uint32_t& w : words)
            w = random();
        const uint32_t initial = random();
        EXPECT_EQ(hash_computeU32(words.data(), n, initial), referenceU32(words, initial))
            << "n = " << n;
    }
}

TEST(HashComputeU32, WholePassesEndWithoutTailMix)
{
    // With 9 or 18 words the result is c after the passes; a tenth word
    // that is 0 still adds a tail mix and so changes the result.
    std::vector<uint32_t> words(19, 0);
    for (size_t k = 0; k < words.size(); ++k)
        words[k] = static_cast<uint32_t>(k * 7 + 1);
    for (size_t n : {9u, 18u}) {
        std::vector<uint32_t> prefix(words.begin(), words.begin() + n);
        EXPECT_EQ(hash_computeU32(words.data(), n, 3), referenceU32(prefix, 3));
    }
    EXPECT_EQ(hash_computeU32(words.data(), 0, 0xdeadbeef), 0xdeadbeefu);
}

TEST(HashComputeU32, SignedWordsHashAsTheirBitPatterns)
{
    const int32_t s[] = {-1, 2, -3, 4};
    const uint32_t u[] = {0xffffffffu, 2, 0xfffffffdu, 4};
    EXPECT_EQ(hash_computeU32(s, 4, 9), hash_computeU32(u, 4, 9));
}

// U16 and U8 per their tables: a U16 array of 2m units and a U8 array of
// 4m bytes read the same 32-bit values, so for lengths that are whole
// passes they differ from each other only by the length in b.
uint32_t referenceU16(const std::vector<uint16_t>& u, uint32_t initial)
{
    uint32_t v[3] = {0x9e3779b9u, 0x9e3779b9u + static_cast<uint32_t>(u.size()), initial};
    auto pair = [&](size_t k) { return uint32_t(u[k]) | uint32_t(u[k + 1]) << 16; };
    size_t pos = 0;
    for (; u.size() - pos >= 6; pos += 6) {
        v[0] += pair(pos);
        v[1] += pair(pos + 2);
        v[2] += pair(pos + 4);
        mixRef(v);
    }
    const size_t r = u.size() - pos;
    if (r == 0)
        return v[2];
    v[0] += r == 1 ? u[pos] : pair(pos);
    if (r >= 4)
        v[1] += pair(pos + 2);
    else if (r == 3)
        v[1] += u[pos + 2];
    if (r == 5)
        v[2] += u[pos + 4];
    mixRef(v);
    return v[2];
}

TEST(HashComputeU16, MatchesTableForEveryTailLength)
{
    std::mt19937 random(5);
    for (size_t n = 0; n <= 20; ++n) {
        std::vector<uint16_t> units(n);
        for (uint16_t& x : units)
            x = static_cast<uint16_t>(random());
        EXPECT_EQ(hash_computeU16(units.data(), n, 17), referenceU16(units, 17)) << n;
    }
}

TEST(HashComputeU8, TailTableForEveryLength)
{
    // Expected additions per tail length, from the table: for each of a, b,
    // c the first byte and the number of bytes added; 11 adds byte 10 to a
    // and mixes first.
    struct Tail
    {
        int a0, an, b0, bn, c0, cn;
    };
    const Tail tails[12] = {
        {0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}, {0, 2, 2, 1, 0, 0},
        {0, 4, 0, 0, 0, 0}, {0, 4, 4, 1, 0, 0}, {0, 4, 4, 2, 0, 0}, {0, 4, 4, 2, 6, 1},
        {0, 4, 4, 4, 0, 0}, {0, 4, 4, 4, 8, 1}, {0, 4, 4, 4, 8, 2}, {0, 4, 4, 4, 8, 2},
    };
    std::mt19937 random(3);
    for (size_t pass = 0; pass <= 1; ++pass) {
        for (size_t r = 0; r < 12; ++r) {
            const size_t n = 12 * pass + r;
            std::vector<uint8_t> bytes(n);
            for (uint8_t& x : bytes)
                x = static_cast<uint8_t>(random());
            auto le = [&](size_t from, int count) {
                uint32_t value = 0;
                for (int k = count - 1; k >= 0; --k)
                    value = value << 8 | bytes[from + k];
                return value;
            };
            uint32_t v[3] = {0x9e3779b9u, 0x9e3779b9u + static_cast<uint32_t>(n), 1};
            if (pass) {
                v[0] += le(0, 4);
                v[1] += le(4, 4);
                v[2] += le(8, 4);
                mixRef(v);
            }
            const size_t t = 12 * pass;
            if (r > 0) {
                if (r == 11) {
                    v[0] += bytes[t + 10];
                    mixRef(v);
                }
                const Tail& tail = tails[r];
                v[0] += tail.an ? le(t + tail.a0, tail.an) : 0;
                v[1] += tail.bn ? le(t + tail.b0, tail.bn) : 0;
                v[2] += tail.cn ? le(t + tail.c0, tail.cn) : 0;
                mixRef(v);
            }
            EXPECT_EQ(hash_computeU8(bytes.data(), n, 1), v[2]) << "n = " << n;
        }
    }
}

} // namespace
