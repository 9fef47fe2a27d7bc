#pragma once
#include "base/Object.h"
#include "base/Pointer.h"
#include "modellang/system.h"
#include "verifier/check/PropertyBuilder.h"
#include "verifier/model/compiler/CommonBuilder.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"

// A parsed network with its compiled form. The registries, "#tau", the
// discrete cost and the CDD package are process-wide, so one system at a
// time is active; activating one compiles its network afresh and displaces
// the previous one.
class TavrinSystem : public base::Object
{
public:
    // The system whose registries are loaded; null when none is.
    static TavrinSystem* active;

    // `model` (type-checked, without errors) stays the caller's and must
    // outlive this object. Activates at once; exceptions as initialise.
    TavrinSystem(ORKA::TimedAutomataSystem* model, bool addTau, bool depthTracking,
                 bool passedMode);
    // finalise(), then releases the compiled system and the builder.
    ~TavrinSystem() override;

    // Makes this the active system (nothing when it already is): the active
    // one is finalised (or the registries cleared when none is), the network
    // compiled with a new builder, "#tau" (last clock), "#depth" and
    // "#passed mode" (range 0 to 1, initially 0) added as asked, the
    // processes' tables built and the CDD package started with every clock.
    // Throws RuntimeError "Cannot handle systems with more than N clocks"
    // when the clocks exceed the CDD levels; builder exceptions pass through.
    // After any exception no system is active and the registries are clear.
    void initialise();
    // Deactivates this system when it is the active one; else nothing.
    void finalise();

    // A fresh state block of the compiled system, the caller's.
    GlobalState* allocate();
    // Gives a block from allocate() or getInitial() back.
    void deallocate(GlobalState* state);
    // A new initial state, the caller's.
    GlobalState* getInitial();
    base::Pointer<System> getSystem();
    // A new builder over this system's compiled-model builder. Does not
    // activate: the system must be active and stay so while it is used.
    base::Pointer<PropertyBuilder> getPropertyBuilder();

    bool hasNonZeroClockUpdates() const { return nonZeroClockUpdates; }

    // The largest number of clocks (reference clock and "#tau" included) a
    // model may have.
    static int maxClocks();
    // Clears what an active model fills (clearModelRegistries: CDD
    // package, "#tau", registries, discrete cost) and leaves no system
    // active. Part of the checker's reset (resetCheckerGlobals), run after
    // every TavrinSystem is gone.
    static void resetActive();

protected:
    ORKA::TimedAutomataSystem* model;
    bool addTau;
    bool depthTracking;
    bool passedMode;
    bool nonZeroClockUpdates = false;
    base::Pointer<CommonBuilder> builder;
    base::Pointer<System> system;
};
