#pragma once
#include "base/Object.h"
#include "base/Pointer.h"

#include <cstdint>
#include <list>
#include <ostream>
#include <vector>

class GlobalState;
template <class Container>
class OwnedStates;
using OwnedStateList = OwnedStates<std::list<GlobalState*>>;
class PublicState;
class TCTLVisitor;
class TCTLExpression;

// A disjunction of conjunctions of atoms; the atoms are shared with the tree.
using NormalForm = std::vector<std::vector<base::Pointer<TCTLExpression>>>;

// Largest number of conjunctions a normal form may have; a condition whose
// normal form would be larger is refused instead of being expanded.
constexpr uint64_t NORMAL_FORM_LIMIT = 65536;

// A clock-aware condition on a symbolic state. Clock parts do not answer
// for one valuation: they restrict the zone of the state to the part that
// satisfies them. Trees never change once built. An expression that cannot
// be evaluated throws CannotEvaluateExpression, which passes through every
// operation here, possibly after the zone or the list was partly changed.
class TCTLExpression : public base::Object
{
public:
    // Post-order walk: operands before their operator.
    virtual void accept(TCTLVisitor& visitor) = 0;
    virtual bool atomic() const = 0;
    // Debugging text.
    virtual void print(std::ostream& out) const = 0;
    // A new condition holding exactly where this one does not; never
    // simplifies and shares only the leaves' run-time expressions.
    virtual base::Pointer<TCTLExpression> negate() = 0;
    // True when the state satisfies the condition; clock parts restrict the
    // zone (to exactly the satisfying part only when isConvex). When false
    // the zone may be restricted or empty.
    virtual bool evaluate(PublicState* state) const = 0;
    // Replaces the states of the list by states that together cover exactly
    // the satisfying part of each. The list owns every state in it, also
    // after an exception; dropped states go back to their pool.
    virtual void evaluateMulti(OwnedStateList& states) const = 0;
    // Appends the disjunctive normal form; never clears the vector. Throws
    // RuntimeError "Property is too complex" above NORMAL_FORM_LIMIT
    // conjunctions, leaving the vector as it was.
    virtual void normalise(NormalForm& normalForm) = 0;
    // Mentions no clock: evaluate never touches the zone.
    virtual bool isTrivial() const = 0;
    // One evaluate restricts a zone to exactly the satisfying part.
    virtual bool isConvex() const = 0;
    // Number of conjunctions normalise appends, saturating at UINT64_MAX.
    virtual uint64_t normalFormSize() const = 0;
    // normalise without the limit check, for composites whose root was
    // checked once.
    virtual void appendNormalForm(NormalForm& normalForm) = 0;
};

// Default list evaluation and normal form of an atom; base of every
// condition class.
class AbstractTCTLExpression : public TCTLExpression
{
public:
    // Evaluates each state in order; a state that fails is dropped.
    void evaluateMulti(OwnedStateList& states) const override;
    // Checks the limit once, then appends the normal form.
    void normalise(NormalForm& normalForm) override;
    // An atom: one conjunction holding itself.
    uint64_t normalFormSize() const override { return 1; }
    void appendNormalForm(NormalForm& normalForm) override;
};

// Saturating arithmetic of normal-form sizes.
uint64_t addNormalFormSizes(uint64_t a, uint64_t b);
uint64_t multiplyNormalFormSizes(uint64_t a, uint64_t b);
