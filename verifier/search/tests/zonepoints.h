// Reading zones as sets of clock valuations, for oracles.
#pragma once
#include "dbm/constraints.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/Sink.h"

#include <cstdint>
#include <functional>
#include <set>
#include <vector>

class GlobalState;
class UnpackedRegion;

namespace zonepoints {

// A valuation of clocks 1 .. dim-1, in half units (value 3 is 1.5), so that
// strict and non-strict bounds differ on the grid.
using Point = std::vector<int>;

// The valuation satisfies every bound of the matrix (raw bounds, row i
// bounding xi - xj); clock 0 is 0.
bool contains(const UnpackedRegion& zone, const Point& point);

// Every point with coordinates 0 .. 2 * maxValue (half units) in dim - 1
// clocks.
std::vector<Point> grid(uint32_t dim, int maxValue);

// The grid points in the zone.
std::set<Point> pointsOf(const UnpackedRegion& zone, const std::vector<Point>& grid);
// The grid points satisfying the predicate (given in whole units).
std::set<Point> pointsWhere(const std::vector<Point>& grid,
                            const std::function<bool(const std::vector<double>&)>& holds);

// Sets the zone of the state to the non-negative valuations under the
// given constraints (raw bounds), closed.
void setZone(GlobalState* state, const std::vector<constraint_t>& constraints);

// Keeps a copy of every zone and location vector it is offered, lets the
// state go and answers `answer`.
class RecordingSink : public pipeline::Sink<GlobalState>
{
public:
    bool tryPut(OwnedState&& state) override;
    struct Seen
    {
        std::vector<uint32_t> locations;
        uint32_t dim;
        std::vector<int32_t> matrix;
        const GlobalState* object;
    };
    std::vector<Seen> seen;
    bool answer = true;
};

// The zone of a recorded state as a region (owned by the caller: remove).
UnpackedRegion* regionOf(const RecordingSink::Seen& seen);

} // namespace zonepoints
