// Full explorations of Fischer's protocol (k = 10) at growing N with the
// default options: stored and explored states, time, rate and memory.
// Usage: search_reachability_benchmark [largest N, default 8]
#include "verifier/model/GlobalState.h"
#include "verifier/search/tests/oracleModels.h"
#include "verifier/search/tests/searchHarness.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Counts the new states the query hands on: in a full search each one is
// taken from the waiting list and explored once.
class CountingSink : public pipeline::Sink<GlobalState>
{
public:
    bool tryPut(GlobalState*) override
    {
        ++count;
        return true;
    }
    long count = 0;
};

long peakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long currentRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int largest = argc > 1 ? std::atoi(argv[1]) : 8;
    std::printf("%3s %12s %12s %10s %12s %12s %14s\n", "N", "stored", "explored", "time s", "states/s",
                "peak RSS KiB", "B/stored state");
    for (int n = 2; n <= largest; ++n)
    {
        const fixture::NetworkSpec network = models::fischer(n, false, 10);
        fixture::SystemFixture compiled(network);
        harness::Search search(compiled, harness::SearchOptions(),
                               harness::goal([](const GlobalState*) { return true; }));
        CountingSink sink;
        search.filter().setSink(&sink);
        GlobalState* start = compiled.state(std::vector<int>(n, 0));
        const long rssBefore = currentRssKiB();
        search.filter().prepare();
        const auto begin = std::chrono::steady_clock::now();
        search.filter().tryPut(start);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const long rssAfter = currentRssKiB();
        const int stored = search.filter().getPassedWaitingList()->getNumberOfStates();
        std::printf("%3d %12d %12ld %10.3f %12.0f %12ld %14.1f\n", n, stored, sink.count, seconds,
                    seconds > 0 ? sink.count / seconds : 0.0, peakRssKiB(),
                    stored > 0 ? (rssAfter - rssBefore) * 1024.0 / stored : 0.0);
        std::fflush(stdout);
        search.filter().unprepare();
        start->release();
    }
    return 0;
}
