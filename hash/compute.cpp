/*
 * Three hashes, over 32-, 16- and 8-bit units, share one scheme: input is added to a state of
 * three words, mix stirs the state, and c is the result. Whole blocks go first, then a tail whose
 * layout differs for each width. Input that ends on a block boundary gets no further mix, so empty
 * input returns initial unchanged.
 */
#include "hash/compute.h"

namespace {

constexpr uint32_t GOLDEN_RATIO = 0x9e3779b9;

// Each step can be undone from the other two words, so different states never merge here.
// Subtraction wraps modulo 2^32.
inline void mix(uint32_t& a, uint32_t& b, uint32_t& c)
{
    a -= b;
    a -= c;
    a ^= c >> 13;
    b -= c;
    b -= a;
    b ^= a << 8;
    c -= a;
    c -= b;
    c ^= b >> 13;
    a -= b;
    a -= c;
    a ^= c >> 12;
    b -= c;
    b -= a;
    b ^= a << 16;
    c -= a;
    c -= b;
    c ^= b >> 5;
    a -= b;
    a -= c;
    a ^= c >> 3;
    b -= c;
    b -= a;
    b ^= a << 10;
    c -= a;
    c -= b;
    c ^= b >> 15;
}

inline uint32_t units16(const uint16_t* units)
{
    return static_cast<uint32_t>(units[0]) | static_cast<uint32_t>(units[1]) << 16;
}

// Little-endian value of count bytes (1 to 4).
inline uint32_t bytesLE(const uint8_t* bytes, int count)
{
    uint32_t value = 0;
    for (int k = count - 1; k >= 0; --k)
        value = value << 8 | bytes[k];
    return value;
}

} // namespace

uint32_t hash_computeU32(const uint32_t* words, size_t n, uint32_t initial)
{
    uint32_t a = GOLDEN_RATIO;
    // Taken before the loop uses n up, so the whole length counts: {0} and {0, 0} start from
    // different states.
    uint32_t b = GOLDEN_RATIO + static_cast<uint32_t>(n);
    uint32_t c = initial;
    for (; n >= 9; n -= 9, words += 9) {
        a += words[0];
        b += words[1];
        c += words[2];
        mix(a, b, c);
        a += words[3];
        b += words[4];
        c += words[5];
        mix(a, b, c);
        a += words[6];
        b += words[7];
        c += words[8];
        mix(a, b, c);
    }
    if (n == 0)
        return c;
    // The groups of three of the tail, from the last to the first.
    for (size_t group = (n - 1) / 3 + 1; group-- > 0;) {
        // With five words left, start 3 adds words 3 and 4 and mixes, then start 0 adds words 0 to
        // 2 and mixes.
        const size_t start = group * 3;
        a += words[start];
        if (start + 1 < n)
            b += words[start + 1];
        if (start + 2 < n)
            c += words[start + 2];
        mix(a, b, c);
    }
    return c;
}

uint32_t hash_computeU16(const uint16_t* units, size_t n, uint32_t initial)
{
    uint32_t a = GOLDEN_RATIO;
    uint32_t b = GOLDEN_RATIO + static_cast<uint32_t>(n);
    uint32_t c = initial;
    for (; n >= 6; n -= 6, units += 6) {
        a += units16(units);
        b += units16(units + 2);
        c += units16(units + 4);
        mix(a, b, c);
    }
    if (n == 0)
        return c;
    // A single unit is added alone, as units16 would read past the end.
    a += n == 1 ? units[0] : units16(units);
    if (n >= 4)
        b += units16(units + 2);
    else if (n == 3)
        b += units[2];
    if (n == 5)
        c += units[4];
    mix(a, b, c);
    return c;
}

uint32_t hash_computeU8(const uint8_t* bytes, size_t n, uint32_t initial)
{
    uint32_t a = GOLDEN_RATIO;
    uint32_t b = GOLDEN_RATIO + static_cast<uint32_t>(n);
    uint32_t c = initial;
    for (; n >= 12; n -= 12, bytes += 12) {
        a += bytesLE(bytes, 4);
        b += bytesLE(bytes + 4, 4);
        c += bytesLE(bytes + 8, 4);
        mix(a, b, c);
    }
    switch (n) {
    case 0: return c;
    case 1:
    case 2: a += bytesLE(bytes, static_cast<int>(n)); break;
    case 3:
        a += bytesLE(bytes, 2);
        b += bytes[2];
        break;
    // The tail below gives c at most bytes 8 and 9, so byte 10 goes into a and is mixed in
    // beforehand.
    case 11:
        a += bytes[10];
        mix(a, b, c);
        [[fallthrough]];
    default: // 4 to 11: a whole first word, then up to 4 bytes, then up to 2
        a += bytesLE(bytes, 4);
        // Seven bytes split as 4, 2 and 1, with byte 6 going to c; five or six leave their whole
        // rest to b.
        if (n > 4)
            b += bytesLE(bytes + 4, n >= 8 ? 4 : (n == 7 ? 2 : static_cast<int>(n) - 4));
        if (n == 7)
            c += bytes[6];
        else if (n >= 9)
            c += bytesLE(bytes + 8, n == 9 ? 1 : 2);
        break;
    }
    mix(a, b, c);
    return c;
}
