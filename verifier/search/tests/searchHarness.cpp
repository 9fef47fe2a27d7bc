/*
 * Drives reachability searches over a fixture model and turns the states found into plain integer
 * vectors that tests can compare. The Search constructor sends the filter its settings as pipeline
 * keys; run and resume then do the work between prepare and unprepare. States the filter passes on
 * arrive in GoalSink::tryPut, which records them and can send STOP back to the same filter through
 * owner. The filter gets raw pointers to the sink, goal, store and bounds held by Search, so a
 * Search has to stay in place while it is in use.
 */
#include "verifier/search/tests/searchHarness.h"

#include "verifier/model/VerificationOptions.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/lists/passedWaitingListFactories.h"

#include <gtest/gtest.h>

namespace harness {

namespace {

// accept calls nothing on the visitor, so a visitor learns nothing about the clocks, variables or
// constants the predicate looks at.
class PredicateExpression : public Expression
{
public:
    explicit PredicateExpression(StatePredicate predicate) : predicate(std::move(predicate)) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override
    {
        return predicate(state->getGlobalState()) ? 1 : 0;
    }

private:
    StatePredicate predicate;
};

// Order and representation are template arguments because the factory key carries a plain function
// pointer, which has no room for captured options: each combination has to be a function of its
// own.
template <order_t ORDER, int REPRESENTATION>
PassedWaitingList* makeList()
{
    PassedWaitingList* list = createSimplePassedWaitingList(
        ORDER, REPRESENTATION == REPRESENTATION_CONVEX_HULL ? CONVEX_HULL_SET : ZONE_SET);
    const bool reduce = REPRESENTATION == REPRESENTATION_COMPACT;
    // Sent for false as well, so the list does not depend on its own default.
    pipeline::REDUCE_KEY.send(list, &reduce);
    return list;
}

template <order_t ORDER>
PassedWaitingList* makeBitStateList()
{
    return createBitStateHashingPassedWaitingList(ORDER);
}

} // namespace

base::Pointer<TCTLExpression> goal(StatePredicate predicate)
{
    base::Pointer<Expression> expression(new PredicateExpression(std::move(predicate)));
    return base::Pointer<TCTLExpression>(new TCTLExpressionAdaptor(expression));
}

std::vector<int32_t> discreteOf(const fixture::SystemFixture& model, const GlobalState* state)
{
    std::vector<int32_t> discrete;
    const size_t processes = model.network().processes.size();
    for (unsigned p = 0; p < processes; ++p)
        discrete.push_back(static_cast<int32_t>(state->getLocation(p)->localIndex));
    // The cast is there only because getIntegerReference is called on a non-const state; the
    // values are just read.
    const int32_t* values = const_cast<GlobalState*>(state)->getIntegerReference();
    for (size_t k = 0; k < model.network().ints.size(); ++k)
        discrete.push_back(values[k]);
    return discrete;
}

bool GoalSink::tryPut(GlobalState& borrowed)
{
    // The state is lent, so its values are copied out and no pointer to it is kept.
    GlobalState* state = &borrowed;
    seen.push_back(discreteOf(model, state));
    traceIndices.push_back(state->traceIndex);
    if (stopWhen && stopWhen(state)) {
        const bool stop = true;
        // A stop without an owner fails the test but does not crash it; the search then simply
        // runs on.
        EXPECT_NE(owner, nullptr);
        if (owner != nullptr)
            pipeline::STOP_KEY.send(owner, &stop);
    }
    // The answer is true even after a stop, which travels by STOP_KEY and not by the return value.
    return true;
}

PassedWaitingList* (*listFactory(const SearchOptions& options))()
{
    // Any order other than QUEUE_ORDER selects the stack variants.
    const bool stack = options.order != QUEUE_ORDER;
    switch (options.representation) {
    case REPRESENTATION_BIT_STATE:
        return stack ? &makeBitStateList<STACK_ORDER> : &makeBitStateList<QUEUE_ORDER>;
    case REPRESENTATION_CONVEX_HULL:
        return stack ? &makeList<STACK_ORDER, REPRESENTATION_CONVEX_HULL>
                     : &makeList<QUEUE_ORDER, REPRESENTATION_CONVEX_HULL>;
    case REPRESENTATION_COMPACT:
        return stack ? &makeList<STACK_ORDER, REPRESENTATION_COMPACT>
                     : &makeList<QUEUE_ORDER, REPRESENTATION_COMPACT>;
    default:
        return stack ? &makeList<STACK_ORDER, REPRESENTATION_DBM>
                     : &makeList<QUEUE_ORDER, REPRESENTATION_DBM>;
    }
}

Search::Search(const fixture::SystemFixture& model, const SearchOptions& options,
               base::Pointer<TCTLExpression> property, const FilterConfiguration& configuration)
    : sink(model), model(model), search(createReachabilityFilter(configuration)),
      property(std::move(property))
{
    // spaceOpt is shared and not a member: it keeps this value after the Search is gone, until
    // something sets it again.
    spaceOpt = options.reduction;
    const bool reuse = options.reuse;
    pipeline::REUSE_KEY.send(search, &reuse);
    pipeline::PWLISTFACTORY_KEY.send(search, listFactory(options));
    pipeline::SYSTEM_KEY.send(search, model.system());
    if (options.trace)
        store = new MemoryTraceStore();
    // Without SearchOptions::trace the store is still null here, and that null is what the filter
    // receives.
    pipeline::TRACESTORE_KEY.send(search, store.get());
    pipeline::EXPRESSION_INFO_KEY.send(search, &propertyBounds);
    const bool silent = true;
    pipeline::SILENT_KEY.send(search, &silent);
    pipeline::JOB_KEY.send(search, nullptr);
    sink.owner = search.get();
    search->setSink(&sink);
    // The parameter was moved from in the initialiser list, so the goal must be read from the
    // member; the plain name would give the emptied parameter.
    pipeline::EXPRESSION_KEY.send(search, this->property.get());
    pipeline::PRUNING_KEY.send(search, nullptr);
    pipeline::INFCOST_KEY.send(search, nullptr);
    pipeline::SUPCOST_KEY.send(search, nullptr);
    const int passedSize = 1 << 27;
    pipeline::PASSEDSIZE_KEY.send(search, &passedSize);
}

Search::~Search() = default;

void Search::run()
{
    std::vector<int> initial;
    for (const fixture::ProcessSpec& process : model.network().processes)
        initial.push_back(process.initial);
    GlobalState* start = model.state(initial);
    // The start state needs its own store entry, with no edges and -1 for want of an earlier one,
    // before it enters the search.
    if (store)
        start->traceIndex = store->put(ConstEdgeArray::empty(), -1);
    search->prepare();
    search->tryPut(*start);
    search->unprepare();
    // tryPut was only lent the state, so the reference from model.state is dropped here, once the
    // search is finished with it.
    start->release();
}

void Search::resume()
{
    search->prepare();
    search->resume();
    search->unprepare();
}

} // namespace harness
