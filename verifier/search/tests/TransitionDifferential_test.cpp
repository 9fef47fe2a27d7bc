// Random networks: the transitions the filter finds are exactly those a
// direct reading of the synchronisation rules gives (compared as sets;
// the order is the enumeration tests' business).
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/tests/transitionRecording.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using fixture::NetworkSpec;

// Keeps, beside the network, the facts the expected result is computed from. Index k means the
// same edge in enabled[p] and in the edges of process p.
struct RandomNetwork
{
    NetworkSpec spec;
    std::vector<bool> committed;            // per process, of location 0
    std::vector<std::vector<bool>> enabled; // per process and edge: guard holds
};

// Values are taken from the generator by remainder, without a standard distribution, whose results
// may differ between libraries. The same seed therefore gives the same networks everywhere.
RandomNetwork randomNetwork(std::mt19937& random)
{
    RandomNetwork n;
    // Gives 1 to 3 channels; below there are 2 to 4 processes with 0 to 4 edges each from location
    // a.
    const int channels = 1 + random() % 3;
    for (int c = 0; c < channels; ++c)
        n.spec.channel("c" + std::to_string(c), false, random() % 2 == 0);
    const int processes = 2 + random() % 3;
    for (int p = 0; p < processes; ++p) {
        fixture::ProcessSpec& process = n.spec.process("P" + std::to_string(p));
        const bool committed = random() % 4 == 0;
        process.location("a", committed);
        process.location("b");
        n.committed.push_back(committed);
        n.enabled.emplace_back();
        const int edges = random() % 5;
        for (int k = 0; k < edges; ++k) {
            fixture::EdgeSpec& e = process.edge(0, static_cast<int>(random() % 2));
            // Three guards in four hold on average.
            const bool holds = random() % 4 != 0;
            e.guard = holds ? 1 : 0;
            // With two channels the remainder is 0, 1 or 2 and the result -1, 0 or 1, where -1
            // means no channel. The cast comes before the subtraction because the remainder is
            // unsigned and would wrap below zero.
            e.channel = static_cast<int>(random() % (channels + 1)) - 1;
            e.send = random() % 2 == 0;
            n.enabled.back().push_back(holds);
        }
        // An edge from the other location, never enabled in location a.
        process.edge(1, 0);
    }
    // The extra edge from b is in the network but not in enabled, so loops bounded by the size of
    // enabled never reach it.
    return n;
}

// Edge 0 of process 1 is named 1.0. A synchronisation joins such names with a bar, sender first,
// and the recorded labels must have the same form to compare equal.
std::string name(int p, int k)
{
    return std::to_string(p) + "." + std::to_string(k);
}

// Every process at location a: the transitions the rules allow.
std::vector<std::string> expectedTransitions(const RandomNetwork& n)
{
    const int processes = static_cast<int>(n.spec.processes.size());
    // Once any process is in a committed location, a transition counts only if at least one
    // process taking part is committed.
    bool anyCommitted = false;
    for (bool c : n.committed)
        anyCommitted = anyCommitted || c;
    auto edgesOf = [&](int p) { return static_cast<int>(n.enabled[p].size()); };
    auto edge = [&](int p, int k) -> const fixture::EdgeSpec& {
        return n.spec.processes[p].edges[k];
    };

    std::vector<std::string> out;
    for (int p = 0; p < processes; ++p)
        for (int k = 0; k < edgesOf(p); ++k)
            if (edge(p, k).channel < 0 && n.enabled[p][k] && (!anyCommitted || n.committed[p]))
                out.push_back(name(p, k));

    for (int c = 0; c < static_cast<int>(n.spec.channels.size()); ++c)
        for (int p = 0; p < processes; ++p)
            for (int k = 0; k < edgesOf(p); ++k) {
                if (edge(p, k).channel != c || !edge(p, k).send || !n.enabled[p][k])
                    continue;
                // Enabled receivers on c of every other process.
                std::vector<std::vector<std::string>> receivers(processes);
                for (int q = 0; q < processes; ++q)
                    for (int l = 0; l < edgesOf(q); ++l)
                        if (q != p && edge(q, l).channel == c && !edge(q, l).send &&
                            n.enabled[q][l])
                            receivers[q].push_back(name(q, l));
                if (!n.spec.channels[c].broadcast) {
                    // Each enabled receiving edge makes a transition of its own, and it is enough
                    // that either side is committed.
                    for (int q = 0; q < processes; ++q)
                        for (const std::string& r : receivers[q])
                            if (!anyCommitted || n.committed[p] || n.committed[q])
                                out.push_back(name(p, k) + "|" + r);
                    continue;
                }
                // Broadcast: one receiver from each process that has one.
                std::vector<std::pair<std::string, bool>> partial{{name(p, k), n.committed[p]}};
                // Every partial label is extended by each receiver of process q. Sender 0.0 with
                // receivers 1.0 and 1.1 in process 1 and 2.0 in process 2 gives 0.0|1.0|2.0 and
                // 0.0|1.1|2.0. A process without a receiver is skipped, so a broadcast nobody
                // receives remains as the sender alone.
                for (int q = 0; q < processes; ++q) {
                    if (receivers[q].empty())
                        continue;
                    std::vector<std::pair<std::string, bool>> longer;
                    for (const auto& [text, committed] : partial)
                        for (const std::string& r : receivers[q])
                            longer.emplace_back(text + "|" + r, committed || n.committed[q]);
                    partial = std::move(longer);
                }
                // The committed rule is applied only to finished combinations, because a later
                // receiver may be the one that satisfies it.
                for (const auto& [text, committed] : partial)
                    if (!anyCommitted || committed)
                        out.push_back(text);
            }
    return out;
}

TEST(TransitionDifferential, RandomNetworksGiveExactlyTheTransitionsOfTheRules)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 400; ++round) {
        // Adds the round number to a failure, which identifies the network since the seed is
        // fixed.
        SCOPED_TRACE(round);
        RandomNetwork n = randomNetwork(random);
        fixture::SystemFixture f(n.spec);
        NewTransitionFilter filter;
        testing_support::RecordingTransitionSink sink;
        filter.setSink(&sink);
        pipeline::SYSTEM_KEY.send(filter, f.system());
        filter.prepare();
        // One zero per process puts each of them in location a, as expectedTransitions assumes.
        filter.tryPut(OwnedState(f.state(std::vector<int>(n.spec.processes.size(), 0))));

        std::vector<std::string> found = sink.labels, expected = expectedTransitions(n);
        // Sorting removes the order but keeps duplicates, so a transition found twice still fails
        // the comparison.
        std::sort(found.begin(), found.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        sink.release();
    }
}

} // namespace
