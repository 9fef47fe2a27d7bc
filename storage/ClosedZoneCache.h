// Closed matrices of zones a store decoded lately, by handle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace storage {

// Decoding a minimal constraint set closes it, cubic in the dimension, and
// a search compares the successors of one discrete part with the same few
// stored zones over and over. The cache keeps the closed matrix of each
// decoded handle in one of a fixed number of slots (direct-mapped on the
// handle), all of one dimension. The owner forgets a handle before its
// entry is freed, so that a handle given out again never finds the matrix
// of the zone it named before.
//
// Memory: at most maxBytes of matrices (fewer slots for larger zones, none
// when one matrix is larger), allocated at the first slot asked for and
// again only when a larger dimension comes; nothing per lookup.
class ClosedZoneCache {
public:
    ClosedZoneCache(std::size_t maxBytes, std::uint32_t maxSlots);
    ClosedZoneCache(const ClosedZoneCache&) = delete;
    ClosedZoneCache& operator=(const ClosedZoneCache&) = delete;

    // The dim * dim cells kept for handle (not 0), or null. Valid until the
    // next slotFor, forget or clear.
    const std::int32_t* find(std::uint32_t handle, std::uint32_t dim) const
    {
        if (slots == 0 || dim != slotDim) {
            return nullptr;
        }
        const std::uint32_t slot = slotOf(handle);
        return owners[slot] == handle ? cells.data() + std::size_t{slot} * dim * dim : nullptr;
    }

    // The slot that now holds handle (not 0): dim * dim cells that the
    // caller fills whole before the next call. Null when matrices of dim do
    // not fit (the caller decodes elsewhere). A new dimension empties the
    // cache.
    std::int32_t* slotFor(std::uint32_t handle, std::uint32_t dim);

    // handle is no longer kept.
    void forget(std::uint32_t handle)
    {
        if (slots != 0 && owners[slotOf(handle)] == handle) {
            owners[slotOf(handle)] = 0;
        }
    }

    // Nothing is kept; the slots stay allocated.
    void clear();

    std::size_t getBytesHeld() const
    {
        return cells.capacity() * sizeof(std::int32_t) + owners.capacity() * sizeof(std::uint32_t);
    }

private:
    std::uint32_t slotOf(std::uint32_t handle) const
    {
        // Handles step by 4 bytes; the multiply spreads neighbours.
        return ((handle >> 2) * 0x9e3779b1u) >> shift;
    }

    std::size_t maxBytes;
    std::uint32_t maxSlots;
    std::uint32_t slots = 0;  // a power of two, 0 before the first slotFor
    std::uint32_t shift = 32;
    std::uint32_t slotDim = 0;
    std::vector<std::uint32_t> owners;  // handle per slot, 0 for none
    std::vector<std::int32_t> cells;
};

}  // namespace storage
