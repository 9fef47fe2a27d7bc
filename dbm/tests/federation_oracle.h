#pragma once
#include <cstdint>
#include <random>
#include <vector>

// Set semantics of zones on a point grid, independent of the zone library:
// its own closure and its own membership test, so that tests of federation
// operations compare them with what the points say.
namespace fedoracle {

constexpr int32_t kInfinity = 0x7ffffffe;

inline int32_t lessEqual(int32_t c)
{
    return 2 * c + 1;
}
inline int32_t less(int32_t c)
{
    return 2 * c;
}

using Zone = std::vector<int32_t>; // dim * dim raw bounds, row-major

// Every clock at least 0, nothing else known.
Zone initZone(uint32_t dim);

// Tightens cell [i][j] to raw when that is tighter; no closure.
void tighten(Zone& zone, uint32_t dim, uint32_t i, uint32_t j, int32_t raw);

// Floyd-Warshall closure; false when the zone is empty.
bool closeZone(Zone& zone, uint32_t dim);

// True when the matrix is closed and non-empty: 1 on the diagonal and no
// path through a third clock tighter than a cell.
bool isClosedNonEmpty(const int32_t* dbm, uint32_t dim);

// All valuations whose clocks are multiples of 1 / scale between 0 and
// maxValue; coordinates are held in units of 1 / scale, entry 0 being 0.
class Grid
{
public:
    Grid(uint32_t dim, int32_t scale, int32_t maxValue);

    size_t size() const { return count_; }
    const int32_t* point(size_t k) const { return &coordinates_[k * dim_]; }
    int32_t scale() const { return scale_; }
    uint32_t dim() const { return dim_; }

    bool contains(const int32_t* dbm, const int32_t* point) const;
    // Whether the point lies in the zone when every clock has moved on by
    // delay units of 1 / scale.
    bool containsDelayed(const int32_t* dbm, const int32_t* point, int32_t delay) const;

private:
    uint32_t dim_;
    int32_t scale_;
    size_t count_ = 0;
    std::vector<int32_t> coordinates_;
};

// Random closed, non-empty zones with small constants (0 to maxConstant),
// mixing upper, lower and difference bounds, strict and not, and now and
// then an equality that puts clocks in one class.
class RandomZones
{
public:
    RandomZones(uint32_t seed, int32_t maxConstant) : rng_(seed), max_(maxConstant) { }
    Zone next(uint32_t dim);
    uint32_t below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }

private:
    std::mt19937 rng_;
    int32_t max_;
};

} // namespace fedoracle
