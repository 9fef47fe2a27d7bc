#pragma once
#include <memory>
#include <utility>

#include "base/Pointer.h"
#include "modellang/system.h"
#include "verifier/check/AbstractJob.h"
#include "verifier/check/FirstPass.h"
#include "verifier/check/TavrinSystem.h"
#include "verifier/check/replay/Path.h"
#include "verifier/check/searchRuns.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/ReachabilityFilter.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"
#include "verifier/search/traces/Trace.h"
#include "verifier/search/traces/TraceStore.h"

// Checks one property at a time against its model, which it keeps active.
// The verdict, the trace and fatal conditions go to the job. The explored
// state space of a reachability search is kept, so that a later property
// with the same start, bounds and extrapolation continues it.
class ModelChecker : public TavrinSystem
{
public:
    // The outcome of a liveness or leads-to search (SearchWitness).
    using Witness = SearchWitness;

    // Activates the model ("#tau" for fastest traces, "#depth" for
    // shortest ones, "#passed mode" with REPRESENTATION_PASSED_MODE),
    // normalises a copy of the options (checkOptions), sets warnings and
    // spaceOpt from them, installs the cost function of the trace kind,
    // maps the progress filter and, for random order, the sorting filter,
    // computes the initial state and hands options and system to the list
    // factory. Throws InvalidOptionsException as checkOptions; activation
    // and initialisation failures pass through.
    ModelChecker(ORKA::TimedAutomataSystem* model, const VerificationOptions& options);
    // Empties the list factory's system, drops the search, the trace store
    // and the initial state, then deactivates the model when active.
    ~ModelChecker() override;

    // Checks the job's property (any PropertyKind): status 1,
    // then, when a trace was asked for and the search found one without
    // over-approximating, setTrace, then the verdict status (2 satisfied,
    // 3 not satisfied, 4 maybe). fatalError for an under-approximating
    // representation over difference constraints with non-zero clock
    // assignments. Refusals throw SystemException ("Need difference
    // extrapolation for system with difference constraints", "Cannot use
    // LU extrapolation for this property"), Bug "Invalid property type",
    // CannotEvaluateExpression "Clock bound out of range" (see
    // compileTCTLExpression); list factory Bugs pass through. After any exception the kept search
    // is dropped, so that nothing half-run is continued. A deadlock atom,
    // E[], A<> and --> may first be searched in the coarser zone graph
    // (firstPassApplies, FirstPass.h); the search of the kind then runs
    // only where that pass found something it could not confirm on its own
    // path, or a trace was asked for; a verdict the pass gives is the one that search gives,
    // and every trace is that search's own.
    void modelCheck(AbstractJob* job);
    // The same with the condition's clock bounds already collected.
    void modelCheck(NormalisationInfo& bounds, AbstractJob* job);

    // Fastest traces (TRACE_FASTEST) need LU extrapolation:
    // NORMALISATION_AUTOMATIC becomes NORMALISATION_LU; any other kind than
    // these two throws InvalidOptionsException "Must use LU normalisation
    // for continous cost". Other trace kinds pass as they are.
    static void checkOptions(VerificationOptions& options);
    // The mapping of "normalisation-filter" for the extrapolation kind:
    // the filter name, or null to leave it unchanged (a kind outside
    // NormalisationKind).
    // Throws the SystemExceptions of modelCheck.
    static const char* normalisationFor(int kind, bool hasDifferences, bool lu);

    // The job's condition as written (A_BOX to A_DIAMOND), or for LEADS_TO
    // an OrExpr of the compiled left and right sides, its atoms counting as
    // false where they cannot be evaluated, as written (below the user's
    // negations; CommonBuilder::compileTCTLExpression). Throws
    // Bug "Invalid property type" for any other type, CannotEvaluateExpression
    // "Clock bound out of range" for a constant clock bound beyond the
    // range zones take, so that every kind of property refuses it before
    // its search. Model active.
    base::Pointer<TCTLExpression> compileTCTLExpression(AbstractJob* job);
    // Takes `state` over. Decides whether the search continues the kept
    // one (then reused is set and the state given back) or starts from
    // `state` with a new trace store, new saved bounds and the
    // extrapolation of the options chosen; the kept search is then dropped.
    void reset(OwnedState state, NormalisationInfo bounds, bool lu);
    // Creates the reachability filter when there is none and sends it the
    // keys of a search.
    void prepareReachabilityFilter();
    // Runs the reachability search for the condition: whether a state was
    // found, and its trace index (-1 without a trace store). Throws Bug
    // "Cannot handle the requested trace type." for a trace outside
    // TraceKind.
    std::pair<bool, int> reachable(base::Pointer<TCTLExpression> condition);
    // E[] of the condition (A<> negated) from the initial state, also when
    // the search is reused: whether a witness was found and its trace
    // indices.
    Witness liveness(base::Pointer<TCTLExpression> condition);
    // p --> q for the OrExpr of p and q: the reachability search for p
    // (continued when reused) feeds the liveness search for not q. found
    // tells whether a counterexample was found (the property fails); the
    // indices are its trace indices.
    Witness leadsto(base::Pointer<TCTLExpression> condition);

    // Replays the trace from start (copied, never changed) with this
    // checker's filter configuration and answers the leaf of the first
    // branch whose last state meets the goal. Throws Bug "Goal state does
    // not satisfy property" when none does, and RuntimeError "Clock bound
    // out of range" when a replayed zone would hold a bound beyond the
    // clock constants. Activates the model; start must be a state of its
    // current compilation whose bounds lie within the clock constants.
    base::Pointer<Path> buildPath(const GlobalState* start, base::Pointer<Trace> trace,
                                  base::Pointer<TCTLExpression> goal);

    // Whether the trace of the job's E[], A<> or leads-to property (tail,
    // then cycle; cycle empty when none), replayed from start, is a witness
    // of what the last search found (isLivenessWitness over this checker's
    // configuration and the search's bounds). Throws Bug "Invalid property
    // type" for another kind, RuntimeError "Clock bound out of range" as
    // buildPath. Activates the model; start as for buildPath.
    bool isWitness(const GlobalState* start, base::Pointer<Trace> tail, base::Pointer<Trace> cycle,
                   AbstractJob* job);

    // What the first pass of the last job did (FirstPassCounts; see
    // check): a default record where none ran.
    using FirstPass = FirstPassCounts;
    const FirstPass& getFirstPass() const { return firstPass; }

    // The search of the last job continued the previous one.
    bool isReused() const { return reused; }
    // The filter names of this checker's searches (and of trace replays).
    FilterConfiguration& getConfiguration() { return configuration; }
    // The start state of the kept search, the checker's.
    const GlobalState* getInitialState() const { return initialState.get(); }
    // Bytes held by the stores of the last job's search: the kept
    // passed-and-waiting list and trace store, what the liveness search
    // held when it ended (its lists are emptied then) and, where the first
    // pass answered alone (it found nothing, or confirmed its find), its
    // own passed-and-waiting list and trace store.
    size_t getSearchBytes() const;

private:
    // Re-establishes what belongs to the activation (cost function, list
    // factory); after a new compilation also the initial state, and drops
    // the search and the trace store made over the previous one.
    void bindActivation();
    // Drops the kept search, its trace store and its initial state, in
    // this order (the search refers to the other two).
    void dropSearch();
    // Forgets the kept search after a failure.
    void abandonSearch();
    // The condition the search of the job's kind looks for: as compiled,
    // negated for A[] and A<> (their counterexample). Throws as
    // compileTCTLExpression.
    base::Pointer<TCTLExpression> searchedCondition(AbstractJob* job);
    // Makes the job the one in progress and sets it running.
    void start(AbstractJob* job);
    // Whether the search from `state` under these bounds and extrapolation
    // choice continues the kept one (every reuse condition holds).
    bool continuesKeptSearch(const GlobalState* state, const NormalisationInfo& bounds,
                             bool lu) const;
    // The job started and its condition from searchedCondition: searches
    // and reports trace and verdict.
    void check(const base::Pointer<TCTLExpression>& condition, NormalisationInfo& bounds,
               AbstractJob* job);
    // Runs the search of the job's kind: whether it found its goal (E<>),
    // witness (E[]) or counterexample (A[], A<>, -->), and the trace
    // indices of what it found.
    Witness search(int type, const base::Pointer<TCTLExpression>& condition);
    VerificationOptions options;
    int (*costFunction)(const GlobalState*) = nullptr;
    int (*supCostFunction)(const GlobalState*) = nullptr;
    int (*pruningFunction)(const GlobalState*) = nullptr;
    FilterConfiguration configuration;
    std::unique_ptr<ReachabilityFilter> reachabilityFilter;
    AbstractJob* job = nullptr;
    OwnedState initialState;
    NormalisationInfo savedInfo;
    bool hasDifferences = false;
    bool savedLU = false;
    base::Pointer<TraceStore> traceStore;
    bool reused = false;
    // The compiled system the initial state and the kept search belong to.
    base::Pointer<System> searchedSystem;
    size_t livenessBytes = 0;
    FirstPass firstPass;
};
