// State set of packed records with encoded zones.
#pragma once
#include "base/DataAllocator.h"
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/search/statesets/AbstractStateSet.h"
#include "verifier/search/statesets/StateShape.h"

#include <memory>
#include <vector>

// Keeps each state as one block from the set's own DataAllocator: the
// record head (node, flags, traceIndex, cost, saveFlag), the location
// indices of the processes as 16-bit values two to a word (the first
// process in the low half), the integer and meta values, then the encoded
// zone: its minimal constraint set while the minimise flag is on, else a
// copy; 16-bit bounds whenever they fit.
//
// Discrete parts are equal when locations and integers are (metas are not
// compared). Without a discrete cost function a new zone is first tested
// for inclusion on the encoded form; only when that fails is the stored
// zone decoded, into the set's scratch matrix, to learn whether the new
// zone includes it. With a cost function the exact relation and the cost
// rule decide.
class DBMStateSet : public AbstractStateSet
{
public:
    DBMStateSet() = default;
    // Frees every record with the allocator. Never throws.
    ~DBMStateSet() override;

    // SYSTEM: the record layout from the system and the registries as they
    // are then (no record may exist with another layout). REDUCE: the
    // minimise flag (initially on), for records made afterwards.
    void setProperty(const int* key, const void* value) override;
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
    struct Record : Node
    {
        int32_t traceIndex;
        int32_t cost;
        int32_t saveFlag;
    };
    static_assert(sizeof(Record) % 8 == 0);
    static constexpr uint32_t headerWords = sizeof(Record) / sizeof(uint32_t);

    void configure(System* system);
    uint32_t* payloadOf(Record* r) const { return reinterpret_cast<uint32_t*>(r) + headerWords; }
    const uint32_t* payloadOf(const Record* r) const
    {
        return reinterpret_cast<const uint32_t*>(r) + headerWords;
    }
    const int32_t* zoneOf(const Record* r) const
    {
        return reinterpret_cast<const int32_t*>(r) + zoneOffset;
    }
    bool discreteEqual(const Record* r, const GlobalState* s) const;
    // Block words, even so that every block stays 8-byte aligned.
    uint32_t blockWords(const Record* r) const;

    base::Pointer<System> system;
    StateShape shape;
    uint32_t locationWords = 0; // (P + 1) / 2
    uint32_t zoneOffset = 0;    // words before the encoded zone
    bool minimise = true;
    std::unique_ptr<base::DataAllocator> records; // made with the first record
    mutable std::vector<int32_t> scratch;         // clocks * clocks cells
};

// A new empty DBMStateSet, owned by the caller.
StateSet<const void*>* createDBMStateSet();
