// Whether a find of the model checker's first pass is real, judged on its
// own path alone: the path is replayed from the start without
// extrapolation, so that every valuation of a replayed zone is one the
// model reaches along it, and the find stands only where the exact zones
// still meet what the pass met in its coarser ones.
//
// A false answer proves nothing: the find may be real through another path
// that the found state covers, so the caller hands over to the property's
// own search and never takes it as false. Each answers false where the
// replay cannot decide: a bound that would leave the range zones hold, a
// step whose model code fails (CannotEvaluateExpression) or that meets a
// limit of the verifier (RuntimeError), too many branches. Neither opens
// the bound on the deadlock work (its caller's scope, where one lives,
// bounds the deadlock tests of the replay too; DeadlockWorkExceeded passes
// through). Other exceptions (Bug "Search stage missing: <name>") pass
// through.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"
#include "verifier/search/traces/Trace.h"

class GlobalState;

// A goal of a reachability search (E<>, the counterexample of A[]): whether
// some branch of the exact replay of path from start (buildPath over the
// configuration's zone graph) ends in a state whose zone meets goal there,
// after the delay it allows. start is copied, never changed; a state of the
// model's current compilation whose bounds lie within the clock constants.
bool reachesExactly(FilterConfiguration& configuration, const GlobalState* start,
                    const base::Pointer<Trace>& path, const base::Pointer<TCTLExpression>& goal);

// A witness of a liveness or leads-to search (tail, then cycle; cycle empty
// for a dead end, a time-lock or an unbounded delay): whether
// isLivenessWitness holds for it with the configuration's extrapolation
// replaced by none. keep, reach and start as there.
//
// Each end the test accepts is then a run of the model (where it is
// decided, FirstPassConfirmation.cpp argues each one).
bool witnessesExactly(const FilterConfiguration& configuration, const NormalisationInfo& bounds,
                      const GlobalState* start, const base::Pointer<Trace>& tail,
                      const base::Pointer<Trace>& cycle, const base::Pointer<TCTLExpression>& keep,
                      const base::Pointer<TCTLExpression>& reach);
