/*
 * Raises the evaluation failure for a clock bound that clockCondition rejects.
 */
#include "verifier/model/code/ClockCondition.h"

#include "verifier/model/exceptions.h"

namespace operation {

void refuseClockBound()
{
    throw CannotEvaluateExpression("Clock bound out of range");
}

} // namespace operation
