// A small exploration through the transition, successor, delay and
// extrapolation stages to a fixpoint, against hand-computed zones.
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/extrapolation/LocalNormalisationFilter.h"
#include "verifier/search/extrapolation/NormalisationFilter.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/successors/SuccessorToGlobalStateFilter.h"
#include "verifier/search/tests/zonepoints.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zonepoints;
using fixture::ClockConstraint;
using fixture::NO_CLOCK;
using Rel = ClockConstraint::Relation;
using Valuation = std::vector<double>;

constexpr int X = 1, Y = 2;

// Clocks x and y. L (x <= 1) loops on x == 1 resetting x, and moves to M on
// y >= 3; y is never reset, M compares nothing.
fixture::NetworkSpec loopWithNeverResetClock()
{
    fixture::NetworkSpec network;
    int x = network.clock("x");
    int y = network.clock("y");
    fixture::ProcessSpec& p = network.process("P");
    int l = p.location("L", false, false, {{x, NO_CLOCK, Rel::LessEqual, 1}});
    int m = p.location("M");
    // The invariant x <= 1 and this guard make a round last exactly one time unit. As y keeps
    // running, y - x grows by 1 per round (0, 1, 2, ...), so without extrapolation L would yield
    // new zones without end.
    fixture::EdgeSpec& loop = p.edge(l, l);
    loop.clockGuard = {{x, NO_CLOCK, Rel::Equal, 1}};
    loop.resets = {{x, 0}};
    // This guard gives y its constant 3. It first holds in the zone with y - x == 2, at x = 1 and
    // y = 3; with difference 1, y reaches 2 at most.
    p.edge(l, m).clockGuard = {{y, NO_CLOCK, Rel::GreaterEqual, 3}};
    return network;
}

// Keeps every state not included in one kept before; those wait to be
// explored.
class PassedWaiting : public pipeline::Sink<GlobalState>
{
public:
    ~PassedWaiting() override
    {
        // passed owns one reference per kept state; the pointers in waiting are borrowed and must
        // not be released as well.
        for (GlobalState* s : passed)
            s->release();
    }
    bool tryPut(OwnedState&& owned) override
    {
        // From here the reference belongs to this list: a path that does not store state must
        // release it.
        GlobalState* state = owned.release();
        for (GlobalState* old : passed)
            if (state->discEqual(old)) {
                // The new state is tested against the old ones but not the reverse, so a kept
                // state stays even when a larger one arrives later. Rejecting equal zones is what
                // lets the loop in L stop.
                relation_t r = state->relation(old);
                if (r == SUBSET || r == EQUAL) {
                    state->release();
                    return false;
                }
            }
        passed.push_back(state);
        waiting.push_back(state);
        return true;
    }
    std::vector<GlobalState*> passed;
    std::deque<GlobalState*> waiting;
};

// Explores from the initial state and answers the kept states' zones as
// grid point sets, per location of P.
std::vector<std::vector<std::set<Point>>>
explore(const fixture::SystemFixture& fixture,
        pipeline::Filter<GlobalState, GlobalState>* extrapolation, const std::vector<Point>& points,
        int& explored)
{
    std::unique_ptr<pipeline::Connectable> transitions(createNewTransitionFilter());
    std::unique_ptr<pipeline::Connectable> successor(createNewSuccessorFilter());
    std::unique_ptr<pipeline::Connectable> delay(createDelayFilter());
    std::unique_ptr<pipeline::Connectable> toState(createSuccessorToGlobalStateFilter());
    PassedWaiting list;
    auto* t = dynamic_cast<pipeline::Filter<GlobalState, Transition>*>(transitions.get());
    auto* s = dynamic_cast<pipeline::Filter<Transition, Transition>*>(successor.get());
    auto* d = dynamic_cast<pipeline::Filter<Transition, Transition>*>(delay.get());
    auto* g = dynamic_cast<pipeline::Filter<Transition, GlobalState>*>(toState.get());
    t->setSink(s);
    s->setSink(d);
    d->setSink(g);
    g->setSink(extrapolation);
    // list dies when this function returns while extrapolation belongs to the caller, so the
    // filter needs a new sink before it can be used again.
    extrapolation->setSink(&list);
    // Left at its defaults, it contributes no clock bounds; the constants come from the model
    // alone, 1 for x and 3 for y.
    NormalisationInfo property;
    for (pipeline::Connectable* c :
         {static_cast<pipeline::Connectable*>(t), static_cast<pipeline::Connectable*>(s),
          static_cast<pipeline::Connectable*>(d), static_cast<pipeline::Connectable*>(g),
          static_cast<pipeline::Connectable*>(extrapolation)}) {
        pipeline::SYSTEM_KEY.send(c, fixture.system());
        pipeline::EXPRESSION_INFO_KEY.send(c, &property);
        c->prepare();
    }

    Transition initial(fixture.system()->calcInitial(), ConstEdgeArray::empty());
    // The initial state was reached by no edge, so it enters at the delay stage and is then
    // delayed, extrapolated and kept like a successor.
    d->tryPut(&initial);
    explored = 0;
    // The limit of 100 ends the loop when extrapolation fails to bound the zones; the caller's
    // check of explored then reports it.
    while (!list.waiting.empty() && explored < 100) {
        GlobalState* next = list.waiting.front();
        list.waiting.pop_front();
        ++explored;
        // The stage takes ownership of what it is given, while passed still needs next for later
        // comparisons, hence the copy.
        t->tryPut(OwnedState(next->copy()));
    }

    // Slot 0 is L and slot 1 is M, in the order the locations were added; within a slot the zones
    // keep the order in which they were found.
    std::vector<std::vector<std::set<Point>>> zones(2);
    for (GlobalState* kept : list.passed)
        zones.at(kept->getLocation(0)->localIndex).push_back(pointsOf(*kept->getZone(), points));
    return zones;
}

TEST(ExtrapolationFixpointTest, LoopWithANeverResetClockReachesTheHandCountedZones)
{
    fixture::SystemFixture fixture(loopWithNeverResetClock());
    std::vector<Point> points = grid(3, 8);
    auto where = [&](std::function<bool(double, double)> holds) {
        return pointsWhere(points, [&](const Valuation& v) { return holds(v[X], v[Y]); });
    };
    auto loopZone = [&](double difference) {
        return where([=](double x, double y) { return x <= 1 && y - x == difference; });
    };
    // L: y - x is 0, 1, 2, 3, then beyond the constant 3 of y.
    std::vector<std::set<Point>> expected = {loopZone(0), loopZone(1), loopZone(2), loopZone(3)};
    std::set<Point> anything = where([](double, double) { return true; });

    struct Case
    {
        std::string name;
        pipeline::Connectable* filter;
        std::set<Point> last;
    };
    Case cases[] = {
        // Extra_M keeps the difference beyond the constant as y - x > 3.
        {"difference", createDifferenceNormalisationFilter(),
         where([](double x, double y) { return x <= 1 && y - x > 3; })},
        // Extra+_M drops it once y is beyond its constant.
        {"local", createLocalNormalisationFilter(),
         where([](double x, double y) { return x <= 1 && y > 3; })},
    };
    for (Case& c : cases) {
        std::unique_ptr<pipeline::Connectable> owner(c.filter);
        int explored = 0;
        auto zones =
            explore(fixture, dynamic_cast<pipeline::Filter<GlobalState, GlobalState>*>(c.filter),
                    points, explored);
        // The comparison is by position: first-in, first-out exploration finds the L zones in
        // order of their difference, the extrapolated one last.
        std::vector<std::set<Point>> inL = expected;
        inL.push_back(c.last);
        EXPECT_EQ(zones[0], inL) << c.name;
        // M frees both clocks: one zone however it is entered.
        EXPECT_EQ(zones[1], std::vector<std::set<Point>>{anything}) << c.name;
        // Five zones in L plus one in M. After difference 3 the loop gives 4, which is
        // extrapolated to the last zone; one more round yields that zone again and is rejected, so
        // the queue runs empty.
        EXPECT_EQ(explored, 6) << c.name;
    }
}

} // namespace
