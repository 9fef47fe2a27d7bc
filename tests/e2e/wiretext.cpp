/*
 * Turns reply text into states, traces and verdicts, and the constraints of states into zones that
 * can be compared, intersected and subtracted. One Lines cursor passes by reference through the
 * nested readers; each leaves it just past what it read, so the calls must follow the order of the
 * format. Malformed text ends the reading with a ParseError. Zones hold a matrix of bounds that is
 * closed again after a change, because emptiness and inclusion can be read off a closed matrix but
 * not off raw constraints.
 */
#include "wiretext.h"

#include <algorithm>
#include <cstdlib>

namespace wire {

Lines::Lines(const std::string& text)
{
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find('\n', from);
        // A last line without a break still counts, and a final break adds no empty line: "a\nb"
        // and "a\nb\n" both give two lines.
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
}

const std::string& Lines::peek() const
{
    if (atEnd())
        throw ParseError{"the reply ends early"};
    return lines[next];
}

// The reference points into the stored lines, so it stays good when the cursor moves on but not
// beyond the life of this object.
const std::string& Lines::take()
{
    const std::string& line = peek();
    ++next;
    return line;
}

// The cursor moves only on a match. Messages count lines from 1, hence next + 1.
void Lines::expect(const std::string& line)
{
    if (peek() != line)
        throw ParseError{"line " + std::to_string(next + 1) + ": \"" + lines[next] + "\" where \"" +
                         line + "\" belongs"};
    ++next;
}

long Lines::takeNumber()
{
    const std::string& line = peek();
    char* end = nullptr;
    const long value = std::strtol(line.c_str(), &end, 10);
    // The whole line must be a number. An empty line needs its own test: strtol would return 0
    // with end already on the terminator.
    if (line.empty() || *end != '\0')
        throw ParseError{"line " + std::to_string(next + 1) + ": \"" + line + "\" is no number"};
    ++next;
    return value;
}

std::string Lines::slice(size_t from, size_t to) const
{
    std::string text;
    for (size_t k = from; k < to && k < lines.size(); ++k)
        text += lines[k] + "\n";
    return text;
}

State readState(Lines& lines)
{
    State state;
    // Kept so that the text can be cut out afterwards, from the first location to the closing ".".
    const size_t from = lines.position();
    while (lines.peek() != ".")
        state.locations.push_back(lines.takeNumber());
    lines.take();
    while (lines.peek() != ".") {
        Constraint c{};
        c.i = lines.takeNumber();
        c.j = lines.takeNumber();
        c.bound = lines.takeNumber();
        lines.expect(".");
        // Checked here because dimensionOf and Zone cast these numbers to size_t, where a negative
        // one would turn huge.
        if (c.i < 0 || c.j < 0)
            throw ParseError{"a negative clock number"};
        state.constraints.push_back(c);
    }
    lines.take();
    while (lines.peek() != ".")
        state.values.push_back(lines.takeNumber());
    lines.take();
    state.text = lines.slice(from, lines.position());
    return state;
}

namespace {

// The count comes from the caller and the "." confirms it: with a count too small, expect meets a
// label and throws.
Step readStep(Lines& lines, long edges)
{
    Step step;
    for (long k = 0; k < edges; ++k)
        step.edges.push_back(lines.take());
    lines.expect(".");
    step.state = readState(lines);
    return step;
}

} // namespace

Trace readTrace(Lines& lines)
{
    Trace trace;
    const std::string header = lines.take();
    char* end = nullptr;
    trace.steps = std::strtol(header.c_str(), &end, 10);
    if (*end != ' ')
        throw ParseError{"trace header \"" + header + "\""};
    const char* second = end + 1;
    trace.cycle = std::strtol(second, &end, 10);
    // For "2 " strtol finds no digits and leaves end at second, on the terminator, so the second
    // test alone would accept it.
    if (end == second || *end != '\0')
        throw ParseError{"trace header \"" + header + "\""};
    // "2 1" passes; "1 2" does not, as the cycle may not exceed the steps. The path then gets
    // exactly as many entries as the header says, with the first state kept apart.
    if (trace.steps < 0 || trace.cycle < 0 || trace.cycle > trace.steps)
        throw ParseError{"trace header \"" + header + "\""};
    trace.first = readState(lines);
    for (long k = 0; k < trace.steps; ++k) {
        const long edges = lines.takeNumber();
        if (edges <= 0)
            throw ParseError{"a trace step of " + std::to_string(edges) + " edges"};
        trace.path.push_back(readStep(lines, edges));
    }
    lines.expect(".");
    return trace;
}

std::vector<ListedTransition> readTransitionListing(const std::string& reply)
{
    Lines lines(reply);
    lines.expect("ok");
    std::vector<ListedTransition> listed;
    while (lines.peek() != ".") {
        ListedTransition t;
        t.source = readState(lines);
        const long edges = lines.takeNumber();
        // Zero edges mark a deadlocked piece here, while readTrace refuses such a step. The source
        // just read is dropped with it.
        if (edges == 0) {
            lines.expect("."); // a deadlocked piece
            continue;
        }
        if (edges < 0)
            throw ParseError{"a transition of " + std::to_string(edges) + " edges"};
        t.step = readStep(lines, edges);
        listed.push_back(std::move(t));
    }
    lines.take();
    if (!lines.atEnd())
        throw ParseError{"text after the listing: \"" + lines.peek() + "\""};
    return listed;
}

Verdict readModelCheckReply(const std::string& reply)
{
    Lines lines(reply);
    Verdict verdict;
    // Without a verdict the letter stays empty, and the lines after the message are left unread.
    if (lines.peek() == "error") {
        lines.take();
        verdict.error = lines.take();
        return verdict; // what follows are the replies to the request's lines
    }
    lines.expect("ok");
    verdict.letter = lines.take();
    if (verdict.letter != "T" && verdict.letter != "F" && verdict.letter != "M")
        throw ParseError{"verdict \"" + verdict.letter + "\""};
    // Must come before readTrace, which refuses a negative step count. This form has no closing
    // ".".
    if (lines.peek() == "-1 0 ") {
        lines.take();
    } else if (lines.peek() == "error") {
        lines.take();
        verdict.error = lines.take();
        lines.expect(".");
    } else {
        verdict.trace = readTrace(lines);
    }
    if (!lines.atEnd())
        throw ParseError{"text after the reply: \"" + lines.peek() + "\""};
    return verdict;
}

namespace {

constexpr int64_t LE_ZERO = 1;

// Swaps the meaning of the last bit so that the tighter bound is the smaller number: wire 6 (<= 3)
// becomes 7 and wire 7 (< 3) becomes 6. Wire -3 (< -2) gives c = -2 and the result -4.
int64_t fromWire(long wire)
{
    // wire: 2c for <= c, 2c + 1 for < c (floor division keeps c for negatives)
    const int64_t c = (wire - (wire & 1)) / 2;
    const bool strict = (wire & 1) != 0;
    return 2 * c + (strict ? 0 : 1);
}

// Adds two bounds along a path. The sum is weak only if both are: < 1 (2) plus <= 1 (3) gives < 2
// (4). No bound plus anything is no bound, which also keeps INFINITE out of the arithmetic.
int64_t plus(int64_t a, int64_t b, int64_t infinite)
{
    if (a == infinite || b == infinite)
        return infinite;
    const int64_t ca = (a - (a & 1)) / 2, cb = (b - (b & 1)) / 2;
    const bool weak = (a & 1) != 0 && (b & 1) != 0;
    return 2 * (ca + cb) + (weak ? 1 : 0);
}

} // namespace

Zone::Zone(const std::vector<Constraint>& constraints, size_t dimension)
    : dim(dimension), cells(dimension * dimension, INFINITE)
{
    for (size_t i = 0; i < dim; ++i) {
        at(i, i) = LE_ZERO;
        // Row 0 holds x_0 - x_i, so this says that clock i is at least 0.
        at(0, i) = LE_ZERO;
    }
    for (const Constraint& c : constraints) {
        if (static_cast<size_t>(c.i) >= dim || static_cast<size_t>(c.j) >= dim)
            throw ParseError{"a clock number beyond the dimension"};
        int64_t& cell = at(c.i, c.j);
        // The minimum keeps the tightest of repeated constraints and never loosens the bound of 0.
        cell = std::min(cell, fromWire(c.bound));
    }
    close();
}

// Shortest paths over all intermediate clocks; k must be the outermost loop. A diagonal below <= 0
// is a contradiction: x <= 1 (3) and x >= 2 (-3 in row 0) add up to -1, less than 1, so the zone
// is empty.
void Zone::close()
{
    for (size_t k = 0; k < dim; ++k)
        for (size_t i = 0; i < dim; ++i)
            for (size_t j = 0; j < dim; ++j)
                at(i, j) = std::min(at(i, j), plus(at(i, k), at(k, j), INFINITE));
    for (size_t i = 0; i < dim; ++i)
        if (at(i, i) < LE_ZERO)
            empty = true;
}

Zone Zone::intersection(const Zone& other) const
{
    if (dim != other.dim)
        throw ParseError{"zones of different dimensions"};
    Zone both = *this;
    for (size_t k = 0; k < cells.size(); ++k)
        both.cells[k] = std::min(both.cells[k], other.cells[k]);
    both.empty = empty || other.empty;
    if (!both.empty)
        both.close();
    return both;
}

Zone Zone::past() const
{
    Zone earlier = *this;
    if (empty)
        return earlier;
    // No lower bounds but 0; the differences stay, and closing brings back
    // the lower bounds they imply.
    for (size_t i = 1; i < dim; ++i)
        earlier.at(0, i) = LE_ZERO;
    // With x >= 2 and y - x = 1, the past has x >= 0, and closing yields y >= 1.
    earlier.close();
    return earlier;
}

bool Zone::isUnboundedAbove() const
{
    if (empty)
        return false;
    for (size_t i = 1; i < dim; ++i)
        if (at(i, 0) != INFINITE)
            return false;
    return true;
}

std::vector<Zone> Zone::minus(const Zone& other) const
{
    if (intersection(other).isEmpty())
        return empty ? std::vector<Zone>{} : std::vector<Zone>{*this};
    // Peel off, one constraint of other at a time, the part of the rest
    // that breaks it; what is left at the end lies in other.
    std::vector<Zone> pieces;
    Zone rest = *this;
    for (size_t i = 0; i < dim; ++i)
        for (size_t j = 0; j < dim; ++j) {
            const int64_t bound = other.at(i, j);
            // A bound that rest already meets cuts nothing off.
            if (i == j || bound == INFINITE || bound >= rest.at(i, j))
                continue;
            // Not (x_i - x_j bound) is x_j - x_i with the complementary bound.
            Zone outside = rest;
            // In this encoding 1 - bound negates and flips strictness: x <= 3 (7) turns into 0 - x
            // < -3 (-6), that is x > 3.
            outside.at(j, i) = std::min(outside.at(j, i), 1 - bound);
            outside.close();
            if (!outside.empty)
                pieces.push_back(outside);
            // Narrowing rest keeps later pieces apart from earlier ones: 0 <= x <= 5 without 1 <=
            // x <= 2 gives x < 1 first, then 2 < x <= 5.
            rest.at(i, j) = bound;
            rest.close();
            if (rest.empty)
                return pieces;
        }
    return pieces;
}

bool Zone::isSubsetOf(const Zone& other) const
{
    if (dim != other.dim)
        throw ParseError{"zones of different dimensions"};
    // Emptiness is settled first, since the cells of an empty zone say nothing reliable. Otherwise
    // both matrices are closed, and comparing them cell by cell decides inclusion.
    if (empty)
        return true;
    if (other.empty)
        return false;
    for (size_t k = 0; k < cells.size(); ++k)
        if (cells[k] > other.cells[k])
            return false;
    return true;
}

size_t dimensionOf(const std::vector<const State*>& states)
{
    long highest = 0;
    for (const State* s : states)
        for (const Constraint& c : s->constraints)
            highest = std::max({highest, c.i, c.j});
    // Clock 0 is the reference, so states without constraints give 1.
    return static_cast<size_t>(highest) + 1;
}

bool lies(const State& inner, const State& outer)
{
    if (inner.locations != outer.locations || inner.values != outer.values)
        return false;
    // Both zones need one dimension, or isSubsetOf throws; a clock that one state leaves out is
    // merely at least 0 there.
    const size_t dim = dimensionOf({&inner, &outer});
    return Zone(inner.constraints, dim).isSubsetOf(Zone(outer.constraints, dim));
}

} // namespace wire
