/*
 * Walks a condition with a visitor that looks at clock constraints only, reading the recorded
 * range of each bound and evaluating nothing, so no state is needed.
 */
#include "verifier/model/conditions/ConstantClockBounds.h"

#include "modellang/clockbounds.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/exceptions.h"

namespace {

class ConstantBoundCheck : public TCTLVisitor
{
public:
    void visitClockExpr(ClockExpr* expression) override
    {
        for (const Constraint& constraint : expression->getConstraints()) {
            // A range such as {5, 5} is a constant and is tested; {0, 9} depends on the state and
            // is left to evaluation.
            const auto [lowest, highest] = constraint.range;
            if (lowest == highest && !isClockConstant(lowest))
                throw CannotEvaluateExpression("Clock bound out of range");
        }
    }
};

} // namespace

void refuseConstantClockBoundsOutOfRange(TCTLExpression& condition)
{
    ConstantBoundCheck check;
    condition.accept(check);
}
