#pragma once
#include "base/Pointer.h"
#include "verifier/model/System.h"
#include "verifier/model/VerificationOptions.h"

class PassedList;
class PassedWaitingList;

// Builds the lists a search asks for from the options and the system the
// model checker handed over. Its factories take no arguments because they
// travel as the values of PWLISTFACTORY and PASSEDLISTFACTORY.
class ListFactory
{
public:
    static void setOptions(const VerificationOptions& options);
    // Counted; an empty pointer releases the stored system.
    static void setSystem(const base::Pointer<System>& system);

    // A new list, the caller's: representation 2 the bit-state hashing
    // list, 0 and 1 zones, 3 convex hulls (the sweep-line list over them
    // with the sweepLine flag, the system's progress measures then being
    // needed); order 0 a queue, 1 and 2 a stack. REDUCE is sent, true
    // exactly for representation 1, to every list but the bit-state one.
    // Throws Bug "Representation not supported" for a representation above
    // 3 or below 0, Bug "Order not supported" for another order.
    static PassedWaitingList* createPassedWaitingList();
    // A new passed list, the caller's: representations 0, 1 and 3 the zone
    // list (convex hulls would cover states the liveness search never
    // explored), 2 the bit-state list; REDUCE true exactly for
    // representation 1. Throws Bug "Representation not supported" for
    // another representation.
    static PassedList* createPassedList();

    // Start-up values: default options, no system.
    static void reset();

private:
    static VerificationOptions options;
    static base::Pointer<System> system;
};
