#include "verifier/check/liveness/LivenessWitness.h"

#include "verifier/check/deadlock/DeadlockDetector.h"
#include "verifier/check/liveness/ConvexDelayFilter.h"
#include "verifier/check/liveness/DFSStack.h"
#include "verifier/check/liveness/RestrictedDelayFilter.h"
#include "verifier/check/liveness/UnboundednessDetector.h"
#include "verifier/check/replay/Path.h"
#include "verifier/check/replay/StepSelector.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/pipeline/ConnectableCollection.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/pipeline/FunctionToSinkAdapter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/pipeline/wire.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/lists/PassedList.h"
#include "verifier/search/query/QueryFilter.h"
#include "verifier/search/stages.h"
#include "verifier/search/successors/SUCCESSORWrapperFilter.h"
#include "verifier/search/successors/SuccessorToGlobalStateFilter.h"

#include <cassert>
#include <memory>
#include <utility>
#include <vector>

namespace {

using TransitionFilter = pipeline::Filter<GlobalState, Transition>;
using SuccessorFilter = pipeline::Filter<Transition, Transition>;
using StateFilter = pipeline::Filter<GlobalState, GlobalState>;
using Layer = std::vector<base::Pointer<Path>>;

// The first report of a detector or of the loop test.
class Reports : public pipeline::Sink<std::pair<int, int>>
{
public:
    bool tryPut(std::pair<int, int>* report) override
    {
        if (!found)
            first = *report;
        found = true;
        return true;
    }
    bool found = false;
    std::pair<int, int> first{-1, -1};
};

// The loop test meets every state as new.
class NothingPassed : public PassedList
{
public:
    bool tryPut(GlobalState&) override { return true; }
    void clear() override { }
    bool lookup(GlobalState*) const override { return false; }
};

// The stages of both searches, each ending in a layer of branches.
class Chains
{
public:
    Chains(const FilterConfiguration& configuration, const NormalisationInfo& bounds,
           System* system, const base::Pointer<TCTLExpression>& keep,
           const base::Pointer<TCTLExpression>& reach);
    ~Chains() { parts.unprepare(); }
    Chains(const Chains&) = delete;
    Chains& operator=(const Chains&) = delete;

    // The root (taken over) after the liveness search's delay.
    void liveRoot(GlobalState* root, Layer& out);
    // The root (taken over) as the reachability search starts from it.
    void reachRoot(GlobalState* root, Layer& out);
    // The branches of `from` after one step of either search.
    void liveStep(const Layer& from, ConstEdgeArray step, Layer& out);
    void reachStep(const Layer& from, ConstEdgeArray step, Layer& out);
    // Copies of the pieces of the state (borrowed) where reach holds, as the
    // reachability search hands them to the liveness search.
    void pieces(const GlobalState* state, OwnedStateVector& out);

private:
    void step(TransitionFilter* transitions, StepSelector* selector, const Layer& from,
              ConstEdgeArray edges, Layer& out);
    bool append(OwnedState state);

    pipeline::ConnectableCollection parts;
    TransitionFilter* liveTransitions;
    StepSelector* liveSelector;
    SuccessorFilter* keepDelay;
    TransitionFilter* reachTransitions = nullptr;
    StepSelector* reachSelector = nullptr;
    SuccessorFilter* reachDelay = nullptr;
    QueryFilter* query = nullptr;

    Path* parent = nullptr;
    ConstEdgeArray edges = ConstEdgeArray::empty();
    Layer* into = nullptr;
    OwnedStateVector* collected = nullptr;
};

template <class T>
T* as(pipeline::Connectable* part)
{
    T* typed = dynamic_cast<T*>(part);
    assert(typed != nullptr);
    return typed;
}

Chains::Chains(const FilterConfiguration& configuration, const NormalisationInfo& bounds,
               System* system, const base::Pointer<TCTLExpression>& keep,
               const base::Pointer<TCTLExpression>& reach)
{
    auto appendStep = [this](Transition* item) { return append(OwnedState(item->state)); };
    auto appendState = [this](OwnedState&& state) { return append(std::move(state)); };
    using TransitionAppend = pipeline::FunctionToSinkAdapter<decltype(appendStep), Transition>;
    using StateAppend = pipeline::FunctionToSinkAdapter<decltype(appendState), GlobalState>;

    // As the liveness search: successor, delay within keep, extrapolation.
    liveTransitions =
        parts.own(requireStage<TransitionFilter>(configuration, NEW_TRANSITION_FILTER));
    liveSelector = parts.own(new StepSelector());
    auto* liveSuccessor =
        parts.own(requireStage<SuccessorFilter>(configuration, NEW_SUCCESSOR_FILTER));
    pipeline::Connectable* delay =
        parts.own(keep->isConvex() ? createConvexDelayFilter() : createRestrictedDelayFilter());
    keepDelay = as<SuccessorFilter>(delay);
    auto* liveExtrapolation = parts.own(createSuccessorWrapperFilter(
        requireStage<StateFilter>(configuration, NORMALISATION_FILTER)));
    auto* liveAppend = parts.own(new TransitionAppend(appendStep));
    pipeline::wire(liveTransitions, liveSelector, liveSuccessor, keepDelay, liveExtrapolation,
                   liveAppend);

    if (reach) {
        // As the reachability search: successor, delay, [clock reduction],
        // extrapolation; the query hands on the pieces where reach holds.
        reachTransitions =
            parts.own(requireStage<TransitionFilter>(configuration, NEW_TRANSITION_FILTER));
        reachSelector = parts.own(new StepSelector());
        auto* reachSuccessor =
            parts.own(requireStage<SuccessorFilter>(configuration, NEW_SUCCESSOR_FILTER));
        reachDelay = parts.own(requireStage<SuccessorFilter>(configuration, DELAY_FILTER));
        auto* toState = parts.own(
            as<pipeline::Filter<Transition, GlobalState>>(createSuccessorToGlobalStateFilter()));
        StateFilter* reduction =
            parts.own(createStage<StateFilter>(configuration, CLOCK_REDUCTION_FILTER));
        auto* reachExtrapolation =
            parts.own(requireStage<StateFilter>(configuration, NORMALISATION_FILTER));
        auto* reachAppend = parts.own(new StateAppend(appendState));
        pipeline::wire(reachTransitions, reachSelector, reachSuccessor, reachDelay, toState,
                       reduction, reachExtrapolation, reachAppend);

        query = parts.own(as<QueryFilter>(createQueryFilter()));
        auto collect = [this](GlobalState& piece) {
            collected->push(OwnedState(piece.copy()));
            return true;
        };
        auto* collector = parts.own(
            new pipeline::FunctionToSinkAdapter<decltype(collect), GlobalState&>(collect));
        query->setSink(collector);
    }

    pipeline::SYSTEM_KEY.send(parts, system);
    pipeline::EXPRESSION_INFO_KEY.send(parts, &bounds);
    pipeline::EXPRESSION_KEY.send(keepDelay, keep.get());
    if (query != nullptr)
        pipeline::EXPRESSION_KEY.send(query, reach.get());
    parts.prepare();
}

bool Chains::append(OwnedState state)
{
    assert(into != nullptr);
    // Released only once the node's memory is had.
    base::Pointer<Path> node = new Path(parent, edges, state.release());
    into->push_back(node);
    return true;
}

void Chains::liveRoot(GlobalState* root, Layer& out)
{
    into = &out;
    parent = nullptr;
    edges = ConstEdgeArray::empty();
    Transition start(root, ConstEdgeArray::empty());
    keepDelay->tryPut(&start);
}

void Chains::reachRoot(GlobalState* root, Layer& out)
{
    into = &out;
    parent = nullptr;
    edges = ConstEdgeArray::empty();
    root->saveFlag = 1;
    Transition start(root, ConstEdgeArray::empty());
    reachDelay->tryPut(&start);
}

void Chains::step(TransitionFilter* transitions, StepSelector* selector, const Layer& from,
                  ConstEdgeArray step, Layer& out)
{
    into = &out;
    edges = step;
    selector->select(step);
    for (const base::Pointer<Path>& branch : from) {
        parent = branch.get();
        transitions->tryPut(OwnedState(branch->state->copy()));
        if (out.size() > maxBranches)
            out.resize(maxBranches);
    }
    parent = nullptr;
}

void Chains::liveStep(const Layer& from, ConstEdgeArray step, Layer& out)
{
    this->step(liveTransitions, liveSelector, from, step, out);
}

void Chains::reachStep(const Layer& from, ConstEdgeArray step, Layer& out)
{
    assert(reachTransitions != nullptr);
    this->step(reachTransitions, reachSelector, from, step, out);
}

void Chains::pieces(const GlobalState* state, OwnedStateVector& out)
{
    assert(query != nullptr);
    collected = &out;
    query->tryPut(OwnedState(state->copy()));
    collected = nullptr;
}

// Drops every branch whose state equals one before it: from there on both
// make the same states.
void dropRepeats(Layer& layer)
{
    Layer kept;
    for (base::Pointer<Path>& branch : layer) {
        bool repeated = false;
        for (const base::Pointer<Path>& earlier : kept)
            if (earlier->state->equalState(branch->state)) {
                repeated = true;
                break;
            }
        if (!repeated)
            kept.push_back(std::move(branch));
    }
    layer.swap(kept);
}

// The liveness search's loop test of the last state against the loop start
// `length` steps before it: the states from the loop start on are pushed
// in order, each tested as the search tests it; true only when the last
// one closes the loop onto the loop start.
bool closesLoop(System* system, const Path* last, size_t length)
{
    std::vector<const Path*> loop(length + 1);
    const Path* node = last;
    for (size_t k = length + 1; k-- > 0;) {
        assert(node != nullptr);
        loop[k] = node;
        node = node->parent.get();
    }
    NothingPassed passed;
    Reports reports;
    // Gives the states it holds back when it goes.
    DFSStack stack;
    pipeline::SYSTEM_KEY.send(&stack, system);
    pipeline::PASSEDLIST_KEY.send(&stack, &passed);
    stack.setSink(&reports);
    stack.prepare();
    for (size_t k = 0; k <= length && !reports.found; ++k) {
        OwnedState state(loop[k]->state->copy());
        state->traceIndex = static_cast<int32_t>(k);
        stack.expandFrom(k == 0 ? nullptr : stack.getTop());
        Transition item(state.release(), k == 0 ? ConstEdgeArray::empty() : loop[k]->edges);
        stack.tryPut(&item);
    }
    return reports.found && reports.first == std::pair<int, int>(0, static_cast<int>(length));
}

// The liveness search's detectors on the last state: it cannot move again
// while keep holds, or time passes for ever.
bool endsWithin(System* system, GlobalState* last, const base::Pointer<TCTLExpression>& keep)
{
    Reports reports;
    Transition item(last, ConstEdgeArray::empty());
    {
        pipeline::ConnectableCollection owner;
        auto* deadlocks = new DeadlockDetector();
        owner.add(deadlocks);
        pipeline::SYSTEM_KEY.send(deadlocks, system);
        pipeline::EXPRESSION_KEY.send(deadlocks, keep.get());
        deadlocks->setSink(&reports);
        owner.prepare();
        deadlocks->tryPut(&item);
        owner.unprepare();
    }
    if (reports.found)
        return true;
    UnboundednessDetector unbounded;
    pipeline::SYSTEM_KEY.send(&unbounded, system);
    unbounded.setSink(&reports);
    unbounded.tryPut(&item);
    return reports.found;
}

struct Lasso
{
    std::vector<ConstEdgeArray> steps;
    size_t loopStart; // the tail's length
    size_t cycle;     // the cycle's length
};

bool seenBefore(const Layer& met, const Path* branch)
{
    for (const base::Pointer<Path>& earlier : met)
        if (earlier->state->equalState(branch->state))
            return true;
    return false;
}

// The liveness part from the roots at position `at`: every state keeps the
// condition (the delay filter drops the others), and one branch ends as
// the lasso says. The branches are followed depth first, the last piece of
// a step first, as the search takes them: a step may split every state in
// two, so that the branch of the search can lie beyond any number of
// branches kept side by side. Up to the loop start only the state matters,
// not how it was met: a state met there again is not followed again.
bool follows(Chains& chains, System* system, const Lasso& lasso, Layer roots, size_t at,
             const base::Pointer<TCTLExpression>& keep)
{
    const size_t n = lasso.steps.size();
    assert(at <= lasso.loopStart && lasso.loopStart <= n);
    std::vector<Layer> met(lasso.loopStart + 1);
    // States stepped from or tested, as many as maxBranches side by side
    // at every position would make.
    size_t budget = maxBranches * (n - at + 1);
    // levels[d]: the branches at position at + d still to follow.
    std::vector<Layer> levels;
    levels.push_back(std::move(roots));
    while (!levels.empty()) {
        if (levels.back().empty()) {
            levels.pop_back();
            continue;
        }
        base::Pointer<Path> branch = std::move(levels.back().back());
        levels.back().pop_back();
        const size_t position = at + levels.size() - 1;
        if (position <= lasso.loopStart) {
            if (seenBefore(met[position], branch.get()))
                continue;
            met[position].push_back(branch);
        }
        if (budget == 0)
            return false;
        --budget;
        if (position == n) {
            const bool ends = lasso.cycle == 0 ? endsWithin(system, branch->state, keep)
                                               : closesLoop(system, branch.get(), lasso.cycle);
            if (ends)
                return true;
            continue;
        }
        Layer next;
        chains.liveStep(Layer{branch}, lasso.steps[position], next);
        levels.push_back(std::move(next));
    }
    return false;
}

std::vector<ConstEdgeArray> stepsOf(const base::Pointer<Trace>& trace)
{
    std::vector<ConstEdgeArray> steps;
    for (trace->reset(); !trace->atEnd(); trace->next())
        steps.push_back(trace->getCurrent());
    return steps;
}

} // namespace

bool isLivenessWitness(const FilterConfiguration& configuration, const NormalisationInfo& bounds,
                       const GlobalState* start, const base::Pointer<Trace>& tail,
                       const base::Pointer<Trace>& cycle, const base::Pointer<TCTLExpression>& keep,
                       const base::Pointer<TCTLExpression>& reach)
{
    assert(start != nullptr && tail && cycle && keep);
    Lasso lasso;
    lasso.steps = stepsOf(tail);
    lasso.loopStart = lasso.steps.size();
    const std::vector<ConstEdgeArray> round = stepsOf(cycle);
    lasso.cycle = round.size();
    lasso.steps.insert(lasso.steps.end(), round.begin(), round.end());

    System* system = start->getSystem();
    Chains chains(configuration, bounds, system, keep, reach);
    if (!reach) {
        Layer roots;
        chains.liveRoot(start->copy(), roots);
        return follows(chains, system, lasso, std::move(roots), 0, keep);
    }

    // Leads-to: the reachability part up to the loop start, then from each
    // of its p-states (the latest first: the shortest liveness part) the
    // liveness part.
    std::vector<Layer> prefix(lasso.loopStart + 1);
    chains.reachRoot(start->copy(), prefix[0]);
    for (size_t k = 0; k < lasso.loopStart && !prefix[k].empty(); ++k) {
        chains.reachStep(prefix[k], lasso.steps[k], prefix[k + 1]);
        dropRepeats(prefix[k + 1]);
    }
    for (size_t k = lasso.loopStart + 1; k-- > 0;) {
        for (const base::Pointer<Path>& branch : prefix[k]) {
            OwnedStateVector found;
            chains.pieces(branch->state, found);
            for (size_t p = 0; p < found.size(); ++p) {
                Layer roots;
                chains.liveRoot(found.take(p).release(), roots);
                if (follows(chains, system, lasso, std::move(roots), k, keep))
                    return true;
            }
        }
    }
    return false;
}
