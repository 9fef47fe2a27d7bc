#pragma once
#include <cassert>
#include <cstdint>

#include "verifier/model/code/Variable.h"

// What the bytecode's operations on variables do, defined once for the
// interpreter and the direct form (see ValueOperations.h): stores, compound
// copies and the elements of containers. Failures throw
// CannotEvaluateExpression naming the line of the instruction (read only
// then); effects made before stay.
namespace operation {

// The failures, out of line: they stay out of the dispatch loops.
[[noreturn, gnu::cold]] void refuseAssignment(const Variable* target, int line);
[[noreturn, gnu::cold]] void refuseIncrement(const Variable* target, int line);
[[noreturn, gnu::cold]] void refuseNegativeIndex(int line);
[[noreturn, gnu::cold]] void refuseIndexOutOfRange(int line);

// assign: stores `value` in `target` on `state`. Out of the target's range
// it throws "Assignment to variable <name> at line <line> is out of
// range", the target unchanged.
[[gnu::always_inline]] inline void assign(PublicState* state, Variable* target, int32_t value,
                                          const int32_t& line)
{
    assert(target != nullptr);
    if (!target->setValue(state, value))
        refuseAssignment(target, line);
}

// assignN: copies `source` into `target` leaf by leaf (both of one shape)
// and answers the leaves copied. The first leaf out of its target's range
// throws as assign does, naming the whole target, the leaves before it
// keeping their new values. Values of different shapes throw Bug
// "Compound assignment between values of different shapes".
uint64_t assignCompound(PublicState* state, Variable* target, const Variable* source,
                        const int32_t& line);

// increment: adds `delta` to `target` on `state`, the sum wrapping. Out of
// the target's range it throws "Increment on variable <name> at line
// <line> is out of range", the target unchanged.
[[gnu::always_inline]] inline void increment(PublicState* state, Variable* target, int32_t delta,
                                             const int32_t& line)
{
    assert(target != nullptr);
    if (!target->increment(state, delta))
        refuseIncrement(target, line);
}

// array: the reference of the element `index` of `container` (from 0).
// Throws "Negative array index at line <line>" below 0, "Array index out
// of range at line <line>" past its last element (a leaf has none).
[[gnu::always_inline]] inline int32_t element(const Variable* container, int32_t index,
                                              const int32_t& line)
{
    assert(container != nullptr);
    if (index < 0)
        refuseNegativeIndex(line);
    const Variable* child = container->getChild(static_cast<unsigned>(index));
    if (child == nullptr)
        refuseIndexOutOfRange(line);
    return static_cast<int32_t>(child->getIndex());
}

} // namespace operation
