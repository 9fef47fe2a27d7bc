#include "encoded_fixture.h"

namespace encoded {

int32_t* RecordingAllocator::allocate(uint32_t words, void* self)
{
    RecordingAllocator* allocator = static_cast<RecordingAllocator*>(self);
    // One spare word, filled with a marker, catches writes past the block.
    allocator->blocks.push_back(std::make_unique<std::vector<int32_t>>(words + 1, 0x5eed));
    allocator->sizes.push_back(words);
    return allocator->blocks.back()->data();
}

oracle::Matrix scaledZone(std::mt19937& random, uint32_t dim, int32_t maxConstant, int32_t factor)
{
    oracle::Matrix m = oracle::randomZone(random, dim, maxConstant);
    for (int32_t& raw : m)
        if (raw != 0x7ffffffe)
            raw = 2 * (raw >> 1) * factor + (raw & 1);
    return m;
}

} // namespace encoded
