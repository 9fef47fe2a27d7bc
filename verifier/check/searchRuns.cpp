/*
 * Wires up searches by sending their settings as keys, and runs liveness and leads-to searches to
 * a first witness. Both runToWitness overloads go through one template: it connects a stop sink,
 * sends the keys, prepares the checker, starts it and unprepares it. The result comes back through
 * the sink, not through the return value of tryPut.
 */
#include "verifier/check/searchRuns.h"

#include "base/ScopeGuard.h"
#include "verifier/check/ListFactory.h"
#include "verifier/check/liveness/LeadsToChecker.h"
#include "verifier/check/liveness/LivenessChecker.h"
#include "verifier/check/liveness/TraceStopSink.h"
#include "verifier/pipeline/keys.h"

std::unique_ptr<ReachabilityFilter> newReachabilityFilter(FilterConfiguration& configuration,
                                                          bool reuse, System* system,
                                                          TraceStore* traceStore)
{
    // Owned from here on, so the filter is deleted if a later send throws.
    std::unique_ptr<ReachabilityFilter> filter(createReachabilityFilter(configuration));
    pipeline::REUSE_KEY.send(filter.get(), &reuse);
    PassedWaitingList* (*factory)() = &ListFactory::createPassedWaitingList;
    pipeline::PWLISTFACTORY_KEY.send(filter.get(), factory);
    pipeline::SYSTEM_KEY.send(filter.get(), system);
    pipeline::TRACESTORE_KEY.send(filter.get(), traceStore);
    return filter;
}

namespace {

template <class Checker>
SearchWitness runWitnessSearch(Checker& checker, System* system, TraceStore* store,
                               NormalisationInfo* bounds, TCTLExpression* condition,
                               const int* passedSize, GlobalState* root, size_t& bytes)
{
    // The sink lives only for this call and sends its STOP to this checker, so each run connects a
    // sink of its own.
    TraceStopSink sink(&checker);
    checker.setSink(&sink);
    PassedList* (*factory)() = &ListFactory::createPassedList;
    pipeline::PASSEDLISTFACTORY_KEY.send(checker, factory);
    pipeline::SYSTEM_KEY.send(checker, system);
    pipeline::TRACESTORE_KEY.send(checker, store);
    pipeline::EXPRESSION_INFO_KEY.send(checker, bounds);
    pipeline::EXPRESSION_KEY.send(checker, condition);
    pipeline::PASSEDSIZE_KEY.send(checker, passedSize);
    // Comes after the sink and all the keys, so that the checker is prepared with this run's
    // settings.
    checker.prepare();
    {
        // The bytes are read before unprepare empties the lists.
        const base::ScopeGuard unprepared([&] { checker.unprepare(); });
        // Decided at compile time: a checker with resume() may get a null root and then goes on
        // from its waiting states. For a checker without it the root is dereferenced untested, so
        // it must not be null.
        if constexpr (requires { checker.resume(); })
            root != nullptr ? checker.tryPut(*root) : checker.resume();
        else
            checker.tryPut(*root);
        bytes = checker.getBytesHeld();
    }
    // The sink holds plain integers, so they can still be read after unprepare. Without a report
    // the witness is false, -1, -1.
    SearchWitness witness;
    witness.found = sink.isFound();
    witness.first = sink.getFirst();
    witness.second = sink.getSecond();
    return witness;
}

} // namespace

SearchWitness runToWitness(LivenessChecker& checker, System* system, TraceStore* store,
                           NormalisationInfo* bounds, TCTLExpression* condition,
                           const int* passedSize, GlobalState* root, size_t& bytes)
{
    return runWitnessSearch(checker, system, store, bounds, condition, passedSize, root, bytes);
}

SearchWitness runToWitness(LeadsToChecker& checker, System* system, TraceStore* store,
                           NormalisationInfo* bounds, TCTLExpression* condition,
                           const int* passedSize, GlobalState* root, size_t& bytes)
{
    return runWitnessSearch(checker, system, store, bounds, condition, passedSize, root, bytes);
}
