// Active positions of a vector: position p is active when bit p % 32 of
// mask[p / 32] is set.
#pragma once
#include <bit>
#include <cstdint>

namespace storage {

inline bool isActive(const std::uint32_t* mask, std::uint32_t position)
{
    return (mask[position / 32] >> (position % 32)) & 1;
}

// The number of active positions among the maskWords * 32 of the mask.
inline std::uint32_t activeCount(const std::uint32_t* mask, std::uint32_t maskWords)
{
    std::uint32_t count = 0;
    for (std::uint32_t w = 0; w < maskWords; ++w) {
        count += static_cast<std::uint32_t>(std::popcount(mask[w]));
    }
    return count;
}

// Reads the values at the active positions in increasing position; next()
// may be called as often as there are active positions.
class ActiveValues
{
public:
    ActiveValues(const std::int32_t* values, const std::uint32_t* mask, std::uint32_t maskWords)
        : values(values), mask(mask), maskWords(maskWords), word(0),
          bits(maskWords > 0 ? mask[0] : 0)
    { }

    std::int32_t next()
    {
        while (bits == 0) {
            bits = ++word < maskWords ? mask[word] : 0;
        }
        std::uint32_t position = word * 32 + static_cast<std::uint32_t>(std::countr_zero(bits));
        bits &= bits - 1;
        return values[position];
    }

private:
    const std::int32_t* values;
    const std::uint32_t* mask;
    std::uint32_t maskWords;
    std::uint32_t word;
    std::uint32_t bits;
};

} // namespace storage
