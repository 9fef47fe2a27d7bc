#include "server/protocolerror.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

ProtocolError::ProtocolError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
}

InputError::InputError(const char* text)
{
    std::strncpy(message, text ? text : "", sizeof message - 1);
    message[sizeof message - 1] = '\0';
}
