// Checking the traces of a session against the simulator: every step of a
// trace must be one of the transitions that "getTransitions" lists from the
// trace's previous state, and the state the step reaches must lie in that
// transition's target.
#pragma once

#include "wiretext.h"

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
    std::vector<std::string> faults; // empty when everything held
};

// Runs input on server with its modelCheck replies cut out, then again
// asking after each trace for the transitions of every trace state but the
// last, and checks every step against them. Faults also: output of either
// run that differs, marks and asked transitions taken out, from
// plainOutput (the output of the session as it ran alone), or without it
// from each other; a reply that cannot be read; output on standard error.
TraceCheck checkTraces(const std::string& server, const std::string& input,
                       const std::string* plainOutput = nullptr);

// The fault of one step, or none when it is one of the listed transitions
// and reached lies in its target.
std::optional<std::string> stepFault(const std::vector<wire::ListedTransition>& listed,
                                     const wire::Step& step);

} // namespace e2e
