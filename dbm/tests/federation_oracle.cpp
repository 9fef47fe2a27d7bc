/*
 * Zones here are plain vectors of raw bounds, twice the constant plus 1 when the bound is weak.
 * RandomZones::next starts from initZone, tightens random cells and passes the matrix to
 * closeZone, drawing again when that reports an empty zone. Grid lays out its points once in the
 * constructor; its membership tests then check a point against the bounds directly, so they need
 * no closed matrix.
 */
#include "dbm/tests/federation_oracle.h"

namespace fedoracle {

namespace {

// The sum is weak only when both bounds are: <= 3 (raw 7) plus < 2 (raw 4) gives 11 - 1 = 10,
// which is < 5. Callers must rule out kInfinity first.
int32_t addRaw(int32_t a, int32_t b)
{
    return a + b - ((a | b) & 1);
}

} // namespace

Zone initZone(uint32_t dim)
{
    Zone zone(size_t(dim) * dim, kInfinity);
    for (uint32_t k = 0; k < dim; ++k) {
        zone[k] = lessEqual(0);
        zone[k * dim + k] = lessEqual(0);
    }
    return zone;
}

void tighten(Zone& zone, uint32_t dim, uint32_t i, uint32_t j, int32_t raw)
{
    int32_t& cell = zone[i * dim + j];
    if (raw < cell)
        cell = raw;
}

bool closeZone(Zone& zone, uint32_t dim)
{
    for (uint32_t k = 0; k < dim; ++k)
        for (uint32_t i = 0; i < dim; ++i) {
            int32_t ik = zone[i * dim + k];
            if (ik == kInfinity)
                continue;
            for (uint32_t j = 0; j < dim; ++j) {
                int32_t kj = zone[k * dim + j];
                if (kj != kInfinity && addRaw(ik, kj) < zone[i * dim + j])
                    zone[i * dim + j] = addRaw(ik, kj);
            }
        }
    // A negative cycle through k leaves its diagonal cell below <= 0. The matrix then describes no
    // zone and must not be used.
    for (uint32_t k = 0; k < dim; ++k)
        if (zone[k * dim + k] < lessEqual(0))
            return false;
    return true;
}

bool isClosedNonEmpty(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t k = 0; k < dim; ++k)
        if (dbm[k * dim + k] != lessEqual(0))
            return false;
    for (uint32_t i = 0; i < dim; ++i)
        for (uint32_t k = 0; k < dim; ++k) {
            int32_t ik = dbm[i * dim + k];
            if (ik == kInfinity)
                continue;
            for (uint32_t j = 0; j < dim; ++j) {
                int32_t kj = dbm[k * dim + j];
                if (kj != kInfinity && addRaw(ik, kj) < dbm[i * dim + j])
                    return false;
            }
        }
    return true;
}

Grid::Grid(uint32_t dim, int32_t scale, int32_t maxValue) : dim_(dim), scale_(scale)
{
    int32_t steps = maxValue * scale + 1;
    count_ = 1;
    for (uint32_t k = 1; k < dim; ++k)
        count_ *= size_t(steps);
    coordinates_.assign(count_ * dim, 0);
    for (size_t n = 0; n < count_; ++n) {
        // n is read as a number in base steps, one digit per clock: with 3 steps, n = 5 gives x1 =
        // 2 and x2 = 1.
        size_t rest = n;
        for (uint32_t k = 1; k < dim; ++k) {
            coordinates_[n * dim + k] = int32_t(rest % size_t(steps));
            rest /= size_t(steps);
        }
    }
}

bool Grid::contains(const int32_t* dbm, const int32_t* point) const
{
    return containsDelayed(dbm, point, 0);
}

bool Grid::containsDelayed(const int32_t* dbm, const int32_t* point, int32_t delay) const
{
    for (uint32_t i = 0; i < dim_; ++i) {
        // Clock 0 is the reference and never moves, so a delay shifts bounds against it but not
        // differences between clocks.
        int32_t pi = i == 0 ? 0 : point[i] + delay;
        for (uint32_t j = 0; j < dim_; ++j) {
            int32_t raw = dbm[i * dim_ + j];
            if (i == j || raw == kInfinity)
                continue;
            int32_t pj = j == 0 ? 0 : point[j] + delay;
            int32_t difference = pi - pj;
            // With scale 2, < 3 (raw 6) gives limit 6: a difference of 5 units passes, 6 fails.
            int32_t limit = (raw >> 1) * scale_;
            if ((raw & 1) ? difference > limit : difference >= limit)
                return false;
        }
    }
    return true;
}

Zone RandomZones::next(uint32_t dim)
{
    for (;;) {
        Zone zone = initZone(dim);
        if (dim < 2)
            return zone;
        uint32_t constraints = 1 + below(2 * dim);
        for (uint32_t n = 0; n < constraints; ++n) {
            uint32_t i = below(dim);
            uint32_t j = below(dim);
            if (i == j)
                continue;
            int32_t c = int32_t(below(uint32_t(max_) + 1));
            if (j != 0 && i != 0 && below(2))
                c = -c; // differences go both ways
            if (i == 0)
                c = -c; // a lower bound x_j >= c
            bool strict = below(3) == 0;
            tighten(zone, dim, i, j, strict ? less(c) : lessEqual(c));
            // After a strict bound this is a contradiction: < c and <= -c add up to raw 0 on the
            // diagonal, so closeZone fails and the loop redraws.
            if (below(6) == 0)
                tighten(zone, dim, j, i, lessEqual(-c)); // an equality
        }
        if (closeZone(zone, dim))
            return zone;
    }
}

} // namespace fedoracle
