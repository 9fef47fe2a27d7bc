/*
 * Checks two services of a job built over the checker of an accepted model: raising a fatal error
 * as a ProtocolError, and filling a state block with the model's initial state without losing
 * blocks of the state pool.
 */
#include "server/job.h"
#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/tests/serverFixture.h"

#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class JobTest : public ServerFixture
{
protected:
    // Dereferences the checker, so a model must have been accepted first.
    base::Pointer<Job> makeJob() { return new Job(serverState.checker->getSystem(), PropInfo()); }
};

} // namespace

TEST_F(JobTest, FatalErrorCarriesTheMessageAsText)
{
    accept(modelS());
    base::Pointer<Job> job = makeJob();
    // The second text holds conversion specifiers, which must come through unexpanded; the third
    // is 300 characters long and must arrive cut to 255.
    for (const std::string& message :
         {std::string("Cannot use under-approximation for system with expressions over clock "
                      "differences and non-zero assignments to clocks."),
          std::string("100% %s %n %d"), std::string(300, 'm')}) {
        try {
            job->fatalError(message.c_str());
            ADD_FAILURE() << "fatalError returned";
        } catch (const ProtocolError& e) {
            EXPECT_EQ(e.what(), message.substr(0, 255));
        }
    }
}

TEST_F(JobTest, InitialStateIsTheModelsWhatEverTheBlockHeld)
{
    accept(modelS("Proc = P();", "system Proc;", "clock x; int i = 3;"));
    System* system = serverState.checker->getSystem().get();
    base::Pointer<Job> job = makeJob();

    GlobalState* expected = system->calcInitial();
    GlobalState* block = serverState.checker->allocate();
    // Location, integer and trace index are all made to differ from the initial state, so that
    // anything left over in the block shows.
    block->setLocation(0, system->processes[0]->locations[1]);
    block->getIntegerReference()[0] = 7;
    block->traceIndex = 12;
    // A stocked pool, so that the state computed on the way is not a new block.
    std::vector<GlobalState*> stock;
    for (int k = 0; k < 4; ++k)
        stock.push_back(GlobalState::create(system));
    for (GlobalState* state : stock)
        state->release();
    // A multiset ignores the pool's order, yet still shows a block that was returned twice.
    const std::multiset<GlobalState*> pooled(system->statePool.begin(), system->statePool.end());

    job->getInitialState(block);
    EXPECT_TRUE(block->equalState(expected));
    EXPECT_EQ(block->getIntegerReference()[0], 3);
    EXPECT_EQ(block->traceIndex, -1);
    // The state computed on the way is given back.
    EXPECT_EQ(std::multiset<GlobalState*>(system->statePool.begin(), system->statePool.end()),
              pooled);
    block->release();
    expected->release();
}
