#pragma once
#include "base/Object.h"
#include "base/Pointer.h"
#include "modellang/expression.h"
#include "verifier/check/PropertyKind.h"

class GlobalState;
class Trace;

// One property being verified: the model checker takes the property and the
// start state from it and reports status, progress, the trace and fatal
// conditions back. Implemented by the server's job and by test recorders.
class AbstractJob : public base::Object
{
public:
    enum status_t {
        NONE = 0, // before any report
        RUNNING = 1,
        SATISFIED = 2,
        NOT_SATISFIED = 3,
        MAYBE = 4
    };

    // The diagnostic trace: its finite part and, for a lasso, its cycle
    // (null or an empty trace when there is none).
    virtual void setTrace(base::Pointer<Trace> tail, base::Pointer<Trace> cycle) = 0;
    virtual void setStatus(status_t status) = 0;
    // A PropertyKind.
    virtual int getType() = 0;
    // The formula; for leads-to a node whose two children are the sides.
    virtual ORKA::expression_t getExpression() = 0;
    // Progress: states explored, states waiting.
    virtual void setStates(int count) = 0;
    virtual void setStatesToBeExplored(int count) = 0;
    // Fills `state` (a fresh block of the active system) with the state the
    // search starts from.
    virtual void getInitialState(GlobalState* state) = 0;
    // The property cannot be verified. Never returns normally.
    virtual void fatalError(const char* message) = 0;

protected:
    // What getInitialState gives by default: fills `state` (a block of the
    // active system) with that system's initial state.
    static void fillWithInitialState(GlobalState* state);
};
