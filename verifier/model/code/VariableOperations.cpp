/*
 * Carries out compound copies and turns refused stores and bad indices into exceptions. The
 * header's inline operations test the outcome themselves and call the refusals here on failure;
 * the compound copy reports a refused leaf through the same refusal.
 */
#include "verifier/model/code/VariableOperations.h"

#include "verifier/model/exceptions.h"

namespace operation {

void refuseAssignment(const Variable* target, int line)
{
    throw CannotEvaluateExpression("Assignment to variable %s at line %d is out of range",
                                   target->getName().c_str(), line);
}

void refuseIncrement(const Variable* target, int line)
{
    throw CannotEvaluateExpression("Increment on variable %s at line %d is out of range",
                                   target->getName().c_str(), line);
}

void refuseNegativeIndex(int line)
{
    throw CannotEvaluateExpression("Negative array index at line %d", line);
}

void refuseIndexOutOfRange(int line)
{
    throw CannotEvaluateExpression("Array index out of range at line %d", line);
}

uint64_t assignCompound(PublicState* state, Variable* target, const Variable* source,
                        const int32_t& line)
{
    assert(target != nullptr && source != nullptr);
    // A walk over the target's tree in pre-order with the source's tree in
    // step, on the parent links: no recursion, however deep the type.
    uint64_t copied = 0;
    Variable* d = target;
    const Variable* s = source;
    // For a target shaped {p, q[2]} the walk stores p, moves to q, descends to q[0], then takes
    // q[1], and answers 3. A lone leaf is stored once and answers 1.
    for (;;) {
        if (d->getFirstChild() != nullptr) {
            if (s->getFirstChild() == nullptr)
                throw Bug("Compound assignment between values of different shapes");
            d = d->getFirstChild();
            s = s->getFirstChild();
            continue;
        }
        if (!d->setValue(state, s->getValue(state)))
            refuseAssignment(target, line);
        ++copied;
        // Climbs from a last child to the nearest ancestor with a next sibling. `target` is tested
        // first because it may have siblings of its own, which are not part of the copy.
        while (d != target && d->getNextSibling() == nullptr) {
            d = d->getParent();
            s = s->getParent();
        }
        if (d == target)
            return copied;
        if (s->getNextSibling() == nullptr)
            throw Bug("Compound assignment between values of different shapes");
        d = d->getNextSibling();
        s = s->getNextSibling();
    }
}

} // namespace operation
