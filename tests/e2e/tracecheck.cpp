/*
 * Checks the traces a server answers by asking the same server which transitions leave the states
 * of each trace. An asked request is enclosed in two unknown commands, whose error replies mark
 * where its answer begins and ends in the output. checkTraces runs the session once to read the
 * modelCheck replies, then again with transition listings asked after each trace. Every step must
 * appear in the listing of its state and, when a liveness property is given, the trace must also
 * be a witness of it. Without marks and listings, both runs must give the same output. Faults are
 * gathered as text, so one does not hide the next.
 */
#include "tracecheck.h"

#include "serverprocess.h"

#include <algorithm>

namespace e2e {

namespace {

std::string markWord(size_t n)
{
    return "#mark" + std::to_string(n);
}

// The exact reply the server gives to a mark as an unknown command. Since the text after the
// number is part of the match, the reply to #mark1 is not found inside that to #mark10.
std::string markReply(size_t n)
{
    return "error\n" + markWord(n) + ": Unknown command\n.\n";
}

std::string labels(const std::vector<std::string>& edges)
{
    std::string text;
    for (const std::string& e : edges)
        text += (text.empty() ? "" : ", ") + e;
    return "(" + text + ")";
}

} // namespace

void MarkedSession::send(const std::string& text)
{
    pieces.push_back({text, false});
}

// The result is the position of the request's reply among the asked ones; sent pieces do not
// count. After send, ask, send, ask, the second ask returns 1.
size_t MarkedSession::ask(const std::string& request)
{
    pieces.push_back({request, true});
    return static_cast<size_t>(std::count_if(pieces.begin(), pieces.end(),
                                             [](const Piece& p) { return p.asked; })) -
        1;
}

bool MarkedSession::run(const std::string& server)
{
    std::string input;
    size_t marks = 0;
    // Each asked piece takes two consecutive mark numbers, so request k lies between marks 2k and
    // 2k+1. The pieces must end in a newline where a mark follows, as a mark has to start its own
    // line.
    for (const Piece& piece : pieces) {
        if (piece.asked)
            input += markWord(marks++) + "\n";
        input += piece.text;
        if (piece.asked)
            input += markWord(marks++) + "\n";
    }
    ServerRun result;
    if (!runServer(server, input, result))
        return false;

    // Cut the output at each mark's reply, in order; the segment between the
    // two marks of an asked request is its reply.
    answered.clear();
    before.clear();
    const std::string& all = result.output;
    size_t at = 0, mark = 0;
    bool reached = true;
    for (const Piece& piece : pieces) {
        if (!piece.asked)
            continue;
        std::optional<std::string> reply;
        std::string prior;
        // Side 0 ends the output that came before the request, side 1 ends its reply. Once a mark
        // is not found, as when the server quit early, the search stops for good: that request and
        // the later ones get no reply, while earlier replies stay valid.
        for (int side = 0; side < 2 && reached; ++side) {
            const std::string expected = markReply(mark++);
            const size_t found = all.find(expected, at);
            if (found == std::string::npos) {
                reached = false;
                break;
            }
            (side == 0 ? prior : reply.emplace()) = all.substr(at, found - at);
            // Searching on from behind the mark keeps the marks' replies themselves out of every
            // segment.
            at = found + expected.size();
        }
        if (!reached)
            reply.reset();
        before.push_back(prior);
        answered.push_back(reply);
    }
    // Holds what follows the last mark found; after an early end this includes the unfinished
    // reply.
    tail = all.substr(at);
    errorOutput = result.errors;
    return true;
}

// Puts the output together again in its original order without the marks' replies, and without the
// replies whose entry in dropped is true. An index beyond the end of dropped counts as kept, so an
// empty vector drops nothing.
std::string MarkedSession::outputWithout(const std::vector<bool>& dropped) const
{
    std::string text;
    for (size_t k = 0; k < answered.size(); ++k) {
        text += before[k];
        if (answered[k] && !(k < dropped.size() && dropped[k]))
            text += *answered[k];
    }
    return text + tail;
}

std::vector<ModelCheckRequest> findModelChecks(const std::string& input)
{
    std::vector<ModelCheckRequest> found;
    // Returns the line that starts at from, without its newline, and sets next to the start of the
    // following line, or to npos when no newline ends this one.
    auto lineAt = [&](size_t from, size_t& next) {
        size_t end = input.find('\n', from);
        if (end == std::string::npos) {
            next = std::string::npos;
            return input.substr(from);
        }
        next = end + 1;
        return input.substr(from, end - from);
    };
    auto withoutReturns = [](std::string line) {
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        return line;
    };
    size_t at = 0;
    while (at != std::string::npos && at < input.size()) {
        size_t next;
        const std::string line = lineAt(at, next);
        // The command must be the whole line and be followed by a newline; otherwise the scan
        // moves on by one line.
        if (line != "modelCheck" || next == std::string::npos) {
            at = next;
            continue;
        }
        // The body: at least one line, then up to the first line ".".
        size_t bodyLine = next;
        std::string property;
        bool first = true;
        bool closed = false;
        while (bodyLine != std::string::npos && bodyLine < input.size()) {
            size_t after;
            const std::string body = lineAt(bodyLine, after);
            // The first body line is taken as property text even if it is ".", so
            // "modelCheck\n.\n.\n" is one request with the property ".\n". The closing line may
            // carry a carriage return but needs its newline.
            if (!first && withoutReturns(body) == "." && after != std::string::npos) {
                // The range runs from the command up to just behind the closing line, so that
                // markedSession can cut the input there without losing or repeating a character.
                found.push_back({at, after, property});
                at = after;
                closed = true;
                break;
            }
            property += body + "\n";
            first = false;
            bodyLine = after;
        }
        // An unclosed body has used up the rest of the input, so no further request can follow.
        if (!closed)
            break;
    }
    return found;
}

std::optional<std::string> stepFault(const std::vector<wire::ListedTransition>& listed,
                                     const wire::Step& step)
{
    // Several transitions may carry the same edges with different targets, so one that does not
    // contain the state does not end the search. The flag only chooses between the two messages:
    // unknown edges, or known edges with no fitting target.
    bool sameEdges = false;
    for (const wire::ListedTransition& t : listed) {
        if (t.step.edges != step.edges)
            continue;
        sameEdges = true;
        if (wire::lies(step.state, t.step.state))
            return std::nullopt;
    }
    if (!sameEdges)
        return "the edges " + labels(step.edges) + " are no transition listed from the state";
    return "the state reached after " + labels(step.edges) + " lies in no target of theirs";
}

namespace {

size_t dimensionWith(const std::vector<const wire::State*>& states, const Condition& a,
                     const Condition* b)
{
    // All zones that are intersected or subtracted later must have one size, so the dimension also
    // covers clocks that only a condition names. A constraint between clocks 3 and 0 asks for at
    // least 4.
    size_t dim = wire::dimensionOf(states);
    for (const Condition* condition : {&a, b})
        if (condition != nullptr)
            for (const Conjunction& c : *condition)
                for (const wire::Constraint& k : c.clocks)
                    dim = std::max(dim, static_cast<size_t>(std::max(k.i, k.j)) + 1);
    return dim;
}

// The parts of the state's zone where the conjunctions hold whose discrete
// test the state passes.
std::vector<wire::Zone> partsMeeting(const wire::State& state, const Condition& condition,
                                     size_t dim)
{
    std::vector<wire::Zone> parts;
    for (const Conjunction& c : condition) {
        // A conjunction without a discrete test accepts every state and is decided by its clock
        // constraints alone.
        if (c.discrete && !c.discrete(state))
            continue;
        std::vector<wire::Constraint> both = state.constraints;
        both.insert(both.end(), c.clocks.begin(), c.clocks.end());
        wire::Zone part(both, dim);
        // Empty zones are left out, so an empty result means that no valuation of the state meets
        // the condition; the callers rely on this.
        if (!part.isEmpty())
            parts.push_back(part);
    }
    return parts;
}

// Each zone of from without the valuations of any of the others.
std::vector<wire::Zone> withoutAll(std::vector<wire::Zone> from,
                                   const std::vector<wire::Zone>& others)
{
    // Each round cuts one more zone out of the pieces left by the round before, so the result lies
    // outside all of them. With no others, from comes back unchanged.
    for (const wire::Zone& other : others) {
        std::vector<wire::Zone> left;
        for (const wire::Zone& piece : from)
            for (const wire::Zone& rest : piece.minus(other))
                left.push_back(rest);
        from.swap(left);
    }
    return from;
}

bool sameDiscrete(const wire::State& a, const wire::State& b)
{
    return a.locations == b.locations && a.values == b.values;
}

std::string stateName(size_t k)
{
    return "state " + std::to_string(k);
}

// Some valuation of the last state may delay for ever within keep, or
// keeps it for every delay and meets no source of a listed transition.
bool endsWithin(const wire::State& last, const std::vector<wire::ListedTransition>& listed,
                const LivenessProperty& property, size_t dim)
{
    // Without a mayDelay test, time is taken to be able to pass in any state.
    const bool delays = !property.mayDelay || property.mayDelay(last);
    const std::vector<wire::Zone> keeping = partsMeeting(last, property.keep, dim);
    if (delays)
        for (const wire::Zone& part : keeping)
            if (part.isUnboundedAbove())
                return true;
    const wire::Zone zone(last.constraints, dim);
    // Valuations from which a delay leads out of keep or into a transition.
    std::vector<wire::Zone> leaving = withoutAll({zone}, keeping);
    for (const wire::ListedTransition& t : listed)
        leaving.push_back(wire::Zone(t.source.constraints, dim));
    // If time may pass, a valuation that reaches a leaving zone by waiting leaves as well. With
    // the zone and keep both x <= 5 and a transition enabled at x == 5, the past of that point
    // covers the whole zone and no valuation remains. Without delay, only the valuations already
    // in a leaving zone count.
    if (delays)
        for (wire::Zone& z : leaving)
            z = z.past().intersection(zone);
    // Whatever remains of keep can neither delay out of it nor take a listed transition, so the
    // run may end there.
    return !withoutAll(keeping, leaving).empty();
}

// The source of the listed transition that the step takes.
const wire::State* sourceOf(const std::vector<wire::ListedTransition>& listed,
                            const wire::Step& step)
{
    for (const wire::ListedTransition& t : listed)
        if (t.step.edges == step.edges && wire::lies(step.state, t.step.state))
            return &t.source;
    return nullptr;
}

// The fault of the run from state `from` on, or none.
std::optional<std::string>
faultFrom(const std::vector<const wire::State*>& states, const wire::Trace& trace,
          const std::vector<std::vector<wire::ListedTransition>>& listings,
          const LivenessProperty& property, size_t from, size_t dim)
{
    const size_t n = trace.path.size();
    for (size_t k = from; k <= n; ++k) {
        if (partsMeeting(*states[k], property.keep, dim).empty())
            return stateName(k) + " does not meet the condition the run keeps";
        if (k == n)
            break;
        // A state may meet the condition in one part of its zone while the step leaves from
        // another part, so the transition's source is tested as well. A step without a matching
        // transition is passed over here, since stepFault is what reports it.
        const wire::State* source = sourceOf(listings[k], trace.path[k]);
        if (source != nullptr && partsMeeting(*source, property.keep, dim).empty())
            return "step " + std::to_string(k + 1) +
                " leaves from valuations that do not meet the condition the run keeps";
    }
    const size_t cycle = static_cast<size_t>(trace.cycle);
    if (cycle > 0) {
        // The loop closes when its discrete parts agree; the clock zones are not compared. In a
        // trace of 5 steps with a cycle of 2, state 5 must match state 3.
        if (!sameDiscrete(*states[n], *states[n - cycle]))
            return "the cycle ends in other locations or values than its loop start, " +
                stateName(n - cycle);
        return std::nullopt;
    }
    // Without a cycle the run has to stay for ever in its last state, either by delaying or
    // because nothing leads on.
    if (!endsWithin(*states[n], listings[n], property, dim))
        return "the last state neither delays for ever nor is a dead end within the condition";
    return std::nullopt;
}

} // namespace

std::optional<std::string>
witnessFault(const wire::Trace& trace,
             const std::vector<std::vector<wire::ListedTransition>>& listings,
             const LivenessProperty& property)
{
    const size_t n = trace.path.size();
    // This must come first: the subtractions of the cycle from n further down are unsigned and
    // would wrap for a negative or too long cycle.
    if (trace.cycle < 0 || static_cast<size_t>(trace.cycle) > n)
        return "a cycle of " + std::to_string(trace.cycle) + " steps in a trace of " +
            std::to_string(n);
    // A trace of n steps has n + 1 states, and the last state's listing is needed to tell whether
    // the run can end there.
    if (listings.size() != n + 1)
        return "no listing for every state";
    std::vector<const wire::State*> states = {&trace.first};
    for (const wire::Step& step : trace.path)
        states.push_back(&step.state);
    const size_t dim =
        dimensionWith(states, property.keep, property.reach ? &*property.reach : nullptr);
    const size_t loopStart = n - static_cast<size_t>(trace.cycle);

    // With no left side, the condition must hold along the whole run from its first state.
    if (!property.reach)
        return faultFrom(states, trace, listings, property, 0, dim);
    std::optional<std::string> first;
    // One state that meets the left side and keeps the condition from there on is enough. States
    // behind the loop start are not tried: checking from there would pass over the loop states
    // before them, which the run enters again. If every candidate fails, the first one's fault is
    // returned.
    for (size_t j = 0; j <= loopStart; ++j) {
        if (partsMeeting(*states[j], *property.reach, dim).empty())
            continue;
        std::optional<std::string> fault = faultFrom(states, trace, listings, property, j, dim);
        if (!fault)
            return std::nullopt;
        if (!first)
            first = "from the left side's " + stateName(j) + " on: " + *fault;
    }
    if (!first)
        return "no state up to the loop start meets the left side";
    return first;
}

namespace {

std::string requestName(size_t k, const std::string& property)
{
    std::string shown = property;
    while (!shown.empty() && shown.back() == '\n')
        shown.pop_back();
    return "modelCheck " + std::to_string(k + 1) + " (" + shown + ")";
}

// The session with its modelCheck requests asked, and after each that
// traces holds, one "getTransitions" per step for the step's state. The
// numbers of those queries go to queries.
MarkedSession markedSession(const std::string& input,
                            const std::vector<ModelCheckRequest>& requests,
                            const std::vector<const wire::Trace*>& traces,
                            std::vector<std::vector<size_t>>& queries, bool lastToo = false)
{
    MarkedSession session;
    queries.assign(requests.size(), {});
    size_t at = 0;
    for (size_t k = 0; k < requests.size(); ++k) {
        const ModelCheckRequest& r = requests[k];
        // The text between two requests is sent unasked, so commands such as setOptions take
        // effect in their old order.
        session.send(input.substr(at, r.begin - at));
        session.ask(input.substr(r.begin, r.end - r.begin));
        at = r.end;
        // The first run passes no traces at all, and a null entry stands for a reply without one;
        // neither leads to queries.
        if (k >= traces.size() || traces[k] == nullptr)
            continue;
        const wire::Trace& trace = *traces[k];
        // A step is checked in the state it leaves, so the last state needs a listing only for a
        // witness check. A trace of 3 steps gives 3 queries, or 4 with lastToo.
        const size_t states = trace.path.size() + (lastToo ? 1 : 0);
        for (size_t s = 0; s < states; ++s) {
            const wire::State& from = s == 0 ? trace.first : trace.path[s - 1].state;
            queries[k].push_back(session.ask("getTransitions\n" + from.text));
        }
    }
    session.send(input.substr(at));
    return session;
}

// Checks each step of trace against the listing asked for its state.
void checkSteps(const std::string& name, const wire::Trace& trace,
                const std::vector<std::optional<std::string>>& listings, TraceCheck& check)
{
    bool whole = true;
    for (size_t s = 0; s < trace.path.size(); ++s) {
        const std::string where =
            name + ", step " + std::to_string(s + 1) + " of " + std::to_string(trace.path.size());
        const wire::State& from = s == 0 ? trace.first : trace.path[s - 1].state;
        ++check.steps;
        // Here listings must hold at least one entry per step, in step order; an extra one for the
        // last state is not looked at.
        if (!listings[s]) {
            check.faults.push_back(where + ": the simulator was not reached");
            whole = false;
            continue;
        }
        try {
            const std::optional<std::string> fault =
                stepFault(wire::readTransitionListing(*listings[s]), trace.path[s]);
            if (fault) {
                check.faults.push_back(where + ": " + *fault + "\n--- state\n" + from.text +
                                       "--- listing\n" + *listings[s]);
                // A fault does not end the loop, because each step is compared with the listing of
                // its own state in the trace, whatever the step before gave. It does keep the
                // trace from being counted; a trace without steps counts as whole.
                whole = false;
            }
        } catch (const wire::ParseError& e) {
            check.faults.push_back(where + ": unreadable listing: " + e.message + "\n" +
                                   *listings[s]);
            whole = false;
        }
    }
    if (whole)
        ++check.traces;
}

// Checks the trace as a witness of the property, with the listings of all
// its states.
void checkWitness(const std::string& name, const wire::Trace& trace,
                  const std::vector<std::optional<std::string>>& listings,
                  const LivenessProperty& property, TraceCheck& check)
{
    std::vector<std::vector<wire::ListedTransition>> listed;
    for (const std::optional<std::string>& listing : listings) {
        if (!listing)
            return; // reported with the steps
        try {
            listed.push_back(wire::readTransitionListing(*listing));
        } catch (const wire::ParseError&) {
            return;
        }
    }
    if (const std::optional<std::string> fault = witnessFault(trace, listed, property)) {
        std::string states = "--- first state\n" + trace.first.text;
        for (const wire::Step& step : trace.path)
            states += "--- next\n" + step.state.text;
        // The message carries the text of every state, so that the failing run can be followed
        // without repeating the session.
        check.faults.push_back(name + ": no witness: " + *fault + "\n" + states);
        return;
    }
    ++check.witnesses;
}

} // namespace

TraceCheck checkTraces(const std::string& server, const std::string& input,
                       const std::string* plainOutput, const LivenessProperty* liveness)
{
    TraceCheck check;
    const std::vector<ModelCheckRequest> requests = findModelChecks(input);

    // First run: the replies of the modelCheck requests.
    std::vector<std::vector<size_t>> queries;
    MarkedSession first = markedSession(input, requests, {}, queries);
    if (!first.run(server)) {
        check.faults.push_back("cannot run " + server);
        return check;
    }
    const std::string unmarked = first.unmarkedOutput();
    if (plainOutput != nullptr && unmarked != *plainOutput)
        check.faults.push_back("the session's output changed when its replies were marked");
    if (!first.errors().empty())
        check.faults.push_back("the server wrote to standard error:\n" + first.errors());
    std::vector<const wire::Trace*> traces;
    for (size_t k = 0; k < requests.size(); ++k) {
        CheckedReply reply;
        reply.property = requests[k].property;
        // In this run only the modelCheck requests are asked, so reply k belongs to request k.
        reply.reply = first.replies()[k];
        if (reply.reply) {
            try {
                reply.verdict = wire::readModelCheckReply(*reply.reply);
            } catch (const wire::ParseError& e) {
                check.faults.push_back(requestName(k, reply.property) +
                                       ": unreadable reply: " + e.message);
            }
        }
        check.replies.push_back(std::move(reply));
    }
    // The pointers are taken only after check.replies is complete, as growing the vector could
    // move the replies and leave them dangling.
    for (const CheckedReply& reply : check.replies)
        traces.push_back(reply.verdict && reply.verdict->trace ? &*reply.verdict->trace : nullptr);

    // Second run: after each trace, the transitions of its states.
    MarkedSession second = markedSession(input, requests, traces, queries, liveness != nullptr);
    if (!second.run(server)) {
        check.faults.push_back("cannot run " + server);
        return check;
    }
    // Marks the replies that exist only because of the queries, so that outputWithout can take
    // them out before the comparison with the first run.
    std::vector<bool> isQuery(second.replies().size(), false);
    size_t asked = 0;
    for (size_t k = 0; k < requests.size(); ++k) {
        const std::string name = requestName(k, requests[k].property);
        // The counter follows the order of asking: a request, then its queries. If the first trace
        // has 3 queries, request 0 has reply 0, its queries have 1 to 3, and request 1 has reply
        // 4.
        if (second.replies()[asked++] != check.replies[k].reply)
            check.faults.push_back(name +
                                   ": its reply changed when the simulator was asked after it");
        std::vector<std::optional<std::string>> listings;
        for (size_t q : queries[k]) {
            isQuery[q] = true;
            listings.push_back(second.replies()[q]);
            ++asked;
        }
        if (traces[k] == nullptr)
            continue;
        checkSteps(name, *traces[k], listings, check);
        if (liveness != nullptr)
            checkWitness(name, *traces[k], listings, *liveness, check);
    }
    // The queries' replies are the only difference to the plain session.
    if (second.outputWithout(isQuery) != unmarked)
        check.faults.push_back(
            "the session's output changed when the simulator was asked after its traces");
    if (!second.errors().empty())
        check.faults.push_back("the server wrote to standard error:\n" + second.errors());
    return check;
}

} // namespace e2e
