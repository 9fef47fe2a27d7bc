// Run-time expressions that evaluate the integer parts of a NetworkSpec, in
// place of compiled bytecode.
#pragma once
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/tests/support/TestNetwork.h"

#include <string>
#include <vector>

namespace fixture {

// An integer guard or value: e over the state's integer values. Counts its
// evaluations, so tests can tell whether a guard was looked at.
class IntExprExpression : public Expression
{
public:
    explicit IntExprExpression(IntExpr e) : e(std::move(e)) { }
    // None of the visitor's node kinds.
    void accept(ExpressionVisitor&) override { }
    // Throws CannotEvaluateExpression "Division by zero".
    int evaluate(PublicState* state) const override;

    int evaluations() const { return count; }

private:
    IntExpr e;
    mutable int count = 0;
};

// The update of an edge: its assignments in order, each stored before the
// next is evaluated, then its clock resets in order. Answers 0.
class UpdateExpression : public Expression
{
public:
    struct Store
    {
        int variable; // index in the state's integer table
        IntExpr value;
        int32_t min, max;
        std::string name; // for the message
    };
    struct Reset
    {
        unsigned clock; // zone index (the reference clock is 0)
        int32_t value;
    };

    UpdateExpression(std::vector<Store> stores, std::vector<Reset> resets)
        : stores(std::move(stores)), resets(std::move(resets))
    { }
    void accept(ExpressionVisitor&) override { }
    // A value outside its variable's range throws CannotEvaluateExpression
    // "Assignment to variable <name> is out of range", the stores before it
    // done, the variable and the clocks unchanged.
    int evaluate(PublicState* state) const override;

private:
    std::vector<Store> stores;
    std::vector<Reset> resets;
};

// The conjunction of the constraints as the condition compiler builds it:
// one single-constraint ClockExpr per relation (< and <= as written, >= and >
// swapped with the bound -1 * c, == both), joined left-nested by
// conjunction(); no constraints give an adaptor over the constant 1. Clock k
// of a NetworkSpec is zone clock k + 1; NO_CLOCK is the reference clock.
base::Pointer<TCTLExpression> clockCondition(const std::vector<ClockConstraint>& constraints);

} // namespace fixture
