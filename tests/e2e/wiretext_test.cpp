// The client side of the end-to-end tests judges the server, so it is
// tested itself: zone inclusion from wire constraints, the step check, the
// reading of replies, finding "modelCheck" requests in an input, and the
// marks that cut replies out of a session.

#include <gtest/gtest.h>

#include "serverprocess.h"
#include "tracecheck.h"
#include "wiretext.h"

#include <string>
#include <vector>

namespace {

// The program that the session test starts; the build supplies the macro.
const std::string server = TAVRIN_SERVER;

// Wire bounds: 2c for <= c, 2c + 1 for < c.
long le(long c)
{
    // A lower bound is an upper bound on the negated clock: x >= 2 reads 0 - x <= -2, which is {0,
    // 1, le(-2)} with the wire value -4.
    return 2 * c;
}
// The value is odd for negative c too: lt(-2) is -3, and with the pair (0, 1) it says x > 2.
long lt(long c)
{
    return 2 * c + 1;
}

// The dimension counts the reference clock 0, so one clock needs 2 and two clocks need 3.
struct InclusionCase
{
    const char* what;
    std::vector<wire::Constraint> inner, outer;
    size_t dimension;
    bool inside;
};

// Each case builds both zones from raw constraints, so the conversion from the wire, the closure
// and the comparison are tested together. The implied bounds need the closure: x <= 1 and y - x <=
// 1 are 3 and 3 inside Zone and add up to 5, which is y <= 2. In the last case both zones are
// empty and the answer is still true, which holds only if the inner zone is tested for emptiness
// before the outer one.
TEST(WireZones, InclusionFollowsTheClosedConstraints)
{
    // Clocks 1 = x, 2 = y; (i, j, b) bounds x_i - x_j.
    const std::vector<InclusionCase> cases = {
        {"x <= 1 in x <= 2", {{1, 0, le(1)}}, {{1, 0, le(2)}}, 2, true},
        {"x <= 2 in x <= 1", {{1, 0, le(2)}}, {{1, 0, le(1)}}, 2, false},
        {"x < 1 in x <= 1", {{1, 0, lt(1)}}, {{1, 0, le(1)}}, 2, true},
        {"x <= 1 in x < 1", {{1, 0, le(1)}}, {{1, 0, lt(1)}}, 2, false},
        {"x > 2 in x >= 2", {{0, 1, lt(-2)}}, {{0, 1, le(-2)}}, 2, true},
        {"x >= 2 in x > 2", {{0, 1, le(-2)}}, {{0, 1, lt(-2)}}, 2, false},
        {"unbounded in x <= 5", {}, {{1, 0, le(5)}}, 2, false},
        {"x <= 5 in unbounded", {{1, 0, le(5)}}, {}, 2, true},
        {"x = 0 in x >= 0", {{1, 0, le(0)}}, {{0, 1, le(0)}}, 2, true},
        // Closure: x <= 1 and y - x <= 1 give y <= 2.
        {"implied y <= 2 in y <= 2", {{1, 0, le(1)}, {2, 1, le(1)}}, {{2, 0, le(2)}}, 3, true},
        {"implied y <= 2 in y <= 1", {{1, 0, le(1)}, {2, 1, le(1)}}, {{2, 0, le(1)}}, 3, false},
        // Strictness adds up: x < 1 and y - x <= 1 give y < 2.
        {"implied y < 2 in y < 2", {{1, 0, lt(1)}, {2, 1, le(1)}}, {{2, 0, lt(2)}}, 3, true},
        {"x - y <= 0 in x <= y", {{1, 2, le(0)}}, {{1, 2, le(0)}}, 3, true},
        {"x - y <= 0 in y <= x", {{1, 2, le(0)}}, {{2, 1, le(0)}}, 3, false},
        // Empty: x <= 1 and x >= 2; inside everything, nothing inside it.
        {"empty in x = 0", {{1, 0, le(1)}, {0, 1, le(-2)}}, {{1, 0, le(0)}}, 2, true},
        {"x = 0 in empty", {{1, 0, le(0)}}, {{1, 0, le(1)}, {0, 1, le(-2)}}, 2, false},
        // x < 0 contradicts x >= 0.
        {"x < 0 is empty", {{1, 0, lt(0)}}, {{1, 0, le(0)}, {0, 1, lt(0)}}, 2, true},
    };
    for (const InclusionCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wire::Zone(c.inner, c.dimension).isSubsetOf(wire::Zone(c.outer, c.dimension)),
                  c.inside);
    }
}

// Reads one state from the start and ignores what follows it. A ParseError passes through to the
// caller, which the broken texts below rely on.
wire::State stateOf(const std::string& text)
{
    wire::Lines lines(text);
    return wire::readState(lines);
}

TEST(WireStates, ReadingKeepsTheTextAndTheParts)
{
    // Locations 1 and 0, then x <= 5 (wire 10) and x >= 2 (wire -4), then the values 7 and -2. A
    // "." ends each constraint and another one ends their list, hence two in a row after -4.
    const std::string text = "1\n0\n.\n1\n0\n10\n.\n0\n1\n-4\n.\n.\n7\n-2\n.\n";
    // The extra line must not get into the state's text, which ends with the state's last ".".
    const wire::State s = stateOf(text + "rest\n");
    EXPECT_EQ(s.text, text);
    EXPECT_EQ(s.locations, (std::vector<long>{1, 0}));
    // Stops the test here on a mismatch, because the next lines index the second constraint.
    ASSERT_EQ(s.constraints.size(), 2u);
    EXPECT_EQ(s.constraints[1].i, 0);
    EXPECT_EQ(s.constraints[1].j, 1);
    EXPECT_EQ(s.constraints[1].bound, -4);
    EXPECT_EQ(s.values, (std::vector<long>{7, -2}));

    // In turn: a "." where the bound belongs, a location that is no number, and a fourth
    // constraint line that is not ".".
    for (const char* broken : {"1\n.\n1\n0\n.\n", "x\n.\n.\n.\n", "1\n.\n1\n0\n10\n1\n"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(stateOf(broken), wire::ParseError);
    }
}

struct StepCase
{
    const char* what;
    std::vector<wire::ListedTransition> listed;
    wire::Step step;
    bool valid;
};

// The source is the same bare state each time, location 0 without constraints or values, so the
// cases differ in labels and targets alone.
wire::ListedTransition listed(std::vector<std::string> edges, const std::string& target)
{
    wire::ListedTransition t;
    t.source = stateOf("0\n.\n.\n.\n");
    t.step.edges = std::move(edges);
    t.step.state = stateOf(target);
    return t;
}

wire::Step step(std::vector<std::string> edges, const std::string& state)
{
    return {std::move(edges), stateOf(state)};
}

TEST(TraceSteps, AStepIsAListedTransitionWhoseTargetHoldsItsState)
{
    // One clock x; B with x <= 2 (wire 4), x <= 3 (wire 6).
    const std::string bUpTo2 = "1\n.\n1\n0\n4\n.\n.\n0\n.\n";
    const std::string bUpTo3 = "1\n.\n1\n0\n6\n.\n.\n0\n.\n";
    // This state and the next differ from bUpTo2 in one respect each: location 2 here, value 1
    // there. The zone stays the same, so a refusal must come from that part.
    const std::string cUpTo2 = "2\n.\n1\n0\n4\n.\n.\n0\n.\n";
    const std::string bUpTo2v1 = "1\n.\n1\n0\n4\n.\n.\n1\n.\n";
    // Inclusion runs one way: a state with x <= 2 fits a listed target with x <= 3, but not the
    // reverse. Labels must agree in number and order. The last case shows that a listed transition
    // with the right labels and the wrong target must not end the search.
    const std::vector<StepCase> cases = {
        {"same edges, same target", {listed({"0 1"}, bUpTo2)}, step({"0 1"}, bUpTo2), true},
        {"same edges, state inside the target",
         {listed({"0 1"}, bUpTo3)},
         step({"0 1"}, bUpTo2),
         true},
        {"same edges, state beyond the target",
         {listed({"0 1"}, bUpTo2)},
         step({"0 1"}, bUpTo3),
         false},
        {"other edges", {listed({"0 2"}, bUpTo2)}, step({"0 1"}, bUpTo2), false},
        {"edges in another order",
         {listed({"0 1", "1 1"}, bUpTo2)},
         step({"1 1", "0 1"}, bUpTo2),
         false},
        {"a part of a synchronisation",
         {listed({"0 1", "1 1"}, bUpTo2)},
         step({"0 1"}, bUpTo2),
         false},
        {"another location", {listed({"0 1"}, cUpTo2)}, step({"0 1"}, bUpTo2), false},
        {"another value", {listed({"0 1"}, bUpTo2)}, step({"0 1"}, bUpTo2v1), false},
        {"nothing listed", {}, step({"0 1"}, bUpTo2), false},
        // Edges of one label (the unfolding of a select) can list twice.
        {"the second of two with the same labels",
         {listed({"0 1"}, cUpTo2), listed({"0 1"}, bUpTo3)},
         step({"0 1"}, bUpTo2),
         true},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.what);
        // stepFault returns a value when it objects to the step, so a valid step is one without a
        // value.
        EXPECT_EQ(!e2e::stepFault(c.listed, c.step).has_value(), c.valid);
    }
}

TEST(WireReplies, ModelCheckRepliesOfEveryForm)
{
    // The line "-1 0 " ends with a space and stands for no trace; no "." follows it.
    const wire::Verdict none = wire::readModelCheckReply("ok\nT\n-1 0 \n");
    EXPECT_EQ(none.letter, "T");
    EXPECT_FALSE(none.trace.has_value());
    EXPECT_FALSE(none.error.has_value());

    // The header announces two steps and a cycle number of 1. After the first state come one edge
    // with its state and two edges with theirs, then the "." that ends the trace.
    const wire::Verdict traced = wire::readModelCheckReply(
        "ok\nF\n2 1\n0\n.\n.\n.\n1\n0 1\n.\n1\n.\n.\n.\n2\n0 2\n1 1\n.\n1\n.\n.\n.\n.\n");
    EXPECT_EQ(traced.letter, "F");
    ASSERT_TRUE(traced.trace.has_value());
    EXPECT_EQ(traced.trace->steps, 2);
    EXPECT_EQ(traced.trace->cycle, 1);
    ASSERT_EQ(traced.trace->path.size(), 2u);
    EXPECT_EQ(traced.trace->path[1].edges, (std::vector<std::string>{"0 2", "1 1"}));

    // An error after the verdict keeps the letter, whereas an error in place of "ok" leaves it
    // empty, as the next reply shows.
    const wire::Verdict refused = wire::readModelCheckReply(
        "ok\nT\nerror\nCAUGHT EXCEPTION: Goal state does not satisfy property\n.\n");
    EXPECT_EQ(refused.letter, "T");
    EXPECT_EQ(refused.error, "CAUGHT EXCEPTION: Goal state does not satisfy property");

    const wire::Verdict failed = wire::readModelCheckReply("error\nNo system received\n.\n");
    EXPECT_EQ(failed.letter, "");
    EXPECT_EQ(failed.error, "No system received");

    // In turn: an unknown letter, a "." after the line for no trace, one step announced but none
    // given, a cycle number of 2 with a single step, and nothing after the letter.
    for (const char* broken : {"ok\nX\n-1 0 \n", "ok\nT\n-1 0 \n.\n", "ok\nT\n1 0\n0\n.\n.\n.\n.\n",
                               "ok\nT\n1 2\n0\n.\n.\n.\n1\n0 1\n.\n1\n.\n.\n.\n.\n", "ok\nT\n"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(wire::readModelCheckReply(broken), wire::ParseError);
    }
}

TEST(WireReplies, TransitionListingsKeepTransitionsAndSkipDeadlockedPieces)
{
    const std::string reply = "ok\n0\n.\n.\n.\n1\n0 1\n.\n1\n.\n.\n.\n"  // a transition
                              "0\n.\n.\n.\n2\n0 2\n1 1\n.\n2\n.\n.\n.\n" // a synchronisation
                              "0\n.\n.\n.\n0\n.\n"                       // a deadlocked piece
                              ".\n";
    const std::vector<wire::ListedTransition> listed = wire::readTransitionListing(reply);
    // The reply has three pieces, and the one with 0 edges is left out.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].step.edges, (std::vector<std::string>{"0 1"}));
    EXPECT_EQ(listed[1].step.edges, (std::vector<std::string>{"0 2", "1 1"}));
    EXPECT_EQ(listed[1].step.state.locations, (std::vector<long>{2}));
    // A listing must start with "ok"; unlike readModelCheckReply, this reader has no place for an
    // error and throws. It also throws on text after the final ".", as the next line checks.
    EXPECT_THROW(wire::readTransitionListing("error\nBad control state\n.\n"), wire::ParseError);
    EXPECT_THROW(wire::readTransitionListing(reply + "ok\n"), wire::ParseError);
}

struct FindCase
{
    const char* what;
    std::string input;
    // Each property keeps its line breaks, so a body of two lines ends in one as well.
    std::vector<std::string> properties; // of the requests found, in order
};

TEST(ModelCheckRequests, FoundWhereTheServerReadsThem)
{
    // The first body line belongs to the body whatever it says, and the search for the end line
    // starts after it: "modelCheck\n.\n.\n" has the property ".\n". The command must fill its line
    // exactly, so a trailing space or a small c rules it out. A request without a complete end
    // line is not reported.
    const std::vector<FindCase> cases = {
        {"one", "modelCheck\nE<> p\n.\n", {"E<> p\n"}},
        {"two around other commands",
         "version\nmodelCheck\nA[] p\n.\nquit\nmodelCheck\nE[] q\n.\n",
         {"A[] p\n", "E[] q\n"}},
        {"a first body line \".\" is body", "modelCheck\n.\n.\n", {".\n"}},
        {"an empty first line ends at the next", "modelCheck\n\n.\n", {"\n"}},
        {"a body of two lines", "modelCheck\nE<>\np\n.\n", {"E<>\np\n"}},
        {"carriage returns ignored in the end line", "modelCheck\nE<> p\n.\r\n", {"E<> p\n"}},
        {"no end line", "modelCheck\nE<> p\n", {}},
        {"an end line without line break", "modelCheck\nE<> p\n.", {}},
        {"not the command", "modelCheck \nE<> p\n.\nmodelcheck\nE<> p\n.\n", {}},
        {"a body line that reads like the command",
         "modelCheck\nmodelCheck\n.\n",
         {"modelCheck\n"}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<e2e::ModelCheckRequest> found = e2e::findModelChecks(c.input);
        std::vector<std::string> properties;
        for (const e2e::ModelCheckRequest& r : found) {
            properties.push_back(r.property);
            // The range starts at the first byte of the command, whose line is 11 bytes long with
            // its break.
            EXPECT_EQ(c.input.compare(r.begin, 11, "modelCheck\n"), 0);
            // The end lies just past the line break of the end line, so the text from begin to end
            // is the whole request.
            EXPECT_TRUE(r.end == c.input.size() || c.input[r.end - 1] == '\n');
        }
        // Comparing the whole list catches missed, surplus and misordered requests alike.
        EXPECT_EQ(properties, c.properties);
    }
}

TEST(MarkedSessions, MarksCutOutEachReplyAndChangeNothingElse)
{
    // One process with a single edge from A to B, no clocks and the variable v. That is why the
    // states below have empty constraint lists and the one value 0.
    const std::string model =
        "<nta><declaration>int v;</declaration><template><name>T</name>"
        "<location id=\"a\"><name>A</name></location><location id=\"b\"><name>B</name></location>"
        "<init ref=\"a\"/><transition><source ref=\"a\"/><target ref=\"b\"/></transition>"
        "</template><instantiation>P = T();</instantiation><system>system P;</system></nta>\n";
    const std::string load = "newXMLSystem2\n" + model + ".\n";
    // Asks for the transitions from location 0 with v = 0. The state has the layout that readState
    // reads.
    const std::string listing = "getTransitions\n0\n.\n.\n0\n.\n";
    const std::string unknown = "nothing\n";
    const std::string check = "modelCheck\nE<> P.B\n.\n";

    // Text given to send goes to the server without a reply being cut out for it; ask marks the
    // reply for later. Three of the five requests are asked, so three replies are expected, and
    // the unknown command must not shift them.
    e2e::MarkedSession session;
    session.send(load);
    session.ask(listing);
    session.send(unknown);
    session.ask(check);
    session.ask(listing);
    ASSERT_TRUE(session.run(server));

    e2e::ServerRun plain;
    // The same input without marks gives the output to compare with: once the marks are removed,
    // the session's output must match it byte for byte.
    ASSERT_TRUE(e2e::runServer(server, load + listing + unknown + check + listing, plain));
    EXPECT_EQ(session.unmarkedOutput(), plain.output);
    ASSERT_EQ(session.replies().size(), 3u);
    // The source state, one edge "0 1", the target with location 1 and v still 0, then the "."
    // that ends the listing.
    const std::string listed = "ok\n0\n.\n.\n0\n.\n1\n0 1\n.\n1\n.\n.\n0\n.\n.\n";
    EXPECT_EQ(session.replies()[0], listed);
    EXPECT_EQ(session.replies()[1], "ok\nT\n-1 0 \n");
    // The listing is the same after the check as before it.
    EXPECT_EQ(session.replies()[2], listed);
    // The flags follow the order of the asks, and true leaves that reply out. The two replies
    // dropped are the last output of the run, so the result is the plain output without that tail.
    EXPECT_EQ(session.outputWithout({false, true, true}),
              plain.output.substr(0, plain.output.size() - ("ok\nT\n-1 0 \n" + listed).size()));

    // A request after "quit" is never reached.
    e2e::MarkedSession ended;
    ended.send(load + "quit\n");
    ended.ask(listing);
    ASSERT_TRUE(ended.run(server));
    // The ask still gets its entry, but one without a value, so a request that was never answered
    // can be told from an empty reply.
    ASSERT_EQ(ended.replies().size(), 1u);
    EXPECT_FALSE(ended.replies()[0].has_value());
}

} // namespace
