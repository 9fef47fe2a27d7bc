#pragma once

#include <exception>
#include <ostream>

namespace ORKA {

// A fault found while a model is built. The readers catch it and record its
// message as an error of the model.
class TypeException : public std::exception
{
public:
    // Formats the message printf-style; at most 255 characters are kept.
    // A finished text must be passed as the argument of "%s".
    explicit TypeException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* what() const noexcept override { return message; }

private:
    char message[256];
};

// Writes "TypeException: " followed by the message.
std::ostream& operator<<(std::ostream& out, const TypeException& exception);

// Asking a frame without parent for its parent. No message of its own.
class NoParentException : public std::exception
{ };

} // namespace ORKA
