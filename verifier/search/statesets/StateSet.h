// The store under every passed and passed-and-waiting list.
#pragma once
#include "base/Object.h"
#include "verifier/pipeline/Connectable.h"

#include <cstddef>

class GlobalState;

// Walks the keys of a state set.
template <class Key>
class Enumerator : public base::Object
{
public:
    // Writes the next key and answers true, or answers false at the end.
    virtual bool next(Key& key) = 0;
};

// A set of symbolic states with inclusion checks. A stored state covers a
// new one when both have the same locations and integer values and the
// stored zone includes the new one (and, with a discrete cost function,
// the stored state is not dearer). A new state that covers stored ones
// replaces them.
//
// Keys are opaque handles of stored states that a waiting order holds
// until the state is explored. A state whose key is out stays allocated
// while it is replaced or removed; the key of a replaced state leads on
// to its replacement, and however often that is replaced again, a key
// holds the memory of at most two states. When one new state replaces
// those of several keys, one key leads on to it and the others lead to no
// state (isValid false, writeTo writes the state the key was handed out
// for). Every key from an add that answered 3 is given back exactly once
// through unlock.
//
// Configured by SYSTEM (System*) and REDUCE (bool*) before the first add.
template <class Key>
class StateSet : public pipeline::Connectable
{
public:
    // Result bits of add.
    static constexpr int GREW = 1;    // the state was stored, or a stored one widened to cover it
    static constexpr int KEY_OUT = 2; // a key was written to the out-parameter

    // Stores s unless a stored state covers it. Answers 0 (covered,
    // nothing changed), 1 (new, no key) or 3 (new, a key written to key,
    // which the caller queues and later unlocks). lock asks for a key for
    // a new state; permanent marks the stored or covering state so that
    // clear keeps it. s is only read, except that a convex-hull set widens
    // its zone to the hull.
    virtual int add(GlobalState* s, bool lock, Key& key, bool permanent) = 0;
    // Whether a stored state covers s; stores nothing (the convex-hull set
    // may widen the zone of s).
    virtual bool lookup(GlobalState* s) const = 0;
    // Takes the key's state out of the set; its record lives on until the
    // key is unlocked.
    virtual void remove(Key key) = 0;
    // Writes the state behind the key (locations, values, zone,
    // traceIndex, saveFlag) into the block s of the same system.
    virtual void writeTo(Key key, GlobalState* s) const = 0;
    // The key comes back; its record is freed when it left the set.
    virtual void unlock(Key key) = 0;
    // The state behind the key is still in the set.
    virtual bool isValid(Key key) const = 0;
    // The state behind the key carries the permanent mark.
    virtual bool isPermanent(Key key) const = 0;
    // Frees every stored state that is neither permanent nor locked.
    virtual void clear() = 0;
    // A new enumerator over the keys of every stored state, owned by the
    // caller.
    virtual Enumerator<Key>* enumerate() const = 0;
    // A new empty set of the same kind and configuration, owned by the
    // caller.
    virtual StateSet* clone() const = 0;
    // Number of stored states.
    virtual int getSize() const { return 0; }
    // Bytes of memory the set holds: table, records, stores and their
    // pools, free parts included.
    virtual size_t getBytesHeld() const = 0;
};
