// Closed matrices of zones a store decoded lately, by handle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace storage {

// Decoding a minimal constraint set closes it, cubic in the dimension, and
// a search compares the successors of one discrete part with the same few
// stored zones over and over. The cache keeps the closed matrix of each
// decoded handle in one of a fixed number of slots, all of one dimension.
// The slots go in pairs and a handle may take either slot of its pair (the
// one used less lately gives way): with as many live zones as slots, a
// direct-mapped table would still lose a third of them to collisions. The owner forgets a handle before its
// entry is freed, so that a handle given out again never finds the matrix
// of the zone it named before.
//
// Memory: at most maxBytes of matrices (fewer slots for larger zones, none
// when one matrix is larger), allocated at the first slot asked for and
// again only when a larger dimension comes; nothing per lookup.
class ClosedZoneCache
{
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
        if (slot == NONE) {
            return nullptr;
        }
        markUsed(slot);
        return cells.data() + std::size_t{slot} * dim * dim;
    }

    // The slot that now holds handle (not 0): dim * dim cells that the
    // caller fills whole before the next call. Null when matrices of dim do
    // not fit (the caller decodes elsewhere). A new dimension empties the
    // cache.
    std::int32_t* slotFor(std::uint32_t handle, std::uint32_t dim);

    // handle is no longer kept.
    void forget(std::uint32_t handle)
    {
        if (const std::uint32_t slot = slotOf(handle); slot != NONE) {
            owners[slot] &= LAST_USED;
        }
    }

    // Nothing is kept; the slots stay allocated.
    void clear();

    std::size_t getBytesHeld() const
    {
        return cells.capacity() * sizeof(std::int32_t) + owners.capacity() * sizeof(std::uint32_t);
    }

private:
    static constexpr std::uint32_t NONE = ~0u;
    // Handles end in two zero bits: bit 0 of a pair's first owner word says
    // which slot of the pair was found or filled last.
    static constexpr std::uint32_t LAST_USED = 1;

    // The first slot of the handle's pair.
    std::uint32_t pairOf(std::uint32_t handle) const
    {
        // Handles step by 4 bytes; the multiply spreads neighbours.
        return static_cast<std::uint32_t>(std::uint64_t{(handle >> 2) * 0x9e3779b1u} >> shift) << 1;
    }
    std::uint32_t ownerOf(std::uint32_t slot) const { return owners[slot] & ~LAST_USED; }
    // The slot that holds handle, or NONE (also when there are no slots).
    std::uint32_t slotOf(std::uint32_t handle) const
    {
        if (slots == 0) {
            return NONE;
        }
        const std::uint32_t pair = pairOf(handle);
        return ownerOf(pair) == handle ? pair : ownerOf(pair + 1) == handle ? pair + 1 : NONE;
    }
    void markUsed(std::uint32_t slot) const
    {
        const std::uint32_t pair = slot & ~1u;
        owners[pair] = ownerOf(pair) | (slot - pair);
    }

    std::size_t maxBytes;
    std::uint32_t maxSlots;
    std::uint32_t slots = 0;  // a power of two, 0 before the first slotFor
    std::uint32_t shift = 32; // leaves the index of a pair among slots / 2
    std::uint32_t slotDim = 0;
    // Handle per slot, 0 for none; mutable for the mark of the last used.
    mutable std::vector<std::uint32_t> owners;
    std::vector<std::int32_t> cells;
};

} // namespace storage
