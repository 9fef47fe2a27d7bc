// Equality of a closed zone with an encoded one, without the zone's
// minimal constraint set where that can be avoided.
#pragma once
#include <cstdint>

// The answers of dbm_isClosedEqualToMinDBM.
enum class ClosedEquality { DIFFERENT, EQUAL, UNDECIDED };

// Compares the closed, non-empty zone dbm of dimension dim >= 2 with an
// encoded zone of the same dimension. A copy form is compared cell by cell.
// Against a minimal form: the zone must have each stored bound and each
// cell outside the stored set (but the lower bounds (0, <=), which the
// reader adds anyway) must follow from two others (dbm[i][k] + dbm[k][j] <=
// dbm[i][j]); that proves equality when the zone has no two clocks at a
// fixed difference, and it skips the search for a third clock on each
// constraint the minimal set keeps. A zone with such clocks gives
// UNDECIDED: the caller compares it through dbm_analyzeForMinDBM then.
ClosedEquality dbm_isClosedEqualToMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM);
