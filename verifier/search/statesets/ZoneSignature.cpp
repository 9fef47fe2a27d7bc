#include "verifier/search/statesets/ZoneSignature.h"

#include "dbm/constraints.h"

ZoneSignature::ZoneSignature(uint32_t dim)
{
    const auto add = [&](uint32_t i, uint32_t j, int32_t threshold) {
        if (count < BITS) {
            cells[count] = i * dim + j;
            thresholds[count++] = threshold;
        }
    };
    // Zones of one discrete part differ most in the order of their clocks.
    for (uint32_t i = 1; i < dim; ++i) {
        for (uint32_t j = i + 1; j < dim; ++j) {
            add(i, j, dbm_LE_ZERO);
            add(j, i, dbm_LE_ZERO);
        }
    }
    for (uint32_t i = 1; i < dim; ++i)
        add(0, i, dbm_LE_ZERO);
    for (uint32_t i = 1; i < dim; ++i)
        add(i, 0, dbm_INFINITY);
}
