#include "server/serverstate.h"
#include "server/tests/serverFixture.h"
#include "server/verification.h"
#include "server/verifierguard.h"

#include "verifier/model/conditions/DeadlockAtomHook.h"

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
