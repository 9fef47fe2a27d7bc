// The record of how each explored state was reached: one entry per kept
// successor, its edge array and the index of its predecessor's entry.
#pragma once
#include "base/Object.h"
#include "base/Pointer.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/search/traces/Trace.h"

#include <utility>
#include <vector>

// Indices run from 0 to the number of entries - 1; -1 means no entry (a
// state without one, or the predecessor of a root entry).
class TraceStore : public base::Object
{
public:
    // Appends (edges, predecessor) and returns its index, the number of
    // entries before the call. predecessor is -1 or a valid index.
    virtual int put(ConstEdgeArray edges, int predecessor) = 0;
    // Removes the last entry; there is one.
    virtual void pop() = 0;
    // The steps from the root to entry index: a new trace, reset. Empty
    // for -1 or an index out of range, and for a root entry.
    virtual base::Pointer<Trace> createTrace(int index) const = 0;
    // The steps from entry from (excluded) to entry to (included): a new
    // trace, reset. Empty when from == to, to == -1 or either index is out
    // of range. Throws Bug "Invalid arguments in call to
    // MemoryTraceStore::createTrace" when from is not an ancestor of to.
    virtual base::Pointer<Trace> createTrace(int from, int to) const = 0;
    // Number of entries.
    virtual int getSize() const = 0;
    // Bytes of memory the entries hold, spare capacity included.
    virtual size_t getBytesHeld() const = 0;
};

class MemoryTraceStore : public TraceStore
{
public:
    // Throws RuntimeError "Trace store full" instead of growing past the
    // largest int index.
    int put(ConstEdgeArray edges, int predecessor) override;
    void pop() override;
    base::Pointer<Trace> createTrace(int index) const override;
    base::Pointer<Trace> createTrace(int from, int to) const override;

    int getSize() const override { return static_cast<int>(entries.size()); }
    size_t getBytesHeld() const override { return entries.capacity() * sizeof(entries[0]); }

    // Largest number of entries, process-wide; put beyond it throws. Tests
    // lower it.
    static void setCapacityForTesting(int capacity);
    // Back to the start-up capacity, the largest int index.
    static void resetCapacity();

private:
    bool inRange(int index) const
    {
        return index >= 0 && static_cast<size_t>(index) < entries.size();
    }

    // Appended and popped at the end only; a vector keeps its storage on
    // pop, so put after pop never allocates.
    std::vector<std::pair<ConstEdgeArray, int>> entries;
};
