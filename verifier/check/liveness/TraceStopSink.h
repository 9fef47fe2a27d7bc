#pragma once
#include <utility>

#include "verifier/pipeline/Connectable.h"
#include "verifier/pipeline/Sink.h"

// The end of a liveness or leads-to search: keeps the first witness
// reported (a pair of trace-store indices) and stops the search. After a
// loop report the detectors still see the closing state and may report
// again; such later reports change nothing.
class TraceStopSink : public pipeline::Sink<std::pair<int, int>>
{
public:
    // owner: the search that receives STOP (not owned, not null).
    explicit TraceStopSink(pipeline::Connectable* owner);

    // Keeps the pair unless one is kept already, then sends STOP to the
    // owner. Always true.
    bool tryPut(std::pair<int, int>* report) override;

    bool isFound() const { return found; }
    // -1 until a report arrives.
    int getFirst() const { return first; }
    int getSecond() const { return second; }

private:
    int first = -1;
    int second = -1;
    pipeline::Connectable* owner;
    bool found = false;
};
