#pragma once
#include "dbm/constraints.h"

#include <cstdint>

class ControlState;
class GlobalState;

// The view of a state through which compiled code (bytecode, run-time and
// condition expressions, edge updates) reads and changes it. States are
// never deleted through this interface.
class PublicState
{
public:
    // The integer-variable values, writable, in registry order.
    virtual int32_t* getIntegerReference() = 0;
    // The meta-variable values, writable, in registry order.
    virtual int32_t* getMetaReference() = 0;
    // Intersects the zone with n constraints (raw bounds); answers whether
    // the zone is still non-empty.
    virtual bool tighten(const constraint_t* constraints, int n) = 0;
    // Sets a clock (1 <= clock < dimension) to a non-negative value.
    virtual void reset(unsigned clock, int value) = 0;
    // The location of process i.
    virtual ControlState* getLocation(unsigned process) const = 0;
    // Its global index (LocationIdentity::index).
    virtual uint32_t getLocationIndex(unsigned process) const = 0;
    // The state block behind this view, or null when there is none.
    virtual GlobalState* getGlobalState() = 0;

protected:
    PublicState() = default;
    PublicState(const PublicState&) = default;
    PublicState& operator=(const PublicState&) = default;
    virtual ~PublicState() = default;
};
