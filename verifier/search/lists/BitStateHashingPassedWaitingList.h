// A passed-and-waiting list that keeps explored states as bits only.
#pragma once
#include "verifier/search/lists/CompoundPassedWaitingList.h"
#include "verifier/search/lists/StateOrder.h"
#include "verifier/search/statesets/BitState.h"
#include "verifier/search/statesets/StateSet.h"

#include <memory>
#include <utility>

// Waiting states are kept in full in a state set, each with its bit;
// an explored state leaves the set and, unless it is removed from the
// passed part, sets its bit. A waiting state whose bit was set meanwhile
// is dropped at tryGet. tryPut consults only the set, not the bits, so an
// explored state counts as new again (and is dropped when taken). A key
// forwarded to a replacement keeps the bit of the state it was queued for.
//
// PASSEDSIZE must give a positive bit count before prepare, and prepare
// must come before the first state; otherwise Bug.
class BitStateHashingPassedWaitingList : public CompoundPassedWaitingList
{
public:
    using Key = const void*;
    using Entry = std::pair<unsigned, Key>;

    // Takes both over, also when it throws.
    BitStateHashingPassedWaitingList(std::unique_ptr<StateSet<Key>> set,
                                     std::unique_ptr<BitKeyOrder> order);
    // clear, then the parts go with the collection. Never throws.
    ~BitStateHashingPassedWaitingList() override;

    // The parts first, then PASSEDSIZE (int*): a changed count drops the
    // bits.
    void setProperty(const int* key, const void* value) override;
    // The parts, then the zeroed bit array unless it exists.
    void prepare() override;

    bool tryPut(GlobalState& state) override;
    bool tryGet(GlobalStateReference** reference) override;
    int getSize() const override { return order->getSize(); }
    // Null: the explored states are not kept.
    pipeline::Source<GlobalStateReference*>* enumerate() const override { return nullptr; }
    // Sets the bit of s and answers whether it was clear.
    bool lookup(GlobalState* s) override;
    void clear() override;
    // The bits and the waiting states.
    size_t getBytesHeld() const override
    {
        return bits.getBytesHeld() + set->getBytesHeld() + order->getBytesHeld();
    }

private:
    class Reference : public GlobalStateReference
    {
    public:
        explicit Reference(BitStateHashingPassedWaitingList& owner) : owner(owner) { }
        void writeTo(GlobalState* s) const override;
        void release(bool remove) override;

    private:
        BitStateHashingPassedWaitingList& owner;
    };

    BitState bits;
    StateSet<Key>* set;
    BitKeyOrder* order;
    Entry current{0, nullptr};
    Reference reference;
};
