#include "verifier/check/FirstPassConfirmation.h"

#include <cassert>
#include <list>
#include <utility>

#include "verifier/check/liveness/LivenessWitness.h"
#include "verifier/check/replay/Path.h"
#include "verifier/check/replay/buildPath.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/model/state/ZoneBounds.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/filterNames.h"

namespace {

// The extrapolation stage of an exact replay: hands every state on as it
// is.
class NoExtrapolation : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    void setProperty(const int*, const void*) override { }
    bool tryPut(OwnedState&& state) override
    {
        assert(sink != nullptr);
        return sink->tryPut(std::move(state));
    }
};

pipeline::Connectable* createNoExtrapolation()
{
    return new NoExtrapolation();
}

// Runs the replay under checked zone arithmetic: a bound that leaves the
// range, model code that fails on the way and a limit met all leave the
// find unconfirmed, never an error of the pass.
template <class Replay>
bool confirmed(Replay replay)
{
    CheckedZoneArithmetic checked;
    bool answer = false;
    try {
        answer = replay();
    } catch (const CannotEvaluateExpression&) {
        return false;
    } catch (const RuntimeError&) {
        return false;
    }
    return answer && !CheckedZoneArithmetic::boundLeftRange();
}

} // namespace

// The replay's zones are the exact successors along the path: each holds
// only valuations that the path reaches from the start, delay included. A
// branch whose zone meets the goal therefore holds a reachable valuation
// that meets it (for a deadlock atom: a valuation from which no transition
// can be taken now or after any delay its invariants allow, judged on that
// zone, whose valuations lie inside the invariants as the search's do).
bool reachesExactly(FilterConfiguration& configuration, const GlobalState* start,
                    const base::Pointer<Trace>& path, const base::Pointer<TCTLExpression>& goal)
{
    assert(start != nullptr && path && goal);
    return confirmed([&] {
        std::list<base::Pointer<Path>> leaves;
        buildPath(configuration, start, path, leaves);
        for (const base::Pointer<Path>& leaf : leaves) {
            if (CheckedZoneArithmetic::boundLeftRange())
                return false;
            OwnedStateList test;
            test.push(OwnedState(leaf->state->copy()));
            goal->evaluateMulti(test);
            if (!test.empty())
                return true;
        }
        return false;
    });
}

// The witness test takes the liveness search's own stages with the
// extrapolation left out, so that every zone it forms holds only
// valuations reached along the replayed steps, delays cut to `keep` (the
// liveness part) as the search cuts them. Why each end it accepts is then a
// run of the model that keeps the condition at every instant:
// - a dead end or time-lock (the deadlock detector): the detector accepts
//   a zone where part of it can take no transition and cannot leave the
//   condition by any delay still allowed; it judges valuations, so that
//   part is a set of reachable valuations where the run ends within the
//   condition.
// - an unbounded delay (the unboundedness detector): no process urgent or
//   committed, no urgent synchronisation enabled, and no clock bounded
//   from above in a zone that lies inside the condition and the
//   invariants. Its constraints are then lower bounds and differences,
//   which delay keeps: every valuation of it delays for ever inside it.
// - a loop: the last state of the cycle has the discrete part of the loop
//   start, and the loop test (DFSStack::prestabilizable) accepts it in one
//   of two ways, each sound here.
//   (1) The loop start's zone Z lies in the last zone Z'. Z' only holds
//   valuations that the cycle leads to from Z, so every valuation of Z has
//   a predecessor in Z through the cycle. Take the region equivalence for
//   constants at least those of the model, the condition, Z and Z' (with
//   the differences of clocks bounded as far): finitely many classes, Z
//   and Z' unions of them, and a time-abstract bisimulation that respects
//   the condition. So each class inside Z is reached through the cycle
//   from some class inside Z; following predecessors in a finite set
//   closes a circle of classes r1 -> r2 -> ... -> r1, and the bisimulation
//   lets every valuation of r1 go through the cycle into r2, from there
//   into r3, and so on for ever. Z is reachable, so that is an infinite
//   run. The other inclusion proves nothing: Z' inside Z also holds where a
//   clock that the cycle never resets has to grow each round up to an
//   invariant's bound, and the run stops after finitely many rounds.
//   (2) Otherwise the test shrinks the part of Z' inside Z to the
//   valuations that can go round again (steps back over the cycle) and
//   accepts only once such a part X lies inside its own predecessors:
//   every valuation of X goes round the cycle into X, which by induction
//   is an infinite run; X lies in Z', whose valuations are reachable.
// Beyond its bound on branches the test denies, which hands over.
bool witnessesExactly(const FilterConfiguration& configuration, const NormalisationInfo& bounds,
                      const GlobalState* start, const base::Pointer<Trace>& tail,
                      const base::Pointer<Trace>& cycle, const base::Pointer<TCTLExpression>& keep,
                      const base::Pointer<TCTLExpression>& reach)
{
    assert(start != nullptr && tail && cycle && keep);
    FilterConfiguration exact(configuration);
    exact.addMapping(NORMALISATION_FILTER, &createNoExtrapolation);
    return confirmed(
        [&] { return isLivenessWitness(exact, bounds, start, tail, cycle, keep, reach); });
}
