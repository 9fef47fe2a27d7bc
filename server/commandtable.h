#pragma once
// The fixed table of protocol commands.

using CommandHandler = void (*)();

/// One command: its name and handler. "quit" has no handler.
struct Command
{
    const char* name;
    CommandHandler handler;
};

/// Finds a command by name.
using CommandLookup = const Command* (*)(const char* word, unsigned length);

struct Services
{
    /// The entry whose name equals `word` exactly (same length, same bytes,
    /// case-sensitive), or null. Only lengths 4 to 15 can match.
    static const Command* in_word_set(const char* word, unsigned length);
};
