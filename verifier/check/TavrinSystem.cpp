/*
 * Switches the process-wide model registries from one compiled network to another. The constructor
 * activates its system, and allocate, getInitial and getSystem activate again first, so a system
 * that was displaced recompiles itself on its next use, with a new builder and a new compiled
 * system. State blocks obtained before such a switch belong to the earlier compiled system.
 */
#include "verifier/check/TavrinSystem.h"

#include <cassert>
#include <new>

#include "cdd/cdd.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/UnpackedRegion.h"

TavrinSystem* TavrinSystem::active = nullptr;

TavrinSystem::TavrinSystem(ORKA::TimedAutomataSystem* model, bool addTau, bool depthTracking,
                           bool passedMode)
    : model(model), addTau(addTau), depthTracking(depthTracking), passedMode(passedMode)
{
    assert(model != nullptr);
    initialise();
}

TavrinSystem::~TavrinSystem()
{
    finalise();
    system = nullptr;
    builder = nullptr;
}

int TavrinSystem::maxClocks()
{
    // Clock pairs take one CDD level each, all below the terminal's level.
    int64_t n = 1;
    // n clocks form n(n-1)/2 pairs, so the loop asks whether one clock more would still fit. With
    // a terminal level of 10 it stops at 4 clocks (6 pairs), because 5 would need all 10.
    while ((n + 1) * n / 2 < static_cast<int64_t>(CDD_TERMINAL_LEVEL))
        ++n;
    return static_cast<int>(n);
}

void TavrinSystem::initialise()
{
    if (active == this)
        return;
    if (active != nullptr)
        active->finalise();
    else
        clearModelRegistries();
    active = this;
    try {
        installDeadlockAtoms();
        builder = new CommonBuilder(model);
        system = builder->build();
        // Added after build(), so it follows the model's clocks, and before the count below, so it
        // uses up one of the maxClocks() places.
        if (addTau)
            tauClock = ClockInfo::addClock("#tau");
        const int clocks = static_cast<int>(ClockInfo::clocks.size());
        if (clocks > maxClocks())
            throw RuntimeError("Cannot handle systems with more than %d clocks", maxClocks());
        if (depthTracking)
            system->activateDepthTracking();
        if (passedMode)
            metaInfo.add("#passed mode", 0, 1, 0);
        nonZeroClockUpdates = builder->hasNonZeroClockUpdates();
        system->construct();
        // Nothing goes to standard error; a failed operation shows in its
        // result. Nodes may have as many intervals as a node chunk holds.
        cdd_error_hook(nullptr);
        if (cdd_init(CDD_MAXINTERVALS, 10000, 10000) != 0)
            throw std::bad_alloc();
        cdd_postgbc_hook(nullptr);
        cdd_postrehash_hook(nullptr);
        // The count was taken after "#tau" was added, so the package has levels for that clock
        // too.
        cdd_add_clocks(clocks);
    } catch (...) {
        // Leave nothing half built behind: a later activation would
        // otherwise finalise a system that never was.
        clearModelRegistries();
        active = nullptr;
        system = nullptr;
        builder = nullptr;
        throw;
    }
}

void TavrinSystem::finalise()
{
    // A displaced system must not clear anything: the registries now hold the model of the system
    // that replaced it.
    if (active != this)
        return;
    clearModelRegistries();
    active = nullptr;
}

void TavrinSystem::resetActive()
{
    clearModelRegistries();
    active = nullptr;
}

GlobalState* TavrinSystem::allocate()
{
    initialise();
    return GlobalState::create(system.get());
}

void TavrinSystem::deallocate(GlobalState* state)
{
    assert(state != nullptr);
    state->release();
}

GlobalState* TavrinSystem::getInitial()
{
    initialise();
    return system->calcInitial();
}

base::Pointer<System> TavrinSystem::getSystem()
{
    initialise();
    return system;
}

base::Pointer<PropertyBuilder> TavrinSystem::getPropertyBuilder()
{
    // The builder is set only by a successful activation, and a failed one drops it again.
    assert(builder);
    return new PropertyBuilder(builder);
}
