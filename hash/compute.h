#pragma once
#include <cstddef>
#include <cstdint>

// 32-bit hashes of arrays, built on the mixing step of Bob Jenkins' lookup2
// hash with this system's own rounds and tail handling. Stored and compared
// hash values depend on them bit for bit. The result of one call may serve
// as the initial value of the next to hash several arrays in sequence.

// Hash of n 32-bit words; n = 0 returns initial.
uint32_t hash_computeU32(const uint32_t* words, size_t n, uint32_t initial);

inline uint32_t hash_computeU32(const int32_t* words, size_t n, uint32_t initial)
{
    return hash_computeU32(reinterpret_cast<const uint32_t*>(words), n, initial);
}

// Hash of n 16-bit units (two units form one value, the first in the low half).
uint32_t hash_computeU16(const uint16_t* units, size_t n, uint32_t initial);

// Hash of n bytes (read as little-endian 32-bit values).
uint32_t hash_computeU8(const uint8_t* bytes, size_t n, uint32_t initial);
