#include "storage/ClosedZoneCache.h"

#include <algorithm>
#include <cassert>

namespace storage {

ClosedZoneCache::ClosedZoneCache(std::size_t maxBytes, std::uint32_t maxSlots)
    : maxBytes(maxBytes), maxSlots(maxSlots)
{ }

std::int32_t* ClosedZoneCache::slotFor(std::uint32_t handle, std::uint32_t dim)
{
    assert(handle != 0 && dim > 0);
    if (dim != slotDim) {
        const std::size_t matrixBytes = std::size_t{dim} * dim * sizeof(std::int32_t);
        std::uint32_t fitting = 1;
        while (fitting < maxSlots && std::size_t{fitting} * 2 * matrixBytes <= maxBytes) {
            fitting *= 2;
        }
        // A single slot would only thrash; it is not worth its matrix.
        slots = fitting >= 2 && std::size_t{fitting} * matrixBytes <= maxBytes ? fitting : 0;
        slotDim = dim;
        shift = 32;
        for (std::uint32_t s = slots / 2; s > 1; s /= 2) {
            --shift;
        }
        owners.assign(slots, 0);
        cells.resize(std::size_t{slots} * dim * dim);
    }
    if (slots == 0) {
        return nullptr;
    }
    std::uint32_t slot = slotOf(handle);
    if (slot == NONE) {
        const std::uint32_t pair = pairOf(handle);
        // An empty slot first, else the one of the pair not used last.
        slot = ownerOf(pair) == 0    ? pair
            : ownerOf(pair + 1) == 0 ? pair + 1
                                     : pair + 1 - (owners[pair] & LAST_USED);
        owners[slot] = (owners[slot] & LAST_USED) | handle;
    }
    markUsed(slot);
    return cells.data() + std::size_t{slot} * dim * dim;
}

void ClosedZoneCache::clear()
{
    std::fill(owners.begin(), owners.end(), 0u);
}

} // namespace storage
