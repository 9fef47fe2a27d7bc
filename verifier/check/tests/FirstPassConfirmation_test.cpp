// A find of the model checker's first pass answers alone only where its
// own path, replayed without extrapolation, still meets the goal and no
// trace is asked for; every other find hands over to the property's own
// search, whose answer (verdict and trace) is then the same as without the
// pass.

#include <gtest/gtest.h>

#include <string>

#include "verifier/check/FirstPassExtrapolation.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/countingStage.h"

namespace {

// n processes: P1 resets its clock and, once every other process has reset
// its own and set its flag, within one time unit of each reset, sends a
// broadcast that moves them all to their last location. Every interleaving
// of the resets is a state of its own; once all are in their last
// location nothing moves any more, a deadlock. The max-bound search meets
// the zones of every order of the resets (tens of thousands at n = 8); the
// whole space has 2^n + 1 states.
std::string parallel(int n)
{
    std::string declarations;
    for (int i = 2; i <= n; ++i)
        declarations += "int[0,2] v" + std::to_string(i) + " = 0; ";
    for (int i = 1; i <= n; ++i)
        declarations += "clock x" + std::to_string(i) + "; ";
    declarations += "broadcast chan b;";
    std::string guard = "x1 &lt;= 1";
    for (int i = 2; i <= n; ++i) {
        const std::string k = std::to_string(i);
        guard += " &amp;&amp; v" + k + " == 1 &amp;&amp; x" + k + " &lt;= 1";
    }
    std::string xml = "<nta><declaration>" + declarations + "</declaration>";
    std::string processes;
    for (int i = 1; i <= n; ++i) {
        const std::string k = std::to_string(i);
        xml += "<template><name>P" + k + "</name>";
        for (const char* l : {"A", "B", "C"})
            xml += std::string("<location id=\"") + l + "\"><name>" + l + "</name></location>";
        xml += "<init ref=\"A\"/><transition><source ref=\"A\"/><target ref=\"B\"/>"
               "<label kind=\"assignment\">x" +
            k + " = 0" + (i > 1 ? ", v" + k + " = 1" : "") + "</label></transition>";
        if (i == 1)
            xml += "<transition><source ref=\"B\"/><target ref=\"C\"/><label kind=\"guard\">" +
                guard + "</label><label kind=\"synchronisation\">b!</label></transition>";
        else
            xml += "<transition><source ref=\"B\"/><target ref=\"C\"/>"
                   "<label kind=\"synchronisation\">b?</label>"
                   "<label kind=\"assignment\">v" +
                k + " = 2</label></transition>";
        xml += "</template>";
        processes += (i > 1 ? ", P" : "P") + k;
    }
    return xml + "<system>system " + processes + ";</system></nta>";
}

// The sanitizer build takes the family at six processes: the search alone
// there stores a few thousand states where it stores 69,282 at eight.
#ifdef NDEBUG
constexpr int PROCESSES = 8;
#else
constexpr int PROCESSES = 6;
#endif

class FirstPassConfirmation : public CheckerFixture
{
protected:
    void TearDown() override
    {
        stageCounts = StageCounts();
        setFirstPassMode(FirstPassMode::normal);
        CheckerFixture::TearDown();
    }

    // The answer (answerOf) of the property on a new checker of the model,
    // the first pass on or off, with the searches counted; the first pass's
    // record in `pass`.
    std::string check(const std::string& xml, const std::string& property, int trace,
                      bool firstPass, ModelChecker::FirstPass& pass)
    {
        systems.clear();
        stageCounts = StageCounts();
        setFirstPassMode(firstPass ? FirstPassMode::normal : FirstPassMode::off);
        VerificationOptions options;
        options.trace = trace;
        options.passedSize = 1 << 16;
        ModelChecker* checker = this->checker(xml, options);
        if (checker == nullptr)
            return "no checker";
        countSearches(checker);
        const std::string verdict = verify(checker, property);
        pass = checker->getFirstPass();
        setFirstPassMode(FirstPassMode::normal);
        return lastJob()->traceCalls > 0 ? answerOf(*lastJob()) : verdict;
    }
};

// The deadlock is found at once by the first pass and confirmed on its
// path: without a trace the pass answers, and the max-bound search, which
// would store tens of thousands of states, never runs. With a trace asked
// for, that search runs and its trace is the one it gives alone.
TEST_F(FirstPassConfirmation, ParallelDeadlockAnswersWithoutTheSearch)
{
    const std::string xml = parallel(PROCESSES);
    const long whole = (1L << PROCESSES) + 1;
    for (const char* property : {"E<> deadlock", "A[] not deadlock"}) {
        SCOPED_TRACE(property);
        ModelChecker::FirstPass pass;
        const std::string traced = check(xml, property, TRACE_SOME, false, pass);
        ASSERT_EQ(stageCounts.searches.size(), 1u);
        const long aloneStored = stageCounts.searches[0].stored;
        EXPECT_GT(aloneStored, 4 * whole);
        // Every process ends in C, where nothing moves.
        const std::string alone = property[0] == 'E' ? "T" : "F";
        EXPECT_EQ(traced.substr(0, 4), alone + " | ");

        EXPECT_EQ(check(xml, property, TRACE_NONE, true, pass), alone);
        EXPECT_TRUE(pass.ran && pass.found && pass.confirmed && !pass.handedOver);
        // One search ran, the pass's, within the whole space.
        ASSERT_EQ(stageCounts.searches.size(), 1u);
        EXPECT_LE(stageCounts.searches[0].stored, whole);

        EXPECT_EQ(check(xml, property, TRACE_SOME, true, pass), traced);
        EXPECT_TRUE(pass.ran && pass.found && !pass.confirmed && !pass.handedOver);
        ASSERT_EQ(stageCounts.searches.size(), 2u);
        EXPECT_EQ(stageCounts.searches[1].stored, aloneStored);
    }
}

// In A the invariant keeps x at most 2 and y equals x, so the guard y <= 5
// always lets A leave for B, which loops: no deadlock, and no run ends in
// A. The pass's zones drop y's upper bound (y has no lower-bound constant)
// and hold y > 5 with x <= 2: a deadlock, and a dead end in A, that the
// exact replay of the initial state refutes. Those finds hand over; the
// ones that are real answer alone.
std::string invented()
{
    return "<nta><declaration>clock x, y;</declaration><template><name>P</name>"
           "<location id=\"a\"><name>A</name>"
           "<label kind=\"invariant\">x &lt;= 2</label></location>"
           "<location id=\"b\"><name>B</name></location><init ref=\"a\"/>"
           "<transition><source ref=\"a\"/><target ref=\"b\"/>"
           "<label kind=\"guard\">y &lt;= 5</label></transition>"
           "<transition><source ref=\"b\"/><target ref=\"b\"/></transition>"
           "</template><system>system P;</system></nta>";
}

// A, whose invariant keeps x at most 2, leaves for B, which time passes in
// for ever, or from x == 1 on for C, a time-lock at x == 4; nothing leaves
// B or C.
std::string ends()
{
    return "<nta><declaration>clock x;</declaration><template><name>P</name>"
           "<location id=\"a\"><name>A</name>"
           "<label kind=\"invariant\">x &lt;= 2</label></location>"
           "<location id=\"b\"><name>B</name></location>"
           "<location id=\"c\"><name>C</name><label kind=\"invariant\">x &lt;= 4</label>"
           "</location><init ref=\"a\"/>"
           "<transition><source ref=\"a\"/><target ref=\"b\"/></transition>"
           "<transition><source ref=\"a\"/><target ref=\"c\"/>"
           "<label kind=\"guard\">x &gt;= 1</label></transition>"
           "</template><system>system P;</system></nta>";
}

// A loop that adds 200,000,000 to x, never reset, on each round: its exact
// zones leave the range of zone bounds on the second round, before the
// deadlock in B that three rounds lead to. The replay cannot confirm the
// find, so the search runs and answers (it extrapolates x, which no
// constraint reads).
std::string farBounds()
{
    return "<nta><declaration>clock x, y; int[0,3] v;</declaration><template><name>P</name>"
           "<location id=\"a\"><name>A</name>"
           "<label kind=\"invariant\">y &lt;= 200000000</label></location>"
           "<location id=\"b\"><name>B</name></location><init ref=\"a\"/>"
           "<transition><source ref=\"a\"/><target ref=\"a\"/>"
           "<label kind=\"guard\">y == 200000000 &amp;&amp; v &lt; 3</label>"
           "<label kind=\"assignment\">y = 0, v = v + 1</label></transition>"
           "<transition><source ref=\"a\"/><target ref=\"b\"/>"
           "<label kind=\"guard\">v == 3</label></transition>"
           "</template><system>system P;</system></nta>";
}

TEST_F(FirstPassConfirmation, OnlyFindsTheExactReplayKeepsAnswerAlone)
{
    const struct
    {
        std::string model;
        const char* property;
        bool confirmed;
    } rows[] = {
        // The invented deadlock and dead end.
        {invented(), "E<> deadlock", false},
        {invented(), "A[] not deadlock", false},
        {invented(), "E<> P.A && deadlock", false},
        {invented(), "E[] P.A", false},
        {invented(), "A<> not P.A", false},
        {invented(), "P.A --> P.B", false},
        // B's loop, on the exact replay the same zone each round.
        {invented(), "E[] not deadlock", true},
        {invented(), "A<> deadlock", true},
        // Time passes in B for ever; C is a time-lock at x == 4.
        {ends(), "E[] not P.C", true},
        {ends(), "E[] P.B || P.A", true},
        {ends(), "E[] not P.B", true},
        {ends(), "A<> P.B", true},
        {ends(), "P.A --> P.B", true},
        {ends(), "E<> deadlock", true},
        // The replay leaves the range of zone bounds.
        {farBounds(), "E<> deadlock", false},
        {farBounds(), "A[] not deadlock", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.property);
        ModelChecker::FirstPass pass;
        const std::string alone = check(row.model, row.property, TRACE_NONE, false, pass);
        ASSERT_TRUE(alone == "T" || alone == "F") << alone;
        EXPECT_EQ(check(row.model, row.property, TRACE_NONE, true, pass), alone);
        EXPECT_TRUE(pass.ran && pass.found && !pass.handedOver);
        EXPECT_EQ(pass.confirmed, row.confirmed);
        // A confirmed find answers as a find: T for E<> and E[], F for the
        // others.
        if (pass.confirmed) {
            EXPECT_EQ(alone, row.property[0] == 'E' ? "T" : "F");
        }
        // With a trace asked for, every find hands over.
        const std::string traced = check(row.model, row.property, TRACE_SOME, false, pass);
        EXPECT_EQ(check(row.model, row.property, TRACE_SOME, true, pass), traced);
        EXPECT_FALSE(pass.confirmed);
    }
}

} // namespace
