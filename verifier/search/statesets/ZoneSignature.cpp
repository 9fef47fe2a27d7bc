#include "verifier/search/statesets/ZoneSignature.h"

#include "dbm/constraints.h"

ZoneSignature::ZoneSignature(uint32_t dim)
{
    const auto add = [&](uint32_t i, uint32_t j, int32_t threshold) {
        // Cells beyond 16-bit indices (huge dimensions) are left out.
        if (count < BITS && i * dim + j <= 0xffff) {
            cells[count] = uint16_t(i * dim + j);
            thresholds[count++] = threshold;
        }
    };
    // Zones of one discrete part differ most in the order of their clocks:
    // whether x - y may exceed 0 tells x below, level with or past y.
    for (uint32_t i = 1; i < dim && count < BITS; ++i) {
        for (uint32_t j = i + 1; j < dim && count < BITS; ++j) {
            add(i, j, dbm_LE_ZERO + 1);
            add(j, i, dbm_LE_ZERO + 1);
        }
    }
    for (uint32_t i = 1; i < dim && count < BITS; ++i)
        add(0, i, dbm_LE_ZERO);
    for (uint32_t i = 1; i < dim && count < BITS; ++i)
        add(i, 0, dbm_INFINITY);
}
