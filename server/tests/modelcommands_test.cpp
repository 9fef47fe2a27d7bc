/*
 * Follows the server state through loading, refusing and replacing models and through the reset.
 * The handler is run directly or the whole server on scripted input; the tests then look at
 * serverState and at the global registries below it, which must agree on whether a checker exists
 * and which model it was built from.
 */
#include "server/commandloop.h"
#include "server/modelcommands.h"
#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/tests/serverFixture.h"
#include "server/tests/stdio_redirect.h"

#include "cdd/kernel.h"
#include "verifier/check/CostFunctions.h"
#include "verifier/check/TavrinSystem.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/search/traces/TraceStore.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ModelCommandsTest : public ServerFixture
{ };

// The first document fails on the undeclared `j`; the second is refused later, when compiling
// evaluates 1/0, and so reports no position (-1 -1 -1 -1).
const std::string withError = modelS("Proc = P();", "system Proc;", "clock x; int i = j;");
const std::string notCompilable = modelS("Proc = P();", "system Proc;", "clock x; int i = 1/0;");

} // namespace

TEST_F(ModelCommandsTest, RefusedDocumentsKeepTheModelWithoutChecker)
{
    struct Refused
    {
        const char* name;
        std::string input;
        std::string error;    // the handler's ProtocolError, "" for none
        std::string replyEnd; // how the reply ends
    } cases[] = {
        {"a document with an error", withError + ".\n", "", "\n.\n0\n"},
        {"a document that cannot be compiled", notCompilable + ".\n", "",
         "\n.\n-1 -1 -1 -1\nDivision by zero at line 1.\n.\n0\n"},
        {"input ending in the body", "<nta>\n", "Protocol violation when receiving system", ""},
    };
    for (const Refused& c : cases) {
        resetAll();
        accept(modelS());
        // Kept as a plain pointer to show that the very same model object survives the refusal,
        // not an equal copy.
        ORKA::TimedAutomataSystem* kept = serverState.model.get();

        HandlerRun run = runHandler(&processXMLSystem2, c.input);
        EXPECT_EQ(run.error, c.error) << c.name;
        // Without this check a reply shorter than the expected end would make the subtraction
        // below wrap round.
        ASSERT_GE(run.output.size(), c.replyEnd.size()) << c.name;
        EXPECT_EQ(run.output.substr(run.output.size() - c.replyEnd.size()), c.replyEnd) << c.name;
        EXPECT_FALSE(serverState.checker) << c.name;
        EXPECT_EQ(serverState.traceStart.get(), nullptr) << c.name;
        EXPECT_EQ(TavrinSystem::active, nullptr) << c.name;
        EXPECT_EQ(serverState.model.get(), kept) << c.name;

        // The model accepted before is compiled again on demand.
        serverState.initialise();
        ASSERT_TRUE(serverState.checker) << c.name;
        EXPECT_EQ(TavrinSystem::active, serverState.checker.get()) << c.name;
        // The count must be right before entry 0 is read.
        ASSERT_EQ(integerInfo.getCount(), 1u) << c.name;
        EXPECT_EQ(integerInfo[0u].name, "i") << c.name;
    }
}

TEST_F(ModelCommandsTest, WithoutAnAcceptedModelNothingIsReceived)
{
    // A compile failure is told in the reply, not thrown, hence the empty error; with no earlier
    // model to fall back on, initialise() must then throw.
    HandlerRun run = runHandler(&processXMLSystem2, notCompilable + ".\n");
    EXPECT_EQ(run.error, "");
    EXPECT_FALSE(serverState.model);
    EXPECT_FALSE(serverState.checker);
    try {
        serverState.initialise();
        ADD_FAILURE() << "no model, yet a checker";
    } catch (const ProtocolError& e) {
        EXPECT_STREQ(e.what(), "No system received");
    }
}

TEST_F(ModelCommandsTest, AcceptedModelReplacesTheKeptOne)
{
    accept(modelS());
    accept(modelS("R = P();", "system R;", "clock x, u; int k, i;"));
    EXPECT_EQ(TavrinSystem::active, serverState.checker.get());
    // Two declared clocks give three entries, with x at 1 and u at 2, so nothing of the first
    // model's clocks remains.
    ASSERT_EQ(ClockInfo::clocks.size(), 3u);
    EXPECT_EQ(ClockInfo::clocks[2].name, "u");
    EXPECT_EQ(integerInfo[0u].name, "k");
    ASSERT_NE(serverState.traceStart.get(), nullptr);
    // The start state must belong to the new checker's system, as the replaced checker's pool no
    // longer serves it.
    EXPECT_EQ(serverState.traceStart->getSystem(), serverState.checker->getSystem().get());
}

TEST_F(ModelCommandsTest, ServerTearsItsStateDownOnTheWayOut)
{
    // The server ends once by running out of input and once by "quit"; both ways must clear the
    // state.
    const std::string inputs[] = {
        "newXMLSystem2\n" + modelS() + ".\n",
        "newXMLSystem2\n" + modelS() + ".\nquit\n",
    };
    for (const std::string& input : inputs) {
        resetAll();
        int status;
        {
            StdioRedirect io(input);
            status = serverMain();
            // Proves that the model was really loaded, since the checks for emptiness below would
            // also hold if it had been refused.
            EXPECT_NE(io.output().find("\n1\ni .\nt(0) x .\n"), std::string::npos);
        }
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(serverState.checker);
        EXPECT_FALSE(serverState.model);
        EXPECT_EQ(TavrinSystem::active, nullptr);
        EXPECT_EQ(ClockInfo::clocks.size(), 0u);
    }
}

TEST_F(ModelCommandsTest, ResetReachesEveryLayerAndMayRunAgain)
{
    accept(modelS());
    // From here on each value is set to something other than what the reset must restore, for
    // instance trace 2 against 0 and depth index 0 against -1.
    serverState.zoneFormat = 0;
    serverState.searchOptions.trace = 2;
    CostFunctions::setDepthIdx(0);
    MemoryTraceStore::setCapacityForTesting(0);
    spaceOpt = 2;
    // The second round resets a state that is already reset.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        resetServerState();
        // The server's own values.
        EXPECT_FALSE(serverState.checker);
        EXPECT_EQ(serverState.traceStart.get(), nullptr);
        EXPECT_FALSE(serverState.model);
        EXPECT_EQ(serverState.zoneFormat, 1);
        EXPECT_EQ(serverState.searchOptions.trace, 0);
        // The checker's, the search engine's and the model's below it.
        EXPECT_EQ(TavrinSystem::active, nullptr);
        EXPECT_EQ(CostFunctions::getDepthIdx(), -1);
        MemoryTraceStore store;
        // With the capacity still at the 0 set above, the first put would be expected to throw.
        EXPECT_NO_THROW(store.put(ConstEdgeArray(), -1)) << "the trace store's capacity";
        EXPECT_EQ(spaceOpt, 1);
        EXPECT_EQ(ClockInfo::clocks.size(), 0u);
        EXPECT_EQ(integerInfo.getCount(), 0u);
        // The CDD package is stopped: it starts again.
        EXPECT_EQ(cdd_init(64, 100, 100), 0);
        // Stops the package again, so that the next round does not begin with it running.
        cdd_done();
    }
}
