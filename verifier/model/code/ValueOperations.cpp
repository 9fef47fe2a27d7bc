/*
 * Turns a binary instruction's refused operands into an exception that names the source line. An
 * opcode outside the four handled cases is reported as Bug, not as an evaluation failure.
 */
#include "verifier/model/code/ValueOperations.h"

#include "verifier/model/exceptions.h"

namespace operation {

void refuse(Opcode op, int line)
{
    switch (op) {
    case Opcode::div:
    case Opcode::mod: throw CannotEvaluateExpression("Division by zero at line %d", line);
    case Opcode::blsh:
        throw CannotEvaluateExpression("Left shift count is negative at line %d", line);
    case Opcode::brsh:
        throw CannotEvaluateExpression("Right shift count is negative at line %d", line);
    default: throw Bug("An instruction that refuses no operands refused some");
    }
}

} // namespace operation
