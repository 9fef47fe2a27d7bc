#pragma once

// Diagrams of one bound or one interval of a clock difference, and of one
// boolean variable. Bounds are raw dbm bounds; CDD_INFINITY and
// CDD_MINUS_INFINITY stand for no bound. Every result carries no count of
// its own.

#include "cdd/kernel.h"

// True exactly when the boolean variable of the level is true.
node_* cdd_bddvar(int level);

// The valuations whose difference at the clock level lies within the raw
// bound: cddtrue for infinity, cddfalse for minus infinity.
node_* cdd_upper_from_level(int level, int bound);

// The valuations whose difference at the clock level lies above the raw
// bound low and within the raw bound high. An empty interval (high <= low)
// gives cddfalse, the whole line cddtrue.
node_* cdd_interval_from_level(int level, int low, int high);

// The same for x_i - x_j, i != j, both clocks of the package.
node_* cdd_upper(int i, int j, int bound);
node_* cdd_interval(int i, int j, int low, int high);
