#pragma once
// The server's process-wide state: the options of "setOptions", the last
// accepted model, the model checker built over it with the current options
// and the start state of traces.

#include "server/modelcheckerseam.h"
#include "verifier/model/GlobalState.h"
#include "verifier/model/VerificationOptions.h"

#include <memory>

/// Search options handed to every new model checker.
extern VerificationOptions options;
/// Zone text of written states: 1 the minimal constraint set, 0 every
/// finite bound.
extern int zoneFormat;
/// Accepted and stored; nothing reads them.
extern bool normalise;
extern bool storeFlag;

/// The last model "newXMLSystem2" accepted, or null.
extern std::unique_ptr<ORKA::TimedAutomataSystem> taSystem;
/// The checker over taSystem with the current options, or null.
extern ModelCheckerHandle modelChecker;
/// Start state of trace replays: set exactly while modelChecker exists.
extern GlobalState* initial;

/// Nothing when a model checker exists. Otherwise throws ProtocolError "No
/// system received" without a model, else builds the checker over taSystem
/// (compiling and activating the model) and sets `initial` to a new
/// initial state. On an exception nothing is kept and no model is active.
void initialise();

/// When a model checker exists: gives `initial` back to its pool, then
/// releases the checker (which deactivates the model). Else nothing.
void finalise();

/// The one way back to the start-up state for the server and every layer
/// below it: finalise() (the checker released while the registries it uses
/// still stand), the kept model dropped, the start-up options restored,
/// then the checker's reset (resetCheckerGlobals), which resets the search
/// engine, the model and the parser. Harmless when run again. Run on every
/// way out of the server and by tests between cases.
void resetServerState();
