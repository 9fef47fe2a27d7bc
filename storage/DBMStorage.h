// Zone store of encoded zones.
#pragma once
#include "storage/AbstractZoneStorage.h"
#include "storage/ClosedZoneCache.h"

#include <cstdint>

namespace storage {

// Keeps each zone as the copy form of the encoded zone (the off-diagonal
// cells), with 16-bit bounds when useInt16 is set and they fit. Zones are
// compared on the encoded words; the convex union decodes into a scratch
// matrix that only grows (by two dimensions beyond the need), so that it
// allocates nothing in the steady state. The closed matrices of minimal
// forms that load and the exact relation decode are kept in a
// ClosedZoneCache of CLOSED_CACHE_BYTES, CLOSED_CACHE_SLOTS and
// CLOSED_CACHE_SLOTS_PER_CLOCK, which every freed entry and reset leave:
// large zones get more slots (FDDI 12 holds up to 2,889 zones of 38 clocks
// at once, and 2,178 of them fit), and zones of CLOSED_CACHE_LARGE_DIM and
// more as many as CLOSED_CACHE_LARGE_BYTES holds (FDDI 14, 44 clocks, missed
// 29% of its lookups in 12 MiB). The property base::EXACT_RELATION (value
// bool*) turns the exact relation on or off; it starts on.
class DBMStorage : public AbstractZoneStorage
{
public:
    static constexpr std::size_t CLOSED_CACHE_BYTES = 12288 * 1024;
    static constexpr std::uint32_t CLOSED_CACHE_SLOTS = 1024;
    static constexpr std::uint32_t CLOSED_CACHE_SLOTS_PER_CLOCK = 64;
    static constexpr std::uint32_t CLOSED_CACHE_LARGE_DIM = 40;
    static constexpr std::size_t CLOSED_CACHE_LARGE_BYTES = 32768 * 1024;
    // Zones of one discrete part differ in a few clock differences, the same
    // ones over a stretch of the search (FDDI 12: 32 such cells settle 99.9%
    // of the pairs that the clock bounds leave open).
    static constexpr std::uint32_t WITNESS_CELLS = 32;
    static constexpr std::uint32_t FROZEN_CELLS = BOUNDS_SPARE - 1;
    static constexpr std::uint32_t REFREEZE_AFTER = 64;

    // Also allocates the scratch matrix for 13 clocks.
    DBMStorage(base::DataAllocator* allocator, bool growEarly, bool useInt16);
    // Frees the scratch matrix and the bucket array.
    ~DBMStorage() override;

    void setProperty(const int* key, const void* value) override;
    void reset() override;
    std::uint32_t load(std::int32_t* dbm, std::uint32_t handle) override;
    std::uint32_t save(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t hash) override;
    void deallocate(std::uint32_t handle) override;
    // Throws std::bad_alloc when the scratch matrix cannot grow.
    relation_t relation(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle) override;
    bool isRelationExact() const override;
    relation_t coverRelation(const std::int32_t* dbm, std::uint32_t dim,
                             std::uint32_t handle) override;
    // From BOUNDS_FROM clocks, a kept closed zone whose bounds against the
    // reference clock (row 0 and column 0) are looser than dbm's in one
    // cell and tighter in another is DIFFERENT before the walk of its
    // minimal form, and so is one whose cells at the frozen witness cells
    // (copied beside the bounds, in the spare cells of both sides, one
    // epoch at a time) are. Any other kept closed zone is compared cell by
    // cell over the whole matrix (inclusion of closed zones is the order
    // of every cell); when DIFFERENT, its first cells looser and tighter
    // than dbm's go to the front of the witness cells (WITNESS_CELLS), whose
    // first FROZEN_CELLS are frozen again, a new epoch, every REFREEZE_AFTER
    // such pairs. The answers are those of coverRelation.
    relation_t coverRelationWithBounds(const std::int32_t* dbm, std::uint32_t dim,
                                       std::uint32_t handle, std::int32_t* bounds) override;
    void convexUnion(std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle) override;
    std::uint32_t getNbOfClocks(std::uint32_t handle) const override;
    std::size_t getBytesHeld() const override
    {
        return AbstractZoneStorage::getBytesHeld() + sizeof *scratch * scratchDim * scratchDim +
            closed.getBytesHeld();
    }
    // The part of getBytesHeld that the closed-zone cache holds.
    std::size_t getClosedCacheBytes() const { return closed.getBytesHeld(); }

protected:
    // The allocator_t through which the writer allocates entries.
    allocator_t entryAllocator() const;
    // Keeps the closed zone of a new entry of minimal form: the search
    // reads most new zones back soon, to explore them or to compare.
    void keepClosed(std::uint32_t handle, const std::int32_t* dbm, std::uint32_t dim);
    // The closed zone of a handle when the cache keeps it, else null.
    const std::int32_t* keptClosed(std::uint32_t handle, std::uint32_t dim) const
    {
        return closed.find(handle, dim);
    }

    bool useInt16;
    bool exactRelation;
    std::uint32_t scratchDim;
    std::int32_t* scratch; // scratchDim * scratchDim cells

private:
    std::int32_t* scratchFor(std::uint32_t dim);
    // The closed zone of a minimal form's handle: kept, or decoded into the
    // cache (into scratch when it has no room).
    const std::int32_t* closedOf(std::uint32_t handle, std::uint32_t dim);

    // What the relations of dbm/mingraph.h ask closedOf for, through their
    // context pointer.
    struct ClosedRequest
    {
        DBMStorage* store;
        std::uint32_t handle;
        std::uint32_t dim;
    };
    static const std::int32_t* closedOfRequest(void* context);

    // The cover relation of dbm (with its bounds and spare cells) to the
    // kept closed zone of handle, cell by cell.
    relation_t coverRelationOfClosed(const std::int32_t* dbm, std::int32_t* bounds,
                                     const std::int32_t* kept, std::uint32_t dim,
                                     std::uint32_t handle);
    // Writes the frozen cells of matrix and the epoch into the spare cells
    // after 2 * dim bounds, unless they are of this epoch already.
    void frozenCellsOf(const std::int32_t* matrix, std::int32_t* summary, std::uint32_t dim) const;
    // Moves a cell to the front of the witness cells, in or not.
    void keepWitness(std::uint32_t cell);

    ClosedZoneCache closed;
    // Cells of zones of witnessDim clocks, most useful first; no allocation.
    std::uint32_t witnessDim = 0;
    std::uint32_t witnessCount = 0;
    std::uint32_t witnesses[WITNESS_CELLS] = {};
    // Cells copied beside the bounds in this epoch (never 0; FROZEN_CELLS
    // of them, the ones past the witnesses repeat cell 1).
    std::int32_t epoch = 1;
    std::uint32_t unsettled = 0; // DIFFERENT pairs the frozen cells missed this epoch
    std::uint32_t frozen[FROZEN_CELLS] = {};
};

} // namespace storage
