/*
 * Runs a search whose waiting states are stored in full and whose explored states shrink to one
 * hashed bit. tryPut stores a state in the set and queues its key with its bit; tryGet takes
 * entries until one is still worth exploring and lends it out through the single Reference;
 * release then turns it into a bit. Each queued key holds a lock in the set, which every way out
 * of the queue must give back.
 */
#include "verifier/search/lists/BitStateHashingPassedWaitingList.h"

#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

BitStateHashingPassedWaitingList::BitStateHashingPassedWaitingList(
    std::unique_ptr<StateSet<Key>> states, std::unique_ptr<BitKeyOrder> entries)
    : bits(0), set(states.get()), order(entries.get()), reference(*this)
{
    // The members keep plain pointers; ownership passes to parts, which as a base class member
    // outlives the destructor body and its clear.
    parts.add(states.release());
    parts.add(entries.release());
}

BitStateHashingPassedWaitingList::~BitStateHashingPassedWaitingList()
{
    try {
        clear();
    } catch (...) {
        // Only running out of memory for a free list gets here; the parts
        // go with their memory next.
    }
}

void BitStateHashingPassedWaitingList::setProperty(const int* key, const void* value)
{
    CompoundPassedWaitingList::setProperty(key, value);
    if (key == pipeline::PASSEDSIZE_KEY)
        bits.setCount(*pipeline::PASSEDSIZE_KEY.read(value));
}

void BitStateHashingPassedWaitingList::prepare()
{
    CompoundPassedWaitingList::prepare();
    bits.prepare();
}

bool BitStateHashingPassedWaitingList::tryPut(GlobalState& state)
{
    GlobalState* s = &state;
    // Before the set takes a key that nothing would give back.
    if (!bits.isPrepared())
        throw Bug("Bit-state hashing used before it was prepared");
    Key key = nullptr;
    const int result = set->add(s, true, key, false);
    // The two flags are tested separately: one says that a key came out and must be queued, the
    // other is the answer to the caller.
    if (result & StateSet<Key>::KEY_OUT)
        order->add(s, Entry(bits.bitOf(s), key));
    return (result & StateSet<Key>::GREW) != 0;
}

bool BitStateHashingPassedWaitingList::tryGet(GlobalStateReference** out)
{
    Entry entry;
    while (order->remove(entry)) {
        // An entry lent out keeps its lock until release; a dropped one is unlocked at once.
        if (set->isValid(entry.second) && !bits.test(entry.first)) {
            current = entry;
            *out = &reference;
            return true;
        }
        set->unlock(entry.second);
    }
    return false;
}

void BitStateHashingPassedWaitingList::Reference::writeTo(GlobalState* s) const
{
    owner.set->writeTo(owner.current.second, s);
}

void BitStateHashingPassedWaitingList::Reference::release(bool remove)
{
    if (!remove)
        owner.bits.set(owner.current.first);
    // The unlock comes last because remove still uses the key.
    owner.set->remove(owner.current.second);
    owner.set->unlock(owner.current.second);
}

bool BitStateHashingPassedWaitingList::lookup(GlobalState* s)
{
    const unsigned bit = bits.bitOf(s);
    if (bits.test(bit))
        return false;
    // A waiting state with the same bit will now be dropped by tryGet.
    bits.set(bit);
    return true;
}

void BitStateHashingPassedWaitingList::clear()
{
    Entry entry;
    // The queued keys are unlocked while the set still holds their states.
    while (order->remove(entry))
        set->unlock(entry.second);
    set->clear();
    bits.clear();
}
