#pragma once

// Test support: a started package per test, a point evaluator of diagrams,
// grids of points and path enumeration. Random zones and point membership of
// zones come from the zone oracle of the dbm tests.

#include "cdd/kernel.h"

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

// Starts the package for `clocks` clocks (reference clock included) with
// the post hooks cleared, and stops it at the end of the scope.
class ScopedPackage
{
public:
    explicit ScopedPackage(int clocks, int maxcddsize = 64, int cachesize = 10000,
                           int refstacksize = 10000);
    ~ScopedPackage();
};

// Points are integer vectors p (p[0] = 0) standing for the valuation
// x_i = p[i] / scale.
bool withinBound(int64_t diff, int32_t raw, int scale);
bool evalDiagram(node_* r, const std::vector<int>& point, int scale);

// Calls f on every point of dim - 1 clocks with each p[i] in [lo, hi].
void forEachPoint(unsigned dim, int lo, int hi,
                  const std::function<void(const std::vector<int>&)>& f);

// One constraint of a path: x_i - x_j within raw.
struct PathBound
{
    int i;
    int j;
    int32_t raw;
};

// Calls f for every path from r to a terminal with the bounds along it and
// the terminal reached (true for cddtrue).
void forEachPath(node_* r, const std::function<void(const std::vector<PathBound>&, bool)>& f);

// Whether the bounds have a common real solution (closure of a matrix).
bool consistent(const std::vector<PathBound>& bounds, int clocks);
