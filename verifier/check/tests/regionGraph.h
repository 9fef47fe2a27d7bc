#pragma once
// An exact region graph of small networks, the reference for E[], A<> and
// --> verdicts. A region keeps each clock's integer part up to the largest
// constant (one class above it) and the order of the fractional parts. A
// run passes every region between the ends of a delay; E[] phi holds when
// a run from the initial region stays in phi and either loops (Zeno loops
// and delaying for ever included) or ends in a region without action or
// delay successor. A<> is its dual; p --> q holds when no reachable
// p-region starts such a run of not q; E<> phi when a reachable region is
// in phi. The atom deadlock holds in a region from which no action can be
// taken, now or after any delay the region allows (its valuations agree on
// that: the guards and invariants only compare clocks with constants).

#include <map>
#include <string>
#include <vector>

namespace regions {

enum class Rel { Less, LessEqual, Equal, GreaterEqual, Greater };

struct Bound
{
    int clock;
    Rel rel;
    int constant;
};

struct Location
{
    std::vector<Bound> invariant; // upper bounds
    bool urgent = false;
    bool committed = false;
};

struct Edge
{
    int source;
    int target;
    std::vector<Bound> guard;
    int intEquals = -1; // guard i == k, -1 for none
    int assign = -1;    // update i = k, -1 for none
    std::vector<int> resets;
    // Last, an update of the meta variable m in [0, 2] that reads only i
    // (after i = k): one that leaves the range or divides by zero cannot
    // be evaluated, and that successor is dropped. Metas are not part of
    // the state, so no other update reads m.
    enum Meta { NoMeta, MetaConstant, MetaAboveI, MetaOverI } meta = NoMeta;
    // Metas that decide what happens, which no oracle judges (the region
    // graph refuses them): a guard m == k (-1 for none) and, last of the
    // update, m = m + 1, which fails at m == 2.
    int metaEquals = -1;
    bool metaIncrement = false;
};

// The update text of a meta update: m = 3 (never in range), m = i + 1
// (out of range for i = 2), m = 2 / i (divides by zero for i = 0).
const char* metaText(Edge::Meta meta);
// Whether the update can be evaluated when i has the value i.
bool metaEvaluates(Edge::Meta meta, int i);

struct Process
{
    std::vector<Location> locations; // the first is the initial one
    std::vector<Edge> edges;
};

// Clocks x, y (as many as `clocks`), one integer i in [0, 2] starting at 0,
// a constant array a of two ones, with `meta` also the meta variable m in
// [0, 2], processes P0, P1, ... with locations L0, L1, ...
struct Network
{
    int clocks = 1;
    bool meta = false;
    std::vector<Process> processes;
};

// Atoms that cannot be evaluated where i takes some value: a division by i
// (fails at i == 0) or an index a[i] (fails at i == 2).
enum class Failing { Never, Division, Index };

// The rule for such atoms: a clock bound or a clock-free part (a subformula
// without clock bounds and deadlock, leading negations left out) that cannot
// be evaluated in a state counts as false there, and the negations above it
// then count it as true. Within a clock-free part evaluation runs as in the
// model language, left to right and stopping as soon as && or || is
// decided: a failure there fails the whole part.
struct Formula
{
    enum Kind { True, False, At, Clock, IntEquals, Not, And, Or, Deadlock } kind = True;
    int process = 0, location = 0; // At
    // Clock: with Division the bound is constant / i, with Index
    // constant * a[i].
    Bound bound{0, Rel::Less, 0};
    // IntEquals: i == value; with Division 2 / i == value, with Index
    // a[i] == value.
    int value = 0;
    Failing failing = Failing::Never; // Clock, IntEquals
    std::vector<Formula> operands;
};

// The texts the model and property readers take.
std::string modelText(const Network& network);
std::string formulaText(const Formula& formula);

int largestConstant(const Network& network);
int largestConstant(const Formula& formula);

class RegionGraph
{
public:
    // Every region reachable from the initial one, with constants up to
    // `largest`.
    RegionGraph(const Network& network, int largest);

    // E[] phi from the initial region.
    bool existsAlways(const Formula& phi) const;
    // E<> phi.
    bool reaches(const Formula& phi) const;
    // The fewest action transitions of a run from the initial region into
    // phi (delays are free): the length of a shortest witness of E<> phi.
    // -1 when no reachable region is in phi.
    int fewestActions(const Formula& phi) const;
    // p --> q.
    bool leadsTo(const Formula& p, const Formula& q) const;

private:
    // Locations, the integer, then per clock its integer part and the rank
    // of its fractional part (0: zero; equal ranks: equal parts).
    using Region = std::vector<int>;

    bool holds(const Formula& formula, size_t node) const;
    // A clock-free formula by the model language: 0, 1 or FAILS.
    int evaluate(const Formula& formula, size_t node) const;
    static constexpr int FAILS = -1;
    bool satisfies(const Bound& bound, const Region& region) const;
    bool invariantsHold(const Region& region) const;
    bool mayDelay(const Region& region) const;
    Region delaySuccessor(const Region& region) const;
    void normalise(Region& region) const;
    int& integerPart(Region& region, int clock) const;
    int& rank(Region& region, int clock) const;
    int integerPart(const Region& region, int clock) const;
    int rank(const Region& region, int clock) const;
    // The nodes from which a run that keeps phi loops or ends.
    std::vector<char> good(const Formula& phi) const;

    const Network& network;
    int largest;
    size_t processes;
    std::vector<Region> nodes;
    std::map<Region, int> indexOf;
    std::vector<std::vector<int>> successors; // action and delay
    std::vector<int> delayed;                 // per node: its delay successor, -1 for none
    std::vector<char> deadlocked;             // per node
};

} // namespace regions
