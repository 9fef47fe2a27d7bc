/*
 * Fills and adjusts bit strings held in 32-bit words, checks index tables built from them and cuts
 * paths to their last components. Random words come from rand(), so a caller who wants repeatable
 * data seeds it with srand() first.
 */
#include "base/utils.h"

#include "base/bitstring.h"

#include <bit>
#include <cstdlib>
#include <cstring>

const char debug_SPINBAR[4] = {'|', '/', '-', '\\'};

void debug_randomize(uint32_t* words, size_t n)
{
    for (size_t w = 0; w < n; ++w)
        words[w] = static_cast<uint32_t>(std::rand());
}

void debug_generateBits(uint32_t* words, size_t n, size_t k, uint32_t mask)
{
    size_t wanted = k;
    for (size_t w = 0; w < n; ++w) {
        uint32_t word = static_cast<uint32_t>(std::rand()) | mask;
        // The word is nonzero whenever this body runs, so the shift stays below 32. The loop also
        // keeps the subtraction below from wrapping. With k = 33 and a full mask, the first word
        // keeps 32 bits and the second is cut to bit 0.
        while (static_cast<size_t>(std::popcount(word)) > wanted)
            word &= ~(0x80000000u >> std::countl_zero(word));
        words[w] = word;
        wanted -= static_cast<size_t>(std::popcount(word));
    }
    for (size_t b = 0; wanted > 0 && b < 32 * n; ++b) {
        if (!base_readOneBit(words, b)) {
            base_setOneBit(words, b);
            --wanted;
        }
    }
}

void debug_fixGeneratedBits(uint32_t* words, size_t n, size_t bitNumber)
{
    size_t moved = 0;
    for (size_t b = bitNumber; b < 32 * n; ++b) {
        if (base_readOneBit(words, b)) {
            base_resetOneBit(words, b);
            ++moved;
        }
    }
    // b is lowered before use, so bitNumber itself stays clear and bit 0 is the last one tried.
    for (size_t b = bitNumber < 32 * n ? bitNumber : 32 * n; moved > 0 && b-- > 0;) {
        if (!base_readOneBit(words, b)) {
            base_setOneBit(words, b);
            --moved;
        }
    }
}

bool debug_bits2indexTableOK(const uint32_t* bits, size_t n, const uint32_t* table, uint32_t count)
{
    uint32_t next = 0;
    for (size_t b = 0; b < 32 * n; ++b) {
        // next advances only at set bits, so after the loop it is their number.
        if (base_readOneBit(bits, b) && table[b] != next++)
            return false;
    }
    return next == count;
}

// Start of the component that ends at the slash at position end (or the path
// start when there is no earlier slash).
static const char* componentStart(const char* path, const char* end)
{
    while (end > path && end[-1] != '/')
        --end;
    return end;
}

const char* debug_shortName(const char* path, const char* prefix)
{
    const char* lastSlash = std::strrchr(path, '/');
    if (lastSlash == nullptr)
        return path;
    const char* directory = componentStart(path, lastSlash);
    if (directory == path)
        return path; // one slash only
    // directory follows a slash here, so directory - 1 is that slash. An empty prefix matches
    // every directory.
    if (std::strncmp(directory, prefix, std::strlen(prefix)) == 0)
        return componentStart(path, directory - 1);
    return directory;
}
