/*
 * Stores zone matrices back to back in one array and tells whether a new zone lies inside a single
 * held one. A reset must come first, as its dimension sets the size of every slot.
 */
#include "verifier/check/liveness/ZoneCover.h"

#include <cassert>
#include <cstring>

#include "dbm/dbm.h"
#include "verifier/model/state/UnpackedRegion.h"

void ZoneCover::reset(uint32_t dim)
{
    assert(dim >= 1);
    dimension = dim;
    // The old cells stay in place; count alone says which are valid.
    count = 0;
}

bool ZoneCover::covers(const UnpackedRegion* zone) const
{
    assert(zone != nullptr && zone->getDimension() == dimension);
    assert(!dbm_isEmpty(zone->getMatrix(), dimension));
    const size_t cellCount = static_cast<size_t>(dimension) * dimension;
    const int32_t* candidate = zone->getMatrix();
    // Closed matrices: inclusion is a bound-by-bound comparison, the raw
    // encoding ordering (< c) below (<= c).
    for (size_t k = 0; k < count; ++k) {
        const int32_t* held = cells.data() + k * cellCount;
        size_t c = 0;
        // One looser bound, such as x <= 5 against a held x <= 3, rules this held zone out.
        while (c < cellCount && candidate[c] <= held[c])
            ++c;
        if (c == cellCount)
            return true;
    }
    // A zone covered only by several held zones together also ends here and counts as new.
    return false;
}

void ZoneCover::add(const UnpackedRegion* zone)
{
    assert(zone != nullptr && zone->getDimension() == dimension);
    const size_t cellCount = static_cast<size_t>(dimension) * dimension;
    // With dimension 3 and two zones held, the third needs 27 cells and starts at cell 18.
    if (cells.size() < (count + 1) * cellCount)
        cells.resize((count + 1) * cellCount);
    std::memcpy(cells.data() + count * cellCount, zone->getMatrix(), cellCount * sizeof(int32_t));
    ++count;
}

bool ZoneCover::addIfNew(const UnpackedRegion* zone)
{
    if (covers(zone))
        return false;
    add(zone);
    return true;
}
