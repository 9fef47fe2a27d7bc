#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// Routines on arrays of 32-bit words. A count n is a number of words.
// Each routine has a signed twin for arrays of int32_t; both treat the
// words as bit patterns.

// Writes value into the n words.
void base_fill(uint32_t* words, size_t n, uint32_t value);

// Copies n words, word by word. The arrays must not overlap.
void base_copySmall(uint32_t* destination, const uint32_t* source, size_t n);

// Copies n words as one block copy. The arrays must not overlap.
inline void base_copyLarge(uint32_t* destination, const uint32_t* source, size_t n)
{
    if (n > 0) // empty arrays may be null
        std::memcpy(destination, source, n * sizeof(uint32_t));
}

// Copies n words the fastest way: word by word below 180 words, as one
// block from 180 words up.
inline void base_copyBest(uint32_t* destination, const uint32_t* source, size_t n)
{
    if (n < 180)
        base_copySmall(destination, source, n);
    else
        base_copyLarge(destination, source, n);
}

// 0 when every one of the n words equals value (also for n = 0), non-zero
// otherwise.
uint32_t base_diff(const uint32_t* words, size_t n, uint32_t value);

// 1 when both arrays are the same pointer (also both null), 0 when exactly
// one is null; otherwise 1 when their n words are equal, else 0.
int base_areEqual(const uint32_t* first, const uint32_t* second, size_t n);

// Numbers the set bits of a bit string of wordCount words in increasing bit
// order: the k-th set bit b (from 0) gets table[b] = k. Entries of clear
// bits are left as they were. table has 32 * wordCount entries. Returns the
// number of set bits.
uint32_t base_bits2indexTable(const uint32_t* bits, size_t wordCount, uint32_t* table);

// Sorts the n words in ascending unsigned order, in place.
void base_sort(uint32_t* words, size_t n);

// Sorts the inclusive range first..last (unsigned order) by quicksort.
void intutils_quicksort(uint32_t* first, uint32_t* last);

inline uint32_t* base_asWords(int32_t* words)
{
    return reinterpret_cast<uint32_t*>(words);
}
inline const uint32_t* base_asWords(const int32_t* words)
{
    return reinterpret_cast<const uint32_t*>(words);
}

inline void base_fill(int32_t* words, size_t n, int32_t value)
{
    base_fill(base_asWords(words), n, static_cast<uint32_t>(value));
}
inline void base_copySmall(int32_t* destination, const int32_t* source, size_t n)
{
    base_copySmall(base_asWords(destination), base_asWords(source), n);
}
inline void base_copyLarge(int32_t* destination, const int32_t* source, size_t n)
{
    base_copyLarge(base_asWords(destination), base_asWords(source), n);
}
inline void base_copyBest(int32_t* destination, const int32_t* source, size_t n)
{
    base_copyBest(base_asWords(destination), base_asWords(source), n);
}
inline uint32_t base_diff(const int32_t* words, size_t n, int32_t value)
{
    return base_diff(base_asWords(words), n, static_cast<uint32_t>(value));
}
inline int base_areEqual(const int32_t* first, const int32_t* second, size_t n)
{
    return base_areEqual(base_asWords(first), base_asWords(second), n);
}
