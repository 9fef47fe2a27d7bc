// Replaying a stored trace into symbolic states.
#pragma once
#include "base/Pointer.h"
#include "verifier/check/replay/Path.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/traces/Trace.h"

#include <list>

class GlobalState;

// Replays trace from start (copied, never changed) through the zone graph
// of the configuration's stages (verifier/search/ZoneGraph.h): the start
// goes through its delay alone; at each step every branch's state goes
// through next, which follows only the transition whose edges equal the
// step's (same edges, same order) into its successor. So a branch survives a
// step only when the step is a transition enabled in its state (sources,
// integer guards, synchronisation, committed locations), and then only
// where the clock guards and invariants allow. Every piece a step yields
// is a branch of its own; its node records the trace's own edge array.
// leaves (empty on entry) receives the last node of every branch that
// survived all steps, in the order of production; a step no branch could
// take leaves it empty. Throws Bug "Search stage missing: <name>" when the
// configuration lacks one of the zone graph's three stages.
void buildPath(FilterConfiguration& configuration, const GlobalState* start,
               base::Pointer<Trace> trace, std::list<base::Pointer<Path>>& leaves);

// The leaf of the first branch whose last state meets goal (tested on a
// copy; the leaf keeps its own state). Throws Bug "Goal state does not
// satisfy property" when none does.
base::Pointer<Path> buildPath(FilterConfiguration& configuration, const GlobalState* start,
                              base::Pointer<Trace> trace, base::Pointer<TCTLExpression> goal);
