// The model checker's options, extrapolation choice and refusals, the
// deadlock test of formulas, failures during a check and a checker whose
// model another one displaced.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "verifier/check/CheckerExceptions.h"
#include "verifier/check/CostFunctions.h"
#include "verifier/check/deadlock/containsDeadlock.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/handModels.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/exceptions.h"
#include "verifier/search/extrapolation/LocalNormalisationFilter.h"
#include "verifier/search/extrapolation/NormalisationFilter.h"
#include "verifier/search/filterNames.h"

namespace {

// Tests the model checker around its searches: which options and extrapolations it accepts, in
// what order it reports to a job, and what state it keeps between checks. The first tests call
// static functions with bare values, and the later ones build checkers on hand models. Jobs
// derived from RecordingJob provoke failures or record the order of calls. Several tests depend on
// a sequence of checks on one checker, because a kept search, the active model and the compiled
// program all outlast a single check. Refusal texts such as this one are compared in full.
const char* const NEED_DIFFERENCES =
    "Need difference extrapolation for system with difference constraints";
// Expected when LU extrapolation is required, by kind 3 or by fastest traces, and the property
// does not permit it, as with deadlock or E[].
const char* const NO_LU = "Cannot use LU extrapolation for this property";

class ModelCheckerTest : public CheckerFixture
{ };

// checkOptions() may rewrite the kind as well as refuse it. With trace 3, kind 0 turns into 3,
// kind 3 stays, and the other kinds tried are refused. With other traces the kind is left alone,
// so trace 2 with kind 0 keeps 0.
TEST(ModelCheckerOptions, FastestTracesNeedLUExtrapolation)
{
    const struct
    {
        int trace;
        int kind;
        int after; // -1: refused
    } cases[] = {
        {3, 0, 3}, {3, 3, 3}, {3, 1, -1}, {3, 2, -1}, {3, 9, -1},
        {0, 1, 1}, {1, 2, 2}, {2, 3, 3},  {2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("trace " + std::to_string(c.trace) + " kind " + std::to_string(c.kind));
        VerificationOptions options;
        options.trace = c.trace;
        options.normalisationKind = c.kind;
        if (c.after < 0) {
            try {
                ModelChecker::checkOptions(options);
                // Records the failure without leaving the loop, so the remaining cases still run.
                ADD_FAILURE() << "accepted";
            } catch (const InvalidOptionsException& e) {
                EXPECT_STREQ(e.what(), "Must use LU normalisation for continous cost");
            }
            continue;
        }
        ModelChecker::checkOptions(options);
        // The result is read from the same object that was passed in, since the function changes
        // its argument.
        EXPECT_EQ(options.normalisationKind, c.after);
    }
}

// Kind 0 chooses by itself, and differences outrank LU: with both flags set it takes the
// difference filter, with only LU the LU filter, with neither the local one. Kind 1 takes the
// difference filter even without differences. Kinds 2 and 3 are refused on differences, and kind 3
// also without LU. When both obstacles to kind 3 are present, the message about differences comes
// first.
TEST(ModelCheckerOptions, ExtrapolationChoice)
{
    const struct
    {
        int kind;
        bool differences;
        bool lu;
        const char* filter;  // null: unchanged
        const char* refusal; // null: accepted
    } cases[] = {
        {0, true, true, "difference-normalisation-filter", nullptr},
        {0, true, false, "difference-normalisation-filter", nullptr},
        {0, false, true, "lu-local-normalisation-filter", nullptr},
        {0, false, false, "local-normalisation-filter", nullptr},
        {1, true, false, "difference-normalisation-filter", nullptr},
        {1, false, true, "difference-normalisation-filter", nullptr},
        {2, true, true, nullptr, NEED_DIFFERENCES},
        {2, false, true, "local-normalisation-filter", nullptr},
        {2, false, false, "local-normalisation-filter", nullptr},
        {3, true, true, nullptr, NEED_DIFFERENCES},
        {3, true, false, nullptr, NEED_DIFFERENCES},
        {3, false, true, "lu-local-normalisation-filter", nullptr},
        {3, false, false, nullptr, NO_LU},
        {4, true, false, nullptr, nullptr},
        {-1, false, true, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " differences " +
                     std::to_string(c.differences) + " lu " + std::to_string(c.lu));
        if (c.refusal != nullptr) {
            try {
                ModelChecker::normalisationFor(c.kind, c.differences, c.lu);
                ADD_FAILURE() << "accepted";
            } catch (const SystemException& e) {
                EXPECT_STREQ(e.what(), c.refusal);
            }
            continue;
        }
        const char* filter = ModelChecker::normalisationFor(c.kind, c.differences, c.lu);
        // Kinds outside 0 to 3, here 4 and -1, give null and not an exception.
        if (c.filter == nullptr)
            EXPECT_EQ(filter, nullptr);
        else
            EXPECT_STREQ(filter, c.filter);
    }
}

enum class Extrapolation { Difference, Local, LU };

// The extrapolation stage the next search of the checker gets.
Extrapolation chosen(ModelChecker* checker)
{
    // The configuration builds a new stage for this call, and the unique_ptr deletes it again. No
    // search is run with it.
    std::unique_ptr<pipeline::Connectable> stage(
        checker->getConfiguration().createObject(NORMALISATION_FILTER));
    // LU is asked before local, so a stage that were both would count as LU.
    if (dynamic_cast<LULocalNormalisationFilter*>(stage.get()) != nullptr)
        return Extrapolation::LU;
    if (dynamic_cast<LocalNormalisationFilter*>(stage.get()) != nullptr)
        return Extrapolation::Local;
    // What is left must be a difference stage. Any other type, or null, is recorded as a failure,
    // although the function still returns Difference.
    EXPECT_NE(dynamic_cast<NormalisationFilter*>(stage.get()), nullptr);
    return Extrapolation::Difference;
}

TEST_F(ModelCheckerTest, ExtrapolationOfTheSearchAndItsRefusals)
{
    const struct
    {
        const char* name;
        std::string document;
        int trace;
        int kind;
        const char* property;
        const char* verdict; // or the refusal
        // Compared only when the check completes. In the refused rows it is a filler, because the
        // exception passes over the comparison.
        Extrapolation extrapolation;
    } cases[] = {
        {"reachability", handmodels::simple(), 0, 0, "E<> P.B", "T", Extrapolation::LU},
        {"invariance", handmodels::simple(), 1, 0, "A[] P.A", "F", Extrapolation::LU},
        {"deadlock", handmodels::simple(), 0, 0, "E<> deadlock", "T", Extrapolation::Local},
        {"differences", handmodels::differences(), 0, 0, "E<> P.B", "M", Extrapolation::Difference},
        {"difference kind", handmodels::simple(), 0, 1, "E<> P.B", "T", Extrapolation::Difference},
        {"local kind", handmodels::simple(), 0, 2, "E<> P.B", "T", Extrapolation::Local},
        {"local kind, differences", handmodels::differences(), 0, 2, "E<> P.B", NEED_DIFFERENCES,
         Extrapolation::Difference},
        {"LU kind, deadlock", handmodels::simple(), 0, 3, "A[] not deadlock", NO_LU,
         Extrapolation::Difference},
        {"fastest", handmodels::simple(), 3, 0, "E<> P.B", "T", Extrapolation::LU},
        {"fastest, deadlock", handmodels::simple(), 3, 0, "E<> deadlock", NO_LU,
         Extrapolation::Difference},
        {"fastest, differences", handmodels::differences(), 3, 0, "E<> P.B", NEED_DIFFERENCES,
         Extrapolation::Difference},
        {"fastest, E[]", handmodels::simple(), 3, 0, "E[] P.A", NO_LU, Extrapolation::Difference},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VerificationOptions options;
        options.trace = c.trace;
        options.normalisationKind = c.kind;
        options.reuse = true;
        ModelChecker* checker = this->checker(c.document, options);
        ASSERT_NE(checker, nullptr);
        RecordingJob* j = job(checker, c.property);
        ASSERT_NE(j, nullptr);
        std::string outcome;
        try {
            // These refusals depend on the model or the property, so the checker is built first
            // and they surface only here. Kind 2 on a model with differences is one example.
            checker->modelCheck(j);
            outcome = verdictLetter(j->lastStatus());
            // Asked after the check, while the configuration still holds the stage chosen for this
            // property.
            EXPECT_EQ(chosen(checker), c.extrapolation);
        } catch (const SystemException& e) {
            outcome = e.what();
            // Refused before any search: the job saw it running only.
            EXPECT_EQ(j->statuses, std::vector<AbstractJob::status_t>{AbstractJob::RUNNING});
            EXPECT_EQ(j->traceCalls, 0);
        }
        // The outcome is either a verdict letter or the text of the refusal, so one comparison
        // serves both sorts of row.
        EXPECT_EQ(outcome, c.verdict);
        systems.clear();
    }
}

// Fastest traces with local extrapolation are refused inside the constructor. A checker that never
// came to exist must not stay registered as the active one, or the pointer would refer to a
// destroyed object.
TEST_F(ModelCheckerTest, OptionRefusalLeavesNoModelActive)
{
    VerificationOptions options;
    options.trace = TRACE_FASTEST;
    options.normalisationKind = NORMALISATION_LOCAL;
    ORKA::TimedAutomataSystem* network = load(handmodels::simple());
    ASSERT_NE(network, nullptr);
    try {
        base::Pointer<ModelChecker> refused(new ModelChecker(network, options));
        ADD_FAILURE() << "built";
    } catch (const InvalidOptionsException& e) {
        EXPECT_STREQ(e.what(), "Must use LU normalisation for continous cost");
    }
    EXPECT_EQ(TavrinSystem::active, nullptr);
}

// The properties are only parsed and never checked. The third case hides deadlock under a
// negation, a disjunction and a conjunction, so the test has to descend through all of them. The
// last two show that clock and integer conditions alone do not count.
TEST_F(ModelCheckerTest, DeadlockFoundAtAnyDepth)
{
    VerificationOptions options;
    ModelChecker* checker = this->checker(handmodels::simple(), options);
    ASSERT_NE(checker, nullptr);
    const struct
    {
        const char* property;
        bool deadlock;
    } cases[] = {
        {"E<> deadlock", true},
        {"A[] not deadlock", true},
        {"E<> P.A && !(x > 1 || (i == 0 && deadlock))", true},
        {"E<> P.A && x > 1", false},
        {"A[] i <= 1", false},
    };
    for (const auto& c : cases) {
        RecordingJob* j = job(checker, c.property);
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(containsDeadlock(j->expression), c.deadlock) << c.property;
    }
    // An empty expression is valid input and contains no deadlock.
    EXPECT_FALSE(containsDeadlock(ORKA::expression_t()));
}

TEST_F(ModelCheckerTest, PropertyTypeOutsideTheKnownOnesIsABug)
{
    VerificationOptions options;
    options.reuse = true;
    ModelChecker* checker = this->checker(handmodels::simple(), options);
    ASSERT_NE(checker, nullptr);
    // Leaves a kept search behind, so that the failures below have something to drop.
    EXPECT_EQ(verify(checker, "E<> P.B"), "T");
    RecordingJob* j = job(checker, "E<> P.B");
    ASSERT_NE(j, nullptr);
    // One value beyond each end of the property types. Only the type of an otherwise valid job is
    // overwritten, so nothing else can cause the failure.
    for (int type : {5, -1}) {
        j->type = type;
        try {
            checker->modelCheck(j);
            ADD_FAILURE() << "checked";
        } catch (const Bug& e) {
            EXPECT_STREQ(e.what(), "Invalid property type");
        }
    }
    // The kept search went with the failure.
    EXPECT_EQ(verify(checker, "E<> P.B"), "T");
    // The same property with reuse switched on would be a natural continuation, so a false here
    // shows that the search was gone.
    EXPECT_FALSE(checker->isReused());
}

// A job whose fatalError returns.
class ReturningJob : public RecordingJob
{
public:
    using RecordingJob::RecordingJob;
    // Control goes back to the checker after the message, so the checker itself has to end the
    // check without a verdict.
    void fatalError(const char* message) override { fatalMessages.push_back(message); }
};

// A job that cannot give its start state.
class FailingStartJob : public RecordingJob
{
public:
    using RecordingJob::RecordingJob;
    // Thrown out of modelCheck() itself, which makes this a failure caused by the job and not by
    // the model.
    void getInitialState(GlobalState*) override { throw Bug("no start state"); }
};

// Records how many statuses had arrived when the trace came.
class OrderJob : public RecordingJob
{
public:
    using RecordingJob::RecordingJob;
    void setTrace(base::Pointer<Trace> tail, base::Pointer<Trace> cycle) override
    {
        // Taken before the base class records the trace. A value of 1 means that only the running
        // status had arrived.
        statusesBeforeTrace = static_cast<int>(statuses.size());
        RecordingJob::setTrace(tail, cycle);
    }
    // Stays -1 when no trace is delivered, which differs from a trace that came before the first
    // status.
    int statusesBeforeTrace = -1;
};

TEST_F(ModelCheckerTest, TraceComesBeforeTheVerdict)
{
    VerificationOptions options;
    options.trace = TRACE_SOME;
    ModelChecker* checker = this->checker(handmodels::simple(), options);
    ASSERT_NE(checker, nullptr);
    RecordingJob* parsed = job(checker, "A[] P.A");
    ASSERT_NE(parsed, nullptr);
    // The parsed job serves only as a source for the type and the expression. The check runs on
    // the recording subclass.
    base::Pointer<OrderJob> j(new OrderJob(parsed->type, parsed->expression));
    checker->modelCheck(j.get());
    EXPECT_EQ(j->traceCalls, 1);
    EXPECT_EQ(j->statusesBeforeTrace, 1);
    EXPECT_EQ(
        j->statuses,
        (std::vector<AbstractJob::status_t>{AbstractJob::RUNNING, AbstractJob::NOT_SATISFIED}));
}

TEST_F(ModelCheckerTest, FatalConditionEndsTheCheckWithoutVerdict)
{
    VerificationOptions options;
    // Bit states on a model with clock differences are the combination that raises the fatal
    // condition.
    options.representation = REPRESENTATION_BIT_STATE;
    ModelChecker* checker = this->checker(handmodels::differences(), options);
    ASSERT_NE(checker, nullptr);
    RecordingJob* parsed = job(checker, "E<> P.B");
    ASSERT_NE(parsed, nullptr);
    base::Pointer<ReturningJob> j(new ReturningJob(parsed->type, parsed->expression));
    checker->modelCheck(j.get());
    EXPECT_EQ(j->fatalMessages.size(), 1u);
    // The running status must stay the last one, since a verdict after a fatal message would
    // contradict it.
    EXPECT_EQ(j->statuses, std::vector<AbstractJob::status_t>{AbstractJob::RUNNING});
    EXPECT_EQ(j->traceCalls, 0);
}

// Every compile appends the condition's bytecode to the model's program,
// which lives as long as the model: a check must compile its condition once.
class ProgramSizeChecker : public ModelChecker
{
public:
    using ModelChecker::ModelChecker;
    // Reads the builder inherited from the checker, which is why the test needs a subclass and
    // cannot use the fixture's own checker.
    int programSize() const { return builder->getProgram()->size(); }
};

// Measures growth instead of counting calls. One compile by hand gives the cost of the condition,
// and the check must then add exactly that much again. A check that compiled twice would bring the
// total to three times the cost.
TEST_F(ModelCheckerTest, EachCheckCompilesItsConditionOnce)
{
    for (const char* property : {"E<> P.B", "A[] P.A", "E[] P.A", "A<> P.B", "P.A --> P.B"}) {
        SCOPED_TRACE(property);
        ORKA::TimedAutomataSystem* network = load(handmodels::simple());
        ASSERT_NE(network, nullptr);
        auto* checker = new ProgramSizeChecker(network, VerificationOptions());
        systems.push_back(checker);
        RecordingJob* j = job(checker, property);
        ASSERT_NE(j, nullptr);
        // Taken after the job is made, so whatever parsing might add is not counted.
        const int before = checker->programSize();
        checker->compileTCTLExpression(j);
        const int once = checker->programSize() - before;
        EXPECT_GT(once, 0);
        checker->modelCheck(j);
        // One share comes from the compile above and one from the check.
        EXPECT_EQ(checker->programSize() - before, 2 * once);
        EXPECT_NE(j->lastStatus(), AbstractJob::RUNNING);
        systems.clear();
    }
}

TEST_F(ModelCheckerTest, FailureDropsTheKeptSearch)
{
    VerificationOptions options;
    options.reuse = true;
    options.representation = REPRESENTATION_DBM;
    ModelChecker* checker = this->checker(handmodels::simple(), options);
    ASSERT_NE(checker, nullptr);
    EXPECT_EQ(verify(checker, "E<> P.B"), "T");
    EXPECT_EQ(verify(checker, "A[] P.A"), "F");
    // Confirms that there was a kept search in use, without which the drop below would prove
    // nothing.
    EXPECT_TRUE(checker->isReused());

    RecordingJob* parsed = job(checker, "E<> P.B");
    ASSERT_NE(parsed, nullptr);
    base::Pointer<FailingStartJob> failing(new FailingStartJob(parsed->type, parsed->expression));
    EXPECT_THROW(checker->modelCheck(failing.get()), Bug);
    // The flag of the previous check must not survive a check that threw.
    EXPECT_FALSE(checker->isReused());

    EXPECT_EQ(verify(checker, "A[] P.A"), "F");
    // The same property was answered by continuation before the failure, and now needs a new
    // search.
    EXPECT_FALSE(checker->isReused());
    EXPECT_EQ(verify(checker, "E<> P.B"), "T");
    // Reuse is back with the next property, so the failure dropped the kept search without
    // disabling the option.
    EXPECT_TRUE(checker->isReused());
}

// TavrinSystem::active refers to one model at a time, so checking on the second checker displaces
// the first. Returning to the first must activate it again and search anew, although reuse is on
// and the property is the same as before.
TEST_F(ModelCheckerTest, DisplacedCheckerRebuildsItsSearch)
{
    for (int trace : {1, 2}) {
        SCOPED_TRACE("trace " + std::to_string(trace));
        VerificationOptions options;
        options.reuse = true;
        options.trace = trace;
        // Depth first may come upon the longer route to G before the direct one, so the single
        // step expected below for shortest traces has to come from the cost and not from the
        // search order.
        options.order = ORDER_DEPTH_FIRST;
        ModelChecker* first = this->checker(handmodels::routes(), options);
        ASSERT_NE(first, nullptr);
        RecordingJob* j = job(first, "E<> P.G");
        first->modelCheck(j);
        EXPECT_EQ(verdictLetter(j->lastStatus()), "T");

        ModelChecker* second = this->checker(handmodels::simple(), options);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(verify(second, "E<> P.B"), "T");
        EXPECT_EQ(TavrinSystem::active, second);

        // Compiled again: a new start state, search and trace store. The
        // shortest trace still needs the depth cost, which the other
        // activation removed.
        RecordingJob* again = job(first, "E<> P.G");
        first->modelCheck(again);
        EXPECT_EQ(TavrinSystem::active, first);
        EXPECT_FALSE(first->isReused());
        EXPECT_EQ(verdictLetter(again->lastStatus()), "T");
        ASSERT_TRUE(again->tail);
        if (trace == TRACE_SHORTEST) {
            EXPECT_EQ(traceLabels(*again->tail), std::vector<std::string>{"0 1"});
        }
        // The start state must belong to the system the checker holds now, not to the one it had
        // before it was displaced.
        EXPECT_TRUE(first->getInitialState()->getSystem() == first->getSystem().get());
        systems.clear();
    }
}

// The model has two routes to G that rank differently: one step taking 5 time units, and three
// steps taking 3. Shortest must pick the first and fastest the second under all nine pairs of
// order and reduction, so neither result may depend on which route is met first.
TEST_F(ModelCheckerTest, ShortestAndFastestTraces)
{
    for (int order = 0; order <= 2; ++order) {
        for (int reduction = 0; reduction <= 2; ++reduction) {
            SCOPED_TRACE("order " + std::to_string(order) + " reduction " +
                         std::to_string(reduction));
            // Gives each pair its own seed from 0 to 8, for example 7 for order 2 with reduction
            // 1, so a failing pair can be repeated.
            srand48(order * 3 + reduction);
            VerificationOptions options;
            options.order = order;
            options.reduction = reduction;
            options.trace = TRACE_SHORTEST;
            ModelChecker* shortest = this->checker(handmodels::routes(), options);
            ASSERT_NE(shortest, nullptr);
            EXPECT_EQ(verify(shortest, "E<> P.G"), "T");
            ASSERT_TRUE(lastJob()->tail);
            EXPECT_EQ(traceLabels(*lastJob()->tail), std::vector<std::string>{"0 1"});
            systems.clear();

            options.trace = TRACE_FASTEST;
            ModelChecker* fastest = this->checker(handmodels::routes(), options);
            ASSERT_NE(fastest, nullptr);
            EXPECT_EQ(verify(fastest, "E<> P.G"), "T");
            ASSERT_TRUE(lastJob()->tail);
            EXPECT_EQ(traceLabels(*lastJob()->tail),
                      (std::vector<std::string>{"0 2", "0 3", "0 4"}));
            // Replayed, the route reaches G after 3 time units, not 5.
            RecordingJob* found = lastJob();
            GlobalState* start = fastest->getInitial();
            // The trace holds only steps, so it is replayed from the initial state against the
            // compiled goal to obtain a final state whose cost can be read.
            base::Pointer<Path> leaf =
                fastest->buildPath(start, found->tail, fastest->compileTCTLExpression(found));
            start->release();
            ASSERT_TRUE(leaf);
            // The elapsed time tells the routes apart independently of the labels: the direct step
            // would give 5 here.
            EXPECT_EQ(CostFunctions::tauCost(leaf->state), 3);
            // The path's states go back to the pool before the system goes.
            leaf = nullptr;
            systems.clear();
        }
    }
}

} // namespace
