/*
 * Exercises single edges, and the transitions built from them, against a live state. The fixture
 * sketches a small system with a clock x and an integer v and hands its initial state to the test,
 * which works on it through guards, updates and synchronisations and releases it at the end. A
 * guard has an integer half, which gives a truth value, and a clock half, which also narrows the
 * state's zone in place, so the order of evaluations on one state matters. A guard that cannot be
 * evaluated counts as false, with a line on stderr if the global `warnings` is set.
 */
#include "verifier/model/network/Edge.h"

#include "dbm/dbm.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/code/Opcode.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/network/ActionTransition.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemSketch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

class EdgeTest : public testing::Test
{
protected:
    // Several tests set the global `warnings` and none puts it back, so the globals are reset on
    // both sides of a test.
    void SetUp() override { resetVerifierGlobals(); }
    void TearDown() override
    {
        // Dropping the system first lets its teardown run before the globals are reset.
        system = nullptr;
        resetVerifierGlobals();
    }

    // One process of one location with an edge per guard, clock x.
    GlobalState* stateWithEdges(std::vector<base::Pointer<Expression>> guards)
    {
        SystemSketch sketch;
        sketch.clock("x");
        sketch.integer("v", 0, 10);
        // The guarded edges belong to process index 2, the third of P, Q and R, and edge() looks
        // them up under the same index. With an empty `guards` no edge is added, which suits the
        // tests that build their Edge by hand.
        for (const char* name : {"P", "Q", "R"})
            sketch.location(sketch.process(name), "A");
        for (const base::Pointer<Expression>& guard : guards)
            sketch.edge(2, 0, 0).guard(guard);
        // The fixture keeps the system alive for edge(), while the returned state is the caller's
        // to release.
        system = sketch.build();
        GlobalState* state = system->calcInitial();
        state->delayAction();
        return state;
    }

    const Edge& edge(size_t k) const { return *system->processes[2]->edges[k]; }

    base::Pointer<System> system;
};

TEST_F(EdgeTest, IntegerGuardsAndTheirFailures)
{
    // v starts at 0, so the guard v == 0 holds and v == 1 does not.
    GlobalState* state = stateWithEdges({sketch::integerEquals(0, 0), sketch::integerEquals(0, 1),
                                         sketch::failing("Division by zero at line 4")});
    EXPECT_TRUE(edge(0).evalIntegerGuards(state));
    EXPECT_FALSE(edge(1).evalIntegerGuards(state));

    // A failure counts as false, silently unless warnings are on.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(edge(2).evalIntegerGuards(state));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Fetching the captured text ended the first capture, so the run with warnings on needs a new
    // one.
    warnings = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(edge(2).evalIntegerGuards(state));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot evaluate guard: Division by zero at line 4\n");
    state->release();
}

TEST_F(EdgeTest, CompiledGuardDividingByZero)
{
    GlobalState* state = stateWithEdges({});
    base::Pointer<Program> program = new Program(new VariableTable);
    // The program is assembled by hand: push 0, push 0, div, halt, with the zero after a push
    // being its operand. The 4 passed to add() is the line number that the message reports.
    for (const Opcode op : {Opcode::push, Opcode::push}) {
        program->add(4, word(op));
        program->add(4, 0);
    }
    program->add(4, word(Opcode::div));
    program->add(4, word(Opcode::halt));
    Edge edge;
    edge.setGuard(new ProgramExpression(program, 0), sketch::alwaysTrue(), "0 / 0");
    warnings = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(edge.evalIntegerGuards(state));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot evaluate guard: Division by zero at line 4\n");
    state->release();
}

TEST_F(EdgeTest, ClockGuardsRestrictTheZone)
{
    GlobalState* state = stateWithEdges({});
    Edge guarded;
    // The bound reads x - 0 < 3, the last argument making it strict. It lands in entry (1, 0) of
    // the zone, the upper bound of x.
    guarded.setGuard(sketch::constant(1), sketch::clockBound(1, 0, 3, true), "x < 3");
    EXPECT_EQ(guarded.guardText, "x < 3");
    EXPECT_TRUE(guarded.evalClockGuards(state));
    EXPECT_EQ(state->getZone()->at(1, 0), dbm_bound2raw(3, true));

    Edge impossible;
    // A lower bound is written with the clocks swapped: 0 - x <= -4 means x >= 4. The previous
    // guard already cut this zone to x < 3, so nothing is left.
    impossible.setGuard(sketch::constant(1), sketch::clockBound(0, 1, -4, false), "x >= 4");
    EXPECT_FALSE(impossible.evalClockGuards(state));

    Edge failing;
    failing.setGuard(sketch::constant(1),
                     sketch::condition(sketch::failing("Array index out of range at line 2")), "");
    warnings = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(failing.evalClockGuards(state));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Cannot evaluate guard: Array index out of range at line 2\n");
    state->release();
}

TEST_F(EdgeTest, UpdatesSyncAndLabels)
{
    GlobalState* state = stateWithEdges({});
    Edge edge;
    EXPECT_EQ(edge.processIndex, -1);
    EXPECT_EQ(edge.evalSync(state), 0);
    edge.resetAssigns(state); // no update: nothing happens
    // An update that changes nothing is left out; one set after it runs.
    edge.setAssignment(sketch::constant(1), "");
    edge.resetAssigns(state);
    EXPECT_EQ(state->getIntegerReference()[0], 0);
    edge.setAssignment(sketch::assign(0, 7), "v = 7");
    edge.resetAssigns(state);
    EXPECT_EQ(state->getIntegerReference()[0], 7);
    edge.setSync(sketch::constant(-2), {-2}, "c?");
    EXPECT_EQ(edge.evalSync(state), -2);
    EXPECT_EQ(edge.getChannels(), (std::set<int>{-2}));
    // A new synchronisation replaces the value worked out for the old one,
    // and one that reads the state follows it.
    edge.setSync(sketch::function([](PublicState* s) { return s->getIntegerReference()[0]; }),
                 {1, 2, 3}, "c[v]!");
    // The values are out of order and differ from one step to the next, so a result kept from the
    // previous evaluation would be noticed.
    for (int32_t v : {3, 1, 2}) {
        state->getIntegerReference()[0] = v;
        EXPECT_EQ(edge.evalSync(state), v);
    }
    edge.setSync(sketch::constant(4), {4}, "d!");
    EXPECT_EQ(edge.evalSync(state), 4);
    edge.setClockUsage({1}, {2});
    EXPECT_EQ(edge.getWrittenClocks(), (std::set<unsigned>{2}));

    // The label is the process index and the model edge's index plus one;
    // select unfoldings of one model edge share it.
    edge.processIndex = 2;
    edge.edgeIndex = 0;
    Edge unfolding;
    unfolding.processIndex = 2;
    unfolding.edgeIndex = 0;
    std::ostringstream first, second;
    edge.serialize(first);
    unfolding.serialize(second);
    EXPECT_EQ(first.str(), "2 1\n");
    EXPECT_EQ(second.str(), "2 1\n");
    state->release();
}

TEST_F(EdgeTest, ActionTransitions)
{
    GlobalState* state = stateWithEdges({});
    // The edge array ends with a null pointer, so this one describes a transition without edges.
    // The transition keeps an array of its own, hence the different address below.
    const Edge* none[1] = {nullptr};
    ActionTransition empty(none);
    ASSERT_NE(empty.getEdges(), nullptr);
    EXPECT_NE(empty.getEdges(), none);
    EXPECT_EQ(empty.getEdges()[0], nullptr);
    EXPECT_TRUE(empty.isActive(state));
    EXPECT_EQ(empty.getPriority(), 0);
    // Copying shares the edge array instead of duplicating it, so free() is called for one of the
    // two objects and not for both.
    const ActionTransition copy(empty);
    EXPECT_EQ(copy.getEdges(), empty.getEdges());
    empty.free();
    EXPECT_TRUE(ActionTransition().isActive(state));

    // Guards apply in order and leave the zone tightened.
    Edge below5, above7, below9;
    below5.setGuard(sketch::constant(1), sketch::clockBound(1, 0, 5, false), "");
    above7.setGuard(sketch::constant(1), sketch::clockBound(0, 1, -7, false), "");
    below9.setGuard(sketch::constant(1), sketch::clockBound(1, 0, 9, false), "");
    const Edge* both[3] = {&below9, &below5, nullptr};
    ActionTransition active(both);
    EXPECT_TRUE(active.isActive(state));
    EXPECT_EQ(state->getZone()->at(1, 0), dbm_bound2raw(5, false));
    active.free();
    // The state still carries x <= 5 from the active transition, so x >= 7 fails at once. The pair
    // would also clash on a fresh state, since below5 follows.
    const Edge* clash[3] = {&above7, &below5, nullptr};
    ActionTransition inactive(clash);
    EXPECT_FALSE(inactive.isActive(state));
    inactive.free();

    // Sorting with operator< puts higher priorities first; > is the reverse.
    std::vector<ActionTransition> records(3);
    const int priorities[3] = {1, 3, 2};
    for (int k = 0; k < 3; ++k)
        records[k].setPriority(priorities[k]);
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records[0].getPriority(), 3);
    EXPECT_EQ(records[1].getPriority(), 2);
    EXPECT_EQ(records[2].getPriority(), 1);
    // records[2] has priority 1 and records[0] has 3, so > holds for the lower priority, the one
    // that sorts later.
    EXPECT_TRUE(records[2] > records[0]);
    EXPECT_FALSE(records[0] > records[2]);
    state->release();
}

} // namespace
