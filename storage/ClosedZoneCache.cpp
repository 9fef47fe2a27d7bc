/*
 * Holds decoded matrices of one dimension in numbered slots, found through a linear-probing index
 * and recycled by order of use. slotFor drives it: it sets the cache up anew when the dimension
 * changes, grows the slots in steps up to the budget, and then evicts the oldest. The vector older
 * has two roles, linking used slots by age and free slots into the free list, so a slot must leave
 * one list before it joins the other.
 */
#include "storage/ClosedZoneCache.h"

#include <algorithm>
#include <cassert>

namespace storage {

ClosedZoneCache::ClosedZoneCache(std::size_t maxBytes, std::uint32_t maxSlots,
                                 std::uint32_t slotsPerClock, LargeMatrices large,
                                 std::uint32_t boundsFrom, std::uint32_t spareCells)
    : maxBytes(maxBytes), large(large), maxSlots(maxSlots), slotsPerClock(slotsPerClock),
      boundsFrom(boundsFrom), spareCells(spareCells)
{ }

// Neighbours, or the list ends, are joined around the slot; its own links stay stale until
// pushNewest or the free list rewrites them.
void ClosedZoneCache::unlink(std::uint32_t slot) const
{
    const std::uint32_t before = newer[slot];
    const std::uint32_t after = older[slot];
    (before == NONE ? newest : older[before]) = after;
    (after == NONE ? oldest : newer[after]) = before;
}

void ClosedZoneCache::pushNewest(std::uint32_t slot) const
{
    newer[slot] = NONE;
    older[slot] = newest;
    (newest == NONE ? oldest : newer[newest]) = slot;
    newest = slot;
}

void ClosedZoneCache::configure(std::uint32_t dim)
{
    // The cells beside a matrix count with it.
    const std::size_t besideCells = dim >= boundsFrom ? std::size_t{2} * dim + spareCells : 0;
    const std::size_t matrixBytes = (std::size_t{dim} * dim + besideCells) * sizeof(std::int32_t);
    const bool isLarge = large.fromDim != 0 && dim >= large.fromDim;
    // With maxSlots 100 and slotsPerClock 8, dimension 20 asks for 160 slots; maxBytes may still
    // cut that down.
    const std::size_t wanted = std::max<std::size_t>(maxSlots, std::size_t{slotsPerClock} * dim);
    const std::size_t fitting =
        isLarge ? large.maxBytes / matrixBytes : std::min(wanted, maxBytes / matrixBytes);
    // A single slot would only thrash; it is not worth its matrix.
    const std::uint32_t slots = fitting >= 2 ? static_cast<std::uint32_t>(fitting) : 0;
    std::uint32_t positions = 1;
    shift = 32;
    // The index gets a power of two of at least twice the slots, so a probe always meets an empty
    // position and stops. Five slots give 16 positions and shift 28, which leaves the top four
    // bits of the hash.
    while (slots != 0 && positions < 2 * slots) {
        positions *= 2;
        --shift;
    }
    std::vector<std::uint32_t> freshIndex(slots == 0 ? 0 : positions, NONE);
    std::vector<std::int32_t> freshCells;
    std::vector<std::int32_t> freshBounds;
    std::vector<std::uint32_t> freshOwners;
    std::vector<std::uint32_t> freshNewer;
    std::vector<std::uint32_t> freshOlder;
    // Swapping with empty vectors releases the old dimension's storage on return, where clearing
    // them would keep it.
    index.swap(freshIndex);
    cells.swap(freshCells);
    bounds.swap(freshBounds);
    owners.swap(freshOwners);
    newer.swap(freshNewer);
    older.swap(freshOlder);
    capacity = slots;
    allocated = 0;
    indexMask = positions - 1;
    slotDim = dim;
    freeSlot = NONE;
    newest = NONE;
    oldest = NONE;
}

void ClosedZoneCache::grow()
{
    assert(allocated < capacity && freeSlot == NONE);
    // A capacity of 50 is reached in steps of 16, 32 and 50 slots.
    const std::uint32_t more = std::min(capacity, std::max<std::uint32_t>(16, 2 * allocated));
    const std::size_t matrixCells = std::size_t{slotDim} * slotDim;
    // The cells of every slot the budget allows are reserved at once, so
    // that growing never copies them (a copy would hold both for a moment);
    // only the cells in use are written, and so resident.
    cells.reserve(std::size_t{capacity} * matrixCells);
    const std::size_t slotBoundCells = summaryCells();
    bounds.reserve(std::size_t{capacity} * slotBoundCells);
    owners.reserve(more);
    newer.reserve(more);
    older.reserve(more);
    // Every vector has its room by now, so these resizes neither throw nor move cells.
    cells.resize(more * matrixCells);
    bounds.resize(more * slotBoundCells);
    owners.resize(more, 0);
    newer.resize(more, NONE);
    older.resize(more, NONE);
    // Counting down leaves the lowest new slot at the head of the free list, so cells are used
    // from the front.
    for (std::uint32_t slot = more; slot-- > allocated;) {
        older[slot] = freeSlot;
        freeSlot = slot;
    }
    allocated = more;
}

std::int32_t* ClosedZoneCache::slotFor(std::uint32_t handle, std::uint32_t dim)
{
    assert(handle != 0 && dim > 0);
    if (dim != slotDim) {
        configure(dim);
    }
    if (capacity == 0) {
        return nullptr;
    }
    std::uint32_t slot = slotOf(handle);
    if (slot == NONE) {
        // Growing comes before evicting: a matrix gives way only once all slots of the budget are
        // allocated and taken.
        if (freeSlot == NONE && allocated < capacity) {
            grow();
        }
        if (freeSlot != NONE) {
            slot = freeSlot;
            freeSlot = older[slot];
        } else {
            slot = oldest;
            unlink(slot);
            // Must run while owners still names the old handle, since unindex finds the position
            // through it. The probe for the new handle starts afterwards because the shift may
            // move positions.
            unindex(owners[slot]);
        }
        owners[slot] = handle;
        std::uint32_t at = positionOf(handle);
        while (index[at] != NONE) {
            at = (at + 1) & indexMask;
        }
        index[at] = slot;
        pushNewest(slot);
    } else {
        markUsed(slot);
    }
    return cells.data() + std::size_t{slot} * dim * dim;
}

void ClosedZoneCache::keepBounds(const std::int32_t* matrix)
{
    assert(slotDim >= boundsFrom);
    std::int32_t* row = boundsOf(matrix);
    std::copy(matrix, matrix + slotDim, row);
    for (std::uint32_t i = 0; i < slotDim; ++i) {
        row[slotDim + i] = matrix[std::size_t{i} * slotDim];
    }
    if (spareCells != 0) {
        // The slot may have served another handle, whose spare value would otherwise pass for this
        // one's.
        row[2 * slotDim] = 0;
    }
}

void ClosedZoneCache::unindex(std::uint32_t handle)
{
    std::uint32_t hole = positionOf(handle);
    while (owners[index[hole]] != handle) {
        hole = (hole + 1) & indexMask;
    }
    // Backward shift: a later probe moves into the hole unless its own
    // first position lies cyclically after the hole.
    for (std::uint32_t at = (hole + 1) & indexMask; index[at] != NONE; at = (at + 1) & indexMask) {
        const std::uint32_t home = positionOf(owners[index[at]]);
        // Distances are taken modulo the index size, so the test holds across the wrap. With the
        // hole at 3 and a probe at 5, home 2 gives 3 >= 2 and the slot moves; home 4 gives 1 >= 2
        // and it stays, as a lookup starting at 4 would miss it at 3.
        if (((at - home) & indexMask) >= ((at - hole) & indexMask)) {
            index[hole] = index[at];
            hole = at;
        }
    }
    index[hole] = NONE;
}

void ClosedZoneCache::forget(std::uint32_t handle)
{
    const std::uint32_t slot = slotOf(handle);
    if (slot == NONE) {
        return;
    }
    unlink(slot);
    unindex(handle);
    // Only after unindex, which compares owners with the handle.
    owners[slot] = 0;
    older[slot] = freeSlot;
    freeSlot = slot;
}

void ClosedZoneCache::clear()
{
    std::fill(index.begin(), index.end(), NONE);
    std::fill(owners.begin(), owners.end(), 0u);
    freeSlot = NONE;
    // Every allocated slot, used or already free, goes onto a rebuilt free list.
    for (std::uint32_t slot = allocated; slot-- > 0;) {
        older[slot] = freeSlot;
        freeSlot = slot;
    }
    newest = NONE;
    oldest = NONE;
}

} // namespace storage
