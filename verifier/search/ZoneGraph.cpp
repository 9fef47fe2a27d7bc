/*
 * Computes single steps of the zone graph by pushing a copy of a state through one fixed chain of
 * filters, whose last stage calls the visitor. The small stages between the configured ones share
 * `current`: next and delay fill it before the first tryPut and clear it when that call returns or
 * throws, so it is valid only while a step runs. next enters at the head of the chain, delay at
 * its delay stage.
 */
#include "verifier/search/ZoneGraph.h"

#include "base/ScopeGuard.h"
#include "dbm/dbm.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/pipeline/wire.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/stages.h"
#include "verifier/search/successors/EvaluateClockGuardFilter.h"

#include <cassert>
#include <utility>

namespace {

using TransitionFilter = pipeline::Filter<GlobalState, Transition>;
using SuccessorFilter = pipeline::Filter<Transition, Transition>;

// Called from assertions alone, hence maybe_unused: builds with NDEBUG would otherwise warn.
[[maybe_unused]] bool zoneEmpty(const GlobalState& state)
{
    const UnpackedRegion* zone = state.getZone();
    return dbm_isEmpty(zone->getMatrix(), zone->getDimension());
}

} // namespace

// Drops the transitions the visitor does not follow.
class ZoneGraph::Follow : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    explicit Follow(const Current& current) : current(current) { }
    bool tryPut(Transition* transition) override
    {
        assert(sink != nullptr && current.visitor != nullptr);
        // Holds the state while the visitor decides, so a refused transition or an exception from
        // follows releases it; an accepted one gets it back through release().
        OwnedState owned(transition->state);
        if (!current.visitor->follows(transition->edges))
            return false;
        transition->state = owned.release();
        return sink->tryPut(transition);
    }

private:
    const Current& current;
};

// Keeps a copy of each transition's state (its source, restricted to the
// guards) while the transition travels on, so that reached can see it
// beside the target.
class ZoneGraph::KeepSource : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    explicit KeepSource(Current& current) : current(current) { }
    bool tryPut(Transition* transition) override
    {
        assert(sink != nullptr && current.source == nullptr);
        // The item's state is ours until the sink has it: the copy may run
        // out of memory.
        OwnedState given(transition->state);
        OwnedState copy(given->copy());
        transition->state = given.release();
        current.source = copy.get();
        // Declared after `copy`, so it runs first on leaving: current.source is null again before
        // the copy it points to is released.
        base::ScopeGuard clear([this] { current.source = nullptr; });
        return sink->tryPut(transition);
    }

private:
    Current& current;
};

// The end of the chain: each piece to the visitor.
class ZoneGraph::Reached : public pipeline::Sink<Transition>
{
public:
    explicit Reached(const Current& current) : current(current) { }
    bool tryPut(Transition* transition) override
    {
        OwnedState target(transition->state);
        assert(current.visitor != nullptr && current.source != nullptr);
        current.visitor->reached(*current.source, transition->edges, std::move(target));
        // True even if the visitor ignores the piece: it has been consumed, and the target's
        // ownership has moved on.
        return true;
    }

private:
    const Current& current;
};

ZoneGraph::ZoneGraph(const FilterConfiguration& configuration, System* system)
{
    assert(system != nullptr);
    // Each part is the chain's as soon as it exists.
    transitions = chain.own(requireStage<TransitionFilter>(configuration, NEW_TRANSITION_FILTER));
    auto* follow = chain.own(new Follow(current));
    auto* guards = chain.own(new EvaluateClockGuardFilter());
    auto* keep = chain.own(new KeepSource(current));
    auto* successor = chain.own(requireStage<SuccessorFilter>(configuration, NEW_SUCCESSOR_FILTER));
    // Kept as a member because delay enters the chain here, past the transition, guard and
    // successor stages.
    delayed = chain.own(requireStage<SuccessorFilter>(configuration, DELAY_FILTER));
    auto* reached = chain.own(new Reached(current));
    pipeline::wire(transitions, follow, guards, keep, successor, delayed, reached);
    // Sent before prepare, so that a stage's prepare can already rely on the system.
    pipeline::SYSTEM_KEY.send(chain, system);
    chain.prepare();
}

ZoneGraph::~ZoneGraph()
{
    chain.unprepare();
}

void ZoneGraph::next(const GlobalState& state, Visitor& visitor)
{
    assert(current.visitor == nullptr && !zoneEmpty(state));
    current.visitor = &visitor;
    base::ScopeGuard clear([this] { current.visitor = nullptr; });
    // The answer is dropped: Follow returns false for a transition the visitor declines, which is
    // no error here.
    transitions->tryPut(OwnedState(state.copy()));
}

void ZoneGraph::delay(const GlobalState& state, Visitor& visitor)
{
    assert(current.visitor == nullptr && !zoneEmpty(state));
    current.visitor = &visitor;
    // This path bypasses KeepSource, so the source is set here; the caller's own state serves, as
    // only a copy goes into the chain.
    current.source = &state;
    base::ScopeGuard clear([this] {
        current.visitor = nullptr;
        current.source = nullptr;
    });
    Transition root(state.copy(), ConstEdgeArray::empty());
    delayed->tryPut(&root);
}
