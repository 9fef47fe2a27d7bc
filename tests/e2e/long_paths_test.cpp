// Liveness searches along a depth-first path of 100,000 states answer in
// linear time. A meta counter that a self-loop raises to the end of its
// range puts one state per value on the path, all with the same locations,
// integers and zone; none closes a loop onto another, since a cycle must
// return to its meta values. Looking for a state to close onto went through
// the whole path at each step: over a minute per question.

#include <gtest/gtest.h>

#include <string>

#include "serverprocess.h"
#include "tracecheck.h"
#include "wiretext.h"

#ifndef TAVRIN_SERVER
#error "TAVRIN_SERVER names the server binary"
#endif

namespace {

constexpr long RANGE = 100000;

// From A (x <= 1) the loop (x >= 1, x = 0, m = m + 1) is the only move; B is
// never reached. The run that counts m up to the top of its range cannot
// take the loop again there (the update would leave the range) nor let time
// pass: it ends, and that is the only maximal run.
const std::string MODEL = "<nta><declaration>clock x; meta int[0," + std::to_string(RANGE) +
    "] m;</declaration><template><name>P</name><location id=\"a\"><name>A</name>"
    "<label kind=\"invariant\">x &lt;= 1</label></location><location id=\"b\"><name>B</name>"
    "</location><init ref=\"a\"/><transition><source ref=\"a\"/><target ref=\"a\"/>"
    "<label kind=\"guard\">x &gt;= 1</label><label kind=\"assignment\">x = 0, m = m + 1</label>"
    "</transition></template><system>system P;</system></nta>\n";

struct Question
{
    const char* property;
    const char* verdict;
};

// The maximal run keeps true and not P.B, from A on.
const Question QUESTIONS[] = {{"E[] true", "T"}, {"A<> P.B", "F"}, {"P.A --> P.B", "F"}};

TEST(LongPaths, MetaCounterLivenessAnswersInLinearTime)
{
    e2e::MarkedSession session;
    session.send("newXMLSystem2\n" + MODEL + ".\n");
    for (const Question& question : QUESTIONS)
        session.ask(std::string("modelCheck\n") + question.property + "\n.\n");
    session.send("setOptions\ntrace 1\n.\n");
    for (const Question& question : QUESTIONS)
        session.ask(std::string("modelCheck\n") + question.property + "\n.\n");

    const double before = e2e::childProcessorSeconds();
    ASSERT_TRUE(session.run(TAVRIN_SERVER));
    const double seconds = e2e::childProcessorSeconds() - before;
    EXPECT_EQ(session.errors(), "");

    const auto& replies = session.replies();
    const size_t count = std::size(QUESTIONS);
    ASSERT_EQ(replies.size(), 2 * count);
    for (size_t k = 0; k < count; ++k) {
        SCOPED_TRACE(QUESTIONS[k].property);
        EXPECT_EQ(replies[k], std::string("ok\n") + QUESTIONS[k].verdict + "\n-1 0 \n");
        ASSERT_TRUE(replies[count + k].has_value());
        const wire::Verdict traced = wire::readModelCheckReply(*replies[count + k]);
        EXPECT_EQ(traced.letter, QUESTIONS[k].verdict);
        ASSERT_TRUE(traced.trace.has_value());
        const wire::Trace& trace = *traced.trace;
        // Every value once, no cycle: the run up to the top of the range.
        EXPECT_EQ(trace.steps, RANGE);
        EXPECT_EQ(trace.cycle, 0);
        EXPECT_EQ(trace.first.values, std::vector<long>{0});
        ASSERT_EQ(trace.path.size(), static_cast<size_t>(RANGE));
        for (long step = 0; step < RANGE; ++step)
            if (trace.path[step].state.values != std::vector<long>{step + 1}) {
                ADD_FAILURE() << "step " << step << " does not reach m = " << step + 1;
                break;
            }
    }
    // About a second for all six in the Release build; walking the path at
    // each step took over a minute per question there.
    EXPECT_LT(seconds, e2e::largeInputSeconds);
}

} // namespace
