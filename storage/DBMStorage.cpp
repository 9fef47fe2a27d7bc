/*
 * Saves zones in encoded form and compares matrices with them, decoding as seldom as it can. A
 * save looks for an equal encoded zone under the hash before it writes a new entry. Loads and
 * exact relations of minimal forms get their closed matrix from closedOf, which takes it from the
 * cache, decodes it into a cache slot or falls back on the shared scratch matrix.
 * coverRelationWithBounds adds a shortcut for cached zones: it compares bounds and a few frozen
 * cells first, then whole matrices, and learns from each full comparison that ends in DIFFERENT
 * which cells to freeze next.
 */
#include "storage/DBMStorage.h"

#include "base/property.h"
#include "dbm/contracts.h"
#include "dbm/dbm.h"
#include "dbm/mingraph.h"

#include <algorithm>
#include <limits>

namespace storage {

namespace {

constexpr std::uint32_t INITIAL_SCRATCH_DIM = 13;

// Minimal forms decode through a closure; copies do not.
bool isMinimalForm(const std::int32_t* zone)
{
    const std::uint32_t type = dbm_getRepresentationType(zone);
    return type == 2 || type == 3 || type == 5 || type == 6;
}

} // namespace

DBMStorage::DBMStorage(base::DataAllocator* allocator, bool growEarly, bool useInt16)
    : AbstractZoneStorage(allocator, growEarly), useInt16(useInt16), exactRelation(true),
      scratchDim(INITIAL_SCRATCH_DIM),
      scratch(new std::int32_t[INITIAL_SCRATCH_DIM * INITIAL_SCRATCH_DIM]),
      closed(CLOSED_CACHE_BYTES, CLOSED_CACHE_SLOTS, CLOSED_CACHE_SLOTS_PER_CLOCK,
             {CLOSED_CACHE_LARGE_DIM, CLOSED_CACHE_LARGE_BYTES}, BOUNDS_FROM, BOUNDS_SPARE)
{
    std::fill(frozen, frozen + FROZEN_CELLS, 1u);
}

void DBMStorage::reset()
{
    AbstractZoneStorage::reset();
    // The cache is looked up by handle, so a matrix left here would answer for another zone if its
    // handle were issued again.
    closed.clear();
}

DBMStorage::~DBMStorage()
{
    delete[] scratch;
}

void DBMStorage::setProperty(const int* key, const void* value)
{
    // The key is recognised by its address, not by the int behind it; a null value leaves the
    // setting as it was.
    if (key == base::EXACT_RELATION && value != nullptr) {
        exactRelation = *static_cast<const bool*>(value);
    }
}

allocator_t DBMStorage::entryAllocator() const
{
    return allocator_t{allocator, base_allocate, base_deallocate};
}

// Growing does not keep the old contents and ends the life of pointers returned earlier. A request
// for 14 clocks after the initial 13 allocates 16 * 16 cells, so 15 and 16 need no further
// allocation.
std::int32_t* DBMStorage::scratchFor(std::uint32_t dim)
{
    if (dim > scratchDim) {
        std::uint32_t grown = dim + 2;
        std::int32_t* larger = new std::int32_t[std::size_t{grown} * grown];
        // The old matrix is freed only after the new one exists, so a failed allocation leaves the
        // store usable.
        delete[] scratch;
        scratch = larger;
        scratchDim = grown;
    }
    return scratch;
}

std::uint32_t DBMStorage::load(std::int32_t* dbm, std::uint32_t handle)
{
    if (handle == 0) {
        dbm[0] = 1;
        return 1;
    }
    const std::int32_t* zone = zoneOf(handle);
    if (!isMinimalForm(zone)) {
        return dbm_readFromMinDBM(dbm, zone);
    }
    const std::uint32_t dim = dbm_getDimOfMinDBM(zone);
    const std::int32_t* kept = closedOf(handle, dim);
    // The caller gets its own copy because the kept matrix lies in the cache or in scratch, where
    // later calls may overwrite it.
    std::copy(kept, kept + std::size_t{dim} * dim, dbm);
    return dim;
}

void DBMStorage::keepClosed(std::uint32_t handle, const std::int32_t* dbm, std::uint32_t dim)
{
    if (!isMinimalForm(zoneOf(handle))) {
        return;
    }
    if (std::int32_t* into = closed.slotFor(handle, dim)) {
        std::copy(dbm, dbm + std::size_t{dim} * dim, into);
        if (dim >= BOUNDS_FROM) {
            closed.keepBounds(into);
        }
    }
}

// The result is borrowed: without a free slot it is the scratch matrix, which the next such decode
// or a convexUnion overwrites.
const std::int32_t* DBMStorage::closedOf(std::uint32_t handle, std::uint32_t dim)
{
    if (const std::int32_t* kept = closed.find(handle, dim)) {
        return kept;
    }
    std::int32_t* into = closed.slotFor(handle, dim);
    if (into == nullptr) {
        into = scratchFor(dim);
        dbm_readFromMinDBM(into, zoneOf(handle));
        return into;
    }
    dbm_readFromMinDBM(into, zoneOf(handle));
    if (dim >= BOUNDS_FROM) {
        closed.keepBounds(into);
    }
    return into;
}

std::uint32_t DBMStorage::save(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t hash)
{
    if (dim == 1) {
        return 0;
    }
    assert(dim >= 2 && dbm_contract::closedDiagonal(dbm, dim));
    std::uint32_t found = findAndReference(hash, [&](const std::int32_t* zone, std::uint32_t) {
        return dbm_isEqualToMinDBM(dbm, dim, zone);
    });
    if (found != 0) {
        return found;
    }
    // The offset leaves room for the entry's own header words in front of the zone, and false asks
    // for the copy form instead of the minimal one.
    std::int32_t* entry = dbm_writeToMinDBMWithOffset(dbm, dim, false, useInt16, entryAllocator(),
                                                      ENTRY_HEADER_WORDS);
    return linkNew(hash, reinterpret_cast<std::uint32_t*>(entry));
}

void DBMStorage::deallocate(std::uint32_t handle)
{
    // The size is read from the zone before release can give the memory back. The cached matrix is
    // dropped only when release returns true, since other users may still hold the handle.
    if (handle != 0 && release(handle, ENTRY_HEADER_WORDS + dbm_getSizeOfMinDBM(zoneOf(handle)))) {
        closed.forget(handle);
    }
}

// The request lives on the stack of the calling relation, so the pointer must not be kept beyond
// that call.
const std::int32_t* DBMStorage::closedOfRequest(void* context)
{
    auto* request = static_cast<ClosedRequest*>(context);
    return request->store->closedOf(request->handle, request->dim);
}

relation_t DBMStorage::relation(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle)
{
    assert(handle == 0 || getNbOfClocks(handle) == dim);
    if (handle == 0) {
        return exactRelation ? EQUAL : SUBSET;
    }
    if (!exactRelation) {
        return dbm_relationWithMinDBM(dbm, dim, zoneOf(handle), nullptr);
    }
    ClosedRequest request{this, handle, dim};
    return dbm_relationWithMinDBMClosedBy(dbm, dim, zoneOf(handle), closedOfRequest, &request);
}

relation_t DBMStorage::coverRelation(const std::int32_t* dbm, std::uint32_t dim,
                                     std::uint32_t handle)
{
    assert(handle == 0 || getNbOfClocks(handle) == dim);
    if (handle == 0) {
        return SUBSET;
    }
    ClosedRequest request{this, handle, dim};
    return dbm_coverRelationWithMinDBMClosedBy(dbm, dim, zoneOf(handle), closedOfRequest, &request);
}

relation_t DBMStorage::coverRelationWithBounds(const std::int32_t* dbm, std::uint32_t dim,
                                               std::uint32_t handle, std::int32_t* bounds)
{
    if (handle != 0 && dim >= BOUNDS_FROM && bounds != nullptr) {
        // This is a peek because coverRelationOfClosed calls find itself, and only for zones that
        // do not turn out DIFFERENT.
        if (const std::int32_t* kept = closed.peek(handle, dim)) {
            const relation_t relation = coverRelationOfClosed(dbm, bounds, kept, dim, handle);
            assert(relation == coverRelation(dbm, dim, handle));
            return relation;
        }
    }
    return coverRelation(dbm, dim, handle);
}

void DBMStorage::frozenCellsOf(const std::int32_t* matrix, std::int32_t* summary,
                               std::uint32_t dim) const
{
    // The spare cells hold an epoch stamp followed by the FROZEN_CELLS copies. A caller that
    // reuses the buffer for another matrix must clear the stamp, for which 0 serves as it is never
    // an epoch; otherwise the old copies stay.
    std::int32_t* spare = summary + 2 * dim;
    if (spare[0] == epoch) {
        return;
    }
    for (std::uint32_t k = 0; k < FROZEN_CELLS; ++k) {
        spare[1 + k] = matrix[frozen[k]];
    }
    // Both summaries end up with the same stamp, so it compares as equal when the bounds and spare
    // cells are compared in one run.
    spare[0] = epoch;
}

void DBMStorage::keepWitness(std::uint32_t cell)
{
    std::uint32_t at = 0;
    while (at < witnessCount && witnesses[at] != cell) {
        ++at;
    }
    if (at == witnessCount) {
        if (witnessCount < WITNESS_CELLS) {
            ++witnessCount;
        } else {
            // With the list full, the last and least recently useful cell is the one overwritten.
            --at;
        }
    }
    // Moves the cells before the gap one place back: {7, 9, 4} with cell 4 becomes {4, 7, 9}, and
    // with a new cell 5 {5, 7, 9, 4}.
    std::copy_backward(witnesses, witnesses + at, witnesses + at + 1);
    witnesses[0] = cell;
}

relation_t DBMStorage::coverRelationOfClosed(const std::int32_t* dbm, std::int32_t* bounds,
                                             const std::int32_t* kept, std::uint32_t dim,
                                             std::uint32_t handle)
{
    if (dim != witnessDim) {
        // Cells of another dimension: none frozen (cell 1 is in every zone).
        witnessDim = dim;
        witnessCount = 0;
        unsettled = 0;
        std::fill(frozen, frozen + FROZEN_CELLS, 1u);
        // A new epoch makes the copies taken under the old frozen cells stale. It wraps to 1,
        // keeping 0 free and avoiding signed overflow.
        epoch = epoch == std::numeric_limits<std::int32_t>::max() ? 1 : epoch + 1;
    }
    std::int32_t* keptSummary = closed.boundsOf(kept);
    frozenCellsOf(dbm, bounds, dim);
    frozenCellsOf(kept, keptSummary, dim);
    // Inclusion of closed zones is the order of every cell: any cells
    // looser on one side and tighter on the other settle DIFFERENT.
    if (dbm_cellsUnordered(bounds, keptSummary, 2 * dim + BOUNDS_SPARE)) {
        return DIFFERENT;
    }
    // The diagonal is that of closed, non-empty zones on both sides.
    constexpr std::uint32_t NONE = ~0u;
    std::uint32_t firstLooser = NONE;
    std::uint32_t firstTighter = NONE;
    const std::uint32_t cells = dim * dim;
    for (std::uint32_t k = 1; k < cells; ++k) {
        if (dbm[k] == kept[k]) {
            continue;
        }
        // A larger cell is the looser one: 9 in dbm against 5 in kept counts as looser. Only the
        // first cell of each direction is recorded.
        std::uint32_t& first = dbm[k] > kept[k] ? firstLooser : firstTighter;
        if (first == NONE) {
            first = k;
            if (firstLooser != NONE && firstTighter != NONE) {
                keepWitness(firstTighter);
                keepWitness(firstLooser);
                if (++unsettled == REFREEZE_AFTER) {
                    unsettled = 0;
                    for (std::uint32_t f = 0; f < FROZEN_CELLS; ++f) {
                        // Unused places repeat cell 1, a real cell of both zones, so the padding
                        // cannot produce a false DIFFERENT.
                        frozen[f] = f < witnessCount ? witnesses[f] : 1u;
                    }
                    epoch = epoch == std::numeric_limits<std::int32_t>::max() ? 1 : epoch + 1;
                }
                return DIFFERENT;
            }
        }
    }
    // The stored zone is wanted: a cover or to be replaced.
    closed.find(handle, dim);
    // Equal matrices leave both marks unset and count as SUBSET, so dbm is then covered.
    return firstLooser == NONE ? SUBSET : SUPERSET;
}

bool DBMStorage::isRelationExact() const
{
    return exactRelation;
}

void DBMStorage::convexUnion(std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle)
{
    assert(handle == 0 || getNbOfClocks(handle) == dim);
    if (handle != 0) {
        dbm_convexUnionWithMinDBM(dbm, dim, zoneOf(handle), scratchFor(dim));
    }
}

std::uint32_t DBMStorage::getNbOfClocks(std::uint32_t handle) const
{
    return handle == 0 ? 1 : dbm_getDimOfMinDBM(zoneOf(handle));
}

} // namespace storage
