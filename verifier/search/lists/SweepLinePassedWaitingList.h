// The passed-and-waiting list that deletes states the search has passed.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/code/ProgressValue.h"
#include "verifier/model/network/System.h"
#include "verifier/search/lists/PassedWaitingList.h"
#include "verifier/search/lists/StateOrder.h"
#include "verifier/search/lists/passedWaitingListFactories.h"
#include "verifier/search/statesets/StateSet.h"

#include <list>
#include <memory>
#include <vector>

// Keeps one frontier per distinct progress value (the values of the
// model's progress measures in a state), each with its own order and set
// cloned from the prototypes, in a list along the progress; the first,
// the sentinel, has the least value. The search works on the current
// frontier; when no state waits there, its states that are neither
// permanent nor locked are deleted and the line advances. A state behind
// the line (its value not at least the current frontier's) is stored
// permanently in an earlier frontier, and once the line reaches the end
// a new sweep starts from the frontier after the sentinel. Each step is
// written to standard error: "inserting " and a value, "advancing to "
// and a value, "beginning sweep", each on a line of its own.
//
// Finding the frontier of a state walks the list. Each state's progress
// value is built afresh (one small vector per state when the model has
// measures).
class SweepLinePassedWaitingList : public PassedWaitingList
{
public:
    using Key = const void*;

    // Takes the prototypes over; clears (the sentinel is current).
    SweepLinePassedWaitingList(KeyOrder* order, StateSet<Key>* set,
                               const std::list<System::ProgressMeasure>& measures);
    // Never throws.
    ~SweepLinePassedWaitingList() override;

    // To the prototypes, then the order and set of every frontier.
    void setProperty(const int* key, const void* value) override;
    // The order and set of every frontier (not the prototypes).
    void prepare() override;
    void unprepare() override;

    // An exception from a measure passes on with nothing stored.
    bool tryPut(GlobalState& state) override;
    bool tryGet(GlobalStateReference** reference) override;
    // Waiting keys of every frontier.
    int getSize() const override;
    // Throws Bug "Not implemented".
    pipeline::Source<GlobalStateReference*>* enumerate() const override;
    // Throws Bug "Not implemented".
    bool lookup(GlobalState* s) override;
    // Every frontier goes (keys unlocked); a new sentinel is current.
    void clear() override;

    // Number of frontiers, the sentinel included.
    int getFrontierCount() const { return static_cast<int>(frontiers.size()); }
    // The sets and orders of the prototypes and of every frontier.
    size_t getBytesHeld() const override;

private:
    struct Frontier
    {
        ProgressValue value;
        std::unique_ptr<KeyOrder> order;
        std::unique_ptr<StateSet<Key>> set;
    };
    using Position = std::list<Frontier>::iterator;

    class Reference : public GlobalStateReference
    {
    public:
        explicit Reference(SweepLinePassedWaitingList& owner) : owner(owner) { }
        void writeTo(GlobalState* s) const override;
        void release(bool remove) override;

    private:
        SweepLinePassedWaitingList& owner;
    };

    Frontier makeFrontier(const ProgressValue& value) const;
    void eraseFrontiers();
    bool get(GlobalStateReference** reference);

    Key currentKey = nullptr;
    std::unique_ptr<KeyOrder> prototypeOrder;
    std::unique_ptr<StateSet<Key>> prototypeSet;
    std::vector<base::Pointer<Expression>> progress;
    std::list<Frontier> frontiers;
    Position current;
    bool prepared = false;
    Reference reference;
};

// The list over a prototype order of the kind and the given prototype set
// (taken over), or null for an unknown order (the set is deleted).
PassedWaitingList*
makeSweepLinePassedWaitingList(order_t order, StateSet<const void*>* set,
                               const std::list<System::ProgressMeasure>& measures);
// The same over a new DBMStateSet (ZONE_SET) or ConvexHullStateSet
// (CONVEX_HULL_SET); null for any other stateset.
PassedWaitingList* createSweepLinePWList(order_t order, stateset_t stateset,
                                         const std::list<System::ProgressMeasure>& measures);
