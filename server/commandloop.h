#pragma once
// The command loop: reads command lines from std::cin, runs their handlers and
// turns exceptions into error replies on std::cout.

#include "server/commandtable.h"

/// Longest command line kept; the rest of a longer line is dropped.
constexpr unsigned maxCommandLine = 18;

/// Serves commands until "quit" or the end of input (result 0), or until an
/// unexpected exception has been answered (result 1). ProtocolError,
/// InputError and out-of-memory are answered and the loop goes on.
int runCommandLoop(CommandLookup lookup);

/// The whole server: seeds the random generator, greets ("ok", ".") and runs
/// the loop over the command table; the server state is torn down on every
/// way out. Returns the process exit status.
int serverMain();

/// Writes the error reply "error", each message line, ".".
void writeErrorReply(const char* message);
