#pragma once
// Exceptions of the command protocol: answers to the client, not faults.
// The command loop answers the first two with an error reply and goes on
// with the next command; the guard of the handlers answers the third.

#include <exception>

#include "base/FormattedException.h"

/// A malformed or unserviceable request. The message is formatted printf-style
/// and cut to 255 characters; outside text must be passed as an argument of
/// "%s", never as the format.
struct ProtocolErrorKind;
using ProtocolError = base::FormattedException<ProtocolErrorKind>;

/// The first error of a property text: the message is copied, at most 255
/// characters.
class InputError : public std::exception
{
public:
    explicit InputError(const char* text);
    const char* what() const noexcept override { return message; }

private:
    char message[256];
};

/// The verdict's trace does not reach its goal from the start state (or
/// cannot be replayed from it at all), so no trace can be given. Answered as
/// clients know it, in the form of an unexpected exception's reply:
/// "error", "CAUGHT EXCEPTION: Goal state does not satisfy property", ".";
/// the model checker and the start state are discarded with it.
class TraceNotReplayed : public std::exception
{
public:
    const char* what() const noexcept override { return "Goal state does not satisfy property"; }
};
