#include "verifier/check/FirstPass.h"

#include <algorithm>
#include <cassert>
#include <memory>

#include "base/ScopeGuard.h"
#include "verifier/check/FirstPassConfirmation.h"
#include "verifier/check/FirstPassExtrapolation.h"
#include "verifier/check/PropertyKind.h"
#include "verifier/check/StopSink.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/check/deadlock/DeadlockFeed.h"
#include "verifier/check/deadlock/deadlockWorkBound.h"
#include "verifier/check/liveness/LeadsToChecker.h"
#include "verifier/check/liveness/LivenessChecker.h"
#include "verifier/check/searchRuns.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/network/System.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/ReachabilityFilter.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/traces/TraceStore.h"

namespace {

// Whether the active model declares a meta variable of its own: the
// internal ones, named with '#', are registered after the model's.
bool declaresMetas()
{
    return metaInfo.getCount() > 0 && metaInfo[0].name.compare(0, 1, "#") != 0;
}

} // namespace

// The first pass. A deadlock atom and the liveness kinds are searched
// under max-bound extrapolation, whose zones the model can realise: every
// valuation of such a zone reaches what the others reach. The search for
// them is first run under lower/upper-bound extrapolation instead, with the
// property's constants as both bounds, each zone then cut back to its
// invariants (FirstPassExtrapolation). That zone holds every valuation of
// the zone the same path has without extrapolation, and only adds
// valuations that can do less (a lower bound is still met, an upper bound
// may no longer be). Each test the searches make is monotone in the
// valuations of a zone:
// - a reachable goal (locations, integers, clock constraints, either
//   deadlock atom) is in some zone the pass stores or covers by inclusion;
// - a deadlocked valuation stays deadlocked in the larger zone, because
//   the delays the deadlock tests take are those the invariants allow once
//   the zone lies inside them: a transition met after a delay from it is
//   one the model could take, so a deadlock is never hidden, only
//   invented (a widened upper bound leaves valuations past an upper-bound
//   guard, which cannot take it);
// - a dead end or time-lock within the condition (the liveness deadlock
//   test) and an unbounded delay (every upper bound infinite) stay so;
// - a run that keeps the condition for ever, Zeno or not, goes round its
//   loop in the larger zones too, and the loop test keeps every valuation
//   that can go round for ever; a state covered by an explored one
//   (inclusion in the passed list) holds only valuations the explored one
//   held, from which the pass already found nothing;
// - the leads-to search's reachability part meets every p-state the model
//   reaches, each handed on as above.
// Reductions 1 and 2 only choose which states stay stored; what is not
// stored is met again, never lost. So where the pass finds nothing the
// answer is exact, and the job's own search runs only where it found
// something, from the start, so that verdict, trace and first witness are
// those it gives alone. A limit the pass meets (code that does not
// terminate) hands over to that search too, which meets it or answers
// first; running out of memory is reported at once. Left to
// that search alone: the hull (its answer
// over-approximates anyway) and bit states (they miss states, and which
// ones depends on the zones), passed mode, difference constraints (their
// own extrapolation), an extrapolation the options chose, fastest traces
// (already lower/upper bounds), the random order (a search the pass
// spares would have drawn numbers the later searches then draw) and, with
// reuse, the kinds that keep a reachability search, since a later property
// continues the max-bound search the pass would skip.
// Also left alone: every model that declares a meta variable. The lists
// and the covering compare no meta values, so which states merge depends
// on the zones alone, and the coarser zones merge more: where a meta value
// decides what happens (a guard or an invariant reads it, an update fails
// for some values) the pass may drop the state whose value leads to the
// witness, covered by one whose value does not, and answer where the
// search alone finds it. Telling the metas that decide from those that
// cannot is not worth the risk; the internal ones ("#passed mode", "#depth")
// are read by no guard and fail no update.
bool firstPassApplies(int type, bool lu, const VerificationOptions& options, bool hasDifferences)
{
    if (lu || firstPassMode() == FirstPassMode::off || declaresMetas())
        return false;
    const bool exactZones = options.representation == REPRESENTATION_DBM ||
        options.representation == REPRESENTATION_COMPACT;
    const bool keepsReachability = type == A_BOX || type == E_DIAMOND || type == LEADS_TO;
    return exactZones && options.normalisationKind == NORMALISATION_AUTOMATIC &&
        options.trace != TRACE_FASTEST && options.order != ORDER_RANDOM_DEPTH_FIRST &&
        !hasDifferences && !(keepsReachability && options.reuse);
}

namespace {

// The property's constants as both bounds: upper bounds of the property
// then stay, and an upper clock bound of the condition is not widened into
// an unbounded delay.
NormalisationInfo firstPassBounds(const NormalisationInfo& property)
{
    NormalisationInfo bounds(property);
    for (size_t k = 0; k < bounds.lower.size(); ++k)
        bounds.lower[k] = bounds.upper[k] = std::max(bounds.lower[k], bounds.upper[k]);
    return bounds;
}

// What one search of the pass found: a goal, witness or counterexample,
// and whether its own path confirmed it.
struct Find
{
    bool found = false;
    bool confirmed = false;
};

// One first pass: the coarser stages, its bounds, and its own root and
// trace store, gone with it. Nothing it does reaches the job or the
// checker's trace store.
class FirstPassRun
{
public:
    FirstPassRun(const FirstPassInputs& inputs, const base::Pointer<TCTLExpression>& condition,
                 FirstPassCounts& counts, size_t& livenessBytes);

    // One search each, by kind: A[] and E<>, E[] and A<>, -->.
    Find reachability();
    Find liveness();
    Find leadsTo();

    // What its trace store holds (0 without one).
    size_t storeBytes() const { return store ? store->getBytesHeld() : 0; }

private:
    // A reachability search over the pass's stages, bounds and store.
    std::unique_ptr<ReachabilityFilter> newReachability();
    // The states and bytes the search's passed-and-waiting list held.
    void countStored(const ReachabilityFilter& reach);
    // Whether the witness of a liveness or leads-to find replays exactly
    // (see witnessesExactly).
    bool witnessConfirmed(const SearchWitness& witness, bool leadsTo) const;

    const FirstPassInputs& inputs;
    const base::Pointer<TCTLExpression>& condition;
    FirstPassCounts& counts;
    size_t& livenessBytes;
    FilterConfiguration coarse;
    NormalisationInfo bounds;
    // A find can answer only where no trace is asked for: a trace is the
    // job's own search's. Then the pass records the paths of its states in
    // a store of its own, one entry per state it keeps.
    const bool confirmable;
    base::Pointer<TraceStore> store;
    OwnedState root;
};

FirstPassRun::FirstPassRun(const FirstPassInputs& inputs,
                           const base::Pointer<TCTLExpression>& condition, FirstPassCounts& counts,
                           size_t& livenessBytes)
    : inputs(inputs), condition(condition), counts(counts), livenessBytes(livenessBytes),
      coarse(inputs.configuration), bounds(firstPassBounds(inputs.bounds)),
      confirmable(inputs.options.trace == TRACE_NONE), root(inputs.start->copy())
{
    coarse.addMapping(NORMALISATION_FILTER, &createFirstPassExtrapolation);
    if (confirmable) {
        store = new MemoryTraceStore();
        root->traceIndex = store->put(ConstEdgeArray::empty(), -1);
    }
}

std::unique_ptr<ReachabilityFilter> FirstPassRun::newReachability()
{
    const bool reuse = false;
    std::unique_ptr<ReachabilityFilter> reach =
        newReachabilityFilter(coarse, reuse, inputs.system, store.get());
    pipeline::EXPRESSION_INFO_KEY.send(reach.get(), &bounds);
    const bool silent = true;
    pipeline::SILENT_KEY.send(reach.get(), &silent);
    return reach;
}

void FirstPassRun::countStored(const ReachabilityFilter& reach)
{
    if (reach.getPassedWaitingList() != nullptr) {
        counts.stored = reach.getPassedWaitingList()->getNumberOfStates();
        counts.bytes += reach.getPassedWaitingList()->getBytesHeld();
    }
}

bool FirstPassRun::witnessConfirmed(const SearchWitness& witness, bool leadsTo) const
{
    // keep and reach as isWitness takes them apart.
    base::Pointer<TCTLExpression> keep = condition;
    base::Pointer<TCTLExpression> reach;
    if (leadsTo) {
        auto* sides = dynamic_cast<OrExpr*>(condition.get());
        assert(sides != nullptr);
        keep = sides->getRight()->negate();
        reach = sides->getLeft();
    }
    return witnessesExactly(inputs.configuration, inputs.bounds, inputs.start,
                            store->createTrace(witness.first),
                            store->createTrace(witness.first, witness.second), keep, reach);
}

Find FirstPassRun::reachability()
{
    // The deadlock test made from the search's own transitions, where they
    // are those the test enumerates (priorities drop some).
    if (dynamic_cast<DeadlockAtom*>(condition.get()) != nullptr && !inputs.system->hasPriorities)
        coarse.addMapping(EXPLORED_STATE_FEED, &createDeadlockFeed);
    std::unique_ptr<ReachabilityFilter> reach = newReachability();
    StopSink sink(reach.get(), nullptr);
    reach->setSink(&sink);
    pipeline::EXPRESSION_KEY.send(reach.get(), condition.get());
    pipeline::PASSEDSIZE_KEY.send(reach.get(), &inputs.options.passedSize);
    // Silent, it may meet its goal later: each state is tested once.
    const bool queryExplored = true;
    pipeline::QUERY_EXPLORED_KEY.send(reach.get(), &queryExplored);
    reach->prepare();
    {
        // The search must not reach the sink once it is gone.
        const base::ScopeGuard unprepared([&] {
            reach->unprepare();
            reach->setSink(nullptr);
        });
        reach->tryPut(*root.get());
    }
    countStored(*reach);
    Find find;
    find.found = sink.getFound() != nullptr;
    // The goal on the exact zones of the found state's own path.
    find.confirmed = find.found && confirmable &&
        reachesExactly(inputs.configuration, inputs.start,
                       store->createTrace(sink.getFound()->traceIndex), condition);
    return find;
}

Find FirstPassRun::liveness()
{
    SearchWitness witness;
    {
        // The search's lists are gone before the confirmation replays.
        std::unique_ptr<LivenessChecker> checker(createLivenessChecker(coarse));
        witness = runToWitness(*checker, inputs.system, store.get(), &bounds, condition.get(),
                               &inputs.options.passedSize, root.get(), livenessBytes);
    }
    Find find;
    find.found = witness.found;
    find.confirmed = find.found && confirmable && witnessConfirmed(witness, false);
    return find;
}

Find FirstPassRun::leadsTo()
{
    std::unique_ptr<ReachabilityFilter> reach = newReachability();
    SearchWitness witness;
    {
        // The leads-to checker lets go of the reachability search as it
        // unprepares; the search outlives it.
        std::unique_ptr<LeadsToChecker> checker(createLeadsToChecker(reach.get(), coarse));
        witness = runToWitness(*checker, inputs.system, store.get(), &bounds, condition.get(),
                               &inputs.options.passedSize, root.get(), livenessBytes);
    }
    countStored(*reach);
    Find find;
    find.found = witness.found;
    find.confirmed = find.found && confirmable && witnessConfirmed(witness, true);
    return find;
}

// firstPassAnswer without the hand-over of limits.
FirstPassAnswer firstPassSearch(int type, const base::Pointer<TCTLExpression>& condition,
                                const FirstPassInputs& inputs, FirstPassCounts& counts,
                                size_t& livenessBytes)
{
    counts.ran = true;
    counts.found = true;
    FirstPassRun run(inputs, condition, counts, livenessBytes);
    const base::ScopeGuard measured([&] { counts.bytes += run.storeBytes(); });
    Find find;
    switch (type) {
    case A_BOX:
    case E_DIAMOND: find = run.reachability(); break;
    case E_BOX:
    case A_DIAMOND: find = run.liveness(); break;
    case LEADS_TO: find = run.leadsTo(); break;
    default: return FirstPassAnswer::handOver;
    }
    counts.found = find.found;
    counts.confirmed = find.confirmed;
    // A find not confirmed on its own path may still be real through
    // another path that its state covers: it is never taken as false.
    if (!find.found)
        return FirstPassAnswer::nothingFound;
    return find.confirmed ? FirstPassAnswer::confirmedFind : FirstPassAnswer::handOver;
}

} // namespace

FirstPassAnswer firstPassAnswer(int type, const base::Pointer<TCTLExpression>& condition,
                                const FirstPassInputs& inputs, FirstPassCounts& counts,
                                size_t& livenessBytes)
{
    assert(inputs.start != nullptr && !counts.ran);
    try {
        // Its deadlock tests, those of its confirmation too, are bounded
        // (BoundedDeadlockWork): an accelerator that costs much more than
        // the search it spares is none.
        const BoundedDeadlockWork bounded;
        const base::ScopeGuard counted([&] {
            counts.deadlockPieces = BoundedDeadlockWork::charged();
            counts.deadlockTests = BoundedDeadlockWork::tests();
        });
        return firstPassSearch(type, condition, inputs, counts, livenessBytes);
    } catch (const DeadlockWorkExceeded&) {
        // Past the bound on its work the pass is no accelerator: it hands
        // over as after a find.
    } catch (const RuntimeError&) {
        // A limit the pass meets (code that does not terminate, its trace
        // store full) may lie beyond the goal at which the job's own search
        // stops: that search runs, and answers or fails as it does alone.
    }
    // The one place where the pass hands over on a failure: it counts as a
    // find, so the job's own search runs from the start and answers as it
    // does alone.
    counts.found = true;
    counts.confirmed = false;
    counts.handedOver = true;
    return FirstPassAnswer::handOver;
}
