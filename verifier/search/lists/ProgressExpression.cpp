/*
 * Evaluates and builds guarded progress measures: the guard is tested first, so the measure is not
 * evaluated where the guard gives 0, and a measure without a guard gets no wrapper.
 */
#include "verifier/search/lists/ProgressExpression.h"

#include "verifier/model/code/ProgressValue.h"

void ProgressExpression::accept(ExpressionVisitor& visitor)
{
    guard->accept(visitor);
    measure->accept(visitor);
}

int ProgressExpression::evaluate(PublicState* state) const
{
    if (guard->evaluate(state) == 0)
        return ProgressValue::LEAST;
    return measure->evaluate(state);
}

base::Pointer<Expression> ProgressExpression::convert(const System::ProgressMeasure& m)
{
    if (m.guard == nullptr)
        return m.measure;
    return base::Pointer<Expression>(new ProgressExpression(m.guard, m.measure));
}
