#pragma once
#include "base/Object.h"
#include "verifier/model/LocationInfo.h"
#include "verifier/model/ModelVisitor.h"

#include <cstddef>
#include <vector>

class GlobalState;

// The compiled network: its processes, the table of all its locations and
// the pool of free state blocks. Held through base::Pointer.
class System : public base::Object, public ModelElement
{
public:
    // Room for processCount processes and locationCount locations; more
    // than 65535 locations throw RuntimeError "Cannot handle systems with
    // more than 65535 locations".
    System(unsigned processCount, unsigned locationCount);
    // Frees every block in the pool. Blocks still held elsewhere are not
    // freed; every state must be released before its system goes.
    ~System() override;

    unsigned getProcessCount() const { return processCount; }

    // Bytes of one state block of this system (all blocks of an activated
    // model have this size).
    size_t getSizeOfUnpackedState() const;

    void accept(ModelVisitor& visitor) override;

    // Never set in this system; the model checker reads it.
    bool hasPriorities = false;
    LocationInfo locations;
    // Free state blocks: GlobalState::create takes the last one,
    // GlobalState::release appends.
    std::vector<GlobalState*> statePool;

private:
    unsigned processCount;
};
