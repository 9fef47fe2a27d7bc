/*
 * Cuts blocks of 32-bit words from pools and keeps returned blocks for reuse by exact size.
 * allocate tries the free list of that size, then the words between nextFree and poolEnd, and
 * opens another pool last; deallocate undoes the newest cut or pushes the block on its list.
 * newestPool marks the pool being cut, which need not be the last table entry, because oversized
 * blocks get entries too. referenceOf builds on the table index, so an entry keeps its place until
 * reset(). The free functions at the end adapt this class, and plain new and delete, to callbacks.
 */
#include "base/DataAllocator.h"

#include "base/FileStreamBuffer.h"
#include "base/debugprint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <ostream>

namespace base {

namespace {

// A free block keeps the link to the next free block of its size in its first
// words. Blocks are only 4-byte aligned, so the link is copied, never cast.
constexpr unsigned LINK_WORDS = (sizeof(std::uint32_t*) + 3) / 4;

std::uint32_t* readLink(const std::uint32_t* block)
{
    std::uint32_t* next;
    std::memcpy(&next, block, sizeof next);
    return next;
}

void writeLink(std::uint32_t* block, std::uint32_t* next)
{
    std::memcpy(block, &next, sizeof next);
}

void* heapAllocate(std::size_t bytes)
{
    return std::malloc(bytes);
}

void heapRelease(void* memory)
{
    std::free(memory);
}

} // namespace

const DataAllocator::PoolSource DataAllocator::HEAP = {heapAllocate, heapRelease};

// A pool size of 0 or above POOL_WORDS becomes POOL_WORDS, the largest size whose word offsets all
// fit a reference.
DataAllocator::DataAllocator(unsigned poolWords, const PoolSource& source)
    : freeLists(new std::uint32_t*[INITIAL_FREE_LISTS]()), freeListCount(INITIAL_FREE_LISTS),
      pools(), poolCount(0), newestPool(0), nextFree(nullptr), poolEnd(nullptr),
      poolWords(poolWords == 0 || poolWords > POOL_WORDS ? POOL_WORDS : poolWords), source(source)
{
    try {
        // The member is used, not the parameter, which may still be 0.
        nextFree = openPool(this->poolWords);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the array has to be deleted
        // here.
        delete[] freeLists;
        throw;
    }
    poolEnd = nextFree + this->poolWords;
}

DataAllocator::~DataAllocator()
{
    // The test compares before it decrements, so the unsigned index stops after 0: three pools go
    // in the order 2, 1, 0.
    for (unsigned i = poolCount; i-- > 0;) {
        releasePool(pools[i]);
    }
    delete[] freeLists;
}

// Enters the memory in the table only once it is there, so a throw leaves poolCount as it was.
// newestPool and nextFree are the caller's business, which lets an oversized block be added while
// the current pool goes on being cut.
std::uint32_t* DataAllocator::openPool(std::size_t words)
{
    if (poolCount == MAX_POOLS) {
        throw std::bad_alloc();
    }
    void* memory = source.allocate(words * sizeof(std::uint32_t));
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    pools[poolCount] = Pool{static_cast<std::uint32_t*>(memory), words};
    return pools[poolCount++].words;
}

void DataAllocator::releasePool(Pool& pool)
{
    source.release(pool.words);
    pool = Pool{nullptr, 0};
}

std::uint32_t* DataAllocator::allocate(unsigned n)
{
    if (n == 0) {
        return nullptr;
    }
    if (n < freeListCount && freeLists[n] != nullptr) {
        std::uint32_t* block = freeLists[n];
        // The link must be read now: the caller's data will overwrite the words that hold it.
        freeLists[n] = readLink(block);
        return block;
    }
    if (n > poolWords) {
        // Cutting it from a pool would run past the pool's end.
        return openPool(n);
    }
    // With pools of 100 words and 90 of them cut, rest is 10. A request for 20 then puts those 10
    // words on freeLists[10], opens a pool and leaves nextFree 20 words into it.
    std::size_t rest = static_cast<std::size_t>(poolEnd - nextFree);
    if (n <= rest) {
        std::uint32_t* block = nextFree;
        nextFree += n;
        return block;
    }
    // Everything that can fail comes before the first change of state.
    bool keepRest = rest >= LINK_WORDS;
    if (keepRest && rest >= freeListCount) {
        // If openPool throws after this, the longer array does no harm, as its new entries are
        // null.
        growFreeLists(static_cast<unsigned>(rest));
    }
    std::uint32_t* pool = openPool(poolWords);
    if (keepRest) {
        writeLink(nextFree, freeLists[rest]);
        freeLists[rest] = nextFree;
    }
    newestPool = poolCount - 1;
    nextFree = pool + n;
    poolEnd = pool + poolWords;
    return pool;
}

void DataAllocator::deallocate(void* p, unsigned n)
{
    if (n == 0) {
        return;
    }
    std::uint32_t* block = static_cast<std::uint32_t*>(p);
    if (n > poolWords) {
        return; // an own block: kept until reset
    }
    // A block of another pool can end exactly where the newest pool begins in memory. The second
    // test keeps nextFree from moving back into that other pool.
    if (block + n == nextFree && block >= pools[newestPool].words) {
        nextFree = block;
        return;
    }
    if (n < LINK_WORDS) {
        return;
    }
    if (n >= freeListCount) {
        growFreeLists(n);
    }
    // The old head goes into the block first; overwriting the list entry before that would lose
    // the rest of the list.
    writeLink(block, freeLists[n]);
    freeLists[n] = block;
}

// The old array is deleted only after the new one is filled, so a failing new changes nothing. The
// 8 extra entries make size itself a valid index and spare the next few sizes a copy: size 200
// gives 208 entries, for sizes 0 to 207.
void DataAllocator::growFreeLists(unsigned size)
{
    unsigned count = size + 8;
    std::uint32_t** lists = new std::uint32_t*[count];
    std::memcpy(lists, freeLists, freeListCount * sizeof *lists);
    std::fill(lists + freeListCount, lists + count, nullptr);
    delete[] freeLists;
    freeLists = lists;
    freeListCount = count;
}

void DataAllocator::reset()
{
    // A copy is needed because the entry is cleared before slot 0 is written; in that order the
    // code also works when newestPool is 0 already. The kept pool has number 1 from here on,
    // whatever it had before.
    Pool kept = pools[newestPool];
    for (unsigned i = 0; i < poolCount; ++i) {
        if (i != newestPool) {
            releasePool(pools[i]);
        }
    }
    pools[newestPool] = Pool{nullptr, 0};
    pools[0] = kept;
    poolCount = 1;
    newestPool = 0;
    nextFree = kept.words;
    poolEnd = kept.words + kept.size;
    std::fill(freeLists, freeLists + freeListCount, nullptr);
}

// Compares block starts only, so a pointer into the middle of a free block is not found. The walk
// is linear in the length of the list.
bool DataAllocator::isOnFreeList(const std::uint32_t* p, unsigned n) const
{
    if (n >= freeListCount) {
        return false;
    }
    for (const std::uint32_t* block = freeLists[n]; block != nullptr; block = readLink(block)) {
        if (block == p) {
            return true;
        }
    }
    return false;
}

bool DataAllocator::hasInPools(const std::uint32_t* p, unsigned n) const
{
    for (unsigned i = 0; i < poolCount; ++i) {
        const Pool& pool = pools[i];
        if (p >= pool.words && p < pool.words + pool.size) {
            if (i == newestPool && p >= nextFree) {
                return false;
            }
            return !isOnFreeList(p, n);
        }
    }
    return false;
}

std::uint32_t DataAllocator::referenceOf(const void* p) const
{
    const std::uint32_t* word = static_cast<const std::uint32_t*>(p);
    // Most lookups are for blocks just cut from the newest pool.
    unsigned i = newestPool;
    // Walks down from newestPool and wraps at 0: with 3 pools and newestPool 1 the order is 1, 0,
    // 2.
    for (unsigned tried = 0; tried < poolCount; ++tried, i = (i == 0 ? poolCount : i) - 1) {
        const Pool& pool = pools[i];
        if (word >= pool.words && word < pool.words + pool.size) {
            std::uint32_t offset = static_cast<std::uint32_t>(word - pool.words);
            // Word 5 of pools[0] gives 1 << 24 | 5 << 2 = 0x01000014. Adding 1 to the index keeps
            // the result apart from the 0 that means no pool.
            return (i + 1) << POOL_NUMBER_SHIFT | offset << 2;
        }
    }
    return 0;
}

// size must be below freeListCount, as it is used as an index without a test.
std::size_t DataAllocator::freeWords(unsigned size) const
{
    std::size_t blocks = 0;
    for (const std::uint32_t* block = freeLists[size]; block != nullptr; block = readLink(block)) {
        ++blocks;
    }
    return blocks * size;
}

void DataAllocator_printMem(std::ostream& out, const char* label, std::uint64_t bytes)
{
    out << label << ": " << bytes << 'B';
    // 2048 bytes print as "2048B", a tab and "= 2.0kB"; 1024 bytes print as "1024B" alone.
    if (bytes > 1024) {
        out << "\t= ";
        debug_cppPrintMemory(out, bytes);
    }
    out << '\n';
}

void DataAllocator::printStats(std::ostream& out) const
{
    std::uint64_t totalBytes = 0;
    for (unsigned i = 0; i < poolCount; ++i) {
        totalBytes += pools[i].size * sizeof(std::uint32_t);
    }
    std::uint64_t availableBytes =
        static_cast<std::uint64_t>(poolEnd - nextFree) * sizeof(std::uint32_t);
    std::uint64_t freeBytes = 0;
    for (unsigned size = 0; size < freeListCount; ++size) {
        freeBytes += freeWords(size) * sizeof(std::uint32_t);
    }
    out << "DataAllocator stats: " << poolCount << " pools allocated\n";
    DataAllocator_printMem(out, "Total memory             ", totalBytes);
    // Free blocks lie below nextFree or in older pools, so the two amounts subtracted do not
    // overlap. Blocks dropped as too small for a link still count as allocated.
    DataAllocator_printMem(out, "Memory allocated         ",
                           totalBytes - availableBytes - freeBytes);
    DataAllocator_printMem(out, "Available in current pool", availableBytes);
    DataAllocator_printMem(out, "Deallocated available    ", freeBytes);
    out << "Details of deallocated memory:";
    for (unsigned size = 0; size < freeListCount; ++size) {
        if (std::size_t words = freeWords(size)) {
            out << " [" << size << "]=";
            debug_cppPrintMemory(out, words * sizeof(std::uint32_t));
        }
    }
    out << '\n';
}

std::size_t DataAllocator::getBytesHeld() const
{
    std::size_t words = static_cast<std::size_t>(nextFree - pools[newestPool].words);
    for (unsigned i = 0; i < poolCount; ++i) {
        if (i != newestPool) {
            words += pools[i].size;
        }
    }
    return words * sizeof(std::uint32_t) + freeListCount * sizeof *freeLists;
}

void DataAllocator::printStats(FILE* out) const
{
    io::FileStreamBuffer buffer(out);
    std::ostream stream(&buffer);
    printStats(stream);
}

} // namespace base

// The context must point to a base::DataAllocator, since the cast from void* cannot check it.
int32_t* base_allocate(uint32_t words, void* dataAllocator)
{
    return reinterpret_cast<int32_t*>(
        static_cast<base::DataAllocator*>(dataAllocator)->allocate(words));
}

void base_deallocate(void* block, uint32_t words, void* dataAllocator)
{
    static_cast<base::DataAllocator*>(dataAllocator)->deallocate(block, words);
}

int32_t* base_new(uint32_t words, void*)
{
    return new int32_t[words];
}

// Takes blocks from base_new only: memory from array new must go back through array delete.
void base_delete(void* block, uint32_t, void*)
{
    delete[] static_cast<int32_t*>(block);
}

const allocator_t base_newallocator = {nullptr, base_new, base_delete};
