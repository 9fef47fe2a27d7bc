#include "server/serverstate.h"
#include "server/tests/serverFixture.h"
#include "server/tests/stdio_redirect.h"
#include "server/wireformat.h"

#include "dbm/constraints.h"
#include "dbm/dbm.h"
#include "modellang/clockbounds.h"
#include "server/protocolerror.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/network/System.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/state/UnpackedRegion.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class WireFormatTest : public ServerFixture
{
protected:
    // Reads a state; the test fails on a refusal.
    GlobalState* readState(const std::string& text)
    {
        StdioRedirect io(text);
        try {
            return read();
        } catch (const ProtocolError& e) {
            ADD_FAILURE() << "refused: " << e.what() << "\n" << text;
            return nullptr;
        }
    }
    // The message read() refuses the text with, "" when it is accepted.
    std::string refusal(const std::string& text)
    {
        StdioRedirect io(text);
        try {
            serverState.checker->deallocate(read());
        } catch (const ProtocolError& e) {
            return e.what();
        }
        return "";
    }
    std::string written(const GlobalState* state)
    {
        StdioRedirect io("");
        writeGlobalState(state);
        return io.output();
    }
    // A state of model S whose zone has several bounds: two clocks x and y
    // with 0 <= y <= x <= 5 and y < 7 after y was reset and time passed.
    GlobalState* twoClockState()
    {
        GlobalState* s = serverState.traceStart->copy();
        s->delayAction();
        constraint_t xAtMost5{1, 0, dbm_bound2raw(5, false)};
        EXPECT_TRUE(s->tighten(&xAtMost5, 1));
        s->reset(2, 0);
        s->delayAction();
        constraint_t yBelow7{2, 0, dbm_bound2raw(7, true)};
        EXPECT_TRUE(s->tighten(&yBelow7, 1));
        constraint_t xAtMost9{1, 0, dbm_bound2raw(9, false)};
        EXPECT_TRUE(s->tighten(&xAtMost9, 1));
        return s;
    }
};

// The clock numbers the constraint section of a state text names.
std::vector<int> constrainedClocks(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line) && line != ".") { }
    std::vector<int> clocks;
    while (std::getline(in, line) && line != ".") {
        std::string j, bound, stop;
        std::getline(in, j);
        std::getline(in, bound);
        std::getline(in, stop);
        clocks.push_back(std::stoi(line));
        clocks.push_back(std::stoi(j));
    }
    return clocks;
}

} // namespace

TEST_F(WireFormatTest, WriterFollowsZoneFormat)
{
    accept(modelS());
    // Location B with x <= 5; then location A with 2 <= x <= 5.
    GlobalState* b = readState("1\n.\n1\n0\n10\n.\n.\n0\n.\n");
    GlobalState* a = readState("0\n.\n0\n1\n-4\n.\n1\n0\n10\n.\n.\n3\n.\n");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, nullptr);

    serverState.zoneFormat = 0;
    EXPECT_EQ(written(b), "1\n.\n0\n0\n0\n.\n0\n1\n0\n.\n1\n0\n10\n.\n1\n1\n0\n.\n.\n0\n.\n");
    EXPECT_EQ(written(a), "0\n.\n0\n0\n0\n.\n0\n1\n-4\n.\n1\n0\n10\n.\n1\n1\n0\n.\n.\n3\n.\n");
    serverState.zoneFormat = 1;
    // With one clock neither bound follows from the other: both are kept.
    EXPECT_EQ(written(b), "1\n.\n0\n1\n0\n.\n1\n0\n10\n.\n.\n0\n.\n");
    EXPECT_EQ(written(a), "0\n.\n0\n1\n-4\n.\n1\n0\n10\n.\n.\n3\n.\n");
    serverState.zoneFormat = 2;
    EXPECT_THROW(written(a), Bug);

    serverState.checker->deallocate(a);
    serverState.checker->deallocate(b);
}

TEST_F(WireFormatTest, WrittenStatesReadBackEqual)
{
    struct RoundTrip
    {
        const char* name;
        int trace;
    };
    for (RoundTrip c : {RoundTrip{"without #tau", 0}, RoundTrip{"with #tau", 3}}) {
        resetAll();
        serverState.searchOptions.trace = c.trace;
        accept(modelS("Proc = P(); Q = P();", "system Proc, Q;", "clock x, y; int i; int j;"));
        ASSERT_EQ(tauClock, c.trace == 3 ? 3 : -1) << c.name;
        GlobalState* original = twoClockState();
        original->setLocation(1, serverState.checker->getSystem()->processes[1]->locations[1]);
        original->getIntegerReference()[1] = -7;
        // What a reader can know: "#tau" is never written.
        GlobalState* expected = original->copy();
        if (tauClock >= 0) {
            UnpackedRegion* zone = expected->getZone();
            dbm_freeClock(zone->getMatrix(), zone->getDimension(), tauClock);
        }
        for (int format : {0, 1}) {
            serverState.zoneFormat = format;
            std::string text = written(original);
            for (int clock : constrainedClocks(text))
                EXPECT_NE(clock, tauClock) << c.name;
            GlobalState* back = readState(text);
            ASSERT_NE(back, nullptr) << c.name;
            EXPECT_TRUE(back->equalState(expected)) << c.name << " format " << format << "\n"
                                                    << text;
            EXPECT_EQ(written(back), text) << c.name << " format " << format;
            serverState.checker->deallocate(back);
        }
        serverState.checker->deallocate(expected);
        serverState.checker->deallocate(original);
    }
}

TEST_F(WireFormatTest, ReaderRefusals)
{
    accept(modelS());
    const int limit = 2 * MAX_CLOCK_CONSTANT;
    struct Refusal
    {
        const char* name;
        std::string text;
        const char* message;
    } cases[] = {
        {"negative location", "-1\n.\n.\n0\n.\n", "Bad control state"},
        {"location past the process's", "2\n.\n.\n0\n.\n",
         "State inconsistent with current system"},
        {"location not a number", "A\n.\n.\n0\n.\n", "Bad integer value"},
        {"end of input", "", "Bad integer value"},
        {"no stop after locations", "0\n0\n.\n0\n.\n", "No terminating . after control state"},
        {"negative first clock", "0\n.\n-1\n0\n2\n.\n.\n0\n.\n", "Bad constraint"},
        {"negative second clock", "0\n.\n1\n-1\n2\n.\n.\n0\n.\n", "Bad constraint"},
        {"negative clock before clock past the zone", "0\n.\n-1\n5\n2\n.\n.\n0\n.\n",
         "Bad constraint"},
        {"clock equal to the clock count", "0\n.\n2\n0\n2\n.\n.\n0\n.\n",
         "State inconsistent with current system"},
        {"second clock past the zone", "0\n.\n1\n2\n2\n.\n.\n0\n.\n",
         "State inconsistent with current system"},
        {"bound not a number", "0\n.\n1\n0\nten\n.\n.\n0\n.\n", "Bad integer value"},
        {"bound above the constant range",
         "0\n.\n1\n0\n" + std::to_string(limit + 2) + "\n.\n.\n0\n.\n", "Bad constraint"},
        {"bound below the constant range",
         "0\n.\n0\n1\n" + std::to_string(-limit - 2) + "\n.\n.\n0\n.\n", "Bad constraint"},
        {"no stop after a constraint", "0\n.\n1\n0\n10\n1\n.\n0\n.\n",
         "No terminating . after constraint"},
        {"missing value", "0\n.\n.\n.\n", "Bad integer value"},
        {"input ends in the values", "0\n.\n.\n", "Bad integer value"},
        {"no stop after the values", "0\n.\n.\n0\n0\n.\n",
         "No terminating . after integer assignment"},
    };
    for (const Refusal& c : cases) {
        // A refused read gives its block back: the pool hands it out next.
        GlobalState* probe = serverState.checker->allocate();
        serverState.checker->deallocate(probe);
        EXPECT_EQ(refusal(c.text), c.message) << c.name;
        GlobalState* next = serverState.checker->allocate();
        EXPECT_EQ(next, probe) << c.name;
        serverState.checker->deallocate(next);
    }
    EXPECT_EQ(refusal("0\n.\n1\n0\n" + std::to_string(limit + 1) + "\n.\n.\n0\n.\n"), "");
    EXPECT_EQ(refusal("0\n.\n0\n1\n" + std::to_string(-limit) + "\n.\n.\n0\n.\n"), "");
}

// The closure of a client's zone sums its bounds; a zone whose closure
// holds a bound beyond the clock constants cannot be held and is refused
// once the whole state text is read, the next request untouched.
TEST_F(WireFormatTest, ReaderRefusesZonesBeyondTheClockConstants)
{
    accept(modelS("Proc = P();", "system Proc;", "clock x, y; int i;"));
    const int wire = 2 * MAX_CLOCK_CONSTANT; // the wire bound of "<= 268435455"
    auto state = [](const std::vector<std::string>& constraints) {
        std::string text = "0\n.\n";
        for (const std::string& c : constraints)
            text += c + ".\n";
        return text + ".\n0\n.\n";
    };
    auto constraint = [](int i, int j, long long bound) {
        return std::to_string(i) + "\n" + std::to_string(j) + "\n" + std::to_string(bound) + "\n";
    };
    struct Case
    {
        const char* name;
        std::string text;
        const char* refusal;
    } cases[] = {
        // x >= R and y >= x + R: y >= 2R.
        {"a lower bound summed beyond", state({constraint(0, 1, -wire), constraint(1, 2, -wire)}),
         "Bad constraint"},
        // x >= R - 1 and y >= x + 1: y >= R, just within.
        {"a lower bound summed to the largest constant",
         state({constraint(0, 1, -wire + 2), constraint(1, 2, -2)}), ""},
        // x <= R and y - x <= 1: y <= R + 1.
        {"an upper bound summed beyond", state({constraint(1, 0, wire), constraint(2, 1, 2)}),
         "Bad constraint"},
        {"an upper bound summed to the largest constant, strict",
         state({constraint(1, 0, wire - 2), constraint(2, 1, 3)}), ""},
        // Contradicting bounds are an empty zone, however large their sums.
        {"an empty zone with large sums",
         state({constraint(0, 1, -wire), constraint(1, 2, -wire), constraint(2, 1, 0)}), ""},
    };
    for (const Case& c : cases) {
        const std::string next = "version\n";
        StdioRedirect io(c.text + next);
        std::string message;
        try {
            serverState.checker->deallocate(read());
        } catch (const ProtocolError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.refusal) << c.name;
        EXPECT_EQ(io.rest(), next) << c.name << ": the state text is read whole";
    }
}

TEST_F(WireFormatTest, ReaderTightensAndKeepsWhatItIsGiven)
{
    accept(modelS("Proc = P(); Q = P();", "system Proc, Q;"));
    // A recycled block keeps the fields of its last user.
    GlobalState* used = serverState.checker->allocate();
    used->traceIndex = 7;
    used->saveFlag = 1;
    serverState.checker->deallocate(used);

    // Q in B: local 1, the fourth location of the system. x - 0 <= 10 and
    // 0 - x <= 5 (x >= -5), the diagonal of x loosened to 20, i out of its
    // range.
    GlobalState* s = readState("0\n1\n.\n1\n0\n21\n.\n0\n1\n10\n.\n1\n1\n20\n.\n.\n99999\n.\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->traceIndex, -1);
    EXPECT_EQ(s->saveFlag, 0);
    const System& system = *serverState.checker->getSystem();
    EXPECT_EQ(s->getLocationIndex(0), system.processes[0]->locations[0]->index);
    EXPECT_EQ(s->getLocationIndex(1), system.processes[1]->locations[1]->index);
    EXPECT_EQ(s->getLocationIndex(1), 3u);
    const UnpackedRegion& zone = *s->getZone();
    EXPECT_EQ(zone.at(0, 1), dbm_LE_ZERO);
    EXPECT_EQ(zone.at(1, 1), dbm_LE_ZERO);
    EXPECT_EQ(zone.at(1, 0), dbm_bound2raw(10, true));
    EXPECT_EQ(s->getIntegerReference()[0], 99999);
    serverState.checker->deallocate(s);

    // The wire's infinity is no bound at all.
    s = readState("0\n0\n.\n1\n0\n2147483647\n.\n.\n0\n.\n");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getZone()->at(1, 0), dbm_INFINITY);
    serverState.checker->deallocate(s);

    // Contradicting bounds (x <= 2, x >= 3) are read; the zone is empty.
    s = readState("0\n0\n.\n1\n0\n4\n.\n0\n1\n-6\n.\n.\n0\n.\n");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(dbm_isEmpty(s->getZone()->getMatrix(), s->getZone()->getDimension()));
    serverState.checker->deallocate(s);
}

TEST_F(WireFormatTest, EdgeArrays)
{
    accept(modelS("Proc = P(); Q = P();", "system Proc, Q;"));
    const System& system = *serverState.checker->getSystem();
    const Edge* both[] = {system.processes[0]->edges[0].get(), system.processes[1]->edges[0].get(),
                          nullptr};
    const Edge* second[] = {system.processes[1]->edges[0].get(), nullptr};
    struct EdgeCase
    {
        ConstEdgeArray edges;
        const char* text;
    } cases[] = {
        {ConstEdgeArray::empty(), "0\n.\n"},
        {ConstEdgeArray(second), "1\n1 1\n.\n"},
        {ConstEdgeArray(both), "2\n0 1\n1 1\n.\n"},
    };
    for (const EdgeCase& c : cases) {
        StdioRedirect io("");
        writeEdgeArray(c.edges);
        EXPECT_EQ(io.output(), c.text);
    }
}
