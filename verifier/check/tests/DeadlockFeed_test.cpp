// The first pass makes the deadlock test of each explored state from the
// exploration's own transitions (DeadlockFeed). Here every state a first
// pass explores on random networks is tested both ways, the fed test through
// the default transition and successor stages with the feed's stages
// around the successor stage: the extent (none, part, whole) must be the
// one the helper's own test gives, with and without the work bound.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/check/deadlock/DeadlockFeed.h"
#include "verifier/check/deadlock/deadlockWorkBound.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/regionGraph.h"
#include "verifier/check/tests/regionNetworks.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/transitions/NewTransitionFilter.h"
#include "verifier/search/transitions/Transition.h"

namespace {

std::vector<OwnedState>* collected = nullptr;

// The default transition stage, keeping a copy of each state it is given
// while a first pass runs (its work bound lives): the states it explores.
class CollectingTransitions : public pipeline::Filter<GlobalState, Transition>
{
public:
    using Inner = pipeline::Filter<GlobalState, Transition>;
    CollectingTransitions()
        : inner(dynamic_cast<Inner*>(FilterConfiguration().createObject(NEW_TRANSITION_FILTER)))
    { }
    void setSink(pipeline::Sink<Transition>* sink) override { inner->setSink(sink); }
    void setProperty(const int* key, const void* value) override { inner->setProperty(key, value); }
    void prepare() override { inner->prepare(); }
    void unprepare() override { inner->unprepare(); }
    bool tryPut(OwnedState&& state) override
    {
        if (collected != nullptr && BoundedDeadlockWork::active())
            collected->emplace_back(state->copy());
        return inner->tryPut(std::move(state));
    }

private:
    std::unique_ptr<Inner> inner;
};

pipeline::Connectable* createCollectingTransitions()
{
    return new CollectingTransitions();
}

// Releases each successor.
class Discard : public pipeline::Sink<Transition>
{
public:
    bool tryPut(Transition* transition) override
    {
        transition->state->release();
        return true;
    }
};

// transitions -> feed (guards) -> successors -> feed (successors) -> discard,
// over the atom's helper.
class FedChain
{
public:
    FedChain(System* system, const base::Pointer<TCTLExpression>& atom)
        : transitions(dynamic_cast<pipeline::Filter<GlobalState, Transition>*>(
              createNewTransitionFilter())),
          successors(
              dynamic_cast<pipeline::Filter<Transition, Transition>*>(createNewSuccessorFilter())),
          discard(new Discard())
    {
        transitions->setSink(feed.beforeSuccessors());
        feed.beforeSuccessors()->setSink(successors.get());
        successors->setSink(feed.afterSuccessors());
        feed.afterSuccessors()->setSink(discard.get());
        for (pipeline::Connectable* part : {static_cast<pipeline::Connectable*>(transitions.get()),
                                            static_cast<pipeline::Connectable*>(successors.get()),
                                            static_cast<pipeline::Connectable*>(&feed)}) {
            pipeline::SYSTEM_KEY.send(part, system);
            pipeline::EXPRESSION_KEY.send(part, atom.get());
            part->prepare();
        }
    }
    ~FedChain()
    {
        transitions->unprepare();
        successors->unprepare();
        feed.unprepare();
    }
    // Whether the feed applied; extent: its answer then.
    bool fedExtent(GlobalState* state, DeadlockHelper& helper, DeadlockHelper::Extent& extent)
    {
        feed.exploring(state);
        struct Done
        {
            DeadlockFeed& feed;
            ~Done() { feed.explored(); }
        } done{feed};
        // Right after a start the whole zone is left.
        if (!helper.wantsGuards())
            return false;
        transitions->tryPut(OwnedState(state->copy()));
        extent = helper.deadlockExtent(state);
        return true;
    }

private:
    DeadlockFeed feed;
    std::unique_ptr<pipeline::Filter<GlobalState, Transition>> transitions;
    std::unique_ptr<pipeline::Filter<Transition, Transition>> successors;
    std::unique_ptr<pipeline::Sink<Transition>> discard;
};

class DeadlockFeedTest : public CheckerFixture
{ };

} // namespace

TEST_F(DeadlockFeedTest, FedAnswerIsTheHelpersOwnOnEveryExploredStateOfRandomNetworks)
{
    int compared = 0;
    int fedStates = 0;
    int counts[3] = {0, 0, 0};
    for (unsigned seed = 1; seed <= 240; ++seed) {
        regions::Generator generate(seed, seed % 3 == 0 ? regions::LARGE : regions::SMALL, true);
        const std::string xml = regions::modelText(generate.network());
        SCOPED_TRACE(::testing::Message() << "seed " << seed << "\n" << xml);
        VerificationOptions options;
        options.reduction = static_cast<int>(seed % 3);
        ModelChecker* checker = this->checker(xml, options);
        ASSERT_NE(checker, nullptr);
        checker->getConfiguration().addMapping(NEW_TRANSITION_FILTER, &createCollectingTransitions);
        std::vector<OwnedState> states;
        collected = &states;
        for (const char* property : {"A[] not deadlock", "A[] deadlock"})
            verify(checker, property);
        collected = nullptr;
        const base::Pointer<System> system = checker->getSystem();
        for (const bool bounded : {true, false}) {
            // The helper's own test, and the fed one through another helper.
            const base::Pointer<TCTLExpression> own = new CDDDeadlockExpr(system);
            const base::Pointer<TCTLExpression> fed = new CDDDeadlockExpr(system);
            DeadlockHelper& ownHelper = *dynamic_cast<DeadlockAtom*>(own.get())->getHelper();
            DeadlockHelper& fedHelper = *dynamic_cast<DeadlockAtom*>(fed.get())->getHelper();
            FedChain chain(system.get(), fed);
            for (const OwnedState& state : states) {
                std::unique_ptr<BoundedDeadlockWork> work;
                if (bounded)
                    work = std::make_unique<BoundedDeadlockWork>();
                DeadlockHelper::Extent expected = DeadlockHelper::Extent::none;
                DeadlockHelper::Extent answer = DeadlockHelper::Extent::none;
                try {
                    expected = ownHelper.deadlockExtent(state.get());
                } catch (const DeadlockWorkExceeded&) {
                    continue;
                }
                const size_t tests = BoundedDeadlockWork::tests();
                const size_t charged = BoundedDeadlockWork::charged();
                if (!chain.fedExtent(state.get(), fedHelper, answer))
                    continue;
                ++fedStates;
                EXPECT_EQ(static_cast<int>(answer), static_cast<int>(expected));
                if (bounded) {
                    // One test, charged as the helper's own: the pass's bound is
                    // met where it was.
                    EXPECT_EQ(BoundedDeadlockWork::tests(), 2 * tests);
                    EXPECT_EQ(BoundedDeadlockWork::charged(), 2 * charged);
                }
                ++counts[static_cast<int>(expected)];
                ++compared;
            }
        }
        // The states go back to the system's pool before it goes.
        states.clear();
        systems.clear();
    }
    // Enough states of each kind, nearly all of them fed.
    EXPECT_GT(compared, 1000);
    EXPECT_GT(fedStates, compared * 9 / 10);
    for (int count : counts)
        EXPECT_GT(count, 20);
}
