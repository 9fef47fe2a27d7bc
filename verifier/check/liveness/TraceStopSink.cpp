/*
 * Remembers the first pair put into it and sends its owner a stop signal at every report.
 */
#include "verifier/check/liveness/TraceStopSink.h"

#include <cassert>

#include "verifier/pipeline/keys.h"

TraceStopSink::TraceStopSink(pipeline::Connectable* owner) : owner(owner)
{
    assert(owner != nullptr);
}

bool TraceStopSink::tryPut(std::pair<int, int>* report)
{
    assert(report != nullptr);
    if (!found) {
        found = true;
        first = report->first;
        second = report->second;
    }
    // Static, so the address sent stays valid after the call returns.
    static const bool stop = true;
    pipeline::STOP_KEY.send(owner, &stop);
    return true;
}
