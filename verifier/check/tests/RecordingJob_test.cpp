// The recording job that the model checker's tests drive.

#include <gtest/gtest.h>

#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/recordingJob.h"

namespace {

// Activates a one-process model and drives a recording job by hand, with no search run. The job
// first fills a state from the model, then from a given start state, and the results are compared
// by content. After that the test checks what the job logs of the statuses and the fatal message
// passed to it. The states taken along the way are released at the end.
class RecordingJobTest : public ModelFixture
{ };

TEST_F(RecordingJobTest, FillsTheStartStateAndThrowsOnFatalError)
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", "x <= 5"}, {"B", ""}};
    p.edges = {{"A", "B", "", "", "i = 2"}};
    TavrinSystem* s = activate(xmlModel("clock x; int i = 3;", {p}, "system P;"));
    ASSERT_NE(s, nullptr);

    GlobalState* initial = s->getInitial();
    GlobalState* filled = s->allocate();
    RecordingJob fromModel(1, ORKA::expression_t());
    fromModel.getInitialState(filled);
    EXPECT_TRUE(filled->equalState(initial));
    EXPECT_EQ(filled->getIntegerReference()[0], 3);

    // A given start state is copied, locations and values included.
    GlobalState* start = initial->copy();
    // Both edits make start differ from the model's initial state (B for A, 7 for 3), so a job
    // that ignored start would fail the comparison below.
    start->setLocation(0, s->getSystem()->processes[0]->locations[1]);
    start->getIntegerReference()[0] = 7;
    RecordingJob fromStart(0, ORKA::expression_t(), start);
    fromStart.getInitialState(filled);
    EXPECT_TRUE(filled->equalState(start));
    EXPECT_EQ(fromStart.initialStateCalls, 1);

    EXPECT_EQ(fromStart.lastStatus(), AbstractJob::NONE);
    fromStart.setStatus(AbstractJob::RUNNING);
    fromStart.setStatus(AbstractJob::SATISFIED);
    EXPECT_EQ(fromStart.statuses,
              (std::vector<AbstractJob::status_t>{AbstractJob::RUNNING, AbstractJob::SATISFIED}));
    try {
        fromStart.fatalError("Cannot verify");
        // Reached only when fatalError returns, which it must not do: it has to leave by throwing.
        ADD_FAILURE() << "returned";
    } catch (const JobFatalError& e) {
        EXPECT_STREQ(e.what(), "Cannot verify");
    }
    EXPECT_EQ(fromStart.fatalMessages, (std::vector<std::string>{"Cannot verify"}));

    start->release();
    filled->release();
    initial->release();
}

} // namespace
