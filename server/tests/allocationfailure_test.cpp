// Memory may run out anywhere in a request: one allocation fails (each in
// turn), or every allocation from one on fails, as when memory stays short.
// The server must then answer the request as without the failure, or with
// the beginning of that answer and the out-of-memory reply; it must not
// crash, must lose no block (the live count after the reset of the server
// state is the one before), and must answer the request again afterwards.
// Each case loads a model with functions, records, arrays, select and
// template parameters and serves one request (a load, a simulation step or
// a property of each kind, with traces) through the command loop and the
// command table: once without failure for the reference, then once for each
// allocation made to fail.

#include "base/tests/countingnew.h"
#include "server/commandloop.h"
#include "server/commandtable.h"
#include "server/serverstate.h"

#include <gtest/gtest.h>

#include <climits>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const OUT_OF_MEMORY =
    "error\nOut of memory. See \nREADME.md\nfor more information.\n.\n";

// Where std::cout goes during a request: a buffer reserved once, so that
// capturing the reply never allocates while a failure is armed.
class ReservedOutput : public std::streambuf
{
public:
    ReservedOutput() : text(buffer())
    {
        text.clear();
        if (text.capacity() < CAPACITY)
            text.reserve(CAPACITY);
    }
    const std::string& str() const { return text; }
    bool overflowed() const { return full; }

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        if (text.size() == text.capacity()) {
            full = true;
            return traits_type::eof();
        }
        text.push_back(traits_type::to_char_type(c));
        return c;
    }

private:
    static constexpr size_t CAPACITY = 1 << 20;
    static std::string& buffer()
    {
        static std::string kept;
        return kept;
    }

    std::string& text;
    bool full = false;
};

struct Served
{
    std::string reply;
    int status = -1;
    // The armed allocation was reached (and failed).
    bool failed = false;
    // Allocations the request made (the failed one included).
    long allocations = 0;
    // std::cout still good and nothing lost from the reply.
    bool streamIntact = true;
};

// How the request's allocations fail: the one numbered `at` (from 1; 0 for
// none), and with `onward` every one after it too.
struct Failure
{
    long at = 0;
    bool onward = false;
};

// Serves `input` through the command loop under the failure.
Served serve(const std::string& input, Failure failure = Failure())
{
    std::istringstream in(input);
    ReservedOutput out;
    std::streambuf* const oldIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf* const oldOut = std::cout.rdbuf(&out);
    std::cin.clear();
    Served served;
    const long before = countingnew::allocations;
    countingnew::failed = false;
    countingnew::failOnward = failure.onward;
    countingnew::failAt = failure.at > 0 ? before + failure.at : 0;
    served.status = runCommandLoop(&Services::in_word_set);
    countingnew::failAt = 0;
    countingnew::failOnward = false;
    served.failed = countingnew::failed;
    served.allocations = countingnew::allocations - before;
    served.streamIntact = std::cout.good() && !out.overflowed();
    std::cin.rdbuf(oldIn);
    std::cout.rdbuf(oldOut);
    std::cin.clear();
    std::cout.clear();
    served.reply = out.str();
    return served;
}

// Whether the text is nothing but unknown-command replies: what the lines
// of a state text left unread are answered, read as commands.
bool onlyUnknownCommands(const std::string& text)
{
    const std::string unknown = ": Unknown command\n.\n";
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, 6, "error\n") != 0)
            return false;
        const size_t end = text.find('\n', at + 6);
        if (end == std::string::npos || text.compare(end - 17, unknown.size(), unknown) != 0)
            return false;
        at = end - 17 + unknown.size();
    }
    return true;
}

// The reply to a request one of whose allocations failed: the reply
// without failure, or its beginning and the out-of-memory reply. A state
// text, which ends in no single line, is left unread after the failure as
// after a refused one.
::testing::AssertionResult answeredOrOutOfMemory(const std::string& reply,
                                                 const std::string& expected, bool stateText)
{
    if (reply == expected)
        return ::testing::AssertionSuccess();
    const size_t at = reply.find(OUT_OF_MEMORY);
    if (at != std::string::npos && expected.compare(0, at, reply, 0, at) == 0) {
        const std::string rest = reply.substr(at + std::string(OUT_OF_MEMORY).size());
        if (rest.empty() || (stateText && onlyUnknownCommands(rest)))
            return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "reply:\n" << reply << "\nexpected:\n" << expected;
}

struct Scenario
{
    const char* name;
    // Served without failure before the request.
    std::string setup;
    // Served with the failure armed, then once more without.
    std::string request;
    // Served after that, without failure.
    std::string then;
    // The request ends in a state text.
    bool stateText = false;
};

// Functions with loops, an iteration, branches and reference parameters,
// records, arrays of records and of channels, select, templates with
// parameters, invariants, a committed location, local clocks and an update
// without effect (a warning). The workers wear out (a level that only
// rises) and end deadlocked.
const char* const RICH_MODEL = R"(<nta>
<declaration>typedef struct { int[0,3] level; bool busy; } Slot;
const int N = 2;
typedef int[0,N-1] id_t;
Slot slots[N];
int[0,7] total;
int log[3] = {0, 1, 2};
chan go[N];
clock g;

int sum(const int a[3]) {
    int s = 0;
    for (i : int[0,2]) { s += a[i]; }
    return s;
}

void bump(Slot &amp;s) {
    if (s.level &lt; 3) { s.level++; } else { s.busy = true; }
}

int[0,7] following(int v) {
    int r = v;
    while (r &lt; 7 &amp;&amp; r % 2 == 0) { r++; }
    do { r--; } while (r &gt; 5);
    if (r == 6) { return 0; } else { return r + 1; }
}</declaration>
<template><name>Worker</name><parameter>const id_t id, Slot &amp;mine</parameter>
<declaration>clock x; int[0,3] done;</declaration>
<location id="w0"><name>Idle</name><label kind="invariant">x &lt;= 4</label></location>
<location id="w1"><name>Busy</name></location>
<location id="w2"><name>Done</name><committed/></location>
<init ref="w0"/>
<transition><source ref="w0"/><target ref="w1"/>
<label kind="select">k : int[0,1]</label>
<label kind="guard">x &gt;= 1 &amp;&amp; mine.level + k &lt; 3</label>
<label kind="synchronisation">go[id]!</label>
<label kind="assignment">bump(mine), x = 0, total = following(total)</label></transition>
<transition><source ref="w1"/><target ref="w2"/><label kind="guard">x &gt;= 2</label>
<label kind="assignment">done = done &lt; 3 ? done + 1 : 3</label></transition>
<transition><source ref="w2"/><target ref="w0"/><label kind="assignment">log[id] = sum(log) % 4</label></transition>
</template>
<template><name>Boss</name>
<location id="b0"><name>Wait</name></location>
<init ref="b0"/>
<transition><source ref="b0"/><target ref="b0"/><label kind="select">j : id_t</label>
<label kind="synchronisation">go[j]?</label><label kind="assignment">total &gt;= 0</label></transition>
</template>
<instantiation>W0 = Worker(0, slots[0]);
W1 = Worker(1, slots[1]);</instantiation>
<system>system W0, W1, Boss;</system>
</nta>
)";

std::string load()
{
    return std::string("newXMLSystem2\n") + RICH_MODEL + ".\n";
}

// The model's initial state as "getInitialState" writes it, the state text
// of "getTransitions" and "startState".
const char* const INITIAL_STATE = "0\n0\n0\n.\n0\n1\n0\n.\n1\n0\n8\n.\n1\n2\n0\n.\n2\n3\n0\n."
                                  "\n3\n1\n0\n.\n.\n0\n0\n0\n0\n0\n0\n1\n2\n0\n0\n.\n";

std::string options(const std::string& lines)
{
    return "setOptions\n" + lines + ".\n";
}

std::string check(const std::string& property)
{
    return "modelCheck\n" + property + "\n.\n";
}

void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

std::vector<Scenario> scenarios()
{
    const std::string some = options("trace 1\n") + load();
    const std::string shortest = options("trace 2\n") + load();
    const std::string fastest = options("trace 3\n") + load();
    return {
        {"Load", "", load(), check("E<> W1.Done")},
        {"SyntaxCheck", "", std::string("syntaxCheck\n") + RICH_MODEL + ".\n", ""},
        {"InitialState", load(), "getInitialState\n", ""},
        {"Transitions", load(), std::string("getTransitions\n") + INITIAL_STATE, "", true},
        {"StartState", some, std::string("startState\n") + INITIAL_STATE, check("E<> W1.Done"),
         true},
        {"ReachTraceSome", some, check("E<> W0.Done and slots[0].level == 2"), ""},
        {"ReachTraceShortest", shortest, check("E<> W1.Done and g >= 3"), ""},
        {"ReachTraceFastest", fastest, check("E<> W1.Done and g >= 3"), ""},
        {"ReachNotFound", some, check("E<> total == 3"), ""},
        {"ReachContinued", some + check("E<> W0.Done"), check("E<> W1.Done"), ""},
        // A changed option drops the checker: the check builds it anew.
        {"CheckerRebuilt", some + options("trace 2\n"), check("E<> W1.Done"), ""},
        {"ReachDeadlock", some, check("E<> deadlock and W1.Idle"), ""},
        {"RefusedFastestDeadlock", fastest, check("E<> deadlock and W1.Idle"), ""},
        {"InvariantHolds", some, check("A[] total <= 7"), ""},
        {"InvariantNotDeadlock", some, check("A[] not deadlock"), ""},
        {"Stays", some, check("E[] not (deadlock) or (W0.Idle and (W0.x <= 4 or g > 100))"), ""},
        {"StaysNot", some, check("E[] W1.Idle and (W1.x <= 4 or g > 100)"), ""},
        {"Eventually", some, check("A<> W0.x > 3 or deadlock"), ""},
        {"EventuallyNot", some, check("A<> deadlock and slots[0].level == 3"), ""},
        {"LeadsToNot", some, check("W0.Busy --> W1.Busy"), ""},
        // The other lists, stores and orders.
        {"ReachCompact", options("representation 1\ntrace 1\n") + load(),
         check("E<> W0.Done and slots[0].level == 2"), ""},
        {"ReachBitStates", options("representation 2\n") + load(), check("E<> total == 3"), ""},
        {"ReachHull", options("representation 3\n") + load(), check("A[] not deadlock"), ""},
        {"ReachDepthFirstUnreduced", options("order 1\nreduction 0\ntrace 1\n") + load(),
         check("E<> deadlock and W1.Idle"), ""},
        {"StaysCompactDepthFirst", options("order 1\nrepresentation 1\ntrace 1\n") + load(),
         check("E[] not (deadlock) or (W0.Idle and (W0.x <= 4 or g > 100))"), ""},
    };
}

// The allocations made to fail: every one of the first `every`, then steps
// of a `divisor`-th, so that a request of any size is swept in a bounded
// number of runs. The checked build with sanitizers, some twenty times
// slower, samples more sparsely.
template <long every, long divisor>
long sampled(long n)
{
    return n < every ? n + 1 : n + n / divisor;
}
#ifdef NDEBUG
constexpr long (*const EACH_FAILING)(long) = &sampled<LONG_MAX, 1>; // every one
constexpr long (*const FAILING_ONWARD)(long) = &sampled<400, 40>;
#else
constexpr long (*const EACH_FAILING)(long) = &sampled<40, 12>;
constexpr long (*const FAILING_ONWARD)(long) = &sampled<8, 5>;
#endif

// What a scenario's request is answered without failure.
struct References
{
    std::string setup;
    std::string request;
    long allocations = 0;
    // The request served a second time, which may continue a kept search.
    std::string again;
    std::string then;
};

// Serves the scenario with its request's allocations failing; false when
// the request made fewer than failure.at of them. Nothing of it stays alive
// afterwards, so that the caller can count the blocks left.
bool servedWithFailure(const Scenario& scenario, const References& expected, Failure failure)
{
    const std::string at = "allocation " + std::to_string(failure.at) +
        (failure.onward ? " onward" : "") + " of " + std::to_string(expected.allocations) + ": ";
    EXPECT_EQ(serve(scenario.setup).reply, expected.setup) << at;
    const Served armed = serve(scenario.request, failure);
    if (!armed.failed)
        return false;
    EXPECT_EQ(armed.status, 0) << at << armed.reply;
    EXPECT_TRUE(armed.streamIntact) << at;
    EXPECT_TRUE(answeredOrOutOfMemory(armed.reply, expected.request, scenario.stateText)) << at;
    // Out of memory discards the checker; an answer keeps it.
    EXPECT_EQ(serve(scenario.request).reply,
              armed.reply == expected.request ? expected.again : expected.request)
        << at;
    EXPECT_EQ(serve(scenario.then).reply, expected.then) << at;
    return true;
}

class AllocationFailure : public ::testing::TestWithParam<Scenario>
{
protected:
    void SetUp() override
    {
        resetServerState();
        const Scenario& scenario = GetParam();
        // Once to warm the process-wide tables, which keep what they grew
        // to; then the references.
        serve(scenario.setup);
        serve(scenario.request);
        resetServerState();
        expected.setup = serve(scenario.setup).reply;
        const Served reference = serve(scenario.request);
        ASSERT_TRUE(reference.streamIntact);
        ASSERT_EQ(reference.reply.find(OUT_OF_MEMORY), std::string::npos) << reference.reply;
        expected.request = reference.reply;
        expected.allocations = reference.allocations;
        expected.again = serve(scenario.request).reply;
        expected.then = serve(scenario.then).reply;
        resetServerState();
    }
    void TearDown() override { resetServerState(); }

    // Serves the request with each failure of the schedule in turn, until
    // one comes after the request's last allocation; answers how many
    // failed.
    long sweep(bool onward, long (*next)(long))
    {
        const long baseline = countingnew::live;
        long runs = 0;
        for (long n = 1; !HasFailure(); n = next(n)) {
            if (!servedWithFailure(GetParam(), expected, Failure{n, onward}))
                break;
            ++runs;
            resetServerState();
            EXPECT_EQ(countingnew::live, baseline)
                << "blocks lost after allocation " << n << (onward ? " onward" : "") << " failed";
        }
        EXPECT_GT(runs, 0);
        std::cout << GetParam().name << ": " << expected.allocations << " allocations, " << runs
                  << " runs\n";
        return runs;
    }

    References expected;
};

TEST_P(AllocationFailure, AnyOneAllocationFails)
{
    sweep(false, EACH_FAILING);
}

TEST_P(AllocationFailure, MemoryStaysShortFromAnyAllocationOn)
{
    sweep(true, FAILING_ONWARD);
}

INSTANTIATE_TEST_SUITE_P(Requests, AllocationFailure, ::testing::ValuesIn(scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
