#include "verifier/check/ModelChecker.h"

#include <cassert>
#include <memory>

#include "base/ScopeGuard.h"
#include "verifier/check/CheckerExceptions.h"
#include "verifier/check/CostFunctions.h"
#include "verifier/check/JobProgressFilter.h"
#include "verifier/check/ListFactory.h"
#include "verifier/check/PropertyKind.h"
#include "verifier/check/StopSink.h"
#include "verifier/check/deadlock/containsDeadlock.h"
#include "verifier/check/liveness/LeadsToChecker.h"
#include "verifier/check/liveness/LivenessChecker.h"
#include "verifier/check/liveness/LivenessWitness.h"
#include "verifier/check/replay/buildPath.h"
#include "verifier/model/conditions/ConstantClockBounds.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/state/ZoneBounds.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/successors/SortingFilter.h"
#include "verifier/search/transitions/PriorityTransitionFilter.h"

namespace {

// Keeps extrapolation from ever cutting the clock whose value is the cost.
constexpr int TAU_UPPER_BOUND = 1073741823;

} // namespace

ModelChecker::ModelChecker(ORKA::TimedAutomataSystem* model, const VerificationOptions& options)
    : TavrinSystem(model, options.trace == TRACE_FASTEST, options.trace == TRACE_SHORTEST,
                   (options.representation & REPRESENTATION_PASSED_MODE) != 0),
      options(options)
{
    checkOptions(this->options);
    warnings = this->options.warnings;
    spaceOpt = this->options.reduction;
    costFunction = pruningFunction = CostFunctions::forTrace(this->options.trace);
    configuration.addMapping(PROGRESS_FILTER, &createJobProgressFilter);
    if (this->options.order == ORDER_RANDOM_DEPTH_FIRST)
        configuration.addMapping(SORTING_FILTER, &RandomSortingFilter::newInstance);
    if (system->hasPriorities)
        configuration.addMapping(NEW_TRANSITION_FILTER, &createPriorityTransitionFilter);
    bindActivation();
}

ModelChecker::~ModelChecker()
{
    ListFactory::setSystem(nullptr);
    dropSearch();
    searchedSystem = nullptr;
}

void ModelChecker::checkOptions(VerificationOptions& options)
{
    if (options.trace != TRACE_FASTEST)
        return;
    if (options.normalisationKind == NORMALISATION_AUTOMATIC)
        options.normalisationKind = NORMALISATION_LU;
    else if (options.normalisationKind != NORMALISATION_LU)
        throw InvalidOptionsException("Must use LU normalisation for continous cost");
}

const char* ModelChecker::normalisationFor(int kind, bool hasDifferences, bool lu)
{
    switch (kind) {
    case NORMALISATION_AUTOMATIC:
        if (hasDifferences)
            return DIFFERENCE_NORMALISATION_FILTER;
        return lu ? LU_LOCAL_NORMALISATION_FILTER : LOCAL_NORMALISATION_FILTER;
    case NORMALISATION_DIFFERENCE: return DIFFERENCE_NORMALISATION_FILTER;
    case NORMALISATION_LOCAL:
        if (hasDifferences)
            throw SystemException(
                "Need difference extrapolation for system with difference constraints");
        return LOCAL_NORMALISATION_FILTER;
    case NORMALISATION_LU:
        if (hasDifferences)
            throw SystemException(
                "Need difference extrapolation for system with difference constraints");
        if (!lu)
            throw SystemException("Cannot use LU extrapolation for this property");
        return LU_LOCAL_NORMALISATION_FILTER;
    default: return nullptr;
    }
}

void ModelChecker::bindActivation()
{
    // Another system may have been active since: its activation cleared
    // the registries and the discrete cost, and ours compiled anew.
    if (options.trace == TRACE_SHORTEST) {
        CostFunctions::setDepthIdx(metaInfo.find("#depth"));
        GlobalState::setDiscreteCost(&CostFunctions::depthCost);
    }
    ListFactory::setOptions(options);
    ListFactory::setSystem(system);
    if (searchedSystem == system)
        return;
    // States, lists and trace entries of the previous compilation do not
    // fit this one.
    dropSearch();
    searchedSystem = system;
    initialState.reset(getInitial());
    hasDifferences = false;
    reused = false;
}

void ModelChecker::dropSearch()
{
    reachabilityFilter.reset();
    traceStore = nullptr;
    initialState.reset();
}

void ModelChecker::abandonSearch()
{
    reachabilityFilter.reset();
    reused = false;
}

base::Pointer<TCTLExpression> ModelChecker::compileTCTLExpression(AbstractJob* job)
{
    assert(job != nullptr);
    const int type = job->getType();
    base::Pointer<TCTLExpression> condition;
    if (type >= A_BOX && type <= A_DIAMOND) {
        condition = builder->compileTCTLExpression(job->getExpression());
    } else if (type == LEADS_TO) {
        const ORKA::expression_t sides = job->getExpression();
        assert(sides.getSize() == 2);
        base::Pointer<TCTLExpression> left = builder->compileTCTLExpression(sides[0]);
        base::Pointer<TCTLExpression> right = builder->compileTCTLExpression(sides[1]);
        condition = new OrExpr(left, right);
    } else {
        throw Bug("Invalid property type");
    }
    refuseConstantClockBoundsOutOfRange(*condition);
    return condition;
}

namespace {

// How the searched state space stands to the model's.
enum class Approximation {
    exact,
    over,  // may hold states the model cannot reach: a find may be spurious
    under, // may miss reachable states: finding nothing proves nothing
};

// What the search's find means, by kind (in PropertyKind's order) and
// approximation. E<> and E[] search for a witness, A[], A<> and --> for a
// counterexample; an approximation answers MAYBE where it cannot be sure.
struct Verdict
{
    AbstractJob::status_t found;
    AbstractJob::status_t notFound;
};
constexpr AbstractJob::status_t SAT = AbstractJob::SATISFIED;
constexpr AbstractJob::status_t NOT = AbstractJob::NOT_SATISFIED;
constexpr AbstractJob::status_t MAYBE = AbstractJob::MAYBE;
constexpr Verdict VERDICTS[5][3] = {
    //             exact         over            under
    /* A[]  */ {{NOT, SAT}, {MAYBE, SAT}, {NOT, MAYBE}},
    /* E<>  */ {{SAT, NOT}, {MAYBE, NOT}, {SAT, MAYBE}},
    /* E[]  */ {{SAT, NOT}, {MAYBE, NOT}, {SAT, MAYBE}},
    /* A<>  */ {{NOT, SAT}, {MAYBE, SAT}, {NOT, MAYBE}},
    /* -->  */ {{NOT, SAT}, {MAYBE, SAT}, {NOT, MAYBE}},
};
static_assert(A_BOX == 0 && E_DIAMOND == 1 && E_BOX == 2 && A_DIAMOND == 3 && LEADS_TO == 4);

AbstractJob::status_t verdictFor(int type, Approximation approximation, bool found)
{
    assert(type >= A_BOX && type <= LEADS_TO);
    const Verdict& row = VERDICTS[type][static_cast<int>(approximation)];
    return found ? row.found : row.notFound;
}

} // namespace

void ModelChecker::modelCheck(AbstractJob* job)
{
    assert(job != nullptr);
    // A check that ends by an exception leaves nothing half-run to continue.
    base::ScopeGuard abandonOnFailure([this] { abandonSearch(); });
    initialise();
    bindActivation();
    const base::Pointer<TCTLExpression> condition = searchedCondition(job);
    NormalisationInfo bounds;
    condition->accept(bounds);
    start(job);
    check(condition, bounds, job);
    abandonOnFailure.dismiss();
}

void ModelChecker::modelCheck(NormalisationInfo& bounds, AbstractJob* job)
{
    assert(job != nullptr);
    base::ScopeGuard abandonOnFailure([this] { abandonSearch(); });
    initialise();
    bindActivation();
    start(job);
    check(searchedCondition(job), bounds, job);
    abandonOnFailure.dismiss();
}

base::Pointer<TCTLExpression> ModelChecker::searchedCondition(AbstractJob* job)
{
    const int type = job->getType();
    base::Pointer<TCTLExpression> condition = compileTCTLExpression(job);
    if (type == A_BOX || type == A_DIAMOND)
        condition = condition->negate();
    return condition;
}

void ModelChecker::start(AbstractJob* job)
{
    this->job = job;
    livenessBytes = 0;
    job->setStatus(AbstractJob::RUNNING);
}

void ModelChecker::check(const base::Pointer<TCTLExpression>& condition, NormalisationInfo& bounds,
                         AbstractJob* job)
{
    const int type = job->getType();
    OwnedState state(allocate());
    job->getInitialState(state.get());
    // LU extrapolation keeps which locations are reachable, not deadlocks
    // or the runs the liveness kinds look for.
    const bool lu = (type == A_BOX || type == E_DIAMOND) && !containsDeadlock(job->getExpression());
    reset(std::move(state), bounds, lu);

    // Bit states, and every representation above the hull, count as
    // missing states; the hull, and difference constraints met by non-zero
    // clock assignments, as adding some. Both at once leave no answer.
    const bool under = options.representation == REPRESENTATION_BIT_STATE ||
        options.representation > REPRESENTATION_CONVEX_HULL;
    const bool mixed = hasDifferences && nonZeroClockUpdates;
    if (under && mixed) {
        job->fatalError("Cannot use under-approximation for system with expressions over clock "
                        "differences and non-zero assignments to clocks.");
        return;
    }
    const Approximation approximation = under                             ? Approximation::under
        : (options.representation == REPRESENTATION_CONVEX_HULL || mixed) ? Approximation::over
                                                                          : Approximation::exact;

    firstPass = FirstPass();
    FirstPassAnswer pass = FirstPassAnswer::handOver;
    if (firstPassApplies(type, lu, options, hasDifferences)) {
        const FirstPassInputs inputs{configuration, options, system.get(), savedInfo,
                                     initialState.get()};
        pass = firstPassAnswer(type, condition, inputs, firstPass, livenessBytes);
    }
    Witness outcome;
    if (pass == FirstPassAnswer::handOver)
        outcome = search(type, condition);
    else
        outcome.found = pass == FirstPassAnswer::confirmedFind;
    // An over-approximated find need not be a run of the model.
    if (outcome.found && approximation != Approximation::over && options.trace != TRACE_NONE) {
        assert(traceStore);
        job->setTrace(traceStore->createTrace(outcome.first),
                      traceStore->createTrace(outcome.first, outcome.second));
    }
    job->setStatus(verdictFor(type, approximation, outcome.found));
}

ModelChecker::Witness ModelChecker::search(int type, const base::Pointer<TCTLExpression>& condition)
{
    switch (type) {
    case A_BOX:
    case E_DIAMOND: {
        const std::pair<bool, int> result = reachable(condition);
        Witness outcome;
        outcome.found = result.first;
        outcome.first = result.second;
        return outcome;
    }
    case E_BOX:
    case A_DIAMOND: return liveness(condition);
    case LEADS_TO: return leadsto(condition);
    default: throw Bug("Unsupported property type.");
    }
}

bool ModelChecker::continuesKeptSearch(const GlobalState* state, const NormalisationInfo& bounds,
                                       bool lu) const
{
    // Only a reachability search keeps one; any search that does not
    // continue it, and any failure, drops it.
    const auto searchKept = [&] { return reachabilityFilter != nullptr; };
    // The difference filter cuts zones into pieces per search.
    const auto noDifferences = [&] { return !hasDifferences; };
    // The kept zones were extrapolated against these clock bounds.
    const auto sameBounds = [&] { return bounds == savedInfo; };
    // Another start explores another state space.
    const auto sameStart = [&] { return initialState && state->equalState(initialState.get()); };
    // A search for the cheapest trace prunes by cost: what it kept is not
    // the whole state space.
    const auto costFree = [&] {
        return costFunction == nullptr && supCostFunction == nullptr && pruningFunction == nullptr;
    };
    // Bit states keep no states to expand again.
    const auto statesStored = [&] { return options.representation != REPRESENTATION_BIT_STATE; };
    // The client may turn it off.
    const auto reuseAsked = [&] { return options.reuse; };
    // The kept zones went through the extrapolation this choice picks.
    const auto sameExtrapolation = [&] { return lu == savedLU; };
    return searchKept() && noDifferences() && sameBounds() && sameStart() && costFree() &&
        statesStored() && reuseAsked() && sameExtrapolation();
}

void ModelChecker::reset(OwnedState state, NormalisationInfo bounds, bool lu)
{
    assert(state);
    if (options.trace == TRACE_FASTEST) {
        assert(tauClock >= 0 && static_cast<size_t>(tauClock) < bounds.upper.size());
        bounds.upper[static_cast<size_t>(tauClock)] = TAU_UPPER_BOUND;
    }
    NormalisationInfo withModel(bounds);
    system->accept(withModel);
    hasDifferences = !withModel.differences.empty();

    if (continuesKeptSearch(state.get(), bounds, lu)) {
        reused = true;
        return;
    }

    reused = false;
    base::Pointer<TraceStore> store;
    if (options.trace != TRACE_NONE)
        store = new MemoryTraceStore();
    // The search is dropped even when the choice below refuses: the old
    // one no longer matches the saved bounds.
    dropSearch();
    traceStore = store;
    initialState = std::move(state);
    initialState->traceIndex = traceStore ? traceStore->put(ConstEdgeArray::empty(), -1) : -1;
    savedInfo = bounds;
    savedLU = lu;
    const char* extrapolation = normalisationFor(options.normalisationKind, hasDifferences, lu);
    if (extrapolation != nullptr)
        configuration.addMapping(NORMALISATION_FILTER, extrapolation);
}

void ModelChecker::prepareReachabilityFilter()
{
    if (!reachabilityFilter) {
        reachabilityFilter =
            newReachabilityFilter(configuration, options.reuse, system.get(), traceStore.get());
    }
    pipeline::EXPRESSION_INFO_KEY.send(reachabilityFilter.get(), &savedInfo);
    const bool silent = !options.verbose;
    pipeline::SILENT_KEY.send(reachabilityFilter.get(), &silent);
    pipeline::JOB_KEY.send(reachabilityFilter.get(), job);
}

std::pair<bool, int> ModelChecker::reachable(base::Pointer<TCTLExpression> condition)
{
    prepareReachabilityFilter();
    std::unique_ptr<StopSink> sink;
    switch (options.trace) {
    case TRACE_NONE:
    case TRACE_SOME:
        sink = std::make_unique<StopSink>(reachabilityFilter.get(), costFunction);
        break;
    case TRACE_SHORTEST:
    case TRACE_FASTEST:
        sink = std::make_unique<MinCostSink>(reachabilityFilter.get(), costFunction);
        break;
    default: throw Bug("Cannot handle the requested trace type.");
    }
    reachabilityFilter->setSink(sink.get());
    pipeline::EXPRESSION_KEY.send(reachabilityFilter.get(), condition.get());
    pipeline::PRUNING_KEY.send(reachabilityFilter.get(), pruningFunction);
    pipeline::INFCOST_KEY.send(reachabilityFilter.get(), costFunction);
    pipeline::SUPCOST_KEY.send(reachabilityFilter.get(), supCostFunction);
    pipeline::PASSEDSIZE_KEY.send(reachabilityFilter.get(), &options.passedSize);
    reachabilityFilter->prepare();
    reused ? reachabilityFilter->resume() : reachabilityFilter->tryPut(*initialState.get());
    reachabilityFilter->unprepare();
    // The filter must not reach the sink once it is gone.
    reachabilityFilter->setSink(nullptr);

    const GlobalState* found = sink->getFound();
    return {found != nullptr, found != nullptr ? found->traceIndex : -1};
}

base::Pointer<Path> ModelChecker::buildPath(const GlobalState* start, base::Pointer<Trace> trace,
                                            base::Pointer<TCTLExpression> goal)
{
    assert(start != nullptr && trace && goal);
    initialise();
    // No extrapolation on the replay: its zones keep every bound the trace
    // forms, which may leave the range a zone can hold. A branch that would
    // is dropped, and the replay, no longer exact, refused.
    CheckedZoneArithmetic checked;
    base::Pointer<Path> leaf;
    try {
        leaf = ::buildPath(configuration, start, trace, goal);
    } catch (const Bug&) {
        CheckedZoneArithmetic::refuseIfBoundLeftRange();
        throw;
    }
    CheckedZoneArithmetic::refuseIfBoundLeftRange();
    return leaf;
}

bool ModelChecker::isWitness(const GlobalState* start, base::Pointer<Trace> tail,
                             base::Pointer<Trace> cycle, AbstractJob* job)
{
    assert(start != nullptr && tail && cycle && job != nullptr);
    initialise();
    base::Pointer<TCTLExpression> condition = compileTCTLExpression(job);
    base::Pointer<TCTLExpression> keep;
    base::Pointer<TCTLExpression> reach;
    switch (job->getType()) {
    case E_BOX: keep = condition; break;
    case A_DIAMOND: keep = condition->negate(); break;
    case LEADS_TO: {
        // As the leads-to search takes the condition apart.
        auto* sides = dynamic_cast<OrExpr*>(condition.get());
        assert(sides != nullptr);
        keep = sides->getRight()->negate();
        reach = sides->getLeft();
        break;
    }
    default: throw Bug("Invalid property type");
    }
    CheckedZoneArithmetic checked;
    bool witness = false;
    try {
        witness = isLivenessWitness(configuration, savedInfo, start, tail, cycle, keep, reach);
    } catch (const Bug&) {
        CheckedZoneArithmetic::refuseIfBoundLeftRange();
        throw;
    }
    CheckedZoneArithmetic::refuseIfBoundLeftRange();
    return witness;
}

ModelChecker::Witness ModelChecker::liveness(base::Pointer<TCTLExpression> condition)
{
    std::unique_ptr<LivenessChecker> checker(createLivenessChecker(configuration));
    return runToWitness(*checker, system.get(), traceStore.get(), &savedInfo, condition.get(),
                        &options.passedSize, initialState.get(), livenessBytes);
}

ModelChecker::Witness ModelChecker::leadsto(base::Pointer<TCTLExpression> condition)
{
    prepareReachabilityFilter();
    std::unique_ptr<LeadsToChecker> checker(
        createLeadsToChecker(reachabilityFilter.get(), configuration));
    // The leads-to checker lets go of the reachability filter as it
    // unprepares; the filter outlives it.
    return runToWitness(*checker, system.get(), traceStore.get(), &savedInfo, condition.get(),
                        &options.passedSize, reused ? nullptr : initialState.get(), livenessBytes);
}

size_t ModelChecker::getSearchBytes() const
{
    size_t bytes = livenessBytes;
    if (reachabilityFilter && reachabilityFilter->getPassedWaitingList() != nullptr)
        bytes += reachabilityFilter->getPassedWaitingList()->getBytesHeld();
    if (traceStore)
        bytes += traceStore->getBytesHeld();
    if (firstPass.ran && (!firstPass.found || firstPass.confirmed))
        bytes += firstPass.bytes;
    return bytes;
}
