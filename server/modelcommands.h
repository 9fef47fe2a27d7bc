#pragma once
// Handlers of the commands that read a model document.

/// "syntaxCheck": reads a model document up to a line ".", parses and checks
/// it, and replies with its error and warning records and, when it has no
/// error, its process list. Keeps nothing. Throws ProtocolError "Protocol
/// violation when receiving system" when the input ends inside the document.
void processSyntaxCheck();
