/*
 * Formats exception text with vsnprintf, where a negative result, unlike a cut text, empties the
 * message.
 */
#include "base/FormattedException.h"

#include <cstdio>

namespace base {

void formatMessage(char (&message)[256], const char* format, va_list arguments)
{
    if (std::vsnprintf(message, sizeof message, format, arguments) < 0)
        message[0] = '\0';
}

} // namespace base
