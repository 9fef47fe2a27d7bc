/*
 * Passes on the collected transitions group by group, giving each priority only the parts of the
 * zone that earlier groups left uncovered. For each group it subtracts the guard zones recorded so
 * far, tries every transition on every remaining piece, and records the zones that pass. The lists
 * share one node factory sized for the clock dimension, so prepare must run first, and again when
 * the number of clocks changes.
 */
#include "verifier/search/transitions/PriorityTransitionFilter.h"

#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>

namespace {

// Gives a list back to its factory however the scope ends.
class ListScope
{
public:
    // Refers to the caller's list variable, not its current head, so nodes put in front later are
    // given back as well.
    ListScope(fedfactory_t& factory, fednode_t*& list) : factory(factory), list(list) { }
    ~ListScope()
    {
        dbmf_internDeallocateList(&factory, list);
        list = nullptr;
    }
    ListScope(const ListScope&) = delete;
    ListScope& operator=(const ListScope&) = delete;

private:
    fedfactory_t& factory;
    fednode_t*& list;
};

} // namespace

PriorityTransitionFilter::~PriorityTransitionFilter()
{
    dbmf_clearFactory(&zones);
}

void PriorityTransitionFilter::prepare()
{
    AbstractTransitionFilter::prepare();
    const uint32_t dim = static_cast<uint32_t>(ClockInfo::clocks.size());
    if (dim != zones.dim) {
        // Node size depends on the dimension, so the old nodes must go before the factory is set
        // up for the new one.
        dbmf_clearFactory(&zones);
        zones = {nullptr, dbmf_nodeSize(dim), dim};
    }
}

void PriorityTransitionFilter::forward(Transition transition)
{
    sink->tryPut(&transition);
}

void PriorityTransitionFilter::putTransitions(GlobalState* taken)
{
    OwnedState owned(taken);
    GlobalState* state = owned.get();
    std::deque<ActionTransition>& collection = newestCollection();
    // Stability keeps the enumeration order within one priority, and sorting makes each priority
    // one unbroken run for the search for groupEnd.
    std::stable_sort(collection.begin(), collection.end());

    const uint32_t dim = state->getZone()->getDimension();
    assert(dim == zones.dim);
    const int32_t* zone = state->getZone()->getMatrix();
    const size_t zoneBytes = sizeof(int32_t) * dim * dim;
    fednode_t* covered = nullptr;
    ListScope coveredScope(zones, covered);

    auto group = collection.begin();
    while (group != collection.end()) {
        const int priority = group->getPriority();
        auto groupEnd =
            std::find_if(group, collection.end(), [priority](const ActionTransition& t) {
                return t.getPriority() != priority;
            });

        // Without covered parts the whole zone is uncovered (also for a
        // zone of the reference clock alone).
        int valid = 1;
        // With a zone 0 <= x <= 10 and an earlier group that covered x <= 4, this leaves 4 < x <=
        // 10 for the present group.
        fednode_t* uncovered = covered == nullptr
            ? dbmf_copyDBM2List(zone, dim, &zones)
            : dbmf_substractFederationFromDBM(zone, covered, dim, &valid, &zones);
        // A null list is a failure only for the copy. After a subtraction it can mean that nothing
        // is left, and valid alone reports a failure.
        if ((covered == nullptr && uncovered == nullptr) || valid == 0)
            throw std::bad_alloc();
        ListScope uncoveredScope(zones, uncovered);

        for (auto t = group; t != groupEnd; ++t)
            for (const fednode_t* piece = uncovered; piece != nullptr; piece = piece->next) {
                OwnedState candidate(state->discreteCopy());
                std::memcpy(candidate->getZone()->getMatrix(), piece->dbm, zoneBytes);
                // Tests the guards on this piece and tightens the candidate's zone by them, so the
                // copy below records just the part where the transition is enabled. A candidate
                // that fails is released with its owner.
                if (!t->isActive(candidate.get()))
                    continue;
                fednode_t* guardZone =
                    dbmf_copyDBM2List(candidate->getZone()->getMatrix(), dim, &zones);
                if (guardZone == nullptr)
                    throw std::bad_alloc();
                // Recorded before forward, because the sink takes the candidate over and its zone
                // may not be read afterwards.
                guardZone->next = covered;
                covered = guardZone;
                // The collection's edge copies are freed when the put ends, so the item carries an
                // interned array that outlasts them.
                const ConstEdgeArray edges = ConstEdgeArray(t->getEdges()).intern();
                forward(Transition(candidate.release(), edges));
            }
        group = groupEnd;
    }
}

pipeline::Connectable* createPriorityTransitionFilter()
{
    return new PriorityTransitionFilter();
}
