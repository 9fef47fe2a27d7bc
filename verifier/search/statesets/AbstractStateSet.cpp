/*
 * Stores states as hashed records, and lets a new state be absorbed by a record that covers it or
 * take the place of records it covers. add walks the records of the same hash and calls the kind's
 * compare, which may call replace; replace leaves its findings in pending, permanence and
 * inheritsSave, and add applies them to the new record. Because of that shared state, replace
 * belongs inside an add. remove keeps a locked record allocated, and unlock frees it then.
 */
#include "verifier/search/statesets/AbstractStateSet.h"

#include "hash/compute.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"

#include <cassert>

uint32_t AbstractStateSet::locationHashOf(const GlobalState* s)
{
    return hash_computeU32(s->getLocationWords(), s->getProcessCount(), 0);
}

// The location hash seeds the integer hash, so add computes it once and keeps it for allocate as
// well.
uint32_t AbstractStateSet::hashOf(const GlobalState* s, uint32_t locationHash)
{
    const IntegerTable* integers = s->getIntegerTable();
    return hash_computeU32(integers->getValues(), static_cast<size_t>(integers->getCount()),
                           locationHash);
}

uint32_t AbstractStateSet::hashOf(const GlobalState* s)
{
    return hashOf(s, locationHashOf(s));
}

void AbstractStateSet::lockNode(Node* node)
{
    assert(!(node->flags & LOCKED));
    node->flags |= LOCKED;
    ++lockedCount;
}

int AbstractStateSet::add(GlobalState* s, bool lock, Key& key, bool permanent)
{
    // A pending record left by an earlier call must never be forwarded to
    // this call's state.
    pending = nullptr;
    // permanence and inheritsSave start afresh before the walk, because replace raises them for
    // the marks of the records this state displaces.
    permanence = permanent;
    inheritsSave = false;
    addedLocationHash = locationHashOf(s);
    const uint32_t h = hashOf(s, addedLocationHash);

    HashTable::Node* candidate = HashTable::find(h, table.getBucket(h));
    while (candidate != nullptr) {
        // compare may free the record.
        HashTable::Node* following = candidate->next;
        Node* node = static_cast<Node*>(candidate);
        const int code = compare(node, s);
        if (code == COVERS || code == WIDENED) {
            if (permanence)
                node->flags |= PERMANENT;
            // A covered saved state must not leave the passed part with
            // its cover.
            if (s->saveFlag != 0)
                markSaved(node);
            if (code == COVERS)
                return 0;
            // A locked record already has its key out, and that key now leads to the widened
            // state, so no second one is given.
            if ((node->flags & LOCKED) || !lock)
                return GREW;
            lockNode(node);
            key = node;
            return GREW | KEY_OUT;
        }
        candidate = HashTable::find(h, following);
    }

    // The forward that the replacement gets must not fail once it exists.
    if (pending != nullptr)
        forwardedFrom.reserveOne();
    Node* node = allocate(s);
    ++recordCount;
    // Of the bits allocate set, only those above SET_FLAGS stay: 17 becomes 16, then 20 with
    // VALID.
    node->flags = (node->flags & ~SET_FLAGS) | VALID;
    node->hash = h;
    table.insert(node);
    ++size;
    if (permanence)
        node->flags |= PERMANENT;
    // The set marks the record saved: a set may keep the mark in the flags.
    if (inheritsSave || s->saveFlag != 0)
        markSaved(node);

    if (pending != nullptr) {
        // The key already in the waiting order now leads to this record.
        Node* named = takeKeyRecord(pending);
        if (named != pending)
            free(pending);
        // The lock moves from the old record to the new one, so lockedCount stays the same and no
        // key is returned.
        node->flags |= LOCKED;
        // next is free to hold the forward, as the named record has left its hash chain.
        named->next = node;
        named->flags = (named->flags & ~LOCKED) | FORWARDED;
        forwardedFrom.insert(node, named);
        pending = nullptr;
        return GREW;
    }
    if (lock) {
        lockNode(node);
        key = node;
        return GREW | KEY_OUT;
    }
    return GREW;
}

void AbstractStateSet::replace(Node* node)
{
    assert(node->flags & VALID);
    node->flags &= ~VALID;
    table.remove(node);
    --size;
    if (node->flags & PERMANENT)
        permanence = true;
    if (isSaved(node))
        inheritsSave = true;
    if (!(node->flags & LOCKED)) {
        free(node);
    } else if (pending == nullptr) {
        pending = node;
    } else {
        // Its key has no state left to lead to; the record it names stays
        // for it, alone.
        Node* named = takeKeyRecord(node);
        if (named != node) {
            free(node);
            // LOCKED without VALID makes isValid answer false and lets unlock free the record
            // later.
            named->flags = (named->flags & ~FORWARDED) | LOCKED;
        }
    }
}

AbstractStateSet::Node* AbstractStateSet::takeKeyRecord(Node* node)
{
    assert(node->flags & LOCKED);
    if (forwardedFrom.empty())
        return node;
    // take also removes the entry, so the caller must then redirect or relock the named record.
    Node* named = static_cast<Node*>(forwardedFrom.take(node));
    return named != nullptr ? named : node;
}

bool AbstractStateSet::lookup(GlobalState* s) const
{
    const uint32_t h = hashOf(s);
    for (HashTable::Node* candidate = HashTable::find(h, table.getBucket(h)); candidate != nullptr;
         candidate = HashTable::find(h, candidate->next)) {
        if (lookup(static_cast<Node*>(candidate), s))
            return true;
    }
    return false;
}

AbstractStateSet::Node* AbstractStateSet::resolve(Key key)
{
    Node* node = static_cast<Node*>(const_cast<void*>(key));
    if (node->flags & FORWARDED) {
        // One step is enough, as add points the named record at the newest replacement instead of
        // chaining forwards.
        node = static_cast<Node*>(node->next);
        assert(!(node->flags & FORWARDED));
    }
    return node;
}

void AbstractStateSet::remove(Key key)
{
    // Through a forwarded key this takes out the replacement, not the record the key names.
    Node* node = resolve(key);
    // Removing twice, or a state already replaced, takes nothing out.
    if (!(node->flags & VALID))
        return;
    node->flags &= ~VALID;
    table.remove(node);
    --size;
    // A forward leads to a locked record only: this one is no key's.
    if (!(node->flags & LOCKED))
        free(node);
}

void AbstractStateSet::unlock(Key key)
{
    Node* node = static_cast<Node*>(const_cast<void*>(key));
    if (node->flags & FORWARDED) {
        Node* target = static_cast<Node*>(node->next);
        const void* named = forwardedFrom.take(target);
        assert(named == node);
        (void)named;
        // The named record only served as the forward, so it goes; the lock to drop sits on its
        // target.
        free(node);
        node = target;
    }
    assert(node->flags & LOCKED);
    node->flags &= ~LOCKED;
    --lockedCount;
    // The record was taken out of the table while locked, which left the freeing to this call.
    if (!(node->flags & VALID))
        free(node);
}

// False after remove, or after a replacement that did not take the key along; such a key must
// still be unlocked.
bool AbstractStateSet::isValid(Key key) const
{
    return (resolve(key)->flags & VALID) != 0;
}

bool AbstractStateSet::isPermanent(Key key) const
{
    return (resolve(key)->flags & PERMANENT) != 0;
}

void AbstractStateSet::clear()
{
    pending = nullptr;
    for (size_t bucket = 0; bucket < table.getBucketCount(); ++bucket) {
        HashTable::Node* chain = table.clear(bucket);
        while (chain != nullptr) {
            // Read first, as insert relinks the node and free ends it.
            HashTable::Node* next = chain->next;
            Node* node = static_cast<Node*>(chain);
            // A locked record survives because a key still leads to it. Survivors are already
            // counted in size, so only freed records change it.
            if (node->flags & (PERMANENT | LOCKED)) {
                // The count is below its earlier value, so this never
                // doubles the table under the loop.
                table.insert(node);
            } else {
                --size;
                free(node);
            }
            chain = next;
        }
    }
}

void AbstractStateSet::free(Node* node)
{
    --recordCount;
    deallocate(node);
}

void AbstractStateSet::checkLockedKeys() const
{
    if (lockedCount != 0)
        throw Bug("Warning: %d locked keys have been leaked.", lockedCount);
}

// Walks the buckets in order, with node being the next record to give. It has moved on before a
// key is returned, so removing that record does not upset the walk, but freeing the one after it
// would. The keys it gives are not locked by it, so the walk alone gives no right to call unlock.
class AbstractStateSet::KeyEnumerator : public Enumerator<Key>
{
public:
    explicit KeyEnumerator(const HashTable& table) : table(table) { }

    bool next(Key& key) override
    {
        while (node == nullptr) {
            if (bucket >= table.getBucketCount())
                return false;
            node = table.getBuckets()[bucket++];
        }
        key = node;
        node = node->next;
        return true;
    }

private:
    const HashTable& table;
    size_t bucket = 0;
    const HashTable::Node* node = nullptr;
};

// The enumerator refers to the set's own table, so it must not be used after the set is gone.
Enumerator<AbstractStateSet::Key>* AbstractStateSet::enumerate() const
{
    return new KeyEnumerator(table);
}

size_t AbstractStateSet::getBytesHeld() const
{
    return table.getBucketCount() * sizeof(HashTable::Node*) + forwardedFrom.getBytesHeld();
}
