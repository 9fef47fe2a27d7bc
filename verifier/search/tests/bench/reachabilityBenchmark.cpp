// Full explorations of Fischer's protocol (k = 10) at growing N, with the
// extrapolation the model checker picks for a safety property of a model
// without difference constraints (LU bounds per location vector): stored
// and explored states, time, rate and memory.
// Usage: search_reachability_benchmark [largest N, default 8] [options]
//   -from N             smallest N (default 2)
//   -extrapolation X    lu (default), local or difference
//   -representation R   0 zones (default), 1 zones kept reduced
//   -reduction R        spaceOpt (default 0: every state stored)
//   -order bfs|dfs      default bfs
#include "base/residentMemory.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/tests/oracleModels.h"
#include "verifier/search/tests/searchHarness.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Counts the states taken from the waiting list: each one enters the
// transition filter once.
long explored = 0;

class CountingTransitionFilter : public NewTransitionFilter
{
public:
    bool tryPut(OwnedState&& state) override
    {
        ++explored;
        return NewTransitionFilter::tryPut(std::move(state));
    }
};

pipeline::Connectable* createCountingTransitionFilter()
{
    return new CountingTransitionFilter();
}

struct Options
{
    int from = 2;
    int largest = 8;
    const char* extrapolation = LU_LOCAL_NORMALISATION_FILTER;
    harness::SearchOptions search;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg[0] != '-')
            options.largest = std::atoi(arg);
        else if (value == nullptr)
            return false;
        else if (std::strcmp(arg, "-from") == 0)
            options.from = std::atoi(value), ++i;
        else if (std::strcmp(arg, "-representation") == 0)
            options.search.representation = std::atoi(value), ++i;
        else if (std::strcmp(arg, "-reduction") == 0)
            options.search.reduction = std::atoi(value), ++i;
        else if (std::strcmp(arg, "-order") == 0) {
            options.search.order = std::strcmp(value, "dfs") == 0 ? STACK_ORDER : QUEUE_ORDER;
            ++i;
        } else if (std::strcmp(arg, "-extrapolation") == 0) {
            if (std::strcmp(value, "lu") == 0)
                options.extrapolation = LU_LOCAL_NORMALISATION_FILTER;
            else if (std::strcmp(value, "local") == 0)
                options.extrapolation = LOCAL_NORMALISATION_FILTER;
            else if (std::strcmp(value, "difference") == 0)
                options.extrapolation = DIFFERENCE_NORMALISATION_FILTER;
            else
                return false;
            ++i;
        } else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [largest N] [-from N] [-extrapolation lu|local|difference] "
                     "[-representation 0|1] [-reduction R] [-order bfs|dfs]\n",
                     argv[0]);
        return 2;
    }
    std::printf("# Fischer k = 10, extrapolation %s, representation %d, reduction %d, %s\n",
                options.extrapolation, options.search.representation, options.search.reduction,
                options.search.order == QUEUE_ORDER ? "bfs" : "dfs");
    std::printf("%3s %10s %10s %10s %9s %10s %12s %10s\n", "N", "stored", "explored", "new",
                "time s", "explored/s", "peak RSS KiB", "B/stored");
    for (int n = options.from; n <= options.largest; ++n) {
        const fixture::NetworkSpec network = models::fischer(n, false, 10);
        fixture::SystemFixture compiled(network);
        FilterConfiguration configuration;
        configuration.addMapping(NORMALISATION_FILTER, options.extrapolation);
        configuration.addMapping(NEW_TRANSITION_FILTER, &createCountingTransitionFilter);
        explored = 0;
        harness::Search search(compiled, options.search,
                               harness::goal([](const GlobalState*) { return true; }),
                               configuration);
        // The new states the query hands on (a state replaced before it was
        // explored counts here but is not explored).
        harness::CountingSink<GlobalState&> sink;
        search.filter().setSink(&sink);
        GlobalState* start = compiled.state(std::vector<int>(n, 0));
        const long rssBefore = base::currentResidentKiB();
        search.filter().prepare();
        const auto begin = std::chrono::steady_clock::now();
        search.filter().tryPut(*start);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const long rssAfter = base::currentResidentKiB();
        const int stored = search.filter().getPassedWaitingList()->getNumberOfStates();
        std::printf("%3d %10d %10ld %10ld %9.3f %10.0f %12ld %10.1f\n", n, stored, explored,
                    sink.count, seconds, seconds > 0 ? explored / seconds : 0.0,
                    base::peakResidentKiB(),
                    stored > 0 ? (rssAfter - rssBefore) * 1024.0 / stored : 0.0);
        std::fflush(stdout);
        search.filter().unprepare();
        start->release();
    }
    return 0;
}
