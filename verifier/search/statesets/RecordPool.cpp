/*
 * Serves a record from the free list if it can, else from the unused rest of the newest chunk,
 * else from a new chunk.
 */
#include "verifier/search/statesets/RecordPool.h"

#include <cassert>
#include <cstring>

namespace {
constexpr size_t chunkBytes = 256 * 1024;
}

// 100 bytes become 104, which gives 262144 / 104 = 2520 records per chunk. Rounding to at least 8
// bytes also leaves room for the free list link.
RecordPool::RecordPool(size_t bytes)
    : recordBytes((bytes + 7) & ~size_t(7)),
      recordsPerChunk(recordBytes >= chunkBytes ? 1 : chunkBytes / recordBytes)
{
    assert(bytes > 0);
}

RecordPool::~RecordPool()
{
    for (char* chunk : chunks)
        ::operator delete(chunk);
}

void* RecordPool::allocate()
{
    if (freeList != nullptr) {
        void* record = freeList;
        std::memcpy(&freeList, record, sizeof freeList);
        return record;
    }
    if (next == end) {
        // Growing the list first means push_back cannot throw and lose the new chunk.
        chunks.reserve(chunks.size() + 1);
        char* chunk = static_cast<char*>(::operator new(recordBytes* recordsPerChunk));
        chunks.push_back(chunk);
        next = chunk;
        end = chunk + recordBytes * recordsPerChunk;
    }
    void* record = next;
    next += recordBytes;
    return record;
}

size_t RecordPool::getBytesHeld() const
{
    size_t bytes = chunks.capacity() * sizeof(char*);
    if (!chunks.empty())
        bytes += (chunks.size() - 1) * recordBytes * recordsPerChunk +
            static_cast<size_t>(next - chunks.back());
    return bytes;
}

void RecordPool::free(void* record)
{
    std::memcpy(record, &freeList, sizeof freeList);
    freeList = record;
}
