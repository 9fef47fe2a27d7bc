#pragma once

#include "base/FormattedException.h"

#include <exception>
#include <ostream>

namespace ORKA {

// A fault found while a model is built. The readers catch it and record its
// message as an error of the model. The message is formatted printf-style;
// at most 255 characters are kept. A finished text must be passed as the
// argument of "%s".
struct TypeExceptionKind;
using TypeException = base::FormattedException<TypeExceptionKind>;

// Writes "TypeException: " followed by the message.
std::ostream& operator<<(std::ostream& out, const TypeException& exception);

// Asking a frame without parent for its parent. No message of its own.
class NoParentException : public std::exception
{ };

} // namespace ORKA
