/*
 * Fills, copies, compares, indexes and sorts arrays of 32-bit words. The fill, copy and compare
 * loops are unrolled by eight and advance their pointers past the odd words first, so the block
 * loop starts where the single steps ended. Sorting goes through base_sort, which turns a length
 * into the inclusive bounds that the recursive quicksort expects.
 */
#include "base/intutils.h"

#include <utility>

// The loops below handle n mod 8 words first, then blocks of eight words.

void base_fill(uint32_t* words, size_t n, uint32_t value)
{
    // For n = 19 this writes 3 words singly, and the loop below writes 2 blocks of 8.
    for (size_t rest = n & 7; rest > 0; --rest)
        *words++ = value;
    for (size_t blocks = n >> 3; blocks > 0; --blocks, words += 8) {
        words[0] = value;
        words[1] = value;
        words[2] = value;
        words[3] = value;
        words[4] = value;
        words[5] = value;
        words[6] = value;
        words[7] = value;
    }
}

// Copies upward, so when the ranges overlap, destination must lie below source; above it, words
// would be overwritten before they are read.
void base_copySmall(uint32_t* destination, const uint32_t* source, size_t n)
{
    for (size_t rest = n & 7; rest > 0; --rest)
        *destination++ = *source++;
    for (size_t blocks = n >> 3; blocks > 0; --blocks, destination += 8, source += 8) {
        destination[0] = source[0];
        destination[1] = source[1];
        destination[2] = source[2];
        destination[3] = source[3];
        destination[4] = source[4];
        destination[5] = source[5];
        destination[6] = source[6];
        destination[7] = source[7];
    }
}

// Returns 0 exactly when all n words equal value, also for n = 0. Another result only says that
// some word differs: after a mismatch among the odd words the blocks are not looked at, so its
// bits need not cover every difference.
uint32_t base_diff(const uint32_t* words, size_t n, uint32_t value)
{
    uint32_t difference = 0;
    for (size_t rest = n & 7; rest > 0; --rest)
        difference |= *words++ ^ value;
    if (difference)
        return difference;
    for (size_t blocks = n >> 3; blocks > 0; --blocks, words += 8) {
        difference |= (words[0] ^ value) | (words[1] ^ value) | (words[2] ^ value) |
            (words[3] ^ value) | (words[4] ^ value) | (words[5] ^ value) | (words[6] ^ value) |
            (words[7] ^ value);
    }
    return difference;
}

int base_areEqual(const uint32_t* first, const uint32_t* second, size_t n)
{
    // Settles two null pointers as equal; one null pointer alone is unequal even for n = 0. Both
    // tests must precede the first read.
    if (first == second)
        return 1;
    if (first == nullptr || second == nullptr)
        return 0;
    uint32_t difference = 0;
    for (size_t rest = n & 7; rest > 0; --rest)
        difference |= *first++ ^ *second++;
    if (difference)
        return 0;
    for (size_t blocks = n >> 3; blocks > 0; --blocks, first += 8, second += 8) {
        if ((first[0] ^ second[0]) | (first[1] ^ second[1]) | (first[2] ^ second[2]) |
            (first[3] ^ second[3]) | (first[4] ^ second[4]) | (first[5] ^ second[5]) |
            (first[6] ^ second[6]) | (first[7] ^ second[7]))
            return 0;
    }
    return 1;
}

// Numbers the set bits in ascending order and returns how many there are. table needs 32 entries
// per word; entries of clear bits are left untouched, so they mean nothing unless the caller
// filled them. The word 1010 in binary gives table[1] = 0, table[3] = 1 and the result 2.
uint32_t base_bits2indexTable(const uint32_t* bits, size_t wordCount, uint32_t* table)
{
    uint32_t count = 0;
    for (size_t w = 0; w < wordCount; ++w, table += 32) {
        for (uint32_t word = bits[w], b = 0; word != 0; word >>= 1, ++b) {
            if (word & 1)
                table[b] = count++;
        }
    }
    return count;
}

// Sorts ascending, with last pointing at the final element, not past it. The left part is sorted
// by recursion, the right part by the next round of the loop. For 3 1 2 the pivot is 1: 3 and 1
// change places, i ends at 1, and the closing comparison swaps 3 and 2.
void intutils_quicksort(uint32_t* first, uint32_t* last)
{
    // Indices relative to first, signed: j may step just below the range.
    ptrdiff_t low = 0;
    const ptrdiff_t high = last - first;
    while (high - low >= 2) {
        const uint32_t pivot = first[low + (high - low) / 2];
        ptrdiff_t i = low;
        ptrdiff_t j = high;
        do {
            while (first[i] < pivot)
                ++i;
            while (first[j] > pivot)
                --j;
            // Equal elements are swapped too, so both indices move on and the loop ends even when
            // all values are the same.
            if (i <= j) {
                std::swap(first[i], first[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (low < j)
            intutils_quicksort(first + low, first + j);
        if (i >= high)
            return;
        low = i;
    }
    // Two elements are left, or there was just one from the start, which low < high excludes.
    if (low < high && first[low] > first[high])
        std::swap(first[low], first[high]);
}

void base_sort(uint32_t* words, size_t n)
{
    // For n = 0 the last pointer would lie before the array, so the test is needed as well as
    // quick.
    if (n > 1)
        intutils_quicksort(words, words + n - 1);
}
