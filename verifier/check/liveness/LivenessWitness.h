// Whether a replayed liveness trace proves what its search claimed.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"
#include "verifier/search/traces/Trace.h"

class GlobalState;

// The trace of a liveness or leads-to search, its tail followed by its
// cycle, replayed from start: whether some run that takes its steps keeps
// `keep` at every instant (from the start on; for leads-to, reach not null,
// from a state of the tail in which `reach` holds) and then goes round the
// cycle for ever, or, without a cycle, ends in a state from which time
// passes for ever within `keep` or that can never move again while `keep`
// holds.
//
// The replay makes the states the searches make: the part after the start
// (after the p-state) as the liveness search, time passing only within
// `keep`; the part before a p-state as the reachability search; both
// extrapolated by the configuration's "normalisation-filter" over bounds,
// each step only as a transition enabled in the state before it. The ends
// are judged by the liveness search's own loop test (its last state against
// the loop start, never an earlier closing) and its deadlock and
// unboundedness detectors. So a trace that the search found from start is a
// witness. Every piece a step yields is followed, depth first, the last
// piece first as the search takes them; at most maxBranches pieces of one
// step are kept, and at most maxBranches states per position of the
// liveness part are stepped from or tested (beyond, the test denies).
//
// start is copied, never changed; states of the model's current
// compilation. Throws Bug "Search stage missing: <name>" when the
// configuration lacks a stage; exceptions of model code pass through.
bool isLivenessWitness(const FilterConfiguration& configuration, const NormalisationInfo& bounds,
                       const GlobalState* start, const base::Pointer<Trace>& tail,
                       const base::Pointer<Trace>& cycle, const base::Pointer<TCTLExpression>& keep,
                       const base::Pointer<TCTLExpression>& reach);

inline constexpr size_t maxBranches = 256;
