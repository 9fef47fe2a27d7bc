#pragma once
#include <cstdint>
#include <random>
#include <vector>

// A random closed, non-empty zone of non-negative clocks: a few upper,
// lower and difference bounds with constants in [0, maxConstant], strict or
// not, sometimes a fixed difference; closed by the zone library.
std::vector<int32_t> randomClosedZone(std::mt19937& random, uint32_t dim, int32_t maxConstant);
