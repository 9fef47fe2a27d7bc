// The extrapolation of the model checker's first pass (ModelChecker::check):
// lower/upper-bound extrapolation, after which the zone is cut back to the
// invariants of its locations (where the extrapolation raised a bound past
// one of theirs). The cut keeps every zone inside the
// invariants, as max-bound zones are: the deadlock tests step the past of a
// zone without the invariant, which would otherwise let a valuation reach
// a transition through a delay the invariant forbids.
#pragma once
#include "verifier/pipeline/Connectable.h"

// How the first pass runs. Only tests change it (setFirstPassMode); no
// command or option of the server reaches it.
enum class FirstPassMode {
    normal,
    off,    // every property on its own search only
    broken, // a faulty extrapolation that cuts every clock at its bound
};

// The mode the model checker reads before each property. resetCheckerGlobals
// restores normal.
void setFirstPassMode(FirstPassMode mode);
FirstPassMode firstPassMode();

// A new filter owned by the caller. Keys: SYSTEM (counted), EXPRESSION_INFO
// (copied), both passed to the lower/upper-bound stage inside. tryPut
// extrapolates, cuts the zone to the invariants and hands the state on;
// in the broken mode chosen when the filter was made it also bounds every
// clock by its largest constant there, losing valuations.
pipeline::Connectable* createFirstPassExtrapolation();
