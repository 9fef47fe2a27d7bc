#pragma once
// Independent reference for the tests of every folder that works on zones:
// random closed zones built with a plain Floyd-Warshall, exact membership of
// rational points (coordinates k / scale), and the set of t for which
// p + t * d lies in a zone.
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace oracle {

using Matrix = std::vector<int32_t>;
using Point = std::vector<int64_t>; // scaled coordinates, entry 0 is 0

// Plain Floyd-Warshall on raw bounds; false when some diagonal is negative
// or (0, <). Never writes marks.
bool floydWarshall(Matrix& m, uint32_t dim);

// A random closed, non-empty zone of non-negative clocks with constants in
// [-maxConstant, maxConstant], sometimes with fixed clock differences.
Matrix randomZone(std::mt19937& random, uint32_t dim, int32_t maxConstant);

// A closed, non-empty zone of non-negative clocks drawn in `steps` steps:
// a clock fixed to a value in [0, range] (about a sixth of the steps), a
// bound x_i - x_j with a constant in [-range, range], strict or not, or a
// delay. A step that would empty the zone is left out. The zones so have
// clocks with fixed differences and clocks unbounded above.
Matrix randomZoneBySteps(std::mt19937& random, uint32_t dim, int32_t range, int steps);

// Init zone of the dimension.
Matrix initZone(uint32_t dim);

// Point membership, exact.
bool contains(const int32_t* dbm, uint32_t dim, const Point& p, int64_t scale);
inline bool contains(const Matrix& m, uint32_t dim, const Point& p, int64_t scale)
{
    return contains(m.data(), dim, p, scale);
}
// The same for points of int coordinates.
bool contains(const int32_t* dbm, uint32_t dim, const std::vector<int>& p, int64_t scale);

// An interval of reals with open or closed ends, possibly unbounded.
struct Interval
{
    bool lowInfinite = true, highInfinite = true;
    int64_t low = 0, high = 0;
    bool lowStrict = false, highStrict = false;
    bool contradicted = false;

    void raiseLow(int64_t v, bool strict);
    void lowerHigh(int64_t v, bool strict);
    bool isEmpty() const;
};

// The t (scaled) for which p + t * direction lies in the zone; direction
// entries are -1, 0 or 1 with direction[0] = 0.
Interval lineInterval(const int32_t* dbm, uint32_t dim, const Point& p,
                      const std::vector<int>& direction, int64_t scale);

struct Grid
{
    uint32_t dim;
    int64_t scale;    // points are multiples of 1 / scale
    int64_t maxValue; // largest coordinate (unscaled)
};

// A grid fine enough to tell zones of the dimension apart: a step of
// 1 / dim reaches every region.
Grid gridFor(uint32_t dim, int64_t maxValue);

// Calls visit on every point of the grid.
void forEachPoint(const Grid& grid, const std::function<void(const Point&)>& visit);

// Compares the zone with a predicate on every grid point; returns "" or a
// description of the first point where they disagree.
std::string compareOnGrid(const Grid& grid, const int32_t* dbm,
                          const std::function<bool(const Point&)>& expected);

std::string describe(const int32_t* dbm, uint32_t dim);
inline std::string describe(const Matrix& m, uint32_t dim)
{
    return describe(m.data(), dim);
}

} // namespace oracle
