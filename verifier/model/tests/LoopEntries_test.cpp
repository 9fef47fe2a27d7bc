/*
 * Checks a search that marks locations of a graph so that every reachable live cycle holds a mark,
 * where a cycle is live if some step sends or no step receives. Parallel edges are first folded
 * into one cell per source and target, and the search then runs over those rows from an initial
 * location. Fixed tables come first, then random graphs, where the result is compared with a plain
 * recursive search and with a listing of the simple cycles, and last a very long cycle.
 */
#include "verifier/model/network/LoopEntries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr CellKind S = CellKind::sending;
constexpr CellKind R = CellKind::receiving;
constexpr CellKind I = CellKind::internal;

std::set<uint32_t> marked(const std::vector<bool>& marks)
{
    std::set<uint32_t> result;
    for (uint32_t v = 0; v < marks.size(); ++v)
        if (marks[v])
            result.insert(v);
    return result;
}

TEST(LoopEntries, CellsFoldSendingOverInternalOverReceiving)
{
    struct Case
    {
        std::vector<CellKind> edges;
        CellKind cell;
    };
    const Case cases[] = {
        {{R}, R},    {{I}, I},    {{S}, S},    {{R, I}, I}, {{I, R}, I},
        {{S, R}, S}, {{R, S}, S}, {{S, I}, S}, {{I, S}, S}, {{R, I, S, R}, S},
    };
    for (const Case& c : cases) {
        std::vector<EdgeCell> edges;
        for (const CellKind kind : c.edges)
            edges.push_back(EdgeCell{0, 1, kind});
        const CellRows rows = buildCellRows(2, edges);
        ASSERT_EQ(rows[0].size(), 1u);
        EXPECT_EQ(rows[0][0].kind, c.cell);
        EXPECT_TRUE(rows[1].empty());
    }
    // Rows come out in ascending target order whatever the edge order.
    const CellRows rows = buildCellRows(4, {{0, 3, I}, {0, 1, R}, {2, 0, S}, {0, 2, I}, {0, 1, I}});
    ASSERT_EQ(rows[0].size(), 3u);
    EXPECT_EQ(rows[0][0].target, 1u);
    EXPECT_EQ(rows[0][0].kind, I);
    EXPECT_EQ(rows[0][1].target, 2u);
    EXPECT_EQ(rows[0][2].target, 3u);
    EXPECT_EQ(rows[2][0].kind, S);
}

TEST(LoopEntries, SmallGraphs)
{
    struct Case
    {
        const char* name;
        uint32_t locations;
        std::vector<EdgeCell> edges;
        std::set<uint32_t> marks;
    };
    // One receiving step is enough to kill a cycle unless another step sends, so A -?-> B -> A
    // stays unmarked and A -?-> B -!-> A is marked. In the parallel case the internal edge hides
    // the receiving one, which makes the cycle live.
    const Case cases[] = {
        {"internal self-loop", 1, {{0, 0, I}}, {0}},
        {"sending self-loop", 1, {{0, 0, S}}, {0}},
        {"receiving self-loop", 1, {{0, 0, R}}, {}},
        {"A <-> B internal", 2, {{0, 1, I}, {1, 0, I}}, {0}},
        {"A -?-> B -> A", 2, {{0, 1, R}, {1, 0, I}}, {}},
        {"A -!-> B -> A", 2, {{0, 1, S}, {1, 0, I}}, {0}},
        {"A -?-> B -!-> A", 2, {{0, 1, R}, {1, 0, S}}, {0}},
        {"receive and internal in parallel", 2, {{0, 1, R}, {0, 1, I}, {1, 0, I}}, {0}},
        {"unreachable cycle", 3, {{1, 2, I}, {2, 1, I}}, {}},
        {"chain without cycle", 3, {{0, 1, I}, {1, 2, S}}, {}},
        // s, v, a, u, b: the cycle v, b, u is reached through the cross
        // edge b -> u only, after the search closed v, a, u at a's mark.
        {"cycle through a cross edge",
         5,
         {{0, 1, I}, {1, 2, I}, {2, 2, I}, {2, 3, I}, {1, 4, I}, {4, 3, I}, {3, 1, I}},
         {1, 2}},
        // The same with the cross-edge cycle receive-only: left alone.
        {"receive-only cycle through a cross edge",
         5,
         {{0, 1, I}, {1, 2, I}, {2, 2, I}, {2, 3, I}, {1, 4, R}, {4, 3, I}, {3, 1, I}},
         {2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(marked(findLoopEntries(buildCellRows(c.locations, c.edges), 0)), c.marks)
            << c.name;
}

// The search exactly as described for a process: recursive, the path a
// list newest first, a cycle checked only where the search closes it.
class ReferenceSearch
{
public:
    // Keeps a reference to the matrix, which has to outlive the search. The visited flags are
    // never reset, so one object serves one run.
    explicit ReferenceSearch(const std::vector<std::vector<CellKind>>& cells)
        : cells(cells), visited(cells.size(), false), marks(cells.size(), false)
    { }

    std::vector<bool> run(uint32_t initial)
    {
        path.push_front(initial);
        visit();
        return marks;
    }

private:
    void visit()
    {
        const uint32_t c = path.front();
        // The caller has already pushed this location and pops it afterwards, so an early return
        // leaves the path balanced.
        if (visited[c])
            return;
        visited[c] = true;
        // Self-loops are settled here because the loop below skips i == c; a receiving one gets no
        // mark.
        if (cells[c][c] == S || cells[c][c] == I)
            marks[c] = true;
        for (uint32_t i = 0; i < cells.size(); ++i) {
            if (i == c || cells[c][i] == CellKind::none)
                continue;
            // Has to be worked out before the push, after which i would always be found.
            const bool onPath = std::find(path.begin(), path.end(), i) != path.end();
            path.push_front(i);
            if (!onPath)
                visit();
            else {
                // From the earlier occurrence of i towards the front.
                auto earlier = std::find(std::next(path.begin()), path.end(), i);
                // The path runs backwards. For 0, 1, 2, 3 and an edge back to 1 it reads 1 3 2 1
                // 0; the copy takes 1 3 2 1 and the reversal gives 1 2 3 1, in edge direction.
                std::vector<uint32_t> cycle(path.begin(), std::next(earlier));
                std::reverse(cycle.begin(), cycle.end()); // i ... c i
                bool anyMark = false, sends = false, receives = false;
                for (size_t k = 0; k + 1 < cycle.size(); ++k) {
                    const CellKind step = cells[cycle[k]][cycle[k + 1]];
                    anyMark = anyMark || marks[cycle[k + 1]];
                    sends = sends || step == S;
                    receives = receives || step == R;
                }
                if (!anyMark && (sends || !receives))
                    marks[i] = true;
            }
            path.pop_front();
        }
    }

    const std::vector<std::vector<CellKind>>& cells;
    std::vector<bool> visited;
    std::vector<bool> marks;
    std::list<uint32_t> path;
};

TEST(LoopEntries, EveryLiveReachableCycleHoldsAMarkOnRandomGraphs)
{
    std::mt19937 random(17);
    for (int round = 0; round < 3000; ++round) {
        const uint32_t n = 1 + random() % 8;
        std::vector<std::vector<CellKind>> cells(n, std::vector<CellKind>(n, CellKind::none));
        std::vector<EdgeCell> edges;
        const unsigned density = 15 + random() % 40;
        for (uint32_t a = 0; a < n; ++a)
            for (uint32_t b = 0; b < n; ++b)
                if (random() % 100 < density) {
                    // The cast needs the three real kinds to have the values 1 to 3, with none
                    // outside them.
                    const CellKind kind = static_cast<CellKind>(1 + random() % 3);
                    cells[a][b] = kind;
                    edges.push_back(EdgeCell{a, b, kind});
                }
        const std::vector<bool> marks = findLoopEntries(buildCellRows(n, edges), 0);
        SCOPED_TRACE(testing::Message() << "round " << round);

        // Every mark of the search as described is kept.
        const std::vector<bool> reference = ReferenceSearch(cells).run(0);
        for (uint32_t v = 0; v < n; ++v)
            if (reference[v]) {
                ASSERT_TRUE(marks[v]) << "lost mark " << v;
            }

        std::vector<bool> reachable(n, false);
        std::vector<uint32_t> todo{0};
        reachable[0] = true;
        while (!todo.empty()) {
            const uint32_t a = todo.back();
            todo.pop_back();
            for (uint32_t b = 0; b < n; ++b)
                if (cells[a][b] != CellKind::none && !reachable[b])
                    reachable[b] = true, todo.push_back(b);
        }
        for (uint32_t v = 0; v < n; ++v)
            if (!reachable[v]) {
                ASSERT_FALSE(marks[v]) << "unreachable " << v << " marked";
            }

        // Every simple cycle, found once from its smallest location.
        std::vector<uint32_t> cycle;
        // Extends the path in cycle by one location at a time and checks it whenever an edge
        // returns to the start. Starting b at the front keeps out smaller locations, so the cycle
        // 1 2 3 comes up from 1 and not again from 2 or 3.
        std::function<void(uint32_t)> extend = [&](uint32_t a) {
            for (uint32_t b = cycle.front(); b < n; ++b) {
                if (cells[a][b] == CellKind::none)
                    continue;
                if (b == cycle.front()) {
                    bool anyMark = false, sends = false, receives = false;
                    for (size_t k = 0; k < cycle.size(); ++k) {
                        // The modulo adds the closing step from the last location to the first;
                        // for a self-loop that is the only step.
                        const CellKind step = cells[cycle[k]][cycle[(k + 1) % cycle.size()]];
                        anyMark = anyMark || marks[cycle[k]];
                        sends = sends || step == S;
                        receives = receives || step == R;
                    }
                    // If b is reachable then so is the rest of its cycle. Cycles that receive
                    // without sending are not checked, since a mark on them is allowed.
                    if (reachable[b] && (sends || !receives)) {
                        ASSERT_TRUE(anyMark) << "live cycle from " << b << " of length "
                                             << cycle.size() << " unmarked";
                    }
                } else if (std::find(cycle.begin(), cycle.end(), b) == cycle.end()) {
                    cycle.push_back(b);
                    extend(b);
                    cycle.pop_back();
                }
            }
        };
        for (uint32_t s = 0; s < n; ++s) {
            cycle.assign(1, s);
            extend(s);
            // The ASSERT in extend leaves just that call, so the failure is looked up here to end
            // the test.
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(LoopEntries, DeepChainsNeedNoRecursion)
{
    // A cycle through 200000 locations: one mark, at the location where
    // the search closes it.
    const uint32_t n = 200000;
    std::vector<EdgeCell> edges;
    for (uint32_t v = 0; v < n; ++v)
        edges.push_back(EdgeCell{v, (v + 1) % n, I});
    // The search runs from 0 up to 199999 and closes the cycle at 0; one nested call per location
    // would be 200000 frames deep.
    EXPECT_EQ(marked(findLoopEntries(buildCellRows(n, edges), 0)), (std::set<uint32_t>{0}));
}

} // namespace
