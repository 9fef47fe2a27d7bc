// Reading the protocol's replies as a client does: states, transition
// listings and traces, and the zones of states compared by inclusion. Written
// apart from the server's code, so that the tests judge its replies with
// their own reading of the wire format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wire {

// The lines of a text (without their line breaks) and a cursor over them.
// Every read throws ParseError at the end of the text or on a malformed
// line.
class Lines
{
public:
    explicit Lines(const std::string& text);
    bool atEnd() const { return next >= lines.size(); }
    const std::string& peek() const;
    const std::string& take();
    void expect(const std::string& line);
    long takeNumber();
    size_t position() const { return next; }
    // Lines from .. to - 1, each with its line break.
    std::string slice(size_t from, size_t to) const;

private:
    std::vector<std::string> lines;
    size_t next = 0;
};

struct ParseError
{
    std::string message;
};

// x_i - x_j bounded by the wire value: 2c for <= c, 2c + 1 for < c.
struct Constraint
{
    long i, j, bound;
};

struct State
{
    std::vector<long> locations; // one per process
    std::vector<Constraint> constraints;
    std::vector<long> values; // integer variables, then meta variables
    std::string text;         // the state's lines, each with its line break
};

// A state: locations, ".", constraints of four lines each, ".", values, ".".
State readState(Lines& lines);

// One step of a trace or one listed transition: its edge labels (each line
// "process edge") and the state it leads to.
struct Step
{
    std::vector<std::string> edges;
    State state;
};

struct Trace
{
    long steps = 0; // the header's two numbers
    long cycle = 0;
    State first;
    std::vector<Step> path;
};

// After "ok" and the verdict: the trace, ending with its line ".".
Trace readTrace(Lines& lines);

struct ListedTransition
{
    State source;
    Step step;
};

// A "getTransitions" reply: "ok", the transitions, the deadlocked pieces
// (state, "0", "."), ".". Only the transitions are kept.
std::vector<ListedTransition> readTransitionListing(const std::string& reply);

// The reply of "modelCheck".
struct Verdict
{
    std::string letter;               // "T", "F", "M"; empty for an error reply
    std::optional<Trace> trace;       // when the reply holds one
    std::optional<std::string> error; // the message of an error after the verdict (or alone)
};
Verdict readModelCheckReply(const std::string& reply);

// Zones as sets of clock valuations, from the constraints of a state on top
// of "every clock is at least 0", closed by shortest paths. Clocks no
// constraint names are free but for that lower bound.
class Zone
{
public:
    Zone(const std::vector<Constraint>& constraints, size_t dimension);
    // Every valuation of this zone lies in other (same dimension).
    bool isSubsetOf(const Zone& other) const;

    bool isEmpty() const { return empty; }
    size_t dimension() const { return dim; }
    // The valuations of both (same dimension).
    Zone intersection(const Zone& other) const;
    // The valuations some delay leads into this zone: its past.
    Zone past() const;
    // Not empty, and no clock bounded from above: every valuation may
    // delay for ever inside.
    bool isUnboundedAbove() const;
    // This zone without the valuations of other, as zones that do not
    // overlap (none when other covers it).
    std::vector<Zone> minus(const Zone& other) const;

private:
    void close();
    // Bounds as 2c + 1 for <= c, 2c for < c, so that a smaller number is a
    // tighter bound; INFINITE for none.
    static constexpr int64_t INFINITE = INT64_MAX;
    int64_t& at(size_t i, size_t j) { return cells[i * dim + j]; }
    int64_t at(size_t i, size_t j) const { return cells[i * dim + j]; }
    size_t dim;
    std::vector<int64_t> cells;
    bool empty = false;
};

// The number of clocks, reference clock included, that the states name.
size_t dimensionOf(const std::vector<const State*>& states);

// Same locations and values, and the zone of inner inside that of outer.
bool lies(const State& inner, const State& outer);

} // namespace wire
