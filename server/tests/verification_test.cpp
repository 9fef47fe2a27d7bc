#include "server/serverstate.h"
#include "server/tests/serverFixture.h"
#include "server/verification.h"
#include "server/verifierguard.h"

#include "verifier/model/compiler/DeadlockAtomHook.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class VerificationTest : public ServerFixture
{ };

} // namespace

// A condition that cannot be compiled leaves the parser mid-text: the reply
// names the failure after nothing else, the checker is discarded, and the
// next property text parses from its start.
TEST_F(VerificationTest, CompileFailureInsideTheParserIsAnsweredAndForgotten)
{
    accept(modelS());
    resetDeadlockAtomFactory(); // the deadlock predicate then cannot compile

    HandlerRun failed = runHandler(&guarded<&processModelCheck>, "E<> i == 0 && deadlock\n.\n");
    EXPECT_EQ(failed.error, "");
    EXPECT_TRUE(failed.output.starts_with("error\nCAUGHT EXCEPTION: Operation ")) << failed.output;
    EXPECT_TRUE(failed.output.ends_with(" not supported.\n.\n")) << failed.output;
    EXPECT_FALSE(serverState.checker);

    // The rebuilt checker compiles the predicate again.
    HandlerRun next = runHandler(&guarded<&processModelCheck>, "E<> Proc.B && deadlock\n.\n");
    EXPECT_EQ(next.error, "");
    EXPECT_EQ(next.output, "ok\nT\n-1 0 \n");
    EXPECT_TRUE(serverState.checker);
}

// A condition fatal for the property is the request's error alone; the
// checker and its model stay.
TEST_F(VerificationTest, FatalConditionKeepsTheChecker)
{
    serverState.searchOptions.representation = 2; // bit-state hashing cannot serve the model below
    accept("<nta>\n<declaration>clock x, y;</declaration>\n"
           "<template><name>P</name><location id=\"a\"/><location id=\"b\"/><init ref=\"a\"/>\n"
           "<transition><source ref=\"a\"/><target ref=\"b\"/>"
           "<label kind=\"guard\">x - y &lt; 2</label>"
           "<label kind=\"assignment\">x = 3</label></transition>\n</template>\n"
           "<system>system P;</system>\n</nta>\n");
    const ModelChecker* checker = serverState.checker.get();

    HandlerRun run = runHandler(&guarded<&processModelCheck>, "E<> true\n.\n");
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.error,
              "Cannot use under-approximation for system with expressions over clock "
              "differences and non-zero assignments to clocks.");
    EXPECT_EQ(serverState.checker.get(), checker);
    EXPECT_NE(serverState.traceStart.get(), nullptr);
}

namespace {

// modelS with its bounds declared: A (x <= K) -[x >= 4]-> B, so B is
// reachable exactly when K >= 4, and x reaches 3 in A exactly then too.
std::string boundedByK(int k)
{
    std::string model = modelS("Proc = P();", "system Proc;",
                               "const int K = " + std::to_string(k) + "; clock x; int i;");
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"x &lt;= 5", "x &lt;= K"},
                                   {"x &gt;= 2", "x &gt;= 4"}}) {
        const size_t at = model.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos)
            model.replace(at, from.size(), to);
    }
    return model;
}

} // namespace

// Each model the server loads reads its own constants, whatever model it
// checked before.
TEST_F(VerificationTest, EachLoadedModelReadsItsOwnConstants)
{
    for (const int k : {6, 2, 6, 2}) {
        accept(boundedByK(k));
        const char* verdict = k >= 4 ? "ok\nT\n" : "ok\nF\n";
        for (const char* property : {"E<> Proc.B\n.\n", "E<> Proc.A && x > 3\n.\n"}) {
            HandlerRun run = runHandler(&guarded<&processModelCheck>, property);
            EXPECT_EQ(run.error, "");
            EXPECT_TRUE(run.output.starts_with(verdict))
                << "K = " << k << ", " << property << run.output;
        }
    }
}
