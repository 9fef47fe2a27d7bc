// Fixed-size records for the state sets.
#pragma once
#include <cstddef>
#include <vector>

// Hands out records of one size, 8-byte aligned, cut from chunks that are
// kept until the pool goes; a freed record is reused first. Only a new
// chunk allocates.
class RecordPool
{
public:
    // recordBytes > 0; rounded up to a multiple of 8.
    explicit RecordPool(size_t recordBytes);
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;
    // Frees every chunk: every record becomes invalid.
    ~RecordPool();

    // Uninitialised memory for one record. Throws std::bad_alloc.
    void* allocate();
    // record came from allocate() of this pool and is not used afterwards.
    void free(void* record);

    size_t getRecordBytes() const { return recordBytes; }
    // Bytes of the chunks (the newest one up to its first record never
    // handed out, the rest of it never written) and of the chunk list.
    size_t getBytesHeld() const;

private:
    size_t recordBytes;
    size_t recordsPerChunk;
    std::vector<char*> chunks;
    void* freeList = nullptr; // linked through the first word of each record
    char* next = nullptr;     // first record of the newest chunk not handed out
    char* end = nullptr;
};
