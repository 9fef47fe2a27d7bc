// Closed matrices of zones a store decoded lately, by handle.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace storage {

// Decoding a minimal constraint set closes it, cubic in the dimension, and
// a search compares the successors of one discrete part with the same few
// stored zones over and over. The cache keeps the closed matrix of each
// handle it is given, all of one dimension, in as many slots as the budget
// holds: a store whose live zones fit keeps every one of them, and past
// that the handle used least lately gives way. The owner forgets a handle
// before its entry is freed, so that a handle given out again never finds
// the matrix of the zone it named before.
//
// Memory: at most maxBytes of matrices (at most maxSlots, or slotsPerClock
// per clock of the dimension where that is more: a decode costs the cube
// of the dimension and a slot its square; none when two matrices do not
// fit), or from large.fromDim on as many as large.maxBytes holds (there a
// decode costs the most, and a search holds the most zones), from
// boundsFrom clocks on a copy of each matrix's row 0 and column 0 and
// spareCells cells for the owner, counted within those bounds, and
// BYTES_PER_SLOT of bookkeeping per slot. The cells of the bound are
// reserved at the first slot and written (made resident) as handles come,
// in doublings; a new dimension allocates anew; a lookup allocates nothing.
class ClosedZoneCache
{
public:
    // Bookkeeping per slot at most: its handle, the two links of the order
    // of use and up to four words of the index.
    static constexpr std::size_t BYTES_PER_SLOT = 7 * sizeof(std::uint32_t);

    // The bound of matrices from a dimension on (fromDim 0: none).
    struct LargeMatrices
    {
        std::uint32_t fromDim;
        std::size_t maxBytes;
    };

    // Bounds (and the spare cells) beside the matrices only from boundsFrom
    // clocks on.
    ClosedZoneCache(std::size_t maxBytes, std::uint32_t maxSlots, std::uint32_t slotsPerClock = 0,
                    LargeMatrices large = {0, 0}, std::uint32_t boundsFrom = ~0u,
                    std::uint32_t spareCells = 0);
    ClosedZoneCache(const ClosedZoneCache&) = delete;
    ClosedZoneCache& operator=(const ClosedZoneCache&) = delete;

    // The dim * dim cells kept for handle (not 0), or null. Valid until the
    // next slotFor, forget or clear.
    const std::int32_t* find(std::uint32_t handle, std::uint32_t dim) const
    {
        if (dim != slotDim) {
            return nullptr;
        }
        const std::uint32_t slot = slotOf(handle);
        if (slot == NONE) {
            return nullptr;
        }
        markUsed(slot);
        return cells.data() + std::size_t{slot} * dim * dim;
    }

    // The slot's copy of the clock bounds of a matrix that find, peek or
    // slotFor gave: row 0, then column 0 (2 * dim cells, contiguous), as
    // the last keepBounds left them, then the spare cells, which the owner
    // may write until the slot is given to another handle.
    std::int32_t* boundsOf(const std::int32_t* matrix)
    {
        return bounds.data() +
            (matrix - cells.data()) / (std::size_t{slotDim} * slotDim) * summaryCells();
    }
    // Copies row 0 and column 0 of the slot's matrix (from slotFor, filled)
    // beside it and sets the first spare cell (if any) to 0; the dimension
    // is at least boundsFrom.
    void keepBounds(const std::int32_t* matrix);

    // As find, but the handle's place in the order of use stays: a glance
    // that does not mean the matrix is wanted.
    const std::int32_t* peek(std::uint32_t handle, std::uint32_t dim) const
    {
        if (dim != slotDim) {
            return nullptr;
        }
        const std::uint32_t slot = slotOf(handle);
        return slot == NONE ? nullptr : cells.data() + std::size_t{slot} * dim * dim;
    }

    // The slot that now holds handle (not 0): dim * dim cells that the
    // caller fills whole before the next call (then keepBounds, from
    // boundsFrom clocks on). Null when matrices of dim do not fit (the
    // caller decodes elsewhere). A new dimension empties the cache. Throws
    // std::bad_alloc when the slots cannot grow (unchanged).
    std::int32_t* slotFor(std::uint32_t handle, std::uint32_t dim);

    // handle is no longer kept.
    void forget(std::uint32_t handle);

    // Nothing is kept; the slots stay allocated.
    void clear();

    // The cells in use (the rest of their reservation is never written) and
    // the bookkeeping.
    std::size_t getBytesHeld() const
    {
        return (cells.size() + bounds.size()) * sizeof(std::int32_t) +
            (owners.capacity() + newer.capacity() + older.capacity() + index.capacity()) *
            sizeof(std::uint32_t);
    }

private:
    static constexpr std::uint32_t NONE = ~0u;

    // Cells beside each matrix of slotDim.
    std::size_t summaryCells() const
    {
        return slotDim >= boundsFrom ? std::size_t{2} * slotDim + spareCells : 0;
    }

    // The first index position of a handle; handles step by 4 bytes, the
    // multiply spreads neighbours.
    std::uint32_t positionOf(std::uint32_t handle) const
    {
        return static_cast<std::uint32_t>(std::uint64_t{(handle >> 2) * 0x9e3779b1u} >> shift);
    }
    // The slot that holds handle, or NONE.
    std::uint32_t slotOf(std::uint32_t handle) const
    {
        if (index.empty()) {
            return NONE;
        }
        for (std::uint32_t at = positionOf(handle);; at = (at + 1) & indexMask) {
            const std::uint32_t slot = index[at];
            if (slot == NONE || owners[slot] == handle) {
                return slot;
            }
        }
    }
    // The slot becomes the one used last.
    void markUsed(std::uint32_t slot) const
    {
        if (slot != newest) {
            unlink(slot);
            pushNewest(slot);
        }
    }
    void unlink(std::uint32_t slot) const;
    void pushNewest(std::uint32_t slot) const;
    // Sets up the slots of a new dimension, all free.
    void configure(std::uint32_t dim);
    // Allocates more slots, onto the free list.
    void grow();
    // Takes the index position of handle (which is there) out, shifting
    // the probes after it back.
    void unindex(std::uint32_t handle);

    std::size_t maxBytes;
    LargeMatrices large;
    std::uint32_t maxSlots;
    std::uint32_t slotsPerClock;
    std::uint32_t boundsFrom;
    std::uint32_t spareCells;
    std::uint32_t capacity = 0;  // slots the budget allows at slotDim
    std::uint32_t allocated = 0; // slots with cells
    std::uint32_t slotDim = 0;
    std::uint32_t shift = 32;      // leaves a position among the index's
    std::uint32_t indexMask = 0;   // positions - 1
    std::uint32_t freeSlot = NONE; // a free list through older
    // The order of use, through newer and older; mutable for find.
    mutable std::uint32_t newest = NONE;
    mutable std::uint32_t oldest = NONE;
    std::vector<std::uint32_t> owners; // handle per slot, 0 when free
    mutable std::vector<std::uint32_t> newer;
    mutable std::vector<std::uint32_t> older;
    // Slot per position, NONE for none: linear probing, twice the capacity.
    std::vector<std::uint32_t> index;
    std::vector<std::int32_t> cells;
    std::vector<std::int32_t> bounds; // row 0, column 0 and the spare cells of each slot
};

} // namespace storage
