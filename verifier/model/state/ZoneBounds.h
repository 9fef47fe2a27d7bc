#pragma once
// Zone bounds are 32-bit raw values and the closure adds them up. The
// search extrapolates, which keeps every bound within the clock constants;
// zone arithmetic without extrapolation (a client's state, simulation, the
// replay of a trace) can form larger sums, which would wrap into a wrong
// zone. These operations keep every finite bound within
// +-MAX_CLOCK_CONSTANT, or refuse.

#include "dbm/constraints.h"
#include "dbm/dbm.h"

#include <cstddef>
#include <cstdint>

enum class BoundedClosure {
    closed,    // the matrix holds the closure; every finite bound in range
    empty,     // the zone is empty; [0][0] is -1, the other cells as given
    outOfRange // non-empty, but its closure holds a bound beyond the range;
               // the matrix is as given
};

// Every finite cell of the dim * dim matrix bounds a constant within
// +-MAX_CLOCK_CONSTANT (the others are dbm_INFINITY).
bool withinClockConstants(const int32_t* dbm, uint32_t dim);

// Closes a matrix whose cells are finite bounds within the range or
// dbm_INFINITY, summing in 64 bits, so that no sum wraps: what dbm_close
// gives when every bound of the closure lies in the range, and a refusal
// instead of a wrapped zone when one does not. dim >= 1. Allocates
// nothing once warm.
BoundedClosure closeWithinClockConstants(int32_t* dbm, uint32_t dim);

// The switch of the zone operations of states (GlobalState::tighten, the
// step back of the deadlock predicate) between the search's plain
// arithmetic and the checked one. Checked, a zone whose bounds lie in the
// range is tightened one constraint at a time, each result checked: one
// constraint adds at most two closed bounds to its own, so no sum wraps. A
// constraint whose result would hold a bound beyond the range is held back
// while the others apply; at the end of the call (or of the step, see
// FinishedZoneRange) the held ones enter at once, closed in 64 bits. So
// only the finished zone is judged, whatever the order of its constraints.
// A bound beyond the range in the finished zone never enters it: the zone
// is marked empty, the operation answers false (so the pipelines drop the
// state the ordinary way, never in the middle of a step) and the scope
// records it; the code that opened the scope then refuses its request.
// Resets, delay and freeing a clock keep bounds in the range by
// themselves. Scopes nest; the outermost starts with nothing recorded.
class CheckedZoneArithmetic
{
public:
    CheckedZoneArithmetic();
    ~CheckedZoneArithmetic();
    CheckedZoneArithmetic(const CheckedZoneArithmetic&) = delete;
    CheckedZoneArithmetic& operator=(const CheckedZoneArithmetic&) = delete;

    // Whether a scope is open.
    static bool active() { return depth != 0; }
    // Whether a zone operation under the open scopes met a bound beyond the
    // range.
    static bool boundLeftRange() { return leftRange; }
    // Throws RuntimeError "Clock bound out of range" when boundLeftRange().
    static void refuseIfBoundLeftRange();
    // Closes every scope's effect (tests call it between cases).
    static void reset();

private:
    friend class FinishedZoneRange;
    friend bool constrainCheckedZone(int32_t*, uint32_t, const constraint_t*, uint32_t);
    static unsigned depth;
    static bool leftRange;
};

// Under CheckedZoneArithmetic, the constraints that several calls apply to
// one zone to finish a step (the invariants of every process, the guards
// of every edge of a transition, conjunct by conjunct) are judged as one:
// while this guard is open on the zone's matrix, the constraints held back
// (see above) stay held across calls, which answer whether the zone
// without them stays non-empty (empty there is empty in the end); finish()
// applies them. Until then the matrix is the zone without the held
// constraints: only tightening may change it, and a read of it sees that
// larger zone. A step dropped before finish (a failing or unevaluable
// invariant) forgets what was held: it is never refused for a bound of a
// zone it does not finish. Guards nest (calls on another matrix settle
// their own constraints). Allocates nothing once warm.
class FinishedZoneRange
{
public:
    // dbm is a closed, non-empty dim * dim matrix within the range; a
    // CheckedZoneArithmetic scope is open.
    FinishedZoneRange(int32_t* dbm, uint32_t dim);
    ~FinishedZoneRange();
    FinishedZoneRange(const FinishedZoneRange&) = delete;
    FinishedZoneRange& operator=(const FinishedZoneRange&) = delete;

    // Once, after every constraint of the step answered true: the held
    // constraints enter the zone. True with the zone closed and within the
    // range; false when it is empty, or (marked empty, recorded by the
    // scope) when a bound of it lies beyond the range.
    bool finish();

private:
    int32_t* dbm;
    uint32_t dim;
    int32_t* outerDbm;
    size_t outerFrom;
    bool finished = false;
};

// closed, non-empty; the constants within the range. Intersects the zone
// with the n constraints as dbm_constrainN does (n = 1 as dbm_constrain1)
// and answers whether it stays non-empty, whatever the order of the
// constraints. Checked as said above: false, with [0][0] -1 and the bound
// recorded, when a bound of the result would leave the range; under a
// FinishedZoneRange of this matrix the constraints that would are held
// for its finish.
bool constrainCheckedZone(int32_t* dbm, uint32_t dim, const constraint_t* constraints, uint32_t n);

inline bool constrainZone(int32_t* dbm, uint32_t dim, const constraint_t* constraints, uint32_t n)
{
    if (CheckedZoneArithmetic::active()) [[unlikely]]
        return constrainCheckedZone(dbm, dim, constraints, n);
    if (n == 1)
        return dbm_constrain1(dbm, dim, constraints[0].i, constraints[0].j, constraints[0].value);
    return dbm_constrainN(dbm, dim, constraints, n);
}
