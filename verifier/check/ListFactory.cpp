#include "verifier/check/ListFactory.h"

#include <cassert>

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
    if (representation == REPRESENTATION_BIT_STATE)
        return createBitStateHashingPassedWaitingList(order);
    if (representation < REPRESENTATION_DBM)
        throw Bug("Representation not supported");

    const stateset_t kind =
        representation == REPRESENTATION_CONVEX_HULL ? CONVEX_HULL_SET : ZONE_SET;
    PassedWaitingList* list;
    if (options.sweepLine) {
        assert(system);
        list = createSweepLinePWList(order, kind, system->progressMeasures);
    } else {
        list = createSimplePassedWaitingList(order, kind);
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
