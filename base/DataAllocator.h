// Pool allocator of 32-bit word blocks for the integer-vector and zone stores.
#pragma once
#include "base/allocator.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>

namespace base {

// Hands out blocks of 32-bit words cut from large pools. A block carries no
// header: the caller passes its size back when it returns it. A returned block
// waits on the free list of its exact size; memory goes back to the heap only
// on reset() or destruction. Blocks are 4-byte aligned only.
//
// Store handles stay 32 bits on a 64-bit heap: a word inside a block is named
// by a reference (pool number << 24 | word offset << 2), never by its address.
// References are never 0 and their low two bits are 00.
class DataAllocator
{
public:
    static constexpr unsigned POOL_WORDS = 4194304; // 2^22 words, 16 MiB
    static constexpr unsigned INITIAL_FREE_LISTS = 145;
    // Pool numbers fit the top byte of a reference; 0 is never a reference.
    static constexpr unsigned MAX_POOLS = 255;

    // Where pool memory comes from (a seam for tests). allocate returns
    // memory for the given number of bytes, or null or throws std::bad_alloc
    // when there is none; release takes back what allocate returned.
    struct PoolSource
    {
        void* (*allocate)(std::size_t bytes);
        void (*release)(void* memory);
    };
    static const PoolSource HEAP;

    // Allocates the free-list array (145 empty lists) and the first pool.
    // poolWords (1 to POOL_WORDS) is the size of a pool; a test seam, like
    // source. Throws std::bad_alloc when the first pool cannot be had.
    explicit DataAllocator(unsigned poolWords = POOL_WORDS, const PoolSource& source = HEAP);
    // Frees every pool and the free-list array; every block becomes invalid.
    ~DataAllocator();
    DataAllocator(const DataAllocator&) = delete;
    DataAllocator& operator=(const DataAllocator&) = delete;

    // n free words, or null for n = 0 (nothing changes then). The last block
    // returned of size n is reused first; otherwise the block is cut from the
    // newest pool, and when that pool cannot hold it a new pool is opened (the
    // old pool's rest goes on the free list of its size, or is dropped when it
    // is too small to hold a link). A request larger than a pool gets a heap
    // block of its own, kept until reset() or destruction.
    // Throws std::bad_alloc when the heap cannot supply a pool or a larger
    // free-list array, or when all pool numbers are in use; the allocator is
    // then unchanged and stays usable.
    std::uint32_t* allocate(unsigned n);

    // Takes back a block of n words that allocate(n) returned; n = 0 does
    // nothing. The last block cut from the newest pool rolls the pool pointer
    // back; any other block goes on the free list of size n. A one-word block
    // cannot hold a link and is dropped; a block larger than a pool stays out
    // until reset(). Wrong sizes and double returns are not detected.
    // Throws std::bad_alloc when the free-list array cannot grow (unchanged).
    void deallocate(void* p, unsigned n);

    // Keeps the newest pool, frees all older ones and every own block, empties
    // every free list and starts cutting the kept pool from its start. Every
    // block and reference handed out becomes invalid.
    void reset();

    // True when p lies in handed-out storage (in the newest pool below the
    // cutting pointer, in an older pool or own block anywhere) and p is not on
    // free list n. A consistency test for diagnostics.
    bool hasInPools(const std::uint32_t* p, unsigned n) const;

    // Writes "DataAllocator stats: " with the number of pools, the total
    // memory, the memory handed out, what is left in the newest pool, what
    // waits on free lists, and the free memory of each block size.
    void printStats(std::ostream& out) const;
    void printStats(FILE* out) const;

    // The reference of a word inside a block this allocator handed out (in
    // the first POOL_WORDS words of an own block); 0 when p lies in no pool.
    std::uint32_t referenceOf(const void* p) const;
    // The word that a reference from referenceOf names (reference not 0).
    // The debug build checks that it names a word of an open pool.
    std::uint32_t* addressOf(std::uint32_t reference) const
    {
        assert(isReference(reference));
        return pools[(reference >> POOL_NUMBER_SHIFT) - 1].words + ((reference & OFFSET_MASK) >> 2);
    }

    // Bytes of heap memory that hold blocks: every pool but the newest and
    // every own block in full, the newest pool up to its cutting pointer (its
    // untouched rest has never been written), and the free-list array. Free
    // blocks lie inside these and are not added again.
    std::size_t getBytesHeld() const;

private:
    static constexpr unsigned POOL_NUMBER_SHIFT = 24;
    static constexpr std::uint32_t OFFSET_MASK = (1u << POOL_NUMBER_SHIFT) - 1;

    struct Pool
    {
        std::uint32_t* words;
        std::size_t size; // in words
    };

    bool isReference(std::uint32_t reference) const
    {
        const std::uint32_t pool = reference >> POOL_NUMBER_SHIFT;
        return (reference & 3) == 0 && pool >= 1 && pool <= poolCount &&
            pools[pool - 1].words != nullptr &&
            ((reference & OFFSET_MASK) >> 2) < pools[pool - 1].size;
    }
    void growFreeLists(unsigned size);
    std::uint32_t* openPool(std::size_t words);
    void releasePool(Pool& pool);
    std::size_t freeWords(unsigned size) const;
    bool isOnFreeList(const std::uint32_t* p, unsigned n) const;

    std::uint32_t** freeLists; // entry n: the newest free block of n words
    unsigned freeListCount;
    Pool pools[MAX_POOLS]; // pool number k is pools[k - 1]
    unsigned poolCount;
    unsigned newestPool;     // index of the pool being cut
    std::uint32_t* nextFree; // first word of the newest pool not handed out
    std::uint32_t* poolEnd;  // just past the newest pool
    unsigned poolWords;
    PoolSource source;
};

// Writes one statistics line: label, ": ", the byte count and "B", for more
// than 1024 bytes a tab, "= " and the count in readable units; then "\n".
void DataAllocator_printMem(std::ostream& out, const char* label, std::uint64_t bytes);

} // namespace base

// allocator_t callbacks over a base::DataAllocator, the context.
int32_t* base_allocate(uint32_t words, void* dataAllocator);
void base_deallocate(void* block, uint32_t words, void* dataAllocator);

// allocator_t callbacks over the plain heap (array new and delete); the
// context is not used. base_delete ignores a null block.
int32_t* base_new(uint32_t words, void* unused);
void base_delete(void* block, uint32_t words, void* unused);

// {no context, base_new, base_delete}: encoded zones on the plain heap.
extern const allocator_t base_newallocator;
