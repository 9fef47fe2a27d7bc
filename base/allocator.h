#pragma once
#include <cstdint>

// Allocation interface handed to the encoded-zone writer. allocFunction
// returns a block of the given number of 32-bit words (never fails from the
// writer's point of view); deallocFunction gives such a block back with the
// same number of words. allocData is passed to both unchanged.
struct allocator_t
{
    void* allocData;
    int32_t* (*allocFunction)(uint32_t words, void* allocData);
    void (*deallocFunction)(void* block, uint32_t words, void* allocData);
};
