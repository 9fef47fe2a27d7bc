/*
 * Prints a fault's message after a fixed prefix, adding no newline.
 */
#include "modellang/typeexception.h"

namespace ORKA {

std::ostream& operator<<(std::ostream& out, const TypeException& exception)
{
    return out << "TypeException: " << exception.what();
}

} // namespace ORKA
