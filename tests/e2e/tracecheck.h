// Checking the traces of a session against the simulator: every step of a
// trace must be one of the transitions that "getTransitions" lists from the
// trace's previous state, and the state the step reaches must lie in that
// transition's target. Liveness traces can also be checked as witnesses of
// their property.
#pragma once

#include "wiretext.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A session in which some requests get their replies cut out: each asked
// request is sent between two marks, unknown one-word commands whose error
// replies frame the request's reply in the output. Marks change nothing in
// the server.
class MarkedSession
{
public:
    // Text sent as it is.
    void send(const std::string& text);
    // A request (whole lines) whose reply is wanted; answers its number.
    size_t ask(const std::string& request);

    // Runs the session. False when the server cannot be started.
    bool run(const std::string& server);

    // After run: the reply of each asked request; none for a request the
    // server never reached (it ended before).
    const std::vector<std::optional<std::string>>& replies() const { return answered; }
    // After run: the output without the marks' replies, as the session
    // without marks would have written it.
    std::string unmarkedOutput() const { return outputWithout({}); }
    // The same without the replies of the asked requests whose numbers are
    // flagged in dropped (as if those requests had not been sent).
    std::string outputWithout(const std::vector<bool>& dropped) const;
    // After run: what the server wrote to standard error.
    const std::string& errors() const { return errorOutput; }

private:
    struct Piece
    {
        std::string text;
        bool asked;
    };
    std::vector<Piece> pieces;
    std::vector<std::optional<std::string>> answered;
    // Output before each asked request's first mark (after the previous
    // request's second mark), and after the last mark reached.
    std::vector<std::string> before;
    std::string tail;
    std::string errorOutput;
};

// One "modelCheck" request of a session: where it lies in the input (its
// command line up to just past the end line of its property) and its
// property text.
struct ModelCheckRequest
{
    size_t begin, end;
    std::string property;
};

// The "modelCheck" requests of an input, found as the server reads them: a
// command line "modelCheck", then a body that ends at the first line "."
// after at least one line (carriage returns ignored). A request the input
// does not finish is left out.
std::vector<ModelCheckRequest> findModelChecks(const std::string& input);

// A condition over trace states as a disjunction of conjunctions, each a
// test of locations and values (none: it holds) and clock constraints.
struct Conjunction
{
    std::function<bool(const wire::State&)> discrete;
    std::vector<wire::Constraint> clocks;
};
using Condition = std::vector<Conjunction>;

// What the traces of an E[], A<> or leads-to property must show to be
// witnesses (the meaning of a verdict in the project's design): some run
// along the trace keeps `keep` at every instant, from the first state on or,
// for p --> q, from a state of the tail that meets `reach`, and it goes round
// the cycle for ever, or, without a cycle, delays for ever or can never move
// again at its last state, within `keep`.
struct LivenessProperty
{
    Condition keep;                 // E[] p: p; A<> p: not p; p --> q: not q
    std::optional<Condition> reach; // p --> q: p
    // Whether time may pass in a state (no urgency); none: everywhere.
    std::function<bool(const wire::State&)> mayDelay;
};

// The fault of a trace as a witness of the property, or none. listings[k]:
// the transitions "getTransitions" lists from the trace's state k (the first
// state is 0), one listing per state. Checked here, from the states alone:
// each state from the run's start on meets `keep` and so does the source of
// each step out of it; a cycle ends in its loop start's locations and
// values; without a cycle the last state meets `keep` in a zone that no
// clock bounds from above (time passing there), or holds a valuation in
// `keep` whose every delay stays in `keep` and reaches no source of a
// listed transition; for p --> q some state up to the loop start meets p and
// the rest holds from there on.
std::optional<std::string>
witnessFault(const wire::Trace& trace,
             const std::vector<std::vector<wire::ListedTransition>>& listings,
             const LivenessProperty& property);

struct CheckedReply
{
    std::string property;
    std::optional<std::string> reply; // none when the server never got to it
    std::optional<wire::Verdict> verdict;
};

struct TraceCheck
{
    std::vector<CheckedReply> replies; // one per request of findModelChecks
    size_t traces = 0;                 // traces whose every step was checked
    size_t steps = 0;
    size_t witnesses = 0;            // traces checked as witnesses too
    std::vector<std::string> faults; // empty when everything held
};

// Runs input on server with its modelCheck replies cut out, then again
// asking after each trace for the transitions of every trace state but the
// last, and checks every step against them. Faults also: output of either
// run that differs, marks and asked transitions taken out, from
// plainOutput (the output of the session as it ran alone), or without it
// from each other; a reply that cannot be read; output on standard error.
// With liveness, the property of every modelCheck request of the input:
// then each trace is also checked as its witness (witnessFault).
TraceCheck checkTraces(const std::string& server, const std::string& input,
                       const std::string* plainOutput = nullptr,
                       const LivenessProperty* liveness = nullptr);

// The fault of one step, or none when it is one of the listed transitions
// and reached lies in its target.
std::optional<std::string> stepFault(const std::vector<wire::ListedTransition>& listed,
                                     const wire::Step& step);

} // namespace e2e
