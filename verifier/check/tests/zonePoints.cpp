/*
 * Tests points against a state's clock zone, sets a zone to a box and prints one clock's range,
 * all through difference bounds: entry (i, j) limits clock i minus clock j, and index 0 is the
 * constant zero.
 */
#include "verifier/check/tests/zonePoints.h"

#include "dbm/constraints.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"

bool zoneContains(const GlobalState* state, const std::vector<double>& values)
{
    const UnpackedRegion* zone = state->getZone();
    const unsigned dim = zone->getDimension();
    for (unsigned i = 0; i < dim; ++i)
        for (unsigned j = 0; j < dim; ++j) {
            const int32_t raw = zone->at(i, j);
            if (raw == dbm_INFINITY)
                continue;
            // The point needs a value for every index, with 0 at index 0; at() throws on a missing
            // one.
            const double difference = values.at(i) - values.at(j);
            const double bound = dbm_raw2bound(raw);
            if (dbm_rawIsStrict(raw) ? !(difference < bound) : !(difference <= bound))
                return false;
        }
    return true;
}

bool setBox(GlobalState* state, const std::vector<int>& low, const std::vector<int>& high)
{
    UnpackedRegion* zone = state->getZone();
    const unsigned dim = zone->getDimension();
    // Starts from all clocks at 0 or more, without upper bounds.
    for (unsigned i = 0; i < dim; ++i)
        for (unsigned j = 0; j < dim; ++j)
            zone->at(i, j) = (i == j || i == 0) ? dbm_LE_ZERO : dbm_INFINITY;
    std::vector<constraint_t> box;
    // Entry k belongs to clock k + 1: low 1 and high 3 become x - 0 <= 3 and 0 - x <= -1.
    for (unsigned k = 0; k < low.size(); ++k) {
        box.push_back({k + 1, 0, dbm_bound2raw(high[k], false)});
        box.push_back({0, k + 1, dbm_bound2raw(-low[k], false)});
    }
    return state->tighten(box.data(), static_cast<int>(box.size()));
}

std::string interval(const GlobalState* state)
{
    const UnpackedRegion* zone = state->getZone();
    const int32_t lower = zone->at(0, 1);
    const int32_t upper = zone->at(1, 0);
    std::string text = dbm_rawIsStrict(lower) ? "(" : "[";
    // The lower bound is stored negated: x >= 2 is the entry -2, printed as [2.
    text += std::to_string(-dbm_raw2bound(lower)) + ",";
    if (upper == dbm_INFINITY)
        return text + "inf)";
    return text + std::to_string(dbm_raw2bound(upper)) + (dbm_rawIsStrict(upper) ? ")" : "]");
}
