// The model checker's first pass (ModelChecker::check): a deadlock atom,
// E[], A<> and --> searched first in the coarser zone graph of
// lower/upper-bound extrapolation (FirstPassExtrapolation), on lists and a
// trace store of its own, the checker's search untouched. Where it finds
// nothing, or confirms its find on the find's own path
// (FirstPassConfirmation), its answer is the verdict; otherwise the job's
// own search answers. FirstPass.cpp argues when that holds.
#pragma once
#include <cstddef>

#include "base/Pointer.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"

class GlobalState;
class System;

// What the first pass of a job did: whether it ran, whether it found
// something (then the job's own search ran after it, unless the find was
// confirmed) and the states its passed list, or its passed-and-waiting
// list, held at the end (-1 where the list does not count them).
struct FirstPassCounts
{
    bool ran = false;
    bool found = false;
    // The find replayed exactly on its own path still met the goal
    // (FirstPassConfirmation): the pass gave the verdict, and the job's
    // own search did not run. Only without a trace asked for.
    bool confirmed = false;
    // It stopped before an answer (a limit, or the bound on its own
    // work) and counts as a find.
    bool handedOver = false;
    long stored = -1;
    // The zones its deadlock tests and its confirmation charged, and
    // the tests (BoundedDeadlockWork).
    size_t deadlockPieces = 0;
    size_t deadlockTests = 0;
    // Bytes its own passed-and-waiting list and trace store held at
    // the end (its liveness search's count goes to the checker's
    // liveness bytes instead).
    size_t bytes = 0;
};

// What the first pass leaves to do.
enum class FirstPassAnswer {
    nothingFound,  // the verdict of no find, exact
    confirmedFind, // the verdict of a find, exact; no trace was asked for
    handOver,      // the job's own search answers
};

// What the pass reads of the checker, borrowed for one call, none of it
// changed: the checker's stages (copied with the pass's extrapolation; the
// confirmation replays over them), its options, the compiled system, the
// property's clock bounds and the start state of the job's search.
struct FirstPassInputs
{
    FilterConfiguration& configuration;
    const VerificationOptions& options;
    System* system;
    const NormalisationInfo& bounds;
    const GlobalState* start;
};

// Whether the options, the model and the kept search let the first pass
// decide a property of this kind (a PropertyKind): lu and hasDifferences
// as the checker's reset chose them for it, firstPassMode() not off.
// Model active.
bool firstPassApplies(int type, bool lu, const VerificationOptions& options, bool hasDifferences);

// The search of the kind (a PropertyKind; condition as the job's own
// search takes it) from inputs.start under the coarser extrapolation.
// Finding nothing answers. A goal, witness or counterexample answers only
// without a trace asked for and once confirmed on its own path (the pass
// then keeps a trace store of its own for the path); otherwise it hands
// over. A limit of the verifier (RuntimeError), which the job's own search
// then meets or not, and the bound on the work of its deadlock tests
// (BoundedDeadlockWork) hand over too. Other failures pass through as
// those of the job's own search do. counts, a default record, gets what
// the pass did, also when it fails; livenessBytes gets what its liveness
// or leads-to search held at its end. Model active; firstPassApplies held.
FirstPassAnswer firstPassAnswer(int type, const base::Pointer<TCTLExpression>& condition,
                                const FirstPassInputs& inputs, FirstPassCounts& counts,
                                size_t& livenessBytes);
