/*
 * Evaluates the guards and updates of a network description directly on a state: guards count
 * their evaluations, while updates write integers and then reset clocks.
 */
#include "verifier/model/tests/support/SpecExpressions.h"

#include "verifier/model/PublicState.h"
#include "verifier/model/exceptions.h"

namespace fixture {

int IntExprExpression::evaluate(PublicState* state) const
{
    ++count;
    return fixture::evaluate(e, state->getIntegerReference());
}

int UpdateExpression::evaluate(PublicState* state) const
{
    int32_t* values = state->getIntegerReference();
    // Each store sees the values written before it, and those stay written when a later one
    // throws.
    for (const Store& s : stores) {
        int32_t v = fixture::evaluate(s.value, values);
        if (v < s.min || v > s.max)
            throw CannotEvaluateExpression("Assignment to variable %s is out of range",
                                           s.name.c_str());
        values[s.variable] = v;
    }
    for (const Reset& r : resets)
        state->reset(r.clock, r.value);
    return 0;
}

} // namespace fixture
