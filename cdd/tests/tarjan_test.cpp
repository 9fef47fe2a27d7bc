#include "cdd/tarjan.h"
#include "cddtestutil.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

struct Edge
{
    int a;
    int b;
    int32_t raw;
};

std::vector<PathBound> asBounds(const std::vector<Edge>& edges)
{
    std::vector<PathBound> bounds;
    for (const Edge& e : edges)
        bounds.push_back({e.a, e.b, e.raw});
    return bounds;
}

TEST(CddTarjan, SmallCyclesByTable)
{
    struct Case
    {
        const char* name;
        std::vector<Edge> edges;
        bool consistent;
    };
    // raw 2c + 1 is (c, <=), 2c is (c, <).
    const std::vector<Case> cases = {
        {"no edges", {}, true},
        {"meeting bounds", {{1, 0, 7}, {0, 1, -5}}, true},          // x1 <= 3, x1 >= 3
        {"strict meeting bounds", {{1, 0, 6}, {0, 1, -5}}, false},  // x1 < 3, x1 >= 3
        {"zero cycle, both strict", {{1, 2, 0}, {2, 1, 0}}, false}, // x1 < x2 < x1
        {"negative triangle", {{1, 0, 3}, {0, 2, -5}, {2, 1, 1}}, false},
        {"tight triangle", {{1, 0, 3}, {0, 2, -3}, {2, 1, 3}}, true},
        {"long negative cycle", {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 0, -1}}, false},
        {"long zero cycle", {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 0, 1}}, true},
        {"long strict cycle", {{0, 1, 1}, {1, 2, 1}, {2, 3, 0}, {3, 4, 1}, {4, 0, 1}}, false},
    };
    for (const Case& c : cases) {
        cdd_tarjan_memory memory;
        cdd_tarjan state;
        memory.setup(&state, 5);
        for (const Edge& e : c.edges)
            cdd_tarjan_push(&state, e.a, e.b, e.raw);
        EXPECT_EQ(cdd_tarjan_consistent(&state), c.consistent ? 1 : 0) << c.name;
        EXPECT_EQ(consistent(asBounds(c.edges), 5), c.consistent) << c.name;
    }
}

// Random walks of pushes, tests and pops, as a diagram walk makes them:
// every test agrees with a closure of the edges present, and a pop after a
// negative cycle leaves a state that keeps answering right.
TEST(CddTarjan, AgreesWithClosureOnRandomPushPopSequences)
{
    std::mt19937 rng(1234);
    for (int n : {2, 3, 4, 6, 9}) {
        cdd_tarjan_memory memory;
        cdd_tarjan state;
        memory.setup(&state, n);
        std::vector<Edge> present;
        std::vector<std::vector<int>> targets(n); // per source: targets pushed, as a stack
        std::uniform_int_distribution<int> clock(0, n - 1);
        std::uniform_int_distribution<int> value(-6, 6);
        std::uniform_int_distribution<int> action(0, 9);
        int negatives = 0;
        for (int step = 0; step < 4000; ++step) {
            int act = action(rng);
            if (act < 5) {
                int a = clock(rng), b = clock(rng);
                bool taken = a == b;
                for (int t : targets[a])
                    taken = taken || t == b;
                if (taken)
                    continue;
                int32_t raw = value(rng);
                cdd_tarjan_push(&state, a, b, raw);
                present.push_back({a, b, raw});
                targets[a].push_back(b);
            } else if (act < 8) {
                bool expected = consistent(asBounds(present), n);
                negatives += expected ? 0 : 1;
                ASSERT_EQ(cdd_tarjan_consistent(&state), expected ? 1 : 0)
                    << "n " << n << " step " << step;
            } else if (!present.empty()) {
                // Pop the last edge of the source of a random present edge.
                int a =
                    present[std::uniform_int_distribution<size_t>(0, present.size() - 1)(rng)].a;
                cdd_tarjan_pop(&state, a);
                int b = targets[a].back();
                targets[a].pop_back();
                for (size_t k = present.size(); k-- > 0;) {
                    if (present[k].a == a && present[k].b == b) {
                        present.erase(present.begin() + static_cast<long>(k));
                        break;
                    }
                }
            }
        }
        EXPECT_GT(negatives, 0) << n;
    }
}

} // namespace
