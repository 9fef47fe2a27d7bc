/*
 * Builds the two exception types' messages through one shared printf-style formatter, each
 * constructor only opening and closing its argument list.
 */
#include "verifier/check/CheckerExceptions.h"

#include <cstdarg>
#include <cstdio>

namespace {

void formatInto(char (&buffer)[256], const char* format, va_list arguments)
{
    // A long message is cut to fit, terminator included; a negative result means formatting
    // failed, so the message becomes empty.
    if (std::vsnprintf(buffer, sizeof buffer, format, arguments) < 0)
        buffer[0] = '\0';
}

} // namespace

SystemException::SystemException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatInto(message, format, arguments);
    va_end(arguments);
}

InvalidOptionsException::InvalidOptionsException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatInto(message, format, arguments);
    va_end(arguments);
}
