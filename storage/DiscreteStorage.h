// Hash-consing stores of integer vectors.
#pragma once
#include "base/DataAllocator.h"
#include "storage/speedkind.h"

#include <cstddef>
#include <cstdint>

namespace storage {

// Target of the tree load: an output table of record addresses and an array
// of records of RECORD_WORDS words. A record's word 0 is an index into the
// table; words 1-2 hold the address of the next record of its chain (null
// ends it), copied in and out with memcpy since records are 4-byte aligned.
struct TreeWriter
{
    static constexpr unsigned RECORD_WORDS = 10;
    std::uint32_t** table;
    std::uint32_t* records;
};

// Walks the chain of records from record index and writes each record's
// address into the table at the index in the record's word 0.
void writeTreeChain(TreeWriter writer, std::uint32_t index);

// Keeps each distinct vector of 32-bit values once and names it by a 32-bit
// handle: equal vectors saved with equal hashes get equal handles. The hash
// is the caller's, a function of the contents. Entries come from the
// allocator and stay there until it is destroyed, after the store. The
// empty vector is handle 0. Handles not issued by the store, wrong counts
// and masks shorter than n positions are not detected; the debug build only
// asserts that a handle names a word of the allocator's pools.
//
// Failures cross the border of the stores as exceptions: std::bad_alloc when
// an entry cannot be allocated, the store then unchanged. The verifier
// catches it at the call and turns it into its own exception.
//
// Active variants work on the positions of a mask of maskWords words:
// position p is active when bit p % 32 of mask[p / 32] is set; the stored
// vector is the sequence of active values by increasing position.
class DiscreteStorage
{
public:
    explicit DiscreteStorage(base::DataAllocator* allocator) : allocator(allocator) { }
    virtual ~DiscreteStorage() = default;
    DiscreteStorage(const DiscreteStorage&) = delete;
    DiscreteStorage& operator=(const DiscreteStorage&) = delete;

    // For each stored value v, read as an unsigned index, walks the chain of
    // records from record v and writes each record's address into the table
    // at the index in the record's word 0.
    virtual void load(TreeWriter writer, std::uint32_t handle) = 0;

    // Writes the stored values into out; returns their number.
    virtual std::uint32_t load(std::uint32_t* out, std::uint32_t handle) = 0;
    // The handle of the n values (0 for n = 0). Throws std::bad_alloc when
    // a new entry cannot be allocated; the store is unchanged then.
    virtual std::uint32_t save(const std::uint32_t* values, std::uint32_t n,
                               std::uint32_t hash) = 0;
    // True exactly when the stored vector is values[0..n-1].
    virtual bool areEqual(const std::uint32_t* values, std::uint32_t n, std::uint32_t handle) = 0;

    // The same for signed values.
    virtual std::uint32_t load(std::int32_t* out, std::uint32_t handle) = 0;
    virtual std::uint32_t save(const std::int32_t* values, std::uint32_t n, std::uint32_t hash) = 0;
    virtual bool areEqual(const std::int32_t* values, std::uint32_t n, std::uint32_t handle) = 0;

    // Writes all n positions of out: the stored values at the active
    // positions in order, 0 elsewhere. Returns the number of stored values.
    virtual std::uint32_t load(std::int32_t* out, std::uint32_t n, std::uint32_t handle,
                               const std::uint32_t* mask) = 0;
    // The handle of the active values among values[0..n-1] (0 when none).
    virtual std::uint32_t save(const std::int32_t* values, std::uint32_t n,
                               const std::uint32_t* mask, std::uint32_t maskWords,
                               std::uint32_t hash) = 0;
    // True when the stored vector is the sequence of active values.
    virtual bool areEqual(const std::int32_t* values, std::uint32_t n, std::uint32_t handle,
                          const std::uint32_t* mask, std::uint32_t maskWords) = 0;

    // Forgets every entry: later saves add new entries, while handles issued
    // before still load their vectors (the memory stays with the allocator).
    virtual void reset() = 0;
    // Gives up a handle; the integer stores keep every entry, so nothing
    // changes.
    virtual void deallocate(std::uint32_t handle) = 0;
    // The number of values behind a handle.
    virtual std::uint32_t getSize(std::uint32_t handle) = 0;
    // No store reads a property; every key is ignored.
    virtual void setProperty(const int* key, const void* value);

    // Kind 0: plain copies; kind 1: compressed; any other kind is
    // getKind(1). The caller owns the store.
    static DiscreteStorage* newInstance(base::DataAllocator* allocator, bool growEarly,
                                        unsigned kind);
    // "Copy integers" or "Compress integers"; any other kind that of getKind(1).
    static const char* description(unsigned kind);
    // The kind for speed kind 0, 1 or 2 (no other): 0, 0, 1.
    static unsigned getKind(speedkind_t speed);

    // Bytes the store holds of its own (its table); its entries lie in the
    // allocator's pools and are counted there.
    virtual std::size_t getBytesHeld() const = 0;

protected:
    base::DataAllocator* allocator;
};

} // namespace storage
