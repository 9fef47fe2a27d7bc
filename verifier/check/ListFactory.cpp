#include "verifier/check/ListFactory.h"

#include <cassert>

#include "verifier/check/CostFunctions.h"
#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/lists/PassedList.h"
#include "verifier/search/lists/SweepLinePassedWaitingList.h"
#include "verifier/search/lists/passedListFactories.h"
#include "verifier/search/lists/passedWaitingListFactories.h"

VerificationOptions ListFactory::options;
base::Pointer<System> ListFactory::system;

void ListFactory::setOptions(const VerificationOptions& newOptions)
{
    options = newOptions;
}

void ListFactory::setSystem(const base::Pointer<System>& newSystem)
{
    system = newSystem;
}

void ListFactory::reset()
{
    options = VerificationOptions();
    system = nullptr;
}

namespace {

// Shortest and fastest traces keep the cheapest goal, and a stack meets a
// state again at a smaller cost than it first stored it (fewer transitions,
// less elapsed time), exploring it and all it reaches once more for every
// such meeting. Taken by cost, the cheap states come first; among equal
// costs the newest. Null: the order stays a stack.
using CostFunction = CostFunctions::Function;
CostFunction orderingCost(const VerificationOptions& options, order_t order)
{
    return order == STACK_ORDER ? CostFunctions::forTrace(options.trace) : nullptr;
}

// The list (not null), told to take its states by cost when cost is set.
PassedWaitingList* takingByCost(PassedWaitingList* list, CostFunction cost)
{
    assert(list != nullptr);
    if (cost != nullptr)
        pipeline::PRIORITYFUNCTION_KEY.send(list, cost);
    return list;
}

} // namespace

PassedWaitingList* ListFactory::createPassedWaitingList()
{
    const int32_t representation = options.representation;
    if (representation > REPRESENTATION_CONVEX_HULL)
        throw Bug("Representation not supported");
    order_t order;
    switch (options.order) {
    case ORDER_BREADTH_FIRST: order = QUEUE_ORDER; break;
    case ORDER_DEPTH_FIRST:
    case ORDER_RANDOM_DEPTH_FIRST: // the random order comes from the sorting filter
        order = STACK_ORDER;
        break;
    default: throw Bug("Order not supported");
    }
    const CostFunction cost = orderingCost(options, order);
    const order_t waiting = cost != nullptr ? PRIORITY_ORDER : order;
    if (representation == REPRESENTATION_BIT_STATE)
        return takingByCost(createBitStateHashingPassedWaitingList(waiting), cost);
    if (representation < REPRESENTATION_DBM)
        throw Bug("Representation not supported");

    const stateset_t kind =
        representation == REPRESENTATION_CONVEX_HULL ? CONVEX_HULL_SET : ZONE_SET;
    PassedWaitingList* list;
    if (options.sweepLine) {
        // Its frontiers clone their order, and a cloned priority order has
        // no function: the sweep line keeps the stack.
        assert(system);
        list = createSweepLinePWList(order, kind, system->progressMeasures);
    } else {
        list = takingByCost(createSimplePassedWaitingList(waiting, kind), cost);
    }
    assert(list != nullptr);
    const bool reduce = representation == REPRESENTATION_COMPACT;
    pipeline::REDUCE_KEY.send(list, &reduce);
    return list;
}

PassedList* ListFactory::createPassedList()
{
    PassedList* list;
    switch (options.representation) {
    case REPRESENTATION_DBM:
    case REPRESENTATION_COMPACT:
    case REPRESENTATION_CONVEX_HULL: list = createDBMPassedList(); break;
    case REPRESENTATION_BIT_STATE: list = createBitStatePassedList(); break;
    default: throw Bug("Representation not supported");
    }
    const bool reduce = options.representation == REPRESENTATION_COMPACT;
    pipeline::REDUCE_KEY.send(list, &reduce);
    return list;
}
