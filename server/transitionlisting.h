#pragma once
// The last two members of the simulator's transition listing.
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/pipeline/Sink.h"
#include "verifier/search/transitions/Transition.h"

/// Keeps a copy of each transition's state (its source, restricted to the
/// guards) while the transition travels on, so the sink can print it
/// beside the target. The copy is released when the sink returns.
class SourceFilter : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    /// Passes the item on and answers the sink's answer; a sink is set.
    bool tryPut(Transition* transition) override;
    /// The current source; null outside tryPut.
    const GlobalState* getSource() const { return source; }

private:
    GlobalState* source = nullptr;
};

/// Writes each transition that reaches it: the filter's current source,
/// the edges, the target. Releases the target; always true.
class PrintTransitionSink : public pipeline::Sink<Transition>
{
public:
    /// `filter` is not owned and feeds this sink.
    explicit PrintTransitionSink(const SourceFilter* filter) : filter(filter) { }
    bool tryPut(Transition* transition) override;

private:
    const SourceFilter* filter;
};
