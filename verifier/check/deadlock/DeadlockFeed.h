#pragma once
#include "base/Pointer.h"
#include "verifier/check/deadlock/DeadlockHelper.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/ExploredStateFeed.h"

// Feeds the deadlock test of a search's property (a deadlock atom alone,
// EXPRESSION) with the transitions the search enumerates for each state it
// explores, so that the state's transitions are not enumerated and their
// guards not evaluated a second time. The atom's answer on the state is the
// one its own test gives (DeadlockHelper::startFed, where it applies; the
// atom runs its own test otherwise). Before the successor stage the
// transition's state is cut by its clock guards in place, which the
// successor stage then finds already done; the cut zone is kept for the
// test. The search must enumerate as the helper's own chain does (the
// default transition and successor stages, no pruning).
// Keys: EXPRESSION (a property other than a deadlock atom feeds nothing).
class DeadlockFeed : public ExploredStateFeed
{
public:
    DeadlockFeed();
    ~DeadlockFeed() override;
    DeadlockFeed(const DeadlockFeed&) = delete;
    DeadlockFeed& operator=(const DeadlockFeed&) = delete;

    void setProperty(const int* key, const void* value) override;
    // Drops a fed test left over.
    void unprepare() override;
    void exploring(const GlobalState* state) override;
    void explored() override;
    pipeline::Filter<Transition, Transition>* beforeSuccessors() override { return &before; }
    pipeline::Filter<Transition, Transition>* afterSuccessors() override { return &after; }

private:
    // Cuts the transition's state by its clock guards (a transition they
    // close is dropped: false, as the successor stage would answer) and
    // keeps the zone for the test.
    class Guards : public pipeline::AbstractFilter<Transition, Transition>
    {
    public:
        explicit Guards(DeadlockFeed& feed) : feed(feed) { }
        bool tryPut(Transition* transition) override;

    private:
        DeadlockFeed& feed;
    };
    // Hands the successor to the test, then on.
    class Successors : public pipeline::AbstractFilter<Transition, Transition>
    {
    public:
        explicit Successors(DeadlockFeed& feed) : feed(feed) { }
        bool tryPut(Transition* transition) override;

    private:
        DeadlockFeed& feed;
    };

    base::Pointer<DeadlockHelper> helper; // null: nothing to feed
    bool fed = false;                     // a test of the current state is fed
    Guards before;
    Successors after;
};

// A new DeadlockFeed, owned by the caller.
pipeline::Connectable* createDeadlockFeed();
