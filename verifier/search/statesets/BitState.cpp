/*
 * Maps a state to one position in a bit array by hashing its locations, integers and zone, so
 * different states may share a position. setCount comes first, then prepare, which allocates the
 * array that bitOf requires.
 */
#include "verifier/search/statesets/BitState.h"

#include "hash/compute.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"

#include <algorithm>

void BitState::setCount(int32_t requested)
{
    const uint32_t newCount = requested > 0 ? static_cast<uint32_t>(requested) : 0;
    if (newCount == count)
        return;
    count = newCount;
    // Swapping releases the memory and leaves words empty, which makes prepare allocate for the
    // new count.
    std::vector<uint32_t>().swap(words);
}

void BitState::prepare()
{
    if (count == 0)
        throw Bug("Bit-state hashing needs a positive number of bits");
    // Rounded up to whole words: 33 bits take 2.
    if (words.empty())
        words.assign((static_cast<uint64_t>(count) + 31) / 32, 0);
}

void BitState::clear()
{
    std::fill(words.begin(), words.end(), 0u);
}

uint32_t BitState::hashOf(const GlobalState* s)
{
    uint32_t h = hash_computeU32(s->getLocationWords(), s->getProcessCount(), 0);
    const IntegerTable* integers = s->getIntegerTable();
    h = hash_computeU32(integers->getValues(), static_cast<size_t>(integers->getCount()), h);
    const UnpackedRegion* zone = s->getZone();
    const uint32_t dim = zone->getDimension();
    return hash_computeU32(zone->getMatrix(), static_cast<size_t>(dim) * dim, h);
}

uint32_t BitState::bitOf(const GlobalState* s) const
{
    if (words.empty())
        throw Bug("Bit-state hashing used before it was prepared");
    // Filled words imply a count above zero here.
    return hashOf(s) % count;
}
