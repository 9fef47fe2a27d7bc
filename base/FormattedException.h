// Exceptions that carry a message formatted printf-style.
#pragma once
#include <cstdarg>
#include <exception>

namespace base {

// Formats into message: at most 255 characters, always terminated, longer
// text cut without a mark; a format that fails leaves it empty.
void formatMessage(char (&message)[256], const char* format, va_list arguments);

// An exception whose message formatMessage writes. A fixed message is
// passed as the format itself; outside text (expression texts hold '%' for
// modulo) only ever as an argument of "%s". Kind is a tag and nothing
// else: each kind of failure is a type of its own, caught by its own
// handler and by none of another kind's.
template <class Kind>
class FormattedException : public std::exception
{
public:
    explicit FormattedException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* what() const noexcept override { return message; }

private:
    char message[256];
};

template <class Kind>
FormattedException<Kind>::FormattedException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatMessage(message, format, arguments);
    va_end(arguments);
}

} // namespace base
