#pragma once
// The server's process-wide state: the options of "setOptions", the last
// accepted model, the model checker built over it with the current options
// and the start state of traces. One object holds it all; the command
// handlers reach it as `serverState`.

#include "server/modelcheckerseam.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/state/OwnedState.h"

#include <memory>

struct ServerState
{
    /// Search options handed to every new model checker.
    VerificationOptions searchOptions;
    /// Zone text of written states: 1 the minimal constraint set, 0 every
    /// finite bound.
    int zoneFormat = 1;
    /// Accepted and stored; nothing reads them.
    bool normalise = false;
    bool storeFlag = false;

    /// The last model "newXMLSystem2" accepted, or null. Declared before
    /// the checker, which refers to it, so that it is destroyed after it.
    std::unique_ptr<ORKA::TimedAutomataSystem> model;
    /// The checker over `model` with the current options, or null.
    ModelCheckerHandle checker;
    /// Start state of trace replays, a block of the checker's pool: set
    /// exactly while `checker` exists. Declared after the checker, so that
    /// it goes back to the pool first.
    OwnedState traceStart;

    /// Nothing when a checker exists. Otherwise throws ProtocolError "No
    /// system received" without a model, else builds the checker over
    /// `model` (compiling and activating it) and sets `traceStart` to a new
    /// initial state. On an exception nothing is kept and no model is
    /// active.
    void initialise();

    /// When a checker exists: gives `traceStart` back to its pool, then
    /// releases the checker (which deactivates the model). Else nothing.
    /// The model and the options stay.
    void finalise();
};

/// The one server state of the process.
extern ServerState serverState;

/// The one way back to the start-up state for the server and every layer
/// below it: serverState.finalise() (the checker released while the
/// registries it uses still stand), the kept model dropped, the start-up
/// options restored, then the checker's reset (resetCheckerGlobals), which
/// resets the search engine, the model and the parser. Harmless when run
/// again. Run on every way out of the server and by tests between cases.
void resetServerState();
