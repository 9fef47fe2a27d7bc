#pragma once
// Handlers of the commands that read a model document.

/// "syntaxCheck": reads a model document up to a line ".", parses and checks
/// it, and replies with its error and warning records and, when it has no
/// error, its process list. A document in UTF-16, which a body cannot carry
/// intact, gets the one error record "UTF-16 documents cannot be sent on the
/// protocol; send UTF-8" (empty path, no position). Keeps nothing. Throws ProtocolError "Protocol
/// violation when receiving system" when the input ends inside the document.
void processSyntaxCheck();

/// "newXMLSystem2": discards the model checker, reads a model document as
/// "syntaxCheck" does and parses it. A document with errors, or one that
/// cannot be compiled, activated or given its initial state (then one error
/// record with an empty path, no position and the failure's message), is
/// answered "ok", its records, ".", "0" and changes nothing else. Otherwise
/// the reply is "ok", the warnings, ".", "1", the variable names (integer
/// registry, then meta registry), the clock names ("t(0)" first, never
/// "#tau") and the process list; the document becomes the kept model with
/// its model checker and start state.
void processXMLSystem2();
