#pragma once

class TCTLExpression;

// Throws CannotEvaluateExpression "Clock bound out of range" when a clock
// constraint of the condition has a constant bound (its range is a single
// value) outside +-MAX_CLOCK_CONSTANT: such a constraint can be evaluated
// on no state, so a property holding one is refused before any search
// rather than answered as if the constraint were false.
void refuseConstantClockBoundsOutOfRange(TCTLExpression& condition);
