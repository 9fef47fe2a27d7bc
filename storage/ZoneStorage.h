// Hash-consing stores of zones.
#pragma once
#include "base/DataAllocator.h"
#include "dbm/constraints.h"
#include "storage/speedkind.h"

#include <cstddef>
#include <cstdint>

namespace storage {

// Keeps each distinct zone (a closed, non-empty DBM) once and names it by a
// 32-bit handle: equal zones saved with equal hashes get equal handles. The
// hash is the caller's, a function of the cells. The zone of dimension 1
// (the reference clock alone) is handle 0 and has no entry. Entries carry a
// reference count that stops at 65,535, after which the entry stays for
// good. Entries come from the allocator and stay there until it is
// destroyed, after the store. The release build does not detect empty or
// unclosed zones, handles not issued by the store or dimensions other than
// the stored zone's; the debug build asserts that a handle names an entry
// with references, that dimensions agree and that a saved zone's diagonal
// is that of a closed, non-empty zone.
//
// Failures cross the border of the stores as exceptions: std::bad_alloc when
// an entry cannot be allocated, the store then unchanged. The verifier
// catches it at the call and turns it into its own exception.
class ZoneStorage
{
public:
    ZoneStorage() = default;
    virtual ~ZoneStorage() = default;
    ZoneStorage(const ZoneStorage&) = delete;
    ZoneStorage& operator=(const ZoneStorage&) = delete;

    // Configures the store; the base ignores every key.
    virtual void setProperty(const int* key, const void* value);
    // Writes the stored zone into dbm (its dimension squared cells); handle 0
    // writes the single cell (0, <=). Returns the dimension.
    virtual std::uint32_t load(std::int32_t* dbm, std::uint32_t handle) = 0;
    // The handle of the zone; a zone already stored gains a reference. 0 for
    // dim 1. Throws std::bad_alloc when a new entry cannot be allocated; the
    // store is unchanged then.
    virtual std::uint32_t save(const std::int32_t* dbm, std::uint32_t dim, std::uint32_t hash) = 0;
    // Gives up one reference; the last one unlinks the entry and returns its
    // words to the allocator. Handle 0 and saturated counts change nothing.
    virtual void deallocate(std::uint32_t handle) = 0;
    // Forgets every entry without giving memory back.
    virtual void reset() = 0;
    // Relation of the given zone to the stored one: DIFFERENT, SUPERSET (the
    // given zone includes the stored one), SUBSET or EQUAL. When the store's
    // relation is not exact, only SUBSET (included, equality too) or
    // DIFFERENT. Handle 0: EQUAL when exact, else SUBSET.
    virtual relation_t relation(const std::int32_t* dbm, std::uint32_t dim,
                                std::uint32_t handle) = 0;
    virtual bool isRelationExact() const = 0;
    // Whether the stored zone covers the given one or the other way round,
    // whatever the exact-relation setting: SUBSET (included, equality too),
    // SUPERSET (strictly including the stored zone) or DIFFERENT; one call
    // where the inclusion and then the exact relation would take two.
    // Handle 0: SUBSET.
    virtual relation_t coverRelation(const std::int32_t* dbm, std::uint32_t dim,
                                     std::uint32_t handle) = 0;
    // The same, given the clock bounds of dbm contiguous (row 0, then
    // column 0: 2 * dim cells), which lets a store settle unrelated zones
    // before reading the stored one from BOUNDS_FROM clocks on; the base
    // ignores them, and a caller below BOUNDS_FROM may pass null. After the
    // bounds come BOUNDS_SPARE cells that the store keeps facts of dbm in
    // between calls; the caller sets the first of them to 0 whenever it
    // writes the bounds of a zone.
    static constexpr std::uint32_t BOUNDS_FROM = 16;
    static constexpr std::uint32_t BOUNDS_SPARE = 25;
    virtual relation_t coverRelationWithBounds(const std::int32_t* dbm, std::uint32_t dim,
                                               std::uint32_t handle, std::int32_t* bounds)
    {
        (void)bounds;
        return coverRelation(dbm, dim, handle);
    }
    // dbm becomes the smallest zone including itself and the stored zone;
    // handle 0 leaves it unchanged.
    virtual void convexUnion(std::int32_t* dbm, std::uint32_t dim, std::uint32_t handle) = 0;
    // The dimension of the stored zone; 1 for handle 0.
    virtual std::uint32_t getNbOfClocks(std::uint32_t handle) const = 0;

    // Kind 0: full copies; 1 and 2: copies without the diagonal, 2 with
    // 16-bit bounds where they fit; 3 and 4: minimal constraint sets, 4 with
    // 16-bit bounds. Any other kind is getKind(1). The caller owns the store.
    static ZoneStorage* newInstance(base::DataAllocator* allocator, bool growEarly, unsigned kind);
    // The text of a kind; any other kind that of getKind(1).
    static const char* description(unsigned kind);
    // The kind for speed kind 0, 1 or 2 (no other): 0, 1, 4.
    static unsigned getKind(speedkind_t speed);

    // Bytes the store holds of its own (table, scratch matrix); its entries
    // lie in the allocator's pools and are counted there.
    virtual std::size_t getBytesHeld() const = 0;
};

} // namespace storage
