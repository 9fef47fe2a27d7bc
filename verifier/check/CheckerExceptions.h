#pragma once
#include <exception>

// The model checker's refusals. Each formats its message printf-style into
// a 256-byte buffer (at most 255 characters, always terminated); fixed
// messages are passed as the format itself, outside text only as an
// argument of "%s".

// A combination of model, property and options that cannot be verified.
class SystemException : public std::exception
{
public:
    explicit SystemException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* what() const noexcept override { return message; }

private:
    char message[256];
};

// Options that contradict each other.
class InvalidOptionsException : public std::exception
{
public:
    explicit InvalidOptionsException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* what() const noexcept override { return message; }

private:
    char message[256];
};
