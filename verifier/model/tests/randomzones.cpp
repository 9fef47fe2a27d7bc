/*
 * Draws random bounds into an unconstrained zone, closes it and starts again whenever the bounds
 * contradict each other. The result depends only on the generator's state and the arguments, so a
 * fixed seed repeats the same zones.
 */
#include "verifier/model/tests/randomzones.h"

#include "dbm/dbm.h"

#include <algorithm>

std::vector<int32_t> randomClosedZone(std::mt19937& random, uint32_t dim, int32_t maxConstant)
{
    std::uniform_int_distribution<int32_t> constant(0, maxConstant);
    for (;;) {
        std::vector<int32_t> zone(size_t{dim} * dim);
        dbm_init(zone.data(), dim);
        // Without a second clock there is no pair to bound, and dim - 1 below would be a division
        // by zero.
        if (dim < 2)
            return zone;
        const uint32_t count = random() % (2 * dim + 1);
        for (uint32_t n = 0; n < count; ++n) {
            const uint32_t i = random() % dim;
            // Adds 1 to dim - 1 to i, so j always differs from i. With dim 3 and i 2, an added 2
            // gives 4 % 3 = 1.
            const uint32_t j = (i + 1 + random() % (dim - 1)) % dim;
            // Row 0 holds the lower bounds of the clocks, negated: "x is at least 3" is stored as
            // 0 - x <= -3.
            const int32_t c = i == 0 ? -constant(random) : constant(random);
            int32_t& cell = zone[i * dim + j];
            if (random() % 6 == 0) {
                // Bounding both directions by c and -c, neither strict, fixes the difference at
                // exactly c. Taking the minimum means a bound is only ever tightened.
                cell = std::min(cell, dbm_bound2raw(c, false));
                int32_t& opposite = zone[j * dim + i];
                opposite = std::min(opposite, dbm_bound2raw(-c, false));
            } else {
                cell = std::min(cell, dbm_bound2raw(c, random() % 2 == 0));
            }
        }
        // Closing fails when the zone is empty; the loop then draws a whole new zone.
        if (dbm_close(zone.data(), dim))
            return zone;
    }
}
