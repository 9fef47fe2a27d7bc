// A refusal that is no evaluation failure (model code past its step budget,
// memory) passing through a search stage while the stage holds the state:
// the refusal reaches the caller and the state is back in its pool, so that
// a failed request loses nothing.

#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/query/QueryFilter.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/EvaluateClockGuardFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/tests/transitionRecording.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using fixture::NetworkSpec;
using fixture::ProcessSpec;
using fixture::SystemFixture;
using testing_support::RecordingStateSink;
using testing_support::RecordingTransitionSink;

// Refuses every evaluation the way a function past its budget does.
class Refusing : public Expression
{
public:
    // A visitor finds nothing to look at in this expression; the only thing it does is throw from
    // evaluate.
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override
    {
        // The type matters more than the text: the test expects exactly this exception to come out
        // of each stage.
        throw RuntimeError("Function f did not terminate within 5 steps");
    }
};

// Wraps the integer expression for the places that take a condition: the invariant, the clock
// guard and the property. Each call builds a new expression, so no two rows share one.
base::Pointer<TCTLExpression> refusingCondition()
{
    return new TCTLExpressionAdaptor(base::Pointer<Expression>(new Refusing));
}

// Clock x; P0: a -> b, edge 0.
NetworkSpec network()
{
    NetworkSpec n;
    n.clock("x");
    ProcessSpec& p = n.process("P0");
    p.location("a");
    p.location("b");
    // The edge leaves location 0, where the test puts its state, so the rows can run that state
    // along edge (0, 0).
    p.edge(0, 1);
    return n;
}

struct Row
{
    const char* stage;
    // Makes the stage's own evaluation refuse, then runs it on a state the
    // stage takes over; the recording sinks must stay empty.
    std::function<void(SystemFixture&, GlobalState*, RecordingTransitionSink&, RecordingStateSink&)>
        run;
};

// The array is static so that the returned pointer outlives the call. Both slots are written again
// on each call, because every row has a fixture of its own and the edge of the previous one is
// gone.
const Edge* const* sourceEdge(SystemFixture& f)
{
    static const Edge* edges[2];
    edges[0] = f.edge(0, 0);
    edges[1] = nullptr;
    return edges;
}

const Row rows[] = {
    {"transition filter, integer guard",
     [](SystemFixture& f, GlobalState* s, RecordingTransitionSink& transitions,
        RecordingStateSink&) {
         Edge* edge = f.edge(0, 0);
         // setGuard takes both guards at once, so the edge's own clock guard is passed back in and
         // only the integer guard changes.
         edge->setGuard(new Refusing, edge->getClockGuard(), "f()");
         NewTransitionFilter filter;
         filter.setSink(&transitions);
         pipeline::SYSTEM_KEY.send(filter, f.system());
         filter.prepare();
         // The OwnedState takes s over; the row itself has no release, on the normal path or on
         // the throw.
         filter.tryPut(OwnedState(s));
     }},
    {"successor filter, update",
     [](SystemFixture& f, GlobalState* s, RecordingTransitionSink& transitions,
        RecordingStateSink&) {
         f.edge(0, 0)->setAssignment(new Refusing, "f()");
         NewSuccessorFilter filter;
         filter.setSink(&transitions);
         pipeline::SYSTEM_KEY.send(filter, f.system());
         Transition t(s, ConstEdgeArray(sourceEdge(f)));
         filter.tryPut(&t);
     }},
    {"successor filter, pre-assignment",
     [](SystemFixture& f, GlobalState* s, RecordingTransitionSink& transitions,
        RecordingStateSink&) {
         // The pre-assignment belongs to the system and the edge keeps its empty update, so a
         // refusal here can't come from the edge.
         f.system()->addPreAssignment(new Refusing);
         NewSuccessorFilter filter;
         filter.setSink(&transitions);
         pipeline::SYSTEM_KEY.send(filter, f.system());
         Transition t(s, ConstEdgeArray(sourceEdge(f)));
         filter.tryPut(&t);
     }},
    {"delay filter, invariant",
     [](SystemFixture& f, GlobalState* s, RecordingTransitionSink& transitions,
        RecordingStateSink&) {
         f.location(0, 0)->setInvariant(refusingCondition(), "f()");
         DelayFilter filter;
         filter.setSink(&transitions);
         pipeline::SYSTEM_KEY.send(filter, f.system());
         // The transition has no edges; what refuses is the invariant of the location the state is
         // in.
         Transition t(s, ConstEdgeArray::empty());
         filter.tryPut(&t);
     }},
    {"clock guard filter, clock guard",
     [](SystemFixture& f, GlobalState* s, RecordingTransitionSink& transitions,
        RecordingStateSink&) {
         Edge* edge = f.edge(0, 0);
         edge->setGuard(edge->getIntegerGuard(), refusingCondition(), "f()");
         EvaluateClockGuardFilter filter;
         filter.setSink(&transitions);
         Transition t(s, ConstEdgeArray(sourceEdge(f)));
         filter.tryPut(&t);
     }},
    {"query filter, property atom",
     [](SystemFixture&, GlobalState* s, RecordingTransitionSink&, RecordingStateSink& states) {
         // Declared before the filter, which receives only a raw pointer, so that the property is
         // destroyed after it.
         const base::Pointer<TCTLExpression> property = refusingCondition();
         QueryFilter filter;
         filter.setSink(&states);
         pipeline::EXPRESSION_KEY.send(filter, property.get());
         filter.prepare();
         filter.tryPut(OwnedState(s));
     }},
};

TEST(RefusalRelease, EveryStageGivesItsStateBack)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stage);
        // The rows change the model they run on, so each needs a freshly built one.
        SystemFixture f(network());
        // Done before the pool is measured: a stage that draws a spare state from a stocked pool
        // and returns it leaves the size as it was, whereas a spare allocated anew would raise the
        // count by one more.
        testing_support::warmPool(f.system(), 4);
        GlobalState* s = f.state({0});
        RecordingTransitionSink transitions;
        RecordingStateSink states;
        // Read once s is out of the pool, so its return accounts for the expected increase of
        // exactly one.
        const size_t poolBefore = f.system()->statePool.size();

        EXPECT_THROW(row.run(f, s, transitions, states), RuntimeError);

        EXPECT_TRUE(transitions.states.empty());
        EXPECT_TRUE(states.states.empty());
        const std::vector<GlobalState*>& pool = f.system()->statePool;
        EXPECT_EQ(pool.size(), poolBefore + 1);
        // The size alone could be right with some other state returned; the count of s tells a
        // lost state (0) from one released twice (2).
        EXPECT_EQ(std::count(pool.begin(), pool.end(), s), 1);
    }
}

} // namespace
