// The covering protocol and key handling shared by every state set.
#pragma once
#include "dbm/constraints.h"
#include "verifier/model/HashTable.h"
#include "verifier/search/statesets/PointerMap.h"
#include "verifier/search/statesets/StateSet.h"

#include <cstdint>

// Stored states are records that begin with a Node, linked in one hash
// table by the hash of their discrete part (locations, then integers):
// every inclusion candidate of a state lies in one chain. A key is the
// address of a record's Node.
//
// A key leads to its state in at most one step: the record it names,
// once replaced, forwards to the replacement, and when the replacement is
// replaced in turn the forward moves on to the newest one and the one
// between is freed. So however often the state of a waiting key grows,
// the key holds two records at most, and a record that is replaced while
// a key leads to it but does not pass the key on is freed at once, its key
// then leading nowhere.
//
// The kinds supply the records (allocate, deallocate), the comparison of a
// record with a new state and the writing back of a record.
class AbstractStateSet : public StateSet<const void*>
{
public:
    using Key = const void*;

    // Flag bits of a record.
    static constexpr uint32_t LOCKED = 1;    // a key of this record is out
    static constexpr uint32_t FORWARDED = 2; // a key's first record, replaced; next is the live one
    static constexpr uint32_t VALID = 4;     // the record is in the table
    static constexpr uint32_t PERMANENT = 8; // the record survives clear
    // The bits above these belong to the kinds; add keeps what allocate set.
    static constexpr uint32_t SET_FLAGS = 15;

    // Head of every record; 8-byte aligned. The kinds' own fields follow
    // in the tail of this struct.
    struct Node : HashTable::Node
    {
        uint32_t flags = 0;
    };

    // Codes of compare.
    static constexpr int WIDENED = 0; // the record was widened to cover the state
    static constexpr int COVERS = 1;  // the record covers the state
    static constexpr int OTHER = 2;   // go on (the record may have been replaced)

    AbstractStateSet() = default;
    AbstractStateSet(const AbstractStateSet&) = delete;
    AbstractStateSet& operator=(const AbstractStateSet&) = delete;
    // The kinds free their records with the pools they come from. Never
    // throws.
    ~AbstractStateSet() override = default;

    int add(GlobalState* s, bool lock, Key& key, bool permanent) override;
    bool lookup(GlobalState* s) const override;
    void remove(Key key) override;
    void unlock(Key key) override;
    bool isValid(Key key) const override;
    bool isPermanent(Key key) const override;
    void clear() override;
    Enumerator<Key>* enumerate() const override;
    int getSize() const override { return size; }
    // The bucket array; the kinds add their records.
    size_t getBytesHeld() const override;

    // Keys handed out and not yet unlocked.
    int getLockedCount() const { return lockedCount; }
    // Records allocated and not yet freed: the states in the set and those
    // kept only for a key that is out (at most two for a key: the one it
    // names and, when that was replaced, a replacement no longer in the
    // set).
    int getRecordCount() const { return recordCount; }
    // Throws Bug "Warning: %d locked keys have been leaked." when a key is
    // still out.
    void checkLockedKeys() const;

    // The hash under which a state is stored: its location words, then its
    // integer values. Zones and metas do not enter it.
    static uint32_t hashOf(const GlobalState* s);
    // The first step of hashOf: the location words alone, from seed 0.
    static uint32_t locationHashOf(const GlobalState* s);

protected:
    // locationHashOf the state of the add under way, for allocate.
    uint32_t addedLocationHash = 0;

    // A new record holding s (the SET_FLAGS bits, hash and the saved mark
    // are set by the caller; flag bits above SET_FLAGS are kept).
    virtual Node* allocate(GlobalState* s) = 0;
    // Frees a record that allocate made.
    virtual void deallocate(Node* node) = 0;
    // WIDENED, COVERS or OTHER for a record of the state's hash; a record
    // that s covers is handed to replace().
    virtual int compare(Node* node, GlobalState* s) = 0;
    // Whether the record covers s (the convex-hull set may widen s).
    virtual bool lookup(Node* node, GlobalState* s) const = 0;
    // Marks the record saved (saveFlag 1).
    virtual void markSaved(Node* node) = 0;
    // The saveFlag of the record.
    virtual bool isSaved(const Node* node) const = 0;

    // Takes a record that the state of the current add covers out of the
    // table; the replacement inherits its permanent and saved marks. A
    // record whose key is out stays allocated where the key names it: the
    // first one of the call passes its key on to the replacement, any other
    // leaves its key leading nowhere. A record that a key reached through
    // a forward is freed, the forward moving on or ending.
    void replace(Node* node);
    // The cover rule under a discrete cost function, for a record of the
    // state's locations and values: relation is that of the state's zone to
    // the record's, storedCost the record's cost and cost the state's. The
    // record covers a state within its zone that is not cheaper (COVERS);
    // a state whose zone includes the record's replaces it when not dearer,
    // for an equal zone only when cheaper (OTHER, the record handed to
    // replace). Any other pair answers OTHER and changes nothing.
    int coverWithCost(Node* node, relation_t relation, int32_t storedCost, int32_t cost);
    // The record a key leads to, following its forward.
    static Node* resolve(Key key);

private:
    static uint32_t hashOf(const GlobalState* s, uint32_t locationHash);
    void free(Node* node);
    void lockNode(Node* node);
    // The record the key of a locked record names (itself unless reached
    // through a forward); a forward to the record is taken off.
    Node* takeKeyRecord(Node* node);

    HashTable table;
    // For each record that a forward leads to, the forwarded record: the
    // forward moves on when its target is replaced.
    PointerMap forwardedFrom;
    Node* pending = nullptr;   // a locked record replaced during the current add
    bool permanence = false;   // of the current add, raised by replaced permanent records
    bool inheritsSave = false; // the current add replaced or met a saved record
    int size = 0;
    int lockedCount = 0;
    int recordCount = 0;

    class KeyEnumerator;
};

// Inline: it runs on every comparison under a cost function.
inline int AbstractStateSet::coverWithCost(Node* node, relation_t relation, int32_t storedCost,
                                           int32_t cost)
{
    switch (relation) {
    case SUBSET: return storedCost <= cost ? COVERS : OTHER;
    case EQUAL:
        if (storedCost <= cost)
            return COVERS;
        replace(node);
        return OTHER;
    case SUPERSET:
        if (storedCost >= cost)
            replace(node);
        return OTHER;
    default: return OTHER;
    }
}
