/*
 * Stands in for a real job: it supplies a property and a start state, keeps what the checker
 * reports in public fields, and turns a trace into comparable text.
 */
#include "verifier/check/tests/recordingJob.h"

#include <cassert>
#include <sstream>

#include "verifier/model/network/Edge.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"

RecordingJob::RecordingJob(int type, ORKA::expression_t expression, GlobalState* start)
    : type(type), expression(expression), start(start)
{ }

void RecordingJob::setTrace(base::Pointer<Trace> tail, base::Pointer<Trace> cycle)
{
    ++traceCalls;
    this->tail = tail;
    this->cycle = cycle;
}

// The start state is assigned by value into the caller's object, so the search does not work on
// the borrowed one.
void RecordingJob::getInitialState(GlobalState* state)
{
    assert(state != nullptr);
    ++initialStateCalls;
    if (start != nullptr) {
        *state = *start;
        return;
    }
    fillWithInitialState(state);
}

void RecordingJob::fatalError(const char* message)
{
    // Recorded before the throw, so the message survives even if the exception is caught
    // elsewhere.
    fatalMessages.push_back(message);
    throw JobFatalError(message);
}

std::vector<std::string> traceLabels(Trace& trace)
{
    std::vector<std::string> steps;
    for (trace.reset(); !trace.atEnd(); trace.next()) {
        std::ostringstream step;
        ConstEdgeArray edges = trace.getCurrent();
        // The edge array of a step ends with a null pointer.
        for (size_t k = 0; edges[k] != nullptr; ++k)
            step << (k ? "," : "") << edges[k]->processIndex << " " << edges[k]->edgeIndex + 1;
        steps.push_back(step.str());
    }
    return steps;
}
