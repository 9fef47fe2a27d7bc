#pragma once
// A small compiled model for tests of compiled code: registries filled by
// the test, a system of two processes (P with locations "P.A" and "P.B", Q
// with "Q.C"), one state of it, and a variable table whose root is entry 0.

#include <gtest/gtest.h>

#include <string>

#include "base/Pointer.h"
#include "modellang/symbols.h"
#include "verifier/model/code/VariableTable.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/PublicState.h"

class ModelState : public testing::Test
{
protected:
    ModelState();
    ~ModelState() override;

    // A fresh symbol named `name`.
    ORKA::symbol_t symbol(const std::string& name);

    // Registers an integer (or meta) variable and adds its Variable under
    // `parent` (the root when null), with a symbol named "symbol <name>" so
    // that names from the registry and from the symbol differ.
    // Registers before the first state().
    RegularVariable* integer(const std::string& name, int min, int max, Variable* parent = nullptr);
    MetaVariable* meta(const std::string& name, int min, int max, Variable* parent = nullptr);
    // Registers a clock and adds its Variable under the root.
    ClockVariable* clock(const std::string& name);

    // The state, made on first use with the registries as they are then:
    // processes in "P.A" and "Q.C", every value 0, the zone unconstrained.
    GlobalState* state();
    // The integer or meta value at `offset` of state().
    int32_t& integerValue(int offset) { return state()->getIntegerReference()[offset]; }

    base::Pointer<VariableTable> table;
    Variable* root;
    base::Pointer<System> system;
    ControlState* locations[3] = {}; // P.A, P.B, Q.C

private:
    ORKA::frame_t frame;
    GlobalState* made = nullptr;
};

// A state without zone: the view that the backward step records resets
// through. Values and locations are those of the state it wraps.
class RecordingView : public PublicState
{
public:
    explicit RecordingView(GlobalState* state) : state(state) { }
    int32_t* getIntegerReference() override { return state->getIntegerReference(); }
    int32_t* getMetaReference() override { return state->getMetaReference(); }
    bool tighten(const constraint_t*, int) override { return true; }
    void reset(unsigned, int) override { ++resets; }
    ControlState* getLocation(unsigned process) const override
    {
        return state->getLocation(process);
    }
    uint32_t getLocationIndex(unsigned process) const override
    {
        return state->getLocationIndex(process);
    }
    GlobalState* getGlobalState() override { return nullptr; }

    int resets = 0;

private:
    GlobalState* state;
};
