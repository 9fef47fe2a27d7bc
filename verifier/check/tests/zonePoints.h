#pragma once
// Reading zones and building start zones point by point, for oracles that
// decide on valuations directly.

#include <string>
#include <vector>

class GlobalState;

// Membership of the valuation (clock 0 first, always 0) in the state's
// zone, decided bound by bound on the raw cells.
bool zoneContains(const GlobalState* state, const std::vector<double>& values);

// Replaces the zone by all non-negative valuations, then cuts it to
// low[i] <= clock i+1 <= high[i]; false when that is empty.
bool setBox(GlobalState* state, const std::vector<int>& low, const std::vector<int>& high);

// The zone of a one-clock state as an interval, e.g. "[0,5)" or "(3,inf)".
std::string interval(const GlobalState* state);
