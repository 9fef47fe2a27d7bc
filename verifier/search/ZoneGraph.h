// The steps of the zone graph from one state: the transitions enabled in it
// and their successors, through the engine's own stages. The simulation
// lists them, the trace replay follows them.
#pragma once
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/ConnectableCollection.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/transitions/Transition.h"

class GlobalState;
class System;

// One chain over the configuration's "new-transition-filter",
// "new-successor-filter" and "delay-filter" for one system, prepared once
// and used for any number of calls; no extrapolation, nothing stored. A
// visitor must not call next or delay of the graph that is calling it.
class ZoneGraph
{
public:
    // What next and delay hand out.
    class Visitor
    {
    public:
        virtual ~Visitor() = default;
        // Whether next goes on with the transition of `edges` (interned),
        // asked once per enabled transition, in enumeration order, before
        // its clock guards. Every one by default.
        virtual bool follows(ConstEdgeArray edges)
        {
            (void)edges;
            return true;
        }
        // One piece of a successor. `source` is the state the step left
        // (for next restricted to the clock guards of `edges`), valid
        // during the call only; `edges` the transition's (empty after
        // delay); `target` the piece after the step, the delay it allows
        // and the invariants, the visitor's from now on.
        virtual void reached(const GlobalState& source, ConstEdgeArray edges,
                             OwnedState target) = 0;
    };

    // Creates, wires and prepares the chain; the configuration is read
    // here only. `system` is the one of every state given, active while the
    // graph is used. Throws Bug "Search stage missing: <name>" when the
    // configuration creates no stage of the expected kind for one of the
    // three names.
    ZoneGraph(const FilterConfiguration& configuration, System* system);
    // Unprepares the chain, then deletes it.
    ~ZoneGraph();
    ZoneGraph(const ZoneGraph&) = delete;
    ZoneGraph& operator=(const ZoneGraph&) = delete;

    // Each transition enabled in `state` (a copy goes in; the state is not
    // changed) that the visitor follows: the state restricted to the
    // transition's clock guards, then the successor, the delay it allows
    // and the invariants. Every piece that remains goes to reached, in the
    // order of production; a transition whose guards, assignments or
    // invariants fail yields none. Needs a non-empty zone.
    void next(const GlobalState& state, Visitor& visitor);

    // The pieces of `state` (copied) after the delay it allows and the
    // invariants, each to reached(state, empty edges, piece). Needs a
    // non-empty zone.
    void delay(const GlobalState& state, Visitor& visitor);

private:
    // The stages between the configuration's; they read `current`.
    class Follow;
    class KeepSource;
    class Reached;

    // What the inner stages need during one call of next or delay.
    struct Current
    {
        Visitor* visitor = nullptr;
        const GlobalState* source = nullptr;
    };

    pipeline::ConnectableCollection chain;
    pipeline::Filter<GlobalState, Transition>* transitions = nullptr;
    pipeline::Filter<Transition, Transition>* delayed = nullptr;
    Current current;
};
