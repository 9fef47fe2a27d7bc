#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class UnpackedRegion;

// The zones already handed on for one discrete part, so that a piece whose
// valuations all lie in one of them can be dropped: everything that follows
// from it follows from the larger zone as well. Zones are copied in; the
// storage grows to the largest set seen and is kept, so once warm nothing
// is allocated.
class ZoneCover
{
public:
    // Forgets every zone; the next zones have this dimension (>= 1).
    void reset(uint32_t dimension);

    // zone closed, non-empty, of the dimension of the last reset. Some
    // zone held includes it (an equal one too).
    bool covers(const UnpackedRegion* zone) const;
    // Same preconditions. Keeps a copy of the zone.
    void add(const UnpackedRegion* zone);
    // covers, else add: true when the zone was new.
    bool addIfNew(const UnpackedRegion* zone);

private:
    uint32_t dimension = 0;
    size_t count = 0;
    std::vector<int32_t> cells; // count matrices of dimension^2 raw bounds
};
