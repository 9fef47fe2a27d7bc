/*
 * Copies one property out of its PropInfo and holds the traces set later; an initial state is
 * written into the caller's block.
 */
#include "server/job.h"

#include "server/protocolerror.h"

#include "verifier/model/state/GlobalState.h"

#include <cassert>

// Inside the parentheses, names mean the parameters: property.formula reads the PropInfo, not the
// member.
Job::Job(base::Pointer<System> system, const PropInfo& property)
    : system(system), line(property.line), number(property.number), type(property.type),
      expression(property.formula), property(property.condition)
{ }

void Job::setTrace(base::Pointer<Trace> tail, base::Pointer<Trace> cycle)
{
    this->tail = tail;
    this->cycle = cycle;
}

void Job::getInitialState(GlobalState* state)
{
    assert(state != nullptr && state->getSystem() == system.get());
    fillWithInitialState(state);
}

void Job::fatalError(const char* message)
{
    throw ProtocolError("%s", message);
}
