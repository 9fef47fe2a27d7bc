#pragma once
// Runs E[], A<> and --> properties through the liveness and leads-to
// checkers with the keys, lists and verdict rule the model checker uses,
// and replays the witnesses they report.

#include <string>

#include "base/Pointer.h"
#include "verifier/check/TavrinSystem.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"
#include "verifier/search/lists/PassedList.h"
#include "verifier/search/traces/Trace.h"
#include "verifier/search/traces/TraceStore.h"

namespace live {

struct CheckOptions
{
    int representation = 0; // 0 zones, 1 reduced zones, 2 bit-state, 3 convex hull
    int order = 0;          // of the leads-to reachability search: 0 queue, 1 stack, 2 random
    int trace = 1;          // 0 no trace store, else one
    bool reuse = false;
    // The passed list of the liveness search; null: the one of the
    // representation.
    PassedList* (*passedList)() = nullptr;
};

struct CheckOutcome
{
    int type = -1;      // 2 E[], 3 A<>, 4 leads-to
    bool found = false; // a witness (for A<> and --> a counterexample) was reported
    int first = -1;
    int second = -1;
    char verdict = '?'; // T, F or M by the model checker's rule
    base::Pointer<TraceStore> store;
    // What every state of the witness meets: the E[] condition, the negated
    // A<> condition, or not q.
    base::Pointer<TCTLExpression> kept;
    // For leads-to p, where the liveness part starts; null otherwise.
    base::Pointer<TCTLExpression> reach;
    // The extrapolation bounds of the search.
    NormalisationInfo bounds;
};

// The passed list of a representation (REDUCE set for 1); representation
// 3 gets an exact list (see the liveness tests).
PassedList* (*passedListOf(int representation))();
// The convex-hull passed list as such.
PassedList* convexHullList();

// What the lists of countingPassedList were asked since the counts were
// last reset: states stored, and lookups that found the state covered.
struct PassedCounts
{
    int stored = 0;
    int covered = 0;
};
extern PassedCounts passedCounts;
// A DBM passed list that counts into passedCounts.
PassedList* countingPassedList();

// Parses and checks one E[], A<> or --> property on the active system.
CheckOutcome check(TavrinSystem& system, const std::string& property, const CheckOptions& options);

// Replays the reported witness from the system's initial state: the tail,
// then the cycle, each step from some state of the previous step. Empty
// when it replays and its last state meets `kept` somewhere (after a cycle
// it also has the discrete part of the tail's end), and the witness test
// the server applies before it sends a liveness trace takes it; otherwise
// what failed.
std::string replayWitness(TavrinSystem& system, const CheckOutcome& outcome);
// The same for a tail and a cycle handed out by the model checker.
std::string replayTraces(TavrinSystem& system, base::Pointer<Trace> tail,
                         base::Pointer<Trace> cycle, base::Pointer<TCTLExpression> kept);

} // namespace live
