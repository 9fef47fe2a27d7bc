#pragma once
// "setOptions": the option keys and the handler that applies option lines.

/// One option key and the conversion that stores its value.
struct Option
{
    const char* name;
    /// Converts the value text (from its first non-blank character) and
    /// stores it; throws ProtocolError for a refused value.
    void (*apply)(const char* value);
};

struct Options
{
    /// The entry whose name equals `key` exactly (case-sensitive), or null.
    /// Only lengths 5 to 14 can match.
    static const Option* in_word_set(const char* key, unsigned length);
};

/// Reads lines "key value" up to a line "." and answers "ok", ".". Each line
/// takes effect before the next is read; a changed value discards the model
/// checker, an equal one keeps it. Unknown keys are skipped. A line without
/// value (an empty one, also at the end of input) throws ProtocolError
/// "Syntax error"; a refused value throws its own ProtocolError. Either
/// stops the handler: earlier lines stay in force, later ones stay unread.
void processOptions();
