// A progress measure with a guard.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/network/System.h"

// The measure's value where the guard holds, the least progress value
// (-1073741823) where it does not.
class ProgressExpression : public Expression
{
public:
    ProgressExpression(const base::Pointer<Expression>& guard,
                       const base::Pointer<Expression>& measure)
        : guard(guard), measure(measure)
    { }

    // The guard, then the measure.
    void accept(ExpressionVisitor& visitor) override;
    int evaluate(PublicState* state) const override;

    // The expression of a measure: the measure itself when it has no
    // guard, else a new ProgressExpression.
    static base::Pointer<Expression> convert(const System::ProgressMeasure& measure);

private:
    base::Pointer<Expression> guard;
    base::Pointer<Expression> measure;
};
