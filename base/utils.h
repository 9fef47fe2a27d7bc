#pragma once
#include <cstddef>
#include <cstdint>

// Diagnostic helpers for tests and debugging sessions; the verifier itself
// never calls them. Bit strings are as in base/bitstring.h.

// The four characters of a spinning bar, without terminator.
extern const char debug_SPINBAR[4];

// Fills n words with values of rand().
void debug_randomize(uint32_t* words, size_t n);

// Fills n words with random bits of which exactly k are set (k at most
// 32 * n): each word is rand() | mask, its highest set bits cleared while it
// holds more than are still wanted; when fewer than k are set at the end,
// clear bits are set from bit 0 upward. k = 0 clears every word.
void debug_generateBits(uint32_t* words, size_t n, size_t k, uint32_t mask);

// Clears every set bit at or above bitNumber and sets as many clear bits
// below it, from just below it downward (as far as there are clear bits).
void debug_fixGeneratedBits(uint32_t* words, size_t n, size_t bitNumber);

// True when table holds 0, 1, 2, ... at the positions of the set bits of the
// n words, in order, and count is the number of set bits.
bool debug_bits2indexTableOK(const uint32_t* bits, size_t n, const uint32_t* table, uint32_t count);

// Tail of a slash-separated path, pointing into path: the whole path when it
// holds at most one "/"; else the last two components, or the last three
// when the second-to-last component begins with prefix.
const char* debug_shortName(const char* path, const char* prefix);
