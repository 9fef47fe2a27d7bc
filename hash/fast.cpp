#include "hash/fast.h"

#include <cstring>

namespace {

constexpr uint64_t STEP = 0x9e3779b97f4a7c15ull;

// The finaliser of MurmurHash3: every input bit reaches every output bit.
inline uint64_t avalanche(uint64_t h)
{
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    h ^= h >> 33;
    return h;
}

// The multiply carries low bits upwards only; the shift brings the high
// half back down so that the next step's low bits depend on all of it.
inline uint64_t step(uint64_t h, uint64_t v)
{
    h = (h ^ v) * STEP;
    return h ^ (h >> 32);
}

} // namespace

uint32_t hash_fastU32(const uint32_t* words, size_t n, uint32_t initial)
{
    uint64_t h = avalanche(uint64_t{initial} << 32 | static_cast<uint32_t>(n));
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        uint64_t v;
        std::memcpy(&v, words + i, sizeof v);
        h = step(h, v);
    }
    if (i < n)
        h = step(h, words[i] | uint64_t{1} << 32);
    h = avalanche(h);
    return static_cast<uint32_t>(h) ^ static_cast<uint32_t>(h >> 32);
}
