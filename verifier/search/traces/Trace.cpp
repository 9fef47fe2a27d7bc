/*
 * Moves cursors over recorded steps and joins two traces into one. A joined trace stores no
 * position of its own except which part is current, so it shares the cursors of both parts and
 * needs a reset before it is read.
 */
#include "verifier/search/traces/Trace.h"

#include <cassert>

ConstEdgeArray MTSTrace::getCurrent() const
{
    assert(cursor < steps.size());
    return steps[cursor];
}

ConcatTrace::ConcatTrace(const base::Pointer<Trace>& first, const base::Pointer<Trace>& second)
    : first(first), second(second), current(first)
{
    assert(first && second);
}

void ConcatTrace::reset()
{
    first->reset();
    second->reset();
    current = first;
}

void ConcatTrace::next()
{
    if (!current)
        return;
    current->next();
    // Switching as soon as a part ends keeps getCurrent on a real step: with lengths 2 and 3, the
    // second call makes the second part current.
    if (current->atEnd())
        current = current == first ? second : base::Pointer<Trace>();
}

ConstEdgeArray ConcatTrace::getCurrent() const
{
    assert(current);
    return current->getCurrent();
}

base::Pointer<Trace> concat(const base::Pointer<Trace>& first, const base::Pointer<Trace>& second)
{
    assert(first && second);
    // Empty parts must not reach ConcatTrace, because next looks for the end only after a move and
    // an empty first part would be current with no step.
    if (first->getLength() == 0)
        return second;
    if (second->getLength() == 0)
        return first;
    return base::Pointer<Trace>(new ConcatTrace(first, second));
}
