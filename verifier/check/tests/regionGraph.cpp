/*
 * Answers E[], reachability and leads-to questions on small networks by building their region
 * graph node by node, without zones. The constructor explores all regions reachable from the
 * initial one, and the queries then search that finished graph, using holds to judge a formula at
 * a node. The text functions render the same network and formula in the modelling language, so
 * both forms must keep the same meaning. The constant given to the constructor must be at least as
 * large as every constant in the network and in the formulas asked about.
 */
#include "verifier/check/tests/regionGraph.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <set>
#include <sstream>

#include "verifier/check/tests/modelFixture.h"

namespace regions {

namespace {

// Indexed by clock number, so a network can have at most three clocks.
const char* const CLOCK_NAMES[] = {"x", "y", "z"};

const char* relText(Rel rel)
{
    switch (rel) {
    case Rel::Less: return "<";
    case Rel::LessEqual: return "<=";
    case Rel::Equal: return "==";
    case Rel::GreaterEqual: return ">=";
    case Rel::Greater: return ">";
    }
    return "?";
}

std::string boundText(const Bound& b)
{
    std::ostringstream out;
    out << CLOCK_NAMES[b.clock] << " " << relText(b.rel) << " " << b.constant;
    return out.str();
}

std::string conjunction(const std::vector<Bound>& bounds, const std::string& more = "")
{
    std::string text;
    for (const Bound& b : bounds)
        text += (text.empty() ? "" : " && ") + boundText(b);
    if (!more.empty())
        text += (text.empty() ? "" : " && ") + more;
    return text;
}

} // namespace

const char* metaText(Edge::Meta meta)
{
    switch (meta) {
    case Edge::NoMeta: return "";
    case Edge::MetaConstant: return "m = 3";
    case Edge::MetaAboveI: return "m = i + 1";
    case Edge::MetaOverI: return "m = 2 / i";
    }
    return "?";
}

// Says whether the update yields a value that fits int[0,2]. The constant 3 does not fit, i + 1
// does not fit for i = 2, and 2 / i gives 2 or 1 for i = 1 or 2 but cannot be computed for i = 0.
bool metaEvaluates(Edge::Meta meta, int i)
{
    switch (meta) {
    case Edge::NoMeta: return true;
    case Edge::MetaConstant: return false;
    case Edge::MetaAboveI: return i + 1 <= 2;
    case Edge::MetaOverI: return i != 0;
    }
    return false;
}

// Updates are written as resets, then i, then m, and they run from left to right, so a meta update
// reads the new i. The constructor evaluates them in the same order. The array a has two entries
// while i goes up to 2, which lets a[i] fail for i = 2.
std::string modelText(const Network& network)
{
    std::string declarations = "clock";
    for (int c = 0; c < network.clocks; ++c)
        declarations += std::string(c ? ", " : " ") + CLOCK_NAMES[c];
    declarations += "; int[0,2] i; const int a[2] = {1, 1};";
    if (network.meta)
        declarations += " meta int[0,2] m;";
    std::vector<XmlTemplate> templates;
    std::string system = "system";
    for (size_t p = 0; p < network.processes.size(); ++p) {
        const Process& process = network.processes[p];
        XmlTemplate t;
        t.name = "P" + std::to_string(p);
        system += (p ? ", " : " ") + t.name;
        for (size_t l = 0; l < process.locations.size(); ++l) {
            const Location& location = process.locations[l];
            t.locations.push_back({"L" + std::to_string(l), conjunction(location.invariant),
                                   location.urgent, location.committed});
        }
        for (const Edge& e : process.edges) {
            std::string assign;
            for (int clock : e.resets)
                assign += (assign.empty() ? "" : ", ") + std::string(CLOCK_NAMES[clock]) + " = 0";
            if (e.assign >= 0)
                assign +=
                    (assign.empty() ? "" : ", ") + std::string("i = ") + std::to_string(e.assign);
            if (e.meta != Edge::NoMeta)
                assign += (assign.empty() ? "" : ", ") + std::string(metaText(e.meta));
            if (e.metaIncrement)
                assign += (assign.empty() ? "" : ", ") + std::string("m = m + 1");
            std::string integers = e.intEquals >= 0 ? "i == " + std::to_string(e.intEquals) : "";
            if (e.metaEquals >= 0)
                integers += (integers.empty() ? "" : " && ") + std::string("m == ") +
                    std::to_string(e.metaEquals);
            t.edges.push_back({"L" + std::to_string(e.source), "L" + std::to_string(e.target),
                               conjunction(e.guard, integers), "", assign});
        }
        templates.push_back(t);
    }
    return xmlModel(declarations, templates, system + ";");
}

// A failing clock bound divides or multiplies only its constant, because / and * bind tighter than
// the comparison: "x < 2 / i" compares x with 2 / i. The factor a[i] is 1 wherever it can be read,
// so it leaves the bound unchanged.
std::string formulaText(const Formula& f)
{
    switch (f.kind) {
    case Formula::True: return "true";
    case Formula::False: return "false";
    case Formula::At: return "P" + std::to_string(f.process) + ".L" + std::to_string(f.location);
    case Formula::Clock:
        switch (f.failing) {
        case Failing::Never: return boundText(f.bound);
        case Failing::Division: return boundText(f.bound) + " / i";
        case Failing::Index: return boundText(f.bound) + " * a[i]";
        }
        break;
    case Formula::IntEquals:
        switch (f.failing) {
        case Failing::Never: return "i == " + std::to_string(f.value);
        case Failing::Division: return "2 / i == " + std::to_string(f.value);
        case Failing::Index: return "a[i] == " + std::to_string(f.value);
        }
        break;
    case Formula::Not: return "!(" + formulaText(f.operands[0]) + ")";
    case Formula::And:
        return "(" + formulaText(f.operands[0]) + " && " + formulaText(f.operands[1]) + ")";
    case Formula::Or:
        return "(" + formulaText(f.operands[0]) + " || " + formulaText(f.operands[1]) + ")";
    case Formula::Deadlock: return "deadlock";
    }
    return "?";
}

int largestConstant(const Network& network)
{
    int largest = 0;
    for (const Process& p : network.processes) {
        for (const Location& l : p.locations)
            for (const Bound& b : l.invariant)
                largest = std::max(largest, b.constant);
        for (const Edge& e : p.edges)
            for (const Bound& b : e.guard)
                largest = std::max(largest, b.constant);
    }
    return largest;
}

// The constant as written is enough for the dividing form too, since dividing by i = 1 or 2 does
// not make it larger.
int largestConstant(const Formula& f)
{
    int largest = f.kind == Formula::Clock ? f.bound.constant : 0;
    for (const Formula& o : f.operands)
        largest = std::max(largest, largestConstant(o));
    return largest;
}

// A region is a flat vector: one location per process, then i, then an integer part and a rank for
// each clock. With two processes, i is at index 2, clock 0 at 3 and 4, and clock 1 at 5 and 6.
int& RegionGraph::integerPart(Region& r, int clock) const
{
    return r[processes + 1 + 2 * clock];
}
// Rank 0 means no fraction, and higher ranks mean larger fractions, with equal ranks for equal
// fractions. For a clock above the largest constant the rank is 0 as well but carries no meaning.
int& RegionGraph::rank(Region& r, int clock) const
{
    return r[processes + 2 + 2 * clock];
}
int RegionGraph::integerPart(const Region& r, int clock) const
{
    return r[processes + 1 + 2 * clock];
}
int RegionGraph::rank(const Region& r, int clock) const
{
    return r[processes + 2 + 2 * clock];
}

// Brings a region into its one canonical form, which the lookup in indexOf depends on: without it
// the same region could be entered as several nodes. Ranks 2 and 5, for example, become 1 and 2.
void RegionGraph::normalise(Region& r) const
{
    // Clocks above the largest constant have no fraction that matters;
    // the other ranks are renumbered 1, 2, ... keeping their order.
    std::set<int> used;
    for (int c = 0; c < network.clocks; ++c) {
        if (integerPart(r, c) > largest) {
            integerPart(r, c) = largest + 1;
            rank(r, c) = 0;
        } else if (rank(r, c) > 0) {
            used.insert(rank(r, c));
        }
    }
    std::map<int, int> renumbered;
    for (int old : used)
        renumbered.emplace(old, static_cast<int>(renumbered.size()) + 1);
    for (int c = 0; c < network.clocks; ++c)
        if (integerPart(r, c) <= largest && rank(r, c) > 0)
            rank(r, c) = renumbered[rank(r, c)];
}

// Compares through the integer part and whether the fraction is zero, which is exact while the
// bound's constant does not exceed the largest one. A clock in (2, 3) has n = 2, so x < 3 holds
// and x >= 3 does not.
bool RegionGraph::satisfies(const Bound& b, const Region& r) const
{
    const int n = integerPart(r, b.clock);
    // The range check is needed because a clock above the largest constant also has rank 0. With
    // largest 3 such a clock has n = 4, and x == 4 must not count as known.
    const bool zero = rank(r, b.clock) == 0 && n <= largest;
    switch (b.rel) {
    case Rel::Less: return n < b.constant;
    case Rel::LessEqual: return n < b.constant || (n == b.constant && zero);
    case Rel::Equal: return n == b.constant && zero;
    case Rel::GreaterEqual: return n >= b.constant;
    case Rel::Greater: return n > b.constant || (n == b.constant && !zero);
    }
    return false;
}

bool RegionGraph::invariantsHold(const Region& r) const
{
    for (size_t p = 0; p < processes; ++p)
        for (const Bound& b : network.processes[p].locations[r[p]].invariant)
            if (!satisfies(b, r))
                return false;
    return true;
}

bool RegionGraph::mayDelay(const Region& r) const
{
    for (size_t p = 0; p < processes; ++p) {
        const Location& l = network.processes[p].locations[r[p]];
        if (l.urgent || l.committed)
            return false;
    }
    return true;
}

// Gives the next region that time passes into, alternating between leaving integer values and
// reaching them. For one clock and largest 1, the pairs of integer part and rank go (0, 0), (0,
// 1), (1, 0), (2, 0), and the last one is its own successor.
RegionGraph::Region RegionGraph::delaySuccessor(const Region& r) const
{
    Region next = r;
    bool someZero = false;
    int top = 0;
    for (int c = 0; c < network.clocks; ++c) {
        if (integerPart(r, c) > largest)
            continue;
        someZero = someZero || rank(r, c) == 0;
        top = std::max(top, rank(r, c));
    }
    if (someZero) {
        // Zero fractions become the smallest positive ones.
        for (int c = 0; c < network.clocks; ++c) {
            if (integerPart(r, c) > largest)
                continue;
            if (rank(r, c) == 0) {
                // Any delay takes a clock that is exactly at the largest constant above it.
                if (integerPart(r, c) == largest)
                    integerPart(next, c) = largest + 1;
                rank(next, c) = 1;
            } else {
                // Moves up one rank to make room for the fractions that were zero: ranks 0 and 1
                // become 1 and 2.
                rank(next, c) = rank(r, c) + 1;
            }
        }
    } else if (top > 0) {
        // The largest fractions reach the next integer.
        for (int c = 0; c < network.clocks; ++c) {
            if (integerPart(r, c) <= largest && rank(r, c) == top) {
                integerPart(next, c) += 1;
                rank(next, c) = 0;
            }
        }
    }
    normalise(next);
    return next;
}

namespace {

bool clockFree(const Formula& f)
{
    if (f.kind == Formula::Clock || f.kind == Formula::Deadlock)
        return false;
    for (const Formula& o : f.operands)
        if (!clockFree(o))
            return false;
    return true;
}

// Division fails for i = 0, and indexing fails for i = 2, past the two entries of a.
bool fails(Failing failing, int i)
{
    return (failing == Failing::Division && i == 0) || (failing == Failing::Index && i == 2);
}

} // namespace

// Evaluates a clock-free formula to 1, 0 or FAILS. And and Or go from left to right and stop once
// the left side decides, so false && (2 / i == 1) is 0 at i = 0, while the swapped order is FAILS.
int RegionGraph::evaluate(const Formula& f, size_t node) const
{
    const Region& r = nodes[node];
    const int i = r[processes];
    switch (f.kind) {
    case Formula::True: return 1;
    case Formula::False: return 0;
    case Formula::At: return r[f.process] == f.location;
    case Formula::IntEquals:
        if (fails(f.failing, i))
            return FAILS;
        switch (f.failing) {
        case Failing::Never: return i == f.value;
        case Failing::Division: return 2 / i == f.value;
        case Failing::Index: return 1 == f.value; // a holds ones
        }
        break;
    case Formula::Not: {
        const int v = evaluate(f.operands[0], node);
        return v == FAILS ? FAILS : !v;
    }
    case Formula::And: {
        const int left = evaluate(f.operands[0], node);
        return left != 1 ? left : evaluate(f.operands[1], node);
    }
    case Formula::Or: {
        const int left = evaluate(f.operands[0], node);
        return left != 0 ? left : evaluate(f.operands[1], node);
    }
    default: break;
    }
    return FAILS;
}

// A failed evaluation counts as not holding, but where a failure is caught depends on the shape of
// the formula. A clock-free part other than a negation is evaluated as a whole, so a failure
// anywhere in it makes it false. An outer negation flips the verdict on its operand instead: at i
// = 0, !(2 / i == 1) holds, whereas !(2 / i == 1) && true does not.
bool RegionGraph::holds(const Formula& f, size_t node) const
{
    const Region& r = nodes[node];
    if (f.kind != Formula::Not && clockFree(f))
        return evaluate(f, node) == 1;
    switch (f.kind) {
    case Formula::Clock: {
        const int i = r[processes];
        if (fails(f.failing, i))
            return false;
        Bound b = f.bound;
        // Integer division, as in the model text: x < 3 / i with i = 2 is checked as x < 1.
        if (f.failing == Failing::Division)
            b.constant /= i;
        return satisfies(b, r);
    }
    case Formula::Not: return !holds(f.operands[0], node);
    case Formula::And: return holds(f.operands[0], node) && holds(f.operands[1], node);
    case Formula::Or: return holds(f.operands[0], node) || holds(f.operands[1], node);
    case Formula::Deadlock: return deadlocked[node] != 0;
    default: break; // clock-free, above
    }
    return false;
}

// Explores breadth first from node 0, where every process is in its first location and i and all
// clocks are 0. If that region already breaks an invariant the graph stays empty, and the queries
// have to cope with having no nodes.
RegionGraph::RegionGraph(const Network& network, int largest)
    : network(network), largest(largest), processes(network.processes.size())
{
    for (const Process& process : network.processes)
        for ([[maybe_unused]] const Edge& e : process.edges)
            assert(e.metaEquals < 0 && !e.metaIncrement); // no one answer to give
    Region initial(processes + 1 + 2 * network.clocks, 0);
    if (!invariantsHold(initial))
        return;
    std::deque<int> todo;
    std::vector<char> actions; // per node: some action successor
    // Returns the node of a region, creating it on first sight. The per-node vectors grow together
    // here so that one index fits them all.
    auto enter = [&](const Region& r) {
        auto [it, fresh] = indexOf.emplace(r, static_cast<int>(nodes.size()));
        if (fresh) {
            nodes.push_back(r);
            successors.emplace_back();
            actions.push_back(0);
            delayed.push_back(-1);
            todo.push_back(it->second);
        }
        return it->second;
    };
    enter(initial);
    while (!todo.empty()) {
        const int k = todo.front();
        todo.pop_front();
        // A copy, because enter may grow nodes and move its elements while this region is still
        // being expanded.
        const Region r = nodes[k];
        bool committed = false;
        for (size_t p = 0; p < processes; ++p)
            committed = committed || network.processes[p].locations[r[p]].committed;
        std::vector<int> next;
        for (size_t p = 0; p < processes; ++p) {
            const Process& process = network.processes[p];
            // While some process is in a committed location, only edges that leave a committed
            // location may fire.
            if (committed && !process.locations[r[p]].committed)
                continue;
            for (const Edge& e : process.edges) {
                if (e.source != r[p] || (e.intEquals >= 0 && r[processes] != e.intEquals))
                    continue;
                if (!std::all_of(e.guard.begin(), e.guard.end(),
                                 [&](const Bound& b) { return satisfies(b, r); }))
                    continue;
                Region t = r;
                t[p] = e.target;
                // Set before the meta check, which has to see the new i: an edge assigning i = 2
                // together with m = i + 1 is dropped whatever i was before.
                if (e.assign >= 0)
                    t[processes] = e.assign;
                // An update that cannot be evaluated drops the successor.
                if (!metaEvaluates(e.meta, t[processes]))
                    continue;
                for (int c : e.resets) {
                    integerPart(t, c) = 0;
                    rank(t, c) = 0;
                }
                // A reset can leave a gap in the ranks: ranks 1 and 2 with the first clock reset
                // are 0 and 2, and become 0 and 1.
                normalise(t);
                if (invariantsHold(t))
                    next.push_back(enter(t));
            }
        }
        // Taken before the delay successor is added, so that it reflects actions alone.
        actions[k] = !next.empty();
        if (mayDelay(r)) {
            const Region d = delaySuccessor(r);
            if (invariantsHold(d)) {
                const int later = enter(d);
                // The delay goes in after all actions, and fewestActions counts on that position.
                // A region above every constant gets a loop to itself here, which good treats as a
                // run that can go on forever.
                next.push_back(later);
                delayed[k] = later;
            }
        }
        successors[k] = next;
    }
    // Deadlocked: no action here nor in any region time reaches from here
    // (a region above every constant reaches only itself).
    deadlocked.assign(nodes.size(), 0);
    for (size_t k = 0; k < nodes.size(); ++k) {
        size_t at = k;
        bool stuck = true;
        for (;;) {
            if (actions[at]) {
                stuck = false;
                break;
            }
            // Time goes no further when the delay is barred by an invariant or by an urgent or
            // committed location, or when it leads back to the same region.
            if (delayed[at] < 0 || static_cast<size_t>(delayed[at]) == at)
                break;
            at = static_cast<size_t>(delayed[at]);
        }
        deadlocked[k] = stuck;
    }
}

// Marks the nodes from which some run stays inside phi for good, either by going on forever or by
// ending where nothing more can happen. In a finite graph an endless run must repeat a node, so it
// is enough to find cycles and dead ends inside phi and then add the phi nodes that can reach them
// through phi.
std::vector<char> RegionGraph::good(const Formula& phi) const
{
    const size_t n = nodes.size();
    std::vector<char> in(n), good(n, 0);
    for (size_t k = 0; k < n; ++k)
        in[k] = holds(phi, k);
    // Dead ends, and nodes on a cycle inside phi (Tarjan, iteratively).
    std::vector<int> index(n, -1), low(n, 0), stack;
    std::vector<char> onStack(n, 0);
    int counter = 0;
    for (size_t root = 0; root < n; ++root) {
        if (!in[root] || index[root] >= 0)
            continue;
        // Each frame holds a node and the position of its next successor to visit, in place of a
        // recursive call.
        std::vector<std::pair<int, size_t>> frames{{static_cast<int>(root), 0}};
        index[root] = low[root] = counter++;
        stack.push_back(static_cast<int>(root));
        onStack[root] = 1;
        while (!frames.empty()) {
            auto& [v, next] = frames.back();
            if (next < successors[v].size()) {
                // The position advances before a frame is pushed, because the push may move the
                // frames and leave v and next dangling. After it the loop starts over without
                // touching them.
                const int w = successors[v][next++];
                if (!in[w])
                    continue;
                if (index[w] < 0) {
                    index[w] = low[w] = counter++;
                    stack.push_back(w);
                    onStack[w] = 1;
                    frames.emplace_back(w, 0);
                } else if (onStack[w]) {
                    low[v] = std::min(low[v], index[w]);
                }
                continue;
            }
            // v is the first visited node of its component, whose members are exactly the entries
            // from the top of the stack down to v.
            if (low[v] == index[v]) {
                std::vector<int> component;
                int w;
                do {
                    w = stack.back();
                    stack.pop_back();
                    onStack[w] = 0;
                    component.push_back(w);
                } while (w != v);
                // A component of one node is a cycle only if the node is its own successor, as
                // with an endless delay.
                bool cyclic = component.size() > 1;
                for (int s : successors[v])
                    cyclic = cyclic || s == v;
                if (cyclic)
                    for (int c : component)
                        good[c] = 1;
            }
            // Copied because v refers into the frame that is about to be removed.
            const int finished = v;
            frames.pop_back();
            if (!frames.empty())
                low[frames.back().first] = std::min(low[frames.back().first], low[finished]);
        }
    }
    // A node with neither an action nor a delay ends its run, and that finished run has stayed in
    // phi.
    for (size_t k = 0; k < n; ++k)
        if (in[k] && successors[k].empty())
            good[k] = 1;
    // Backwards inside phi.
    bool changed = true;
    // Repeats until a sweep adds nothing, since one ascending pass can miss nodes. On a path 0 to
    // 1 to 2 with only 2 marked, the first sweep marks 1 and the second marks 0. Marks are not
    // taken back, so the loop ends.
    while (changed) {
        changed = false;
        for (size_t k = 0; k < n; ++k) {
            if (!in[k] || good[k])
                continue;
            for (int s : successors[k]) {
                if (good[s]) {
                    good[k] = 1;
                    changed = true;
                    break;
                }
            }
        }
    }
    return good;
}

// Node 0 is the initial region. A graph without nodes has no run, so the answer is false.
bool RegionGraph::existsAlways(const Formula& phi) const
{
    return !nodes.empty() && good(phi)[0];
}

// Checking every node is enough, because the constructor only enters regions reachable from the
// initial one.
bool RegionGraph::reaches(const Formula& phi) const
{
    for (size_t k = 0; k < nodes.size(); ++k)
        if (holds(phi, k))
            return true;
    return false;
}

// Returns the smallest number of action steps to a node where phi holds, with delays free, or -1
// if there is none.
int RegionGraph::fewestActions(const Formula& phi) const
{
    if (nodes.empty())
        return -1;
    // Breadth first over two kinds of edges: a delay costs nothing, so its
    // target joins the front of the queue at the same distance.
    std::vector<int> distance(nodes.size(), -1);
    std::deque<int> todo{0};
    distance[0] = 0;
    std::vector<char> done(nodes.size(), 0);
    while (!todo.empty()) {
        const int k = todo.front();
        todo.pop_front();
        // A node can be queued again when a cheaper way to it turns up. The cheaper entry comes
        // out first, and the leftover one is skipped here.
        if (done[k])
            continue;
        done[k] = 1;
        if (holds(phi, static_cast<size_t>(k)))
            return distance[k];
        const std::vector<int>& next = successors[k];
        // The delay successor is the last entry, when there is one.
        const size_t actions = next.size() - (delayed[k] >= 0 ? 1 : 0);
        for (size_t e = 0; e < next.size(); ++e) {
            const int target = next[e];
            const int cost = distance[k] + (e < actions ? 1 : 0);
            if (distance[target] >= 0 && distance[target] <= cost)
                continue;
            distance[target] = cost;
            if (e < actions)
                todo.push_back(target);
            else
                todo.push_front(target);
        }
    }
    return -1;
}

// Fails when a reachable node satisfies p and has a run on which q stays false. The node itself
// counts, so a p node where q already holds is no counterexample. A q that cannot be evaluated
// counts as false there, and an empty graph gives true.
bool RegionGraph::leadsTo(const Formula& p, const Formula& q) const
{
    Formula notQ;
    notQ.kind = Formula::Not;
    notQ.operands = {q};
    const std::vector<char> witness = good(notQ);
    for (size_t k = 0; k < nodes.size(); ++k)
        if (holds(p, k) && witness[k])
            return false;
    return true;
}

} // namespace regions
