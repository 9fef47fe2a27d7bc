/*
 * Taps a search's transition stream on both sides of the successor stage and drives the helper's
 * fed test from it. A test starts in exploring; the filter ahead of the stage stores each
 * guard-cut zone, the one behind it passes on the matching successor, and explored drops what is
 * left. With no test started, both filters only forward.
 */
#include "verifier/check/deadlock/DeadlockFeed.h"

#include <cassert>

#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/TransitionGuards.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/keys.h"

DeadlockFeed::DeadlockFeed() : before(*this), after(*this) { }

DeadlockFeed::~DeadlockFeed()
{
    explored();
}

void DeadlockFeed::setProperty(const int* key, const void* value)
{
    if (key != pipeline::EXPRESSION_KEY)
        return;
    // Runs before helper is replaced, since the test must be dropped on the helper that holds it.
    explored();
    auto* atom = dynamic_cast<DeadlockAtom*>(pipeline::EXPRESSION_KEY.read(value));
    helper = atom != nullptr ? atom->getHelper() : base::Pointer<DeadlockHelper>();
}

void DeadlockFeed::unprepare()
{
    explored();
}

void DeadlockFeed::exploring(const GlobalState* state)
{
    // Stays false when the helper declines, as when delaying within the invariants would change
    // the zone.
    fed = helper && helper->startFed(state);
}

void DeadlockFeed::explored()
{
    if (fed)
        helper->dropFed();
    fed = false;
}

bool DeadlockFeed::Guards::tryPut(Transition* transition)
{
    assert(sink != nullptr && transition->state != nullptr);
    // Under CheckedZoneArithmetic the test steps back instead.
    if (!feed.fed || !feed.helper->wantsGuards() || CheckedZoneArithmetic::active())
        return sink->tryPut(transition);
    // Owns the state meanwhile, so a closed guard releases it on return.
    OwnedState owned(transition->state);
    bool open;
    try {
        open = evalTransitionClockGuards(owned.get(), transition->edges.get());
    } catch (const CannotEvaluateExpression&) {
        // The successor stage meets it again and drops the transition.
        transition->state = owned.release();
        return sink->tryPut(transition);
    }
    if (!open)
        return false;
    // Must precede forwarding: feedSuccessor uses up this zone during the sink call.
    feed.helper->keepGuards(owned->getZone());
    transition->state = owned.release();
    return sink->tryPut(transition);
}

bool DeadlockFeed::Successors::tryPut(Transition* transition)
{
    assert(sink != nullptr && transition->state != nullptr);
    if (feed.fed) {
        OwnedState owned(transition->state);
        // The helper cuts a copy, so the search receives its successor unchanged.
        feed.helper->feedSuccessor(owned.get(), transition->edges);
        transition->state = owned.release();
    }
    return sink->tryPut(transition);
}

pipeline::Connectable* createDeadlockFeed()
{
    return new DeadlockFeed();
}
