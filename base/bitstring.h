#pragma once
#include <cstddef>
#include <cstdint>

// A bit string is an array of 32-bit words; bit b is bit b % 32 of word b / 32.

inline size_t base_bitWords(size_t bitCount)
{
    return (bitCount + 31) / 32;
}
inline bool base_readOneBit(const uint32_t* bits, size_t b)
{
    return (bits[b >> 5] >> (b & 31)) & 1;
}
inline void base_setOneBit(uint32_t* bits, size_t b)
{
    bits[b >> 5] |= 1u << (b & 31);
}
inline void base_resetOneBit(uint32_t* bits, size_t b)
{
    bits[b >> 5] &= ~(1u << (b & 31));
}
