/*
 * Turns a process's edges into sorted adjacency rows and chooses locations that break each
 * reachable cycle which sends or never receives. buildCellRows sorts and folds the edges;
 * findLoopEntries first lets closeCycles mark cycles met along the depth-first path, then keeps
 * splitting the unmarked remainder with stronglyConnected while holdsLiveCycle still finds
 * something. Both phases write the same marks, and the second relies on the first-reached order
 * that the first returns.
 */
#include "verifier/model/network/LoopEntries.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace {

constexpr uint32_t unseen = std::numeric_limits<uint32_t>::max();

// Binary search, so the row must ascend by target; a pair without a cell gives none.
CellKind cellOf(const CellRows& rows, uint32_t source, uint32_t target)
{
    const std::vector<LocationCell>& row = rows[source];
    const auto found =
        std::lower_bound(row.begin(), row.end(), target,
                         [](const LocationCell& cell, uint32_t t) { return cell.target < t; });
    return found != row.end() && found->target == target ? found->kind : CellKind::none;
}

// The depth-first search that marks where it closes cycles. Returns the
// order in which it first reached each location (unseen for unreachable).
std::vector<uint32_t> closeCycles(const CellRows& rows, uint32_t initial, std::vector<bool>& marks)
{
    const uint32_t n = static_cast<uint32_t>(rows.size());
    std::vector<uint32_t> reached(n, unseen);
    std::vector<uint32_t> pathPosition(n, unseen);
    std::vector<uint32_t> path;
    struct Frame
    {
        uint32_t location;
        uint32_t nextCell;
    };
    std::vector<Frame> stack;
    uint32_t order = 0;

    // Self-loops are settled on entry because the main loop skips a cell back to its own location.
    // A receiving self-loop leaves no mark.
    auto enter = [&](uint32_t c) {
        reached[c] = order++;
        const CellKind self = cellOf(rows, c, c);
        if (self == CellKind::sending || self == CellKind::internal)
            marks[c] = true;
        pathPosition[c] = static_cast<uint32_t>(path.size());
        path.push_back(c);
        stack.push_back(Frame{c, 0});
    };

    enter(initial);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const uint32_t c = frame.location;
        // Leaving c clears its path position but keeps its reached order: a later cell to c then
        // closes no cycle, and c is not entered twice.
        if (frame.nextCell == rows[c].size()) {
            stack.pop_back();
            path.pop_back();
            pathPosition[c] = unseen;
            continue;
        }
        const LocationCell cell = rows[c][frame.nextCell++];
        const uint32_t i = cell.target;
        if (i == c || cell.kind == CellKind::none)
            continue;
        // A target off the path is either new or already finished. A finished one can still lie on
        // a cycle, which findLoopEntries looks for afterwards.
        if (pathPosition[i] == unseen) {
            if (reached[i] == unseen)
                enter(i); // may reallocate the stack: frame is not used below
            continue;
        }
        // A cycle closes at i: path[pathPosition[i]] ... c, then back to i.
        bool marked = false, sends = false, receives = false;
        // With path 0, 4, 2 and a cell from 2 to 4, k runs from 1 to 2 and checks the steps 4 to 2
        // and 2 to 4. Testing marks[b] at each step covers every location on the cycle, i
        // included.
        for (uint32_t k = pathPosition[i]; k < path.size(); ++k) {
            const uint32_t a = path[k];
            const uint32_t b = k + 1 < path.size() ? path[k + 1] : i;
            const CellKind step = cellOf(rows, a, b);
            marked = marked || marks[b];
            sends = sends || step == CellKind::sending;
            receives = receives || step == CellKind::receiving;
        }
        // A cycle of internal steps alone has neither flag set and is marked; one mixing internal
        // and receiving steps is not.
        if (!marked && (sends || !receives))
            marks[i] = true;
    }
    return reached;
}

// Strongly connected parts of the subgraph of the given locations, using
// only cells accepted by `use` (iterative Tarjan). Each part is listed.
template <class Use>
std::vector<std::vector<uint32_t>> stronglyConnected(const CellRows& rows,
                                                     const std::vector<uint32_t>& locations,
                                                     const std::vector<bool>& inside, Use use)
{
    const uint32_t n = static_cast<uint32_t>(rows.size());
    std::vector<uint32_t> index(n, unseen), low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<uint32_t> stack;
    struct Frame
    {
        uint32_t location;
        uint32_t nextCell;
    };
    std::vector<Frame> calls;
    std::vector<std::vector<uint32_t>> parts;
    uint32_t counter = 0;

    for (const uint32_t root : locations) {
        if (index[root] != unseen)
            continue;
        auto open = [&](uint32_t v) {
            index[v] = low[v] = counter++;
            stack.push_back(v);
            onStack[v] = true;
            calls.push_back(Frame{v, 0});
        };
        open(root);
        while (!calls.empty()) {
            Frame& frame = calls.back();
            const uint32_t v = frame.location;
            if (frame.nextCell < rows[v].size()) {
                const LocationCell cell = rows[v][frame.nextCell++];
                const uint32_t w = cell.target;
                if (!inside[w] || !use(cell.kind))
                    continue;
                if (index[w] == unseen)
                    open(w);
                else if (onStack[w])
                    low[v] = std::min(low[v], index[w]);
                continue;
            }
            calls.pop_back();
            if (!calls.empty())
                low[calls.back().location] = std::min(low[calls.back().location], low[v]);
            // No open location before v can be reached from it, so v and everything above it on
            // the stack form one part. For cells 1 to 2 and 2 to 1 started at 1, low[2] becomes 0,
            // and the loop pops 2 and 1 together.
            if (low[v] == index[v]) {
                std::vector<uint32_t> part;
                uint32_t w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[w] = false;
                    part.push_back(w);
                } while (w != v);
                parts.push_back(std::move(part));
            }
        }
    }
    return parts;
}

// Whether the part holds a cycle that is not receive-only: a sending cell
// between two of its locations, or a cycle of internal cells.
bool holdsLiveCycle(const CellRows& rows, const std::vector<uint32_t>& part,
                    std::vector<bool>& inside)
{
    // The part is strongly connected and inside must flag exactly its members, so a sending cell
    // that stays within it lies on a cycle.
    for (const uint32_t a : part)
        for (const LocationCell& cell : rows[a])
            if (cell.kind == CellKind::sending && inside[cell.target])
                return true;
    // Two locations in one component prove a cycle of internal cells. Internal self-loops need no
    // test, since closeCycles has marked their locations and findLoopEntries passes only unmarked
    // ones.
    for (const auto& internalPart : stronglyConnected(
             rows, part, inside, [](CellKind kind) { return kind == CellKind::internal; }))
        if (internalPart.size() > 1)
            return true;
    return false;
}

} // namespace

// Folding from none gives the same result in any order: receiving then internal, or internal then
// receiving, both yield internal.
CellKind combineCells(CellKind cell, CellKind edge)
{
    switch (edge) {
    case CellKind::sending: return CellKind::sending;
    case CellKind::internal: return cell == CellKind::sending ? cell : CellKind::internal;
    case CellKind::receiving: return cell == CellKind::none ? CellKind::receiving : cell;
    case CellKind::none: return cell;
    }
    return cell;
}

CellRows buildCellRows(uint32_t locations, std::vector<EdgeCell> edges)
{
    // Sorting brings the edges of one pair together, so comparing with the row's last cell is
    // enough to merge them. Edges 0 to 2 receiving, 0 to 1 sending and 0 to 2 internal give row 0
    // the cells 1 sending and 2 internal.
    std::stable_sort(edges.begin(), edges.end(), [](const EdgeCell& x, const EdgeCell& y) {
        return x.source != y.source ? x.source < y.source : x.target < y.target;
    });
    CellRows rows(locations);
    for (const EdgeCell& edge : edges) {
        assert(edge.source < locations && edge.target < locations);
        std::vector<LocationCell>& row = rows[edge.source];
        if (row.empty() || row.back().target != edge.target)
            row.push_back(LocationCell{edge.target, CellKind::none});
        row.back().kind = combineCells(row.back().kind, edge.kind);
    }
    return rows;
}

std::vector<bool> findLoopEntries(const CellRows& rows, uint32_t initial)
{
    const uint32_t n = static_cast<uint32_t>(rows.size());
    std::vector<bool> marks(n, false);
    if (initial >= n)
        return marks;
    const std::vector<uint32_t> reached = closeCycles(rows, initial, marks);

    // Cycles the search met only through cross edges: over the unmarked
    // reachable locations, each strongly connected part with a cycle that
    // is not receive-only gets its first-reached location marked; the rest
    // of the part is examined again.
    std::vector<std::vector<uint32_t>> work(1);
    for (uint32_t v = 0; v < n; ++v)
        if (reached[v] != unseen && !marks[v])
            work[0].push_back(v);
    // Shared scratch flags: whoever sets them clears them again, so they are all false whenever a
    // new region or part is flagged.
    std::vector<bool> inside(n, false);
    while (!work.empty()) {
        const std::vector<uint32_t> region = std::move(work.back());
        work.pop_back();
        for (const uint32_t v : region)
            inside[v] = true;
        auto parts = stronglyConnected(rows, region, inside, [](CellKind) { return true; });
        for (const uint32_t v : region)
            inside[v] = false;
        for (std::vector<uint32_t>& part : parts) {
            if (part.size() < 2)
                continue; // a lone location's self-loop was handled by the search
            for (const uint32_t v : part)
                inside[v] = true;
            const bool live = holdsLiveCycle(rows, part, inside);
            for (const uint32_t v : part)
                inside[v] = false;
            if (!live)
                continue;
            const auto first =
                std::min_element(part.begin(), part.end(),
                                 [&](uint32_t x, uint32_t y) { return reached[x] < reached[y]; });
            // Removing the marked location breaks the cycles through it; what remains may still
            // hold others. The part loses one location each time, so the loop ends.
            marks[*first] = true;
            part.erase(first);
            work.push_back(std::move(part));
        }
    }
    return marks;
}
