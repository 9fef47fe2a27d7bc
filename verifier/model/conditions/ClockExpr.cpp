/*
 * Evaluates clock constraints into raw DBM constraints and applies them to a zone as one
 * conjunction. Both evaluations first fill a whole array and only then touch the zone, so a clock
 * or bound that fails leaves the zone unchanged. The ordinary evaluation takes a shortcut: once
 * all clocks and bounds are found to be constants, their raw form is kept in the object and
 * reused. The fuzzy one works on a separate zone and relaxes strict lower bounds.
 */
#include "verifier/model/conditions/ClockExpr.h"

#include "dbm/constraints.h"
#include "dbm/dbm.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"

#include <cassert>

namespace {

// Constraint arrays live on the stack for the sizes the system builds.
class ConstraintBuffer
{
public:
    // Moves to the heap only above the inline size; with an inline size of 4, four constraints
    // stay on the stack and five go to the vector.
    explicit ConstraintBuffer(size_t count)
    {
        if (count > ClockExpr::INLINE_CONSTRAINTS) {
            overflow.resize(count);
            data = overflow.data();
        }
    }
    constraint_t* get() { return data; }

private:
    constraint_t inlineStorage[ClockExpr::INLINE_CONSTRAINTS];
    std::vector<constraint_t> overflow;
    constraint_t* data = inlineStorage;
};

// Evaluates one constraint on the state into a raw-bound constraint; with
// relaxLower, a strict lower bound on a clock becomes non-strict.
constraint_t evaluateConstraint(const Constraint& constraint, PublicState* state, bool relaxLower)
{
    const int i = constraint.i->evaluate(state);
    const int j = constraint.j->evaluate(state);
    const int bound = constraint.bound->evaluate(state);
    assert(i >= 0 && j >= 0);
    // Checked before the conversion, because the raw form packs the bound together with its
    // strictness and holds a smaller range than an int.
    if (!isClockConstant(bound))
        throw CannotEvaluateExpression("Clock bound out of range");
    // With i == 0 the constraint reads 0 - x_j < bound, a lower bound on x_j. For bound -3, x_j >
    // 3 is relaxed to x_j >= 3; upper bounds and differences between two clocks keep their
    // strictness.
    const bool strict = constraint.strict && !(relaxLower && i == 0);
    return constraint_t{static_cast<uint32_t>(i), static_cast<uint32_t>(j),
                        dbm_bound2raw(bound, strict)};
}

} // namespace

ClockExpr::ClockExpr(const Constraint& constraint, Unevaluable when)
    : constraints{constraint}, when(when)
{ }

ClockExpr::ClockExpr(std::vector<Constraint> constraints, Unevaluable when)
    : constraints(std::move(constraints)), when(when)
{
    assert(!this->constraints.empty());
}

void ClockExpr::accept(TCTLVisitor& visitor)
{
    visitor.visitClockExpr(this);
}

base::Pointer<TCTLExpression> ClockExpr::negate()
{
    // The answer for a failing constraint has to flip as well, or a condition and its negation
    // could give the same answer on one state.
    const Unevaluable opposite = negated(when);
    base::Pointer<TCTLExpression> result(new ClockExpr(constraints.front().negated(), opposite));
    // Three constraints a, b, c become ((not a or not b) or not c).
    for (size_t k = 1; k < constraints.size(); ++k)
        result = new OrExpr(
            result,
            base::Pointer<TCTLExpression>(new ClockExpr(constraints[k].negated(), opposite)));
    return result;
}

bool ClockExpr::constantForm() const
{
    if (constant < 0) {
        // Records "no" before the checks, so that each early return leaves a settled answer and
        // later calls skip the work. Raw entries filled before such a return are not used.
        constant = 0;
        if (constraints.size() > INLINE_CONSTRAINTS)
            return false;
        for (size_t k = 0; k < constraints.size(); ++k) {
            const Constraint& c = constraints[k];
            int32_t i, j, bound;
            // The order matters: i, j and bound have no value until their call answers true, and
            // || stops at the first failure before the range tests read them.
            if (!isConstantExpression(c.i.get(), i) || !isConstantExpression(c.j.get(), j) ||
                !isConstantExpression(c.bound.get(), bound) || i < 0 || j < 0 ||
                !isClockConstant(bound))
                return false;
            constantRaw[k] = constraint_t{static_cast<uint32_t>(i), static_cast<uint32_t>(j),
                                          dbm_bound2raw(bound, c.strict)};
        }
        constant = 1;
    }
    return constant == 1;
}

bool ClockExpr::evaluate(PublicState* state) const
{
    // Nothing is evaluated on this path, so it cannot fail and the unevaluable mode plays no part.
    if (constantForm())
        return state->tighten(constantRaw, static_cast<int>(constraints.size()));
    ConstraintBuffer buffer(constraints.size());
    constraint_t* raw = buffer.get();
    try {
        for (size_t k = 0; k < constraints.size(); ++k)
            raw[k] = evaluateConstraint(constraints[k], state, false);
    } catch (const CannotEvaluateExpression& failure) {
        // Rethrows the original exception; in the other modes the failure becomes an answer, and
        // the zone has not been touched yet.
        if (when == Unevaluable::raise)
            throw;
        return answerUnevaluable(when, failure);
    }
    return state->tighten(raw, static_cast<int>(constraints.size()));
}

bool ClockExpr::evaluateFuzzy(const GlobalState* state, UnpackedRegion* zone) const
{
    assert(zone->getDimension() == state->getZone()->getDimension());
    // Bound and clock expressions only read the state.
    PublicState* reader = const_cast<GlobalState*>(state);
    // The cached raw constraints are not used here, since they keep the strictness that this
    // evaluation relaxes.
    ConstraintBuffer buffer(constraints.size());
    constraint_t* raw = buffer.get();
    try {
        for (size_t k = 0; k < constraints.size(); ++k)
            raw[k] = evaluateConstraint(constraints[k], reader, true);
    } catch (const CannotEvaluateExpression& failure) {
        if (when == Unevaluable::raise)
            throw;
        return answerUnevaluable(when, failure);
    }
    // The DBM calls index the matrix directly, so a clock at or beyond the dimension would reach
    // outside it.
    for (size_t k = 0; k < constraints.size(); ++k)
        assert(raw[k].i < zone->getDimension() && raw[k].j < zone->getDimension());
    // Either call tightens the matrix in place and answers whether the zone is still non-empty.
    if (constraints.size() == 1)
        return dbm_constrain1(zone->getMatrix(), zone->getDimension(), raw[0].i, raw[0].j,
                              raw[0].value);
    return dbm_constrainN(zone->getMatrix(), zone->getDimension(), raw,
                          static_cast<uint32_t>(constraints.size()));
}
