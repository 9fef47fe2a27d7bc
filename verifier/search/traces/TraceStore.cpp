/*
 * Keeps the search history as entries in one vector, each linked to its predecessor by index, and
 * rebuilds a path by walking the links backwards while pushing steps to the front. put asserts
 * that a predecessor already exists, so links lead to lower indices and the walks end. The
 * capacity is shared by all stores of the process.
 */
#include "verifier/search/traces/TraceStore.h"

#include "verifier/model/exceptions.h"

#include <cassert>
#include <climits>

namespace {

// Index INT_MAX would be the last representable one; the count must fit too.
constexpr int DEFAULT_CAPACITY = INT_MAX;
int capacity = DEFAULT_CAPACITY;

} // namespace

void MemoryTraceStore::setCapacityForTesting(int newCapacity)
{
    assert(newCapacity >= 0);
    capacity = newCapacity;
}

void MemoryTraceStore::resetCapacity()
{
    capacity = DEFAULT_CAPACITY;
}

int MemoryTraceStore::put(ConstEdgeArray edges, int predecessor)
{
    assert(predecessor == -1 || inRange(predecessor));
    // Checked before appending, so a full store is left unchanged and the index returned below
    // fits an int.
    if (entries.size() >= static_cast<size_t>(capacity))
        throw RuntimeError("Trace store full");
    entries.emplace_back(edges, predecessor);
    return static_cast<int>(entries.size() - 1);
}

void MemoryTraceStore::pop()
{
    assert(!entries.empty());
    entries.pop_back();
}

base::Pointer<Trace> MemoryTraceStore::createTrace(int index) const
{
    if (!inRange(index))
        return base::Pointer<Trace>(new NullTrace);
    auto* trace = new MTSTrace;
    base::Pointer<Trace> result(trace);
    // Stops on the root entry without adding its edges: with 0 a root, 1 after 0 and 2 after 1,
    // index 2 gives the edges of 1, then those of 2.
    for (int at = index; entries[at].second != -1; at = entries[at].second)
        trace->pushFront(entries[at].first);
    trace->reset();
    return result;
}

base::Pointer<Trace> MemoryTraceStore::createTrace(int from, int to) const
{
    // A from of -1 is no ancestor of anything: the walk below throws.
    if (from == to || to == -1 || !inRange(to) || (from != -1 && !inRange(from)))
        return base::Pointer<Trace>(new NullTrace);
    auto* trace = new MTSTrace;
    base::Pointer<Trace> result(trace);
    for (int at = to; at != from; at = entries[at].second) {
        // A root met before from means that from is not on this path. The partly filled trace is
        // freed by result as the exception leaves.
        if (entries[at].second == -1)
            throw Bug("Invalid arguments in call to MemoryTraceStore::createTrace");
        trace->pushFront(entries[at].first);
    }
    trace->reset();
    return result;
}
