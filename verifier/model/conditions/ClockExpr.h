#pragma once
#include "dbm/constraints.h"
#include "modellang/clockbounds.h"
#include "verifier/model/conditions/Constraint.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/conditions/Unevaluable.h"

#include <vector>

class UnpackedRegion;

// The conjunction of its clock constraints; restricts the zone. A
// constraint that cannot be evaluated (its clocks or bound fail, or the
// bound lies outside +-MAX_CLOCK_CONSTANT) makes the whole expression
// unevaluable; `when` says what it answers then.
class ClockExpr : public AbstractTCTLExpression
{
public:
    explicit ClockExpr(const Constraint& constraint, Unevaluable when = Unevaluable::raise);
    // At least one constraint.
    explicit ClockExpr(std::vector<Constraint> constraints, Unevaluable when = Unevaluable::raise);

    void accept(TCTLVisitor& visitor) override;
    bool atomic() const override { return false; }
    // Writes nothing.
    void print(std::ostream&) const override { }
    // One constraint: a ClockExpr of its negation; several: the left-nested
    // OrExpr of the negated constraints, each in a ClockExpr of its own.
    // Their answer when unevaluable is negated(whenUnevaluable()).
    base::Pointer<TCTLExpression> negate() override;
    // Tightens the zone of the state with all constraints at once; true
    // while it stays non-empty. A bound outside +-MAX_CLOCK_CONSTANT throws
    // CannotEvaluateExpression "Clock bound out of range" before the zone
    // is touched. Allocates nothing for up to INLINE_CONSTRAINTS constraints.
    // Unless the mode is raise, a failure leaves the zone as it was and
    // answers the mode's value instead.
    bool evaluate(PublicState* state) const override;
    bool isTrivial() const override { return false; }
    bool isConvex() const override { return true; }

    // As evaluate, but on the given zone (same dimension as the state's),
    // with every strict lower bound on a clock (first clock 0) applied as
    // non-strict. The expressions are read on the state, which stays as it
    // was.
    bool evaluateFuzzy(const GlobalState* state, UnpackedRegion* zone) const;

    const std::vector<Constraint>& getConstraints() const { return constraints; }
    // The raw constraints, n of them, when every clock and bound is a
    // constant (bounds in range, at most INLINE_CONSTRAINTS): evaluate then
    // tightens with exactly these and never throws. Null otherwise.
    const constraint_t* constantConstraints(size_t& n) const
    {
        n = constraints.size();
        return constantForm() ? constantRaw : nullptr;
    }
    Unevaluable whenUnevaluable() const { return when; }
    // Has the next use work out anew whether every clock and bound is a
    // constant: the model's declared constants, once settled, are.
    void reconsiderConstantForm() const { constant = -1; }

    static constexpr size_t INLINE_CONSTRAINTS = 4;

private:
    // Worked out at the first use: whether clocks and bounds of every
    // constraint are constants (at most INLINE_CONSTRAINTS, bounds in
    // range), whose raw form is then kept and reused.
    bool constantForm() const;

    std::vector<Constraint> constraints;
    mutable int8_t constant = -1; // -1 not known yet, 0 no, 1 yes
    mutable constraint_t constantRaw[INLINE_CONSTRAINTS];
    Unevaluable when;
};
