#pragma once
// Exceptions of the command protocol. The command loop answers both with an
// error reply and goes on with the next command.

#include <exception>

/// A malformed or unserviceable request. The message is formatted printf-style
/// and cut to 255 characters; outside text must be passed as an argument of
/// "%s", never as the format.
class ProtocolError : public std::exception
{
public:
    explicit ProtocolError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* what() const noexcept override { return message; }

private:
    char message[256];
};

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
