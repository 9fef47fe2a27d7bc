/*
 * Checks that simulation requests return every GlobalState block they take from the system's pool,
 * on success as well as on refusal. Each round loads a model, stocks the pool, runs one handler
 * and compares the pool before and after as sets of pointers. The pool belongs to the checker's
 * system, so stocking has to follow accept, and both snapshots must come from the same checker.
 */
#include "server/serverstate.h"
#include "server/simulation.h"
#include "server/tests/serverFixture.h"

#include "verifier/model/network/System.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class SimulationTest : public ServerFixture
{
protected:
    // Blocks handed out are those made minus those pooled. With the pool
    // stocked beyond any one request's need, a request makes no block, so
    // it gives back exactly what it took when the pool ends as the same set
    // of blocks, each once.
    std::vector<GlobalState*> stockPool()
    {
        System* system = serverState.checker->getSystem().get();
        std::vector<GlobalState*> taken;
        // All 64 blocks are held at once, which forces 64 different ones. Releasing inside this
        // loop would let create hand out the same block again and again.
        for (int k = 0; k < 64; ++k)
            taken.push_back(GlobalState::create(system));
        for (GlobalState* state : taken)
            state->release();
        // Returned by value, so the snapshot does not change when the handler later takes and
        // returns blocks.
        return system->statePool;
    }
    // Ignores the order in which blocks came back but keeps duplicates: a block released twice
    // counts twice and makes the comparison fail, which a plain set would hide.
    static std::multiset<GlobalState*> asSet(const std::vector<GlobalState*>& blocks)
    {
        return std::multiset<GlobalState*>(blocks.begin(), blocks.end());
    }
    std::vector<GlobalState*> pool() const { return serverState.checker->getSystem()->statePool; }
};

// A sender, two receiving processes with 2 and 4 receivers on a broadcast
// channel; the first of the 4 fails its guard.
const std::string broadcast =
    "<nta>\n<declaration>broadcast chan c; int i;</declaration>\n"
    "<template><name>S</name><location id=\"a\"/><location id=\"b\"/><init ref=\"a\"/>\n"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"synchronisation\">c!</label></transition>\n</template>\n"
    "<template><name>R1</name><location id=\"a\"/><location id=\"b\"/><init ref=\"a\"/>\n"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"synchronisation\">c?</label></transition>\n"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"synchronisation\">c?</label></transition>\n</template>\n"
    "<template><name>R2</name><location id=\"a\"/><location id=\"b\"/><init ref=\"a\"/>\n"
    "<transition><source ref=\"a\"/><target ref=\"b\"/><label kind=\"guard\">i == 1</label>"
    "<label kind=\"synchronisation\">c?</label></transition>\n"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"synchronisation\">c?</label></transition>\n"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"synchronisation\">c?</label></transition>\n"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"synchronisation\">c?</label></transition>\n</template>\n"
    "<system>system S, R1, R2;</system>\n</nta>\n";

// Past its guard x <= 5 the process is stuck: a transition and a piece.
const std::string upperGuard =
    "<nta>\n<declaration>clock x;</declaration>\n"
    "<template><name>P</name><location id=\"a\"/><location id=\"b\"/><init ref=\"a\"/>\n"
    "<transition><source ref=\"a\"/><target ref=\"b\"/>"
    "<label kind=\"guard\">x &lt;= 5</label></transition>\n</template>\n"
    "<system>system P;</system>\n</nta>\n";

} // namespace

// Covers the ways through the listing that handle blocks differently: several successors, a
// deadlocked piece, an empty zone and refusals midway. With i at 0 the broadcast row leaves 2
// receivers in R1 and 3 in R2, hence 2 * 3 = 6 transitions.
TEST_F(SimulationTest, TransitionListingGivesEveryBlockBack)
{
    struct Case
    {
        const char* name;
        std::string model;
        // One location per process up to ".", then constraints of three lines, each closed by ".",
        // another "." to end them, and the integer values with a last ".". For modelS, "1 . . 1 ."
        // is location B, no constraints and i = 1.
        std::string state;
        std::string error; // the state reader's refusal, "" for none
    } cases[] = {
        {"six broadcast transitions", broadcast, "0\n0\n0\n.\n.\n0\n.\n", ""},
        {"one transition", modelS(), "0\n.\n0\n1\n0\n.\n1\n0\n10\n.\n.\n0\n.\n", ""},
        {"a dead end: one deadlocked piece", modelS(), "1\n.\n.\n1\n.\n", ""},
        {"a transition and a deadlocked piece", upperGuard, "0\n.\n0\n1\n0\n.\n.\n.\n", ""},
        {"an empty zone", modelS(), "0\n.\n1\n0\n-2\n.\n.\n0\n.\n", ""},
        {"a refused constraint", modelS(), "0\n.\n9\n0\n0\n.\n",
         "State inconsistent with current system"},
        {"refused at the last line", modelS(), "0\n.\n.\n0\nx\n",
         "No terminating . after integer assignment"},
    };
    for (const Case& c : cases) {
        // A new model brings a new system with its own pool, so nothing carries over between rows.
        resetAll();
        accept(c.model);
        const std::vector<GlobalState*> before = stockPool();

        HandlerRun run = runHandler(&processTransitions, c.state);
        EXPECT_EQ(run.error, c.error) << c.name;
        // A refusal can stop in the middle of the state, so unread input is checked only for
        // accepted ones.
        if (c.error.empty()) {
            EXPECT_EQ(run.rest, "") << c.name;
        }
        // Checked for refused states too: blocks taken before the error must also be back.
        EXPECT_EQ(asSet(pool()), asSet(before)) << c.name;
    }
}

// The request reads no input, so the two models alone make the cases: one with an invariant on its
// first location, one with only an upper guard.
TEST_F(SimulationTest, InitialStateGivesItsBlockBack)
{
    for (const std::string& model : {modelS(), upperGuard}) {
        resetAll();
        accept(model);
        const std::vector<GlobalState*> before = stockPool();
        HandlerRun run = runHandler(&processInitial, "");
        EXPECT_EQ(run.error, "");
        EXPECT_EQ(asSet(pool()), asSet(before));
    }
}
