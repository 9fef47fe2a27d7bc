/*
 * Sizes the location table once at construction and, on destruction, frees the state blocks then
 * lying in statePool.
 */
#include "verifier/model/System.h"

#include "verifier/model/GlobalState.h"

System::System(unsigned processCount, unsigned locationCount)
    : locations(locationCount), processCount(processCount)
{
}

System::~System()
{
    for (GlobalState* block : statePool)
        GlobalState::free(block);
}

size_t System::getSizeOfUnpackedState() const { return GlobalState::sizeOf(this); }

void System::accept(ModelVisitor& visitor) { visitor.visitSystem(this); }
