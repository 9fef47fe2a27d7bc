#pragma once
#include "base/Pointer.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/network/System.h"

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

    // A new list, the caller's: REPRESENTATION_BIT_STATE the bit-state
    // hashing list, REPRESENTATION_DBM and REPRESENTATION_COMPACT zones,
    // REPRESENTATION_CONVEX_HULL convex hulls (the sweep-line list over
    // them with the sweepLine flag, the system's progress measures then
    // being needed); ORDER_BREADTH_FIRST a queue, the depth-first orders a
    // stack, but with TRACE_SHORTEST a PriorityOrder by the depth
    // (CostFunctions::depthCost, whose index must be set before the first
    // state) and with TRACE_FASTEST one by the elapsed time
    // (CostFunctions::tauCost, the model having "#tau"), newest first
    // within a cost; the sweep-line list keeps the stack. REDUCE is sent,
    // true exactly for REPRESENTATION_COMPACT, to every list but the
    // bit-state one. Throws Bug "Representation not supported" for a
    // representation above REPRESENTATION_CONVEX_HULL
    // (REPRESENTATION_PASSED_MODE added too) or below REPRESENTATION_DBM,
    // Bug "Order not supported" for another order.
    static PassedWaitingList* createPassedWaitingList();
    // A new passed list, the caller's: the zone list for
    // REPRESENTATION_DBM, REPRESENTATION_COMPACT and
    // REPRESENTATION_CONVEX_HULL (convex hulls would cover states the
    // liveness search never explored), the bit-state list for
    // REPRESENTATION_BIT_STATE; REDUCE true exactly for
    // REPRESENTATION_COMPACT. Throws Bug "Representation not supported"
    // for another representation.
    static PassedList* createPassedList();

    // Start-up values: default options, no system.
    static void reset();

private:
    static VerificationOptions options;
    static base::Pointer<System> system;
};
