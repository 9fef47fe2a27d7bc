#pragma once
// A job that answers with a fixed property and start state and records
// every report the model checker makes.

#include <stdexcept>
#include <string>
#include <vector>

#include "verifier/check/AbstractJob.h"
#include "verifier/search/traces/Trace.h"

// What fatalError throws, so that tests can tell it from other failures.
class JobFatalError : public std::runtime_error
{
public:
    explicit JobFatalError(const std::string& message) : std::runtime_error(message) { }
};

class RecordingJob : public AbstractJob
{
public:
    // `start`: copied into the search's first state; null takes the
    // system's initial state. Borrowed; must outlive the job's use.
    RecordingJob(int type, ORKA::expression_t expression, GlobalState* start = nullptr);

    void setTrace(base::Pointer<Trace> tail, base::Pointer<Trace> cycle) override;
    void setStatus(status_t status) override { statuses.push_back(status); }
    int getType() override { return type; }
    ORKA::expression_t getExpression() override { return expression; }
    void setStates(int count) override { states.push_back(count); }
    void setStatesToBeExplored(int count) override { statesToBeExplored.push_back(count); }
    void getInitialState(GlobalState* state) override;
    // Records the message, then throws JobFatalError with it.
    void fatalError(const char* message) override;

    // The last status reported, NONE before any.
    status_t lastStatus() const { return statuses.empty() ? NONE : statuses.back(); }

    int type;
    ORKA::expression_t expression;
    GlobalState* start;
    std::vector<status_t> statuses;
    std::vector<int> states;
    std::vector<int> statesToBeExplored;
    int traceCalls = 0;
    base::Pointer<Trace> tail;
    base::Pointer<Trace> cycle;
    int initialStateCalls = 0;
    std::vector<std::string> fatalMessages;
};

// The steps of a trace from its first, as "process edge+1" labels joined
// by "," within a step; the trace's cursor ends at its end.
std::vector<std::string> traceLabels(Trace& trace);
