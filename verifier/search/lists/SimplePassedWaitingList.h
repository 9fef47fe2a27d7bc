// The passed-and-waiting list over a state set and an order of its keys.
#pragma once
#include "base/Pointer.h"
#include "verifier/search/lists/CompoundPassedWaitingList.h"
#include "verifier/search/lists/StateOrder.h"
#include "verifier/search/statesets/StateSet.h"

#include <memory>

// A new state is stored with a key, and the key waits in the order. A
// key whose state was replaced while waiting leads to the replacement (so
// the replacement waits in the old one's place); a key whose state left
// the set is skipped and given back at tryGet.
class SimplePassedWaitingList : public CompoundPassedWaitingList
{
public:
    using Key = const void*;

    // Takes both over, also when it throws.
    SimplePassedWaitingList(std::unique_ptr<StateSet<Key>> set, std::unique_ptr<KeyOrder> order);
    // clear, then the parts go with the collection. Never throws.
    ~SimplePassedWaitingList() override;

    bool tryPut(GlobalState& state) override;
    // The reference stays valid until its release, which comes before the
    // next tryGet.
    bool tryGet(GlobalStateReference** reference) override;
    int getSize() const override { return order->getSize(); }
    pipeline::Source<GlobalStateReference*>* enumerate() const override;
    bool lookup(GlobalState* s) override;
    void clear() override;
    int getNumberOfStates() const override { return set->getSize(); }
    size_t getBytesHeld() const override { return set->getBytesHeld() + order->getBytesHeld(); }

    const StateSet<Key>& getStateSet() const { return *set; }

    // Every stored state once, bucket by bucket; its references only read.
    class Enum : public pipeline::Source<GlobalStateReference*>
    {
    public:
        explicit Enum(StateSet<Key>* set);
        bool tryGet(GlobalStateReference** reference) override;

    private:
        class Reference : public GlobalStateReference
        {
        public:
            explicit Reference(Enum& owner) : owner(owner) { }
            void writeTo(GlobalState* s) const override;
            void release(bool) override { }

        private:
            Enum& owner;
        };

        StateSet<Key>* set;
        base::Pointer<Enumerator<Key>> keys;
        Key current = nullptr;
        Reference reference;
    };

private:
    class Reference : public GlobalStateReference
    {
    public:
        explicit Reference(SimplePassedWaitingList& owner) : owner(owner) { }
        void writeTo(GlobalState* s) const override;
        void release(bool remove) override;

    private:
        SimplePassedWaitingList& owner;
    };

    StateSet<Key>* set;
    KeyOrder* order;
    Key current = nullptr;
    Reference reference;
};
