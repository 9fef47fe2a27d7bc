/*
 * Keeps input and output channels as bits in 32-bit words, so that matching two objects takes one
 * AND per word and direction.
 */
#include "verifier/model/network/SyncObject.h"

#include <cassert>
#include <cstddef>

// Rounds up to whole words: 33 channels take two, 0 take none.
SyncObject::SyncObject(int channels)
    : input((static_cast<size_t>(channels) + 31) / 32, 0u),
      output((static_cast<size_t>(channels) + 31) / 32, 0u)
{
    assert(channels >= 0);
}

void SyncObject::addInputChannel(int bit)
{
    assert(bit >= 0 && static_cast<size_t>(bit) / 32 < input.size());
    // Bit 37 lands in word 1 at position 5.
    input[bit / 32] |= uint32_t{1} << (bit % 32);
}

void SyncObject::addOutputChannel(int bit)
{
    assert(bit >= 0 && static_cast<size_t>(bit) / 32 < output.size());
    output[bit / 32] |= uint32_t{1} << (bit % 32);
}

bool SyncObject::canSynchronise() const
{
    for (size_t k = 0; k < input.size(); ++k)
        if ((input[k] | output[k]) != 0)
            return true;
    return false;
}

bool SyncObject::canSynchroniseWith(const SyncObject& other) const
{
    assert(other.input.size() == input.size());
    // Opposite directions are compared, so two inputs on one channel do not match.
    for (size_t k = 0; k < input.size(); ++k)
        if ((input[k] & other.output[k]) != 0 || (output[k] & other.input[k]) != 0)
            return true;
    return false;
}
