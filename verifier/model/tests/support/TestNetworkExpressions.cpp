/*
 * Evaluates a network's integer guards and updates directly on a state, and turns its clock
 * constraints into condition objects. Both expression classes hand their trees to
 * fixture::evaluate with the state's integer table, so variable indices in the trees must match
 * that table. Clock constraints take a separate path through condition(), which shifts clock
 * indices and picks the form of each bound.
 */
#include "verifier/model/tests/support/TestNetworkExpressions.h"

#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/PublicState.h"
#include "verifier/model/tests/support/SystemSketch.h"

namespace fixture {

int IntExprExpression::evaluate(PublicState* state) const
{
    // Counted before evaluating, so an evaluation that throws is counted too.
    ++count;
    // The qualification is needed: inside the class, the member evaluate hides the free function.
    return fixture::evaluate(e, state->getIntegerReference());
}

int UpdateExpression::evaluate(PublicState* state) const
{
    int32_t* values = state->getIntegerReference();
    for (const Store& s : stores) {
        int32_t v = fixture::evaluate(s.value, values);
        // Both bounds are allowed values. The check precedes the write, so a rejected value never
        // reaches the state.
        if (v < s.min || v > s.max)
            throw CannotEvaluateExpression("Assignment to variable %s is out of range",
                                           s.name.c_str());
        // Written in place, so later assignments see it: from k = 1, k = k + 1 followed by m = k
        // leaves both at 2.
        values[s.variable] = v;
    }
    for (const Reset& r : resets)
        state->reset(r.clock, r.value);
    return 0;
}

namespace {

base::Pointer<Expression> constant(int value)
{
    return base::Pointer<Expression>(new Constant(value));
}

std::set<unsigned> clocksOf(unsigned zoneClock)
{
    return zoneClock == 0 ? std::set<unsigned>{} : std::set<unsigned>{zoneClock};
}

// l - r < c (strict) or <= c.
base::Pointer<TCTLExpression> upper(unsigned l, unsigned r, int c, bool strict)
{
    return sketch::clockBound(l, r, c, strict);
}

// l - r > c (strict) or >= c, as r - l < -1 * c (or <=).
base::Pointer<TCTLExpression> lower(unsigned l, unsigned r, int c, bool strict)
{
    // For x >= 2 with x as zone clock 1, the result is 0 - x <= -2. The bound is passed both as a
    // product expression and as a pair of already negated numbers, equal because c is constant.
    base::Pointer<Expression> bound(new Product(constant(-1), constant(c)));
    int negated = negateBoundSaturating(c);
    return new ClockExpr(Constraint(constant(static_cast<int>(r)), constant(static_cast<int>(l)),
                                    bound, strict, clocksOf(r), clocksOf(l), {negated, negated}));
}

base::Pointer<TCTLExpression> condition(const ClockConstraint& c)
{
    using Rel = ClockConstraint::Relation;
    // Shifted by one because zone index 0 is the reference clock.
    unsigned l = static_cast<unsigned>(c.x + 1);
    unsigned r = c.y == NO_CLOCK ? 0 : static_cast<unsigned>(c.y + 1);
    switch (c.relation) {
    case Rel::Less: return upper(l, r, c.bound, true);
    case Rel::LessEqual: return upper(l, r, c.bound, false);
    case Rel::GreaterEqual: return lower(l, r, c.bound, false);
    case Rel::Greater: return lower(l, r, c.bound, true);
    // x == 3 becomes x <= 3 together with 0 - x <= -3.
    case Rel::Equal: return conjunction(upper(l, r, c.bound, false), lower(l, r, c.bound, false));
    }
    throw Bug("Unknown clock relation");
}

} // namespace

base::Pointer<TCTLExpression> clockCondition(const std::vector<ClockConstraint>& constraints)
{
    if (constraints.empty())
        return new TCTLExpressionAdaptor(constant(1));
    base::Pointer<TCTLExpression> result = condition(constraints[0]);
    // An equality is itself a conjunction, so it joins the chain as one nested right operand.
    for (size_t k = 1; k < constraints.size(); ++k)
        result = conjunction(result, condition(constraints[k]));
    return result;
}

} // namespace fixture
