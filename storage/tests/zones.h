// Random zones for the zone store tests.
#pragma once
#include "dbm/dbm.h"
#include "hash/compute.h"

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace storetest {

using Zone = std::vector<std::int32_t>;

inline std::uint32_t zoneHash(const Zone& zone)
{
    return hash_computeU32(zone.data(), zone.size(), 0);
}

// A closed, non-empty zone of non-negative clocks with bounds up to range:
// random difference bounds, some clocks fixed to a value (classes of clocks
// with fixed differences) and sometimes time passed.
inline Zone randomZone(std::mt19937& random, std::uint32_t dim, std::int32_t range, int constraints)
{
    Zone zone(std::size_t{dim} * dim);
    dbm_init(zone.data(), dim);
    if (dim < 2) {
        return zone;
    }
    std::uniform_int_distribution<std::int32_t> constant(-range, range);
    std::uniform_int_distribution<std::uint32_t> clock(0, dim - 1);
    for (int c = 0; c < constraints; ++c) {
        Zone before = zone;
        std::uint32_t i = clock(random), j = clock(random);
        bool ok;
        if (random() % 6 == 0 && i != 0) {
            ok = dbm_constrainClock(zone.data(), dim, i, std::abs(constant(random)));
        } else if (i != j) {
            ok = dbm_constrain1(zone.data(), dim, i, j, dbm_bound2raw(constant(random), random() % 2 == 0));
        } else {
            dbm_up(zone.data(), dim);
            ok = true;
        }
        if (!ok) {
            zone = before;
        }
    }
    return zone;
}

}  // namespace storetest
