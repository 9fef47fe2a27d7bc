/*
 * Turns a failed evaluation into the atom's fixed answer.
 */
#include "verifier/model/conditions/Unevaluable.h"

#include <cassert>
#include <iostream>

#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"

bool answerUnevaluable(Unevaluable when, const CannotEvaluateExpression& failure)
{
    // With raise there is no answer to give; the return below would yield false for it.
    assert(when != Unevaluable::raise);
    if (warnings)
        std::cerr << "Cannot evaluate expression: " << failure.what() << '\n';
    return when == Unevaluable::countsTrue;
}
