#pragma once
// The server's job: carries one property of a "modelCheck" request through
// the model checker and keeps what it reports.

#include "base/Pointer.h"
#include "verifier/check/AbstractJob.h"
#include "verifier/check/PropInfo.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/network/System.h"
#include "verifier/search/traces/Trace.h"

class Job : public AbstractJob
{
public:
    /// No trace, status NONE.
    Job(base::Pointer<System> system, const PropInfo& property);

    /// Keeps both traces (either may be null), dropping earlier ones.
    void setTrace(base::Pointer<Trace> tail, base::Pointer<Trace> cycle) override;
    void setStatus(status_t status) override { this->status = status; }
    int getType() override { return type; }
    ORKA::expression_t getExpression() override { return expression; }
    /// Progress and cost reports run inside the search: ignored, and they
    /// must stay free of I/O and allocation.
    void setStates(int) override { }
    void setStatesToBeExplored(int) override { }
    /// Fills `state` (a block of the system) with a new initial state.
    void getInitialState(GlobalState* state) override;
    /// Throws ProtocolError carrying `message` as text, never as a format.
    [[noreturn]] void fatalError(const char* message) override;
    virtual void setMinimumCost(int) { }
    virtual void setCost(int) { }
    virtual void setRemaining(int) { }

    status_t getStatus() const { return status; }
    base::Pointer<Trace> getTail() const { return tail; }
    base::Pointer<Trace> getCycle() const { return cycle; }
    /// The compiled condition as written (never negated).
    base::Pointer<TCTLExpression> getProperty() const { return property; }

private:
    base::Pointer<System> system;
    // Where the property stood in the request; nothing reads them.
    [[maybe_unused]] int line;
    [[maybe_unused]] int number;
    int type;
    ORKA::expression_t expression;
    base::Pointer<TCTLExpression> property;
    base::Pointer<Trace> tail;
    base::Pointer<Trace> cycle;
    status_t status = NONE;
};
