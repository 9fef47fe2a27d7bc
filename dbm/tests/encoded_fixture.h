#pragma once
// Helpers for encoded-zone tests: an allocator that keeps its blocks, and
// random zones with bounds that do or do not fit 16 bits.
#include "base/allocator.h"
#include "zone_oracle.h"

#include <memory>
#include <vector>

namespace encoded {

// allocator_t over owned vectors; remembers the size of each request.
class RecordingAllocator
{
public:
    allocator_t get() { return {this, &RecordingAllocator::allocate, &RecordingAllocator::free}; }
    uint32_t lastSize() const { return sizes.back(); }
    // No block was written past its end.
    bool intact() const
    {
        for (const auto& block : blocks)
            if (block->back() != 0x5eed)
                return false;
        return true;
    }

private:
    static int32_t* allocate(uint32_t words, void* self);
    static void free(void*, uint32_t, void*) { }
    std::vector<std::unique_ptr<std::vector<int32_t>>> blocks;
    std::vector<uint32_t> sizes;
};

// A random closed zone whose finite constants are multiplied by factor
// (scaling keeps a zone closed and its minimal set the same).
oracle::Matrix scaledZone(std::mt19937& random, uint32_t dim, int32_t maxConstant, int32_t factor);

} // namespace encoded
