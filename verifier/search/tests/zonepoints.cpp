/*
 * Compares zones with explicit sets of points on a half-unit grid. A Point omits the reference
 * clock and stores doubled values; grid lists the candidates, pointsOf keeps those inside a zone
 * and pointsWhere those satisfying a predicate, so the two sets can be checked for equality.
 * RecordingSink copies the zones it is given, and regionOf turns such a copy back into a region.
 */
#include "verifier/search/tests/zonepoints.h"

#include "dbm/dbm.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"

#include <cassert>

namespace zonepoints {

bool contains(const UnpackedRegion& zone, const Point& point)
{
    uint32_t dim = zone.getDimension();
    assert(point.size() + 1 == dim);
    auto value = [&](uint32_t k) { return k == 0 ? 0 : point[k - 1]; };
    for (uint32_t i = 0; i < dim; ++i)
        for (uint32_t j = 0; j < dim; ++j) {
            int32_t raw = zone.at(i, j);
            if (raw == dbm_INFINITY)
                continue;
            // In half units: 2 * (xi - xj) against 2 * constant.
            int64_t difference = int64_t(value(i)) - value(j);
            // For x - y < 1 the doubled bound is 2: the point (3, 1), meaning 1.5 and 0.5, has
            // difference 2 and is outside, while (2, 1) has 1 and is inside.
            int64_t bound = 2 * int64_t(dbm_raw2bound(raw));
            if (dbm_rawIsStrict(raw) ? difference >= bound : difference > bound)
                return false;
        }
    return true;
}

std::vector<Point> grid(uint32_t dim, int maxValue)
{
    std::vector<Point> points;
    // Without this, dim - 1 would wrap around to a huge size.
    if (dim == 0)
        return points;
    Point point(dim - 1, 0);
    for (;;) {
        points.push_back(point);
        size_t k = 0;
        // Counts like an odometer: full coordinates go back to 0 and the next one advances.
        // grid(3, 1) has two coordinates from 0 to 2, hence 9 points; dim 1 gives the single empty
        // point.
        while (k < point.size() && point[k] == 2 * maxValue)
            point[k++] = 0;
        if (k == point.size())
            return points;
        ++point[k];
    }
}

std::set<Point> pointsOf(const UnpackedRegion& zone, const std::vector<Point>& grid)
{
    std::set<Point> points;
    for (const Point& p : grid)
        if (contains(zone, p))
            points.insert(p);
    return points;
}

std::set<Point> pointsWhere(const std::vector<Point>& grid,
                            const std::function<bool(const std::vector<double>&)>& holds)
{
    std::set<Point> points;
    for (const Point& p : grid) {
        // v[0] stays 0 for the reference clock, so the predicate indexes by clock number and sees
        // real values: a stored 3 becomes 1.5.
        std::vector<double> v(p.size() + 1, 0.0);
        for (size_t k = 0; k < p.size(); ++k)
            v[k + 1] = p[k] / 2.0;
        if (holds(v))
            points.insert(p);
    }
    return points;
}

void setZone(GlobalState* state, const std::vector<constraint_t>& constraints)
{
    UnpackedRegion* zone = state->getZone();
    uint32_t dim = zone->getDimension();
    dbm_init(zone->getMatrix(), dim);
    for (const constraint_t& c : constraints) {
        // Kept outside the assert so that the constraint is still applied when NDEBUG removes the
        // check.
        bool nonEmpty = dbm_constrain1(zone->getMatrix(), dim, c.i, c.j, c.value);
        assert(nonEmpty);
        (void)nonEmpty;
    }
}

bool RecordingSink::tryPut(OwnedState&& owned)
{
    const GlobalState* state = owned.get();
    const UnpackedRegion* zone = state->getZone();
    Seen entry;
    for (unsigned p = 0; p < state->getProcessCount(); ++p)
        entry.locations.push_back(state->getLocationIndex(p));
    entry.dim = zone->getDimension();
    // The matrix is copied because the sink does not take the state over; entry.object records
    // only which object came.
    entry.matrix.assign(zone->getMatrix(), zone->getMatrix() + entry.dim * entry.dim);
    entry.object = state;
    seen.push_back(entry);
    return answer;
}

UnpackedRegion* regionOf(const RecordingSink::Seen& seen)
{
    // The region is newly created for each call and belongs to the caller.
    UnpackedRegion* region = UnpackedRegion::create(seen.dim, false);
    for (uint32_t k = 0; k < seen.dim * seen.dim; ++k)
        region->getMatrix()[k] = seen.matrix[k];
    return region;
}

} // namespace zonepoints
