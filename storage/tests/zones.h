#pragma once

// Zones for the zone store tests: drawn by the shared zone oracle, hashed as
// the stores' callers hash them.

#include "dbm/tests/zone_oracle.h"
#include "hash/compute.h"

#include <cstdint>

namespace storetest {

using Zone = oracle::Matrix;

inline std::uint32_t zoneHash(const Zone& zone)
{
    return hash_computeU32(zone.data(), zone.size(), 0);
}

} // namespace storetest
