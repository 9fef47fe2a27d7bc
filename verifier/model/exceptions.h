#pragma once
#include <exception>

// The verifier's three failures. Each holds its message, formatted
// printf-style into a 256-byte buffer: at most 255 characters, always
// terminated, longer text cut without a mark. A fixed message is passed as
// the format itself; text that comes from a model (expression texts hold
// '%' for modulo) must only ever be an argument of "%s".

// An internal error: an operation that is not implemented or a case the
// code holds to be impossible.
class Bug : public std::exception
{
public:
    explicit Bug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* what() const noexcept override { return message; }

private:
    char message[256];
};

// A limit of the verifier or a misuse of a registry of the model.
class RuntimeError : public std::exception
{
public:
    explicit RuntimeError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* what() const noexcept override { return message; }

private:
    char message[256];
};

// Compiled code that fails on one particular state (division by zero, a
// value out of range, ...). The component that started the evaluation
// decides what the failure means.
class CannotEvaluateExpression : public std::exception
{
public:
    explicit CannotEvaluateExpression(const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    const char* what() const noexcept override { return message; }

private:
    char message[256];
};
