#include "verifier/check/ListFactory.h"

#include <cassert>

#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/PassedList.h"
#include "verifier/search/SweepLinePassedWaitingList.h"
#include "verifier/search/passedListFactories.h"
#include "verifier/search/passedWaitingListFactories.h"

VerificationOptions ListFactory::options;
base::Pointer<System> ListFactory::system;

namespace {

// State sets of the simple and sweep-line lists.
constexpr int32_t ZONE_SET = 0;
constexpr int32_t CONVEX_HULL_SET = 1;

} // namespace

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
    if (representation > 3)
        throw Bug("Representation not supported");
    order_t order;
    switch (options.order) {
    case 0:
        order = QUEUE_ORDER;
        break;
    case 1:
    case 2: // the random order comes from the sorting filter
        order = STACK_ORDER;
        break;
    default:
        throw Bug("Order not supported");
    }
    if (representation == 2)
        return createBitStateHashingPassedWaitingList(order);
    if (representation < 0)
        throw Bug("Representation not supported");

    const int32_t kind = representation == 3 ? CONVEX_HULL_SET : ZONE_SET;
    PassedWaitingList* list;
    if (options.sweepLine) {
        assert(system);
        list = createSweepLinePWList(order, kind, system->progressMeasures);
    } else {
        list = createSimplePassedWaitingList(order, kind);
    }
    assert(list != nullptr);
    const bool reduce = representation == 1;
    pipeline::REDUCE_KEY.send(list, &reduce);
    return list;
}

PassedList* ListFactory::createPassedList()
{
    PassedList* list;
    switch (options.representation) {
    case 0:
    case 1:
    case 3:
        list = createDBMPassedList();
        break;
    case 2:
        list = createBitStatePassedList();
        break;
    default:
        throw Bug("Representation not supported");
    }
    const bool reduce = options.representation == 1;
    pipeline::REDUCE_KEY.send(list, &reduce);
    return list;
}
