// State set over the hash-consing stores.
#pragma once
#include "base/DataAllocator.h"
#include "base/Pointer.h"
#include "storage/DiscreteStorage.h"
#include "storage/ZoneStorage.h"
#include "verifier/model/network/System.h"
#include "verifier/search/statesets/AbstractStateSet.h"
#include "verifier/search/statesets/RecordPool.h"
#include "verifier/search/statesets/StateShape.h"
#include "verifier/search/statesets/ZoneSignature.h"

#include <memory>
#include <vector>

// Keeps each state as a record of store handles (location indices,
// integers, metas, zone) with traceIndex, cost and saveFlag (kept as 0 or
// 1); equal vectors
// and zones are stored once. The stores draw from the set's own
// DataAllocator and are made on prepare: with the reduce flag on
// (initially), compressed integers and minimal-constraint zones, else plain
// copies and zones without the diagonal; 16-bit bounds where they fit.
// Records come from a pool of fixed-size records; freeing one gives back
// its zone reference, while the integer stores keep every vector.
//
// Comparison as in DBMStateSet: without a cost function inclusion is asked
// of the zone store first, the exact relation only when that fails. Within
// one add or lookup, the first record whose vectors equal the state's gives
// their handles, and the later records of the chain are compared by handle:
// the integer stores give equal vectors equal handles and never reuse one.
// A record keeps its zone's ZoneSignature in spare flag bits: one whose
// signature and the state's prove the zones unrelated is passed by without
// asking the zone store, and one that cannot lie within the state is asked
// inclusion only. A record whose add met fewer than SIGNED_FROM records of
// its discrete part goes unsigned: most parts of a safety search hold a
// few zones, for which signing costs more than it saves. From the zone
// store's BOUNDS_FROM clocks on, the store is given the clock bounds of the
// state's zone, gathered once an add, to settle unrelated zones early.
class StorageStateSet : public AbstractStateSet
{
public:
    StorageStateSet();
    // Frees records, stores and allocator. Never throws.
    ~StorageStateSet() override;

    // Creates the stores that do not exist yet.
    void prepare() override;
    // SYSTEM: the system and the layout of its states. REDUCE: the reduce
    // flag; a changed value drops both stores (made again on prepare),
    // and while records exist it throws Bug, as their handles would
    // dangle.
    void setProperty(const int* key, const void* value) override;
    // After prepare.
    int add(GlobalState* s, bool lock, Key& key, bool permanent) override;
    bool lookup(GlobalState* s) const override;
    void writeTo(Key key, GlobalState* s) const override;
    StateSet* clone() const override;
    size_t getBytesHeld() const override;

protected:
    Node* allocate(GlobalState* s) override;
    void deallocate(Node* node) override;
    int compare(Node* node, GlobalState* s) override;
    bool lookup(Node* node, GlobalState* s) const override;
    void markSaved(Node* node) override;
    bool isSaved(const Node* node) const override;

private:
    // saveFlag is one bit of the node's flags (SAVED): states carry 0 or 1.
    struct Record : Node
    {
        uint32_t locations;
        uint32_t integers;
        uint32_t metas;
        uint32_t zone;
        int32_t traceIndex;
        int32_t cost;
    };
    // Nine fields in five words: the records are most of a large search's
    // memory.
    static_assert(sizeof(Record) == 40);
    static constexpr uint32_t SAVED = 1u << 31;
    // The zone's signature sits between the set's flags and SAVED.
    static constexpr uint32_t SIGNATURE_SHIFT = 4;
    static_assert(SET_FLAGS < (1u << SIGNATURE_SHIFT) &&
                  ZoneSignature::BITS + SIGNATURE_SHIFT <= 31);
    static constexpr uint32_t SIGNATURE_MASK = (1u << ZoneSignature::BITS) - 1;
    // Every bit set: an unsigned record (a zone that signs so is compared
    // in full, which only forgoes the proof that it is not within others).
    static constexpr uint32_t UNSIGNED = SIGNATURE_MASK;
    // Records of the part that an add must meet for its new record to be
    // signed.
    static constexpr uint32_t SIGNED_FROM = 2;
    static uint32_t signatureOf(const Record* r)
    {
        return (r->flags >> SIGNATURE_SHIFT) & SIGNATURE_MASK;
    }
    // The signature of the state of the add or lookup under way.
    uint32_t signatureOf(const GlobalState* s) const;
    // The clock bounds of that state's zone, contiguous (row 0, then
    // column 0), and the store's spare cells, from the zone store's
    // BOUNDS_FROM clocks on (else null).
    int32_t* boundsOf(const GlobalState* s) const;

    // Whether the record's locations and integers are the state's (of the
    // add or lookup under way).
    bool discreteEqual(const Record* r, const GlobalState* s) const;
    bool vectorsEqual(const Record* r, const GlobalState* s) const;
    // The zone store's relation of the state's zone to the record's; with
    // exact clear only SUBSET (equality included) or DIFFERENT.
    relation_t zoneRelation(const Record* r, const GlobalState* s, bool exact) const;
    void dropStores();

    base::Pointer<System> system;
    StateShape shape;
    bool reduce = true;
    std::unique_ptr<base::DataAllocator> allocator;
    std::unique_ptr<storage::DiscreteStorage> discrete;
    std::unique_ptr<storage::ZoneStorage> zones;
    mutable bool zonesExact = true; // the zone store's exact-relation setting
    // The location and integer handles of the state of the add or lookup
    // under way, once a record showed them.
    mutable bool discreteKnown = false;
    uint32_t partRecords = 0; // records of the state's part met in the add
    mutable uint32_t knownLocations = 0;
    mutable uint32_t knownIntegers = 0;
    ZoneSignature signature; // of zones of shape.clocks
    mutable bool signatureKnown = false;
    mutable uint32_t knownSignature = 0;
    mutable bool boundsKnown = false;
    mutable std::vector<int32_t> bounds; // 2 * shape.clocks + BOUNDS_SPARE cells
    RecordPool pool;
};

// A new empty StorageStateSet, owned by the caller.
StateSet<const void*>* createStorageStateSet();
