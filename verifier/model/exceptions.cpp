/*
 * Formats the printf-style arguments of each exception into its own fixed buffer; the three
 * constructors differ only in the type they build.
 */
#include "verifier/model/exceptions.h"

#include <cstdarg>
#include <cstdio>

namespace {

void formatInto(char (&buffer)[256], const char* format, va_list arguments)
{
    // Truncation is no error here, as vsnprintf then returns the full length; only a negative
    // result leaves no usable text.
    if (std::vsnprintf(buffer, sizeof buffer, format, arguments) < 0)
        buffer[0] = '\0';
}

} // namespace

Bug::Bug(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatInto(message, format, arguments);
    va_end(arguments);
}

RuntimeError::RuntimeError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatInto(message, format, arguments);
    va_end(arguments);
}

CannotEvaluateExpression::CannotEvaluateExpression(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    formatInto(message, format, arguments);
    va_end(arguments);
}
