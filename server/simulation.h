#pragma once
// Handlers of the simulator's commands. Each builds the model checker first
// when there is none, and answers "No system received" without a model.

/// "getInitialState": "ok", then a new initial state after the delay it
/// allows (none from an urgent or committed location or with an urgent
/// synchronisation enabled), invariants applied; "." when they fail.
void processInitial();

/// "getTransitions": reads a state (reader errors come before "ok"), then
/// "ok", each enabled transition (source restricted to its guards, edges,
/// target), each deadlocked piece of the state (state, "0", "."), and ".".
/// An empty zone lists nothing.
void processTransitions();

/// "startState": rebuilds the model checker, reads a state and makes it the
/// start state of trace replays; "ok", ".". A faulty state leaves the fresh
/// initial state as the start state.
void processStartState();
