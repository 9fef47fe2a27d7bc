// Test vectors for the integer-vector stores.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace storetest {

// A hash of the contents with varied high bits (the stores keep bits 16-31).
inline std::uint32_t contentHash(const void* words, std::size_t n)
{
    // n counts 32-bit words, not bytes; with n = 0 the pointer is never read.
    const std::uint32_t* w = static_cast<const std::uint32_t*>(words);
    // Mixing the length into the seed makes zero vectors of different lengths start from different
    // states.
    std::uint32_t h = 2166136261u ^ static_cast<std::uint32_t>(n);
    for (std::size_t i = 0; i < n; ++i) {
        h = (h ^ w[i]) * 16777619u;
        h ^= h >> 13;
    }
    h *= 0x2c1b3c6du;
    // The shift folds the upper half into the lower one and leaves bits 16-31 as the
    // multiplication made them.
    return h ^ (h >> 16);
}

// T must be 32 bits wide, since the element count is passed on as the word count.
template <typename T>
std::uint32_t contentHash(const std::vector<T>& v)
{
    return contentHash(v.data(), v.size());
}

// Families of values that reach every form and width of the compressed store.
enum class Values { Zero, Bits, Tiny, Small, Byte, Short, Full, Rising, SteepRising, Constant };

inline const char* name(Values kind)
{
    // The order must follow the enumerators of Values, whose numbers index this table.
    static const char* names[] = {"zero",  "bits", "tiny",   "small", "byte",
                                  "short", "full", "rising", "steep", "constant"};
    return names[static_cast<int>(kind)];
}

inline const Values ALL_VALUES[] = {
    Values::Zero,  Values::Bits, Values::Tiny,   Values::Small,       Values::Byte,
    Values::Short, Values::Full, Values::Rising, Values::SteepRising, Values::Constant};

inline const std::uint32_t LENGTHS[] = {1,  2,  3,  4,  6,   7,    12,   13,
                                        22, 23, 24, 40, 300, 2047, 2048, 2100};

// A random vector of n values of the family; signed families are centred on 0.
inline std::vector<std::int32_t> randomVector(std::mt19937& random, Values kind, std::uint32_t n,
                                              bool isSigned)
{
    // Both ends are inclusive and must fit in 32 bits.
    auto range = [&](std::int64_t low, std::int64_t high) {
        return static_cast<std::int32_t>(
            std::uniform_int_distribution<std::int64_t>(low, high)(random));
    };
    std::vector<std::int32_t> v(n);
    // Both starting values are drawn for every family, so even Zero advances the generator.
    std::int32_t base = range(-1000000, 1000000);
    std::int64_t running = isSigned ? range(-100, 100) : range(0, 100);
    for (std::uint32_t i = 0; i < n; ++i) {
        switch (kind) {
        case Values::Zero: v[i] = 0; break;
        case Values::Bits: v[i] = range(0, 1); break;
        case Values::Tiny: v[i] = isSigned ? range(-2, 1) : range(0, 3); break;
        case Values::Small: v[i] = isSigned ? range(-8, 7) : range(0, 15); break;
        case Values::Byte: v[i] = isSigned ? range(-128, 127) : range(0, 255); break;
        case Values::Short: v[i] = isSigned ? range(-32768, 32767) : range(0, 65535); break;
        // Takes all 32 generator bits whatever isSigned says, so entries can be negative.
        case Values::Full: v[i] = static_cast<std::int32_t>(random()); break;
        case Values::Rising:
            running += range(0, 3);
            v[i] = static_cast<std::int32_t>(running);
            break;
        case Values::SteepRising:
            // Steps may be 0, so values never fall; 2100 steps from 100 reach at most 10,500,100,
            // which fits in 32 bits.
            running += range(0, 5000);
            v[i] = static_cast<std::int32_t>(running);
            break;
        case Values::Constant: v[i] = base; break;
        }
    }
    return v;
}

inline std::vector<std::uint32_t> asUnsigned(const std::vector<std::int32_t>& v)
{
    // Converts each element modulo 2^32, which keeps its bits: -1 becomes 4294967295.
    return std::vector<std::uint32_t>(v.begin(), v.end());
}

} // namespace storetest
