#include "verifier/model/code/ValueOperations.h"

#include "verifier/model/exceptions.h"

namespace operation {

void refuseDivisionByZero(int line)
{
    throw CannotEvaluateExpression("Division by zero at line %d", line);
}

void refuseNegativeLeftShift(int line)
{
    throw CannotEvaluateExpression("Left shift count is negative at line %d", line);
}

void refuseNegativeRightShift(int line)
{
    throw CannotEvaluateExpression("Right shift count is negative at line %d", line);
}

} // namespace operation
