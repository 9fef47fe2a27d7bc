#pragma once
#include <cstddef>
#include <cstdint>

// A cheaper 32-bit hash of n 32-bit words for keys that never leave a
// store (hash-consing tables): two words per 64-bit multiply step, then a
// full avalanche. Not bit-compatible with hash_computeU32, so never use it
// where a stored or compared value must stay that hash. Every word, n and
// initial enter the result; each input bit flips each result bit with a
// probability close to one half.
uint32_t hash_fastU32(const uint32_t* words, size_t n, uint32_t initial);

inline uint32_t hash_fastU32(const int32_t* words, size_t n, uint32_t initial)
{
    return hash_fastU32(reinterpret_cast<const uint32_t*>(words), n, initial);
}
