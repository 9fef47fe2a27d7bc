#pragma once
// The one guard around every command handler: no request ends
// the server.

#include "server/commandtable.h"

/// Runs the handler. ProtocolError and InputError pass to the command loop
/// as they are. Out of memory discards the model checker, then passes on.
/// Any other exception, a fault or a TraceNotReplayed answer, is answered
/// after what the handler wrote ("error", "CAUGHT EXCEPTION: " and its
/// message, ".") and discards the model checker; the call then returns
/// normally.
void runGuarded(CommandHandler handler);

/// `handler` under runGuarded, as an entry of the command table.
template <CommandHandler handler>
void guarded()
{
    runGuarded(handler);
}
