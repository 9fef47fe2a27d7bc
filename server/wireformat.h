#pragma once
// States and edge arrays in the protocol's text, and the reader of states.

#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/state/GlobalState.h"

/// Writes the state to std::cout in the zone format of "setOptions":
/// minimal constraint set for 1, every finite bound for 0. Any other
/// format throws Bug "Invalid zone format".
void writeGlobalState(const GlobalState* state);

/// Writes the edges of one transition or trace step: their count, one label
/// a line, then ".". `edges` is not null.
void writeEdgeArray(ConstEdgeArray edges);

/// Reads a state of the active model from std::cin, one item a line (at
/// most 98 characters kept): local location indices, ".", constraints
/// (i, j, wire bound, "."), ".", integer values, meta values, ".". A model
/// checker must exist (serverState.initialise()). Returns a fresh block of its pool,
/// the caller's, with traceIndex -1 and saveFlag 0; its zone is closed and
/// may be empty. Every clock is at least 0 and each diagonal at most 0
/// whatever the client sent. Throws ProtocolError on a malformed state,
/// after giving the block back; "Bad constraint" also for a non-empty zone
/// whose closure holds a bound beyond the clock constants.
GlobalState* read();
