#include "modellang/typeexception.h"

#include <cstdarg>
#include <cstdio>

namespace ORKA {

TypeException::TypeException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    if (vsnprintf(message, sizeof message, format, args) < 0) {
        message[0] = '\0';
    }
    va_end(args);
}

std::ostream& operator<<(std::ostream& out, const TypeException& exception)
{
    return out << "TypeException: " << exception.what();
}

} // namespace ORKA
