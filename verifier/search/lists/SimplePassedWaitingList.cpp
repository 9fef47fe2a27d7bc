/*
 * Joins a state set and an order of keys into one list. tryPut stores a state and queues the key
 * the set hands out; tryGet takes keys until one still leads to a state, and the caller reads that
 * state through the single shared reference and then releases it. Each queued key holds a lock in
 * the set, given back on release, on skipping or on clearing.
 */
#include "verifier/search/lists/SimplePassedWaitingList.h"

SimplePassedWaitingList::SimplePassedWaitingList(std::unique_ptr<StateSet<Key>> states,
                                                 std::unique_ptr<KeyOrder> keys)
    : set(states.get()), order(keys.get()), reference(*this)
{
    parts.add(states.release());
    parts.add(keys.release());
}

SimplePassedWaitingList::~SimplePassedWaitingList()
{
    try {
        clear();
    } catch (...) {
        // Only running out of memory for a free list gets here; the parts
        // go with their memory next.
    }
}

bool SimplePassedWaitingList::tryPut(GlobalState& state)
{
    GlobalState* s = &state;
    Key key = nullptr;
    const int result = set->add(s, true, key, false);
    // The two bits are tested apart: a key is queued only when the set hands one out, while the
    // answer rests on GREW alone.
    if (result & StateSet<Key>::KEY_OUT)
        order->add(s, key);
    return (result & StateSet<Key>::GREW) != 0;
}

bool SimplePassedWaitingList::tryGet(GlobalStateReference** out)
{
    Key key = nullptr;
    while (order->remove(key)) {
        if (set->isValid(key)) {
            current = key;
            *out = &reference;
            return true;
        }
        // No reference will be handed out for this key, so its lock is given back here.
        set->unlock(key);
    }
    return false;
}

void SimplePassedWaitingList::Reference::writeTo(GlobalState* s) const
{
    owner.set->writeTo(owner.current, s);
}

void SimplePassedWaitingList::Reference::release(bool remove)
{
    if (remove)
        owner.set->remove(owner.current);
    // The unlock comes last because remove still needs the key.
    owner.set->unlock(owner.current);
}

bool SimplePassedWaitingList::lookup(GlobalState* s)
{
    Key unused = nullptr;
    return (set->add(s, false, unused, false) & StateSet<Key>::GREW) != 0;
}

void SimplePassedWaitingList::clear()
{
    Key key = nullptr;
    // Waiting keys are unlocked while the set still holds its states, before it is cleared.
    while (order->remove(key))
        set->unlock(key);
    set->clear();
}

pipeline::Source<GlobalStateReference*>* SimplePassedWaitingList::enumerate() const
{
    return new Enum(set);
}

SimplePassedWaitingList::Enum::Enum(StateSet<Key>* set)
    : set(set), keys(set->enumerate()), reference(*this)
{ }

bool SimplePassedWaitingList::Enum::tryGet(GlobalStateReference** out)
{
    // Moving current also changes what a reference returned earlier reads, since there is one per
    // enumerator.
    if (!keys->next(current))
        return false;
    *out = &reference;
    return true;
}

void SimplePassedWaitingList::Enum::Reference::writeTo(GlobalState* s) const
{
    owner.set->writeTo(owner.current, s);
}
