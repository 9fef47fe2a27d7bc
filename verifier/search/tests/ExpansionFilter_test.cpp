// Searching a kept list again: the states the first search did not store
// are regenerated, each once, and the answers match a fresh search.
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/successors/ExpansionFilter.h"
#include "verifier/search/tests/searchHarness.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <exception>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using fixture::NetworkSpec;
using fixture::SystemFixture;
using harness::Search;
using harness::SearchOptions;

// P: a0 -> a1 -> a2 -> a3 and Q: b0 -> b1 -> b2 -> b3, every location
// committed but the last. All sixteen pairs are reachable, most of them by
// several interleavings; without a loop, no location needs its states
// stored.
NetworkSpec committedGrid()
{
    NetworkSpec n;
    n.clock("x");
    for (const char* name : {"P", "Q"}) {
        fixture::ProcessSpec& p = n.process(name);
        int previous = p.location(std::string(name) + "0", true);
        for (int k = 1; k <= 3; ++k) {
            int next = p.location(std::string(name) + std::to_string(k), k < 3);
            p.edge(previous, next);
            previous = next;
        }
    }
    return n;
}

std::set<std::vector<int32_t>> distinct(const std::vector<std::vector<int32_t>>& seen)
{
    return {seen.begin(), seen.end()};
}

harness::StatePredicate at(int p, int q)
{
    return [p, q](const GlobalState* s) {
        return static_cast<int>(s->getLocation(0)->localIndex) == p &&
            static_cast<int>(s->getLocation(1)->localIndex) == q;
    };
}

TEST(ExpansionFilterTest, SecondQueryOverKeptListMatchesFreshSearch)
{
    SystemFixture model(committedGrid());
    auto always = harness::goal([](const GlobalState*) { return true; });
    auto target = harness::goal(at(2, 1));
    for (int32_t reduction : {1, 2})
        for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
            SCOPED_TRACE(testing::Message() << "reduction " << reduction << " order " << order);
            SearchOptions options;
            options.reduction = reduction;
            options.order = order;

            Search fresh(model, options, always);
            fresh.run();
            const auto reachable = distinct(fresh.sink.seen);
            ASSERT_EQ(reachable.size(), 16u);

            options.reuse = true;
            Search kept(model, options, always);
            kept.run();
            // Reduction 1 stores the state without a committed process,
            // reduction 2 only the initial one.
            EXPECT_EQ(kept.filter().getPassedWaitingList()->getNumberOfStates(),
                      reduction == 1 ? 2 : 1);

            // Every state once: the kept ones and the others regenerated,
            // although most are met along several interleavings.
            kept.sink.seen.clear();
            kept.resume();
            EXPECT_EQ(kept.sink.seen.size(), 16u);
            EXPECT_EQ(distinct(kept.sink.seen), reachable);

            // A new goal over the same list: found, as by a fresh search.
            kept.sink.seen.clear();
            kept.sink.stopWhen = at(2, 1);
            pipeline::EXPRESSION_KEY.send(kept.filter(), target.get());
            kept.resume();
            EXPECT_EQ(kept.sink.seen, (std::vector<std::vector<int32_t>>{{2, 1}}));

            Search freshTarget(model, options, target);
            freshTarget.sink.stopWhen = at(2, 1);
            freshTarget.run();
            EXPECT_EQ(freshTarget.sink.seen, kept.sink.seen);
        }
}

TEST(ExpansionFilterTest, WithoutReductionTheKeptStatesAreAll)
{
    SystemFixture model(committedGrid());
    auto always = harness::goal([](const GlobalState*) { return true; });
    SearchOptions options;
    options.reuse = true;
    Search kept(model, options, always);
    kept.run();
    EXPECT_EQ(kept.filter().getPassedWaitingList()->getNumberOfStates(), 16);
    kept.sink.seen.clear();
    kept.resume();
    EXPECT_EQ(kept.sink.seen.size(), 16u);
    EXPECT_EQ(distinct(kept.sink.seen).size(), 16u);
}

// Runs body on a thread with a stack of `bytes`; rethrows what body threw.
void onStack(size_t bytes, const std::function<void()>& body);

// Runs body on a thread whose stack holds nesting far past the limit, so
// that the limit, not the stack, ends it.
void onLargeStack(const std::function<void()>& body)
{
    onStack(size_t(4) << 30, body);
}

void onStack(size_t bytes, const std::function<void()>& body)
{
    struct Call
    {
        const std::function<void()>* body;
        std::exception_ptr failure;
    } call{&body, nullptr};
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    const int started = pthread_create(
        &thread, &attributes,
        [](void* argument) -> void* {
            Call* c = static_cast<Call*>(argument);
            try {
                (*c->body)();
            } catch (...) {
                c->failure = std::current_exception();
            }
            return nullptr;
        },
        &call);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(started, 0);
    pthread_join(thread, nullptr);
    if (call.failure)
        std::rethrow_exception(call.failure);
}

// l0 -> l, then l -k < LENGTH, k = k + 1-> l.
NetworkSpec counterChain(int32_t length)
{
    NetworkSpec n;
    n.clock("x");
    const int k = n.intVariable("k", 0, length);
    fixture::ProcessSpec& p = n.process("P");
    const int l0 = p.location("l0"), l = p.location("l");
    p.edge(l0, l);
    fixture::EdgeSpec& count = p.edge(l, l);
    count.guard = fixture::var(k) < length;
    count.assignments = {{k, fixture::var(k) + 1}};
    return n;
}

// Regeneration nests once per unsaved state of a chain. Sound loop entries
// keep chains shorter than the location count, so the chain here lacks
// its mark: the nesting then stops at the limit with a clear error instead
// of overrunning the stack, and the list can be searched afresh.
TEST(ExpansionFilterTest, NestingPastTheLimitIsRefused)
{
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer stops cleaning the stack for an exception thrown more
    // than 64 MiB deep and then reports its own stale poison.
    GTEST_SKIP() << "the limit lies deeper than AddressSanitizer unwinds";
#endif
    const int32_t length = ExpansionFilter::MAX_DEPTH + 10;
    SystemFixture model(counterChain(length));
    model.process(0)->loopEntry.assign(model.process(0)->loopEntry.size(), false);
    auto always = harness::goal([](const GlobalState*) { return true; });
    SearchOptions options;
    options.reduction = REDUCTION_ANY;
    options.reuse = true;
    Search kept(model, options, always);
    kept.run();
    ASSERT_EQ(kept.sink.seen.size(), static_cast<size_t>(length) + 2);
    EXPECT_EQ(kept.filter().getPassedWaitingList()->getNumberOfStates(), 1);

    std::string message;
    onLargeStack([&] {
        try {
            kept.resume();
        } catch (const RuntimeError& error) {
            message = error.what();
        }
    });
    EXPECT_EQ(message,
              "Unsaved states nested too deeply to regenerate (more than " +
                  std::to_string(ExpansionFilter::MAX_DEPTH) + ")");

    kept.sink.seen.clear();
    kept.run();
    EXPECT_EQ(kept.sink.seen.size(), static_cast<size_t>(length) + 2);
}

// The same chain on a stack too small for the nesting the limit allows:
// the stack check refuses it before the stack runs out.
TEST(ExpansionFilterTest, NestingPastTheStackIsRefused)
{
    const int32_t length = ExpansionFilter::MAX_DEPTH + 10;
    SystemFixture model(counterChain(length));
    model.process(0)->loopEntry.assign(model.process(0)->loopEntry.size(), false);
    auto always = harness::goal([](const GlobalState*) { return true; });
    SearchOptions options;
    options.reduction = REDUCTION_ANY;
    options.reuse = true;
    Search kept(model, options, always);
    kept.run();
    ASSERT_EQ(kept.sink.seen.size(), static_cast<size_t>(length) + 2);

    std::string message;
    onStack(size_t(8) << 20, [&] {
        try {
            kept.resume();
        } catch (const RuntimeError& error) {
            message = error.what();
        }
    });
    EXPECT_EQ(message, "Unsaved states nested too deeply to regenerate (stack exhausted)");

    kept.sink.seen.clear();
    kept.run();
    EXPECT_EQ(kept.sink.seen.size(), static_cast<size_t>(length) + 2);
}

} // namespace
