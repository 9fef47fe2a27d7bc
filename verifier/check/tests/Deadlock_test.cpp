// The deadlock atoms against a point oracle: a valuation is deadlocked when
// no edge can be taken from it now or after any delay its state allows,
// decided by evaluating guards and invariants on the point itself.

#include <gtest/gtest.h>

#include <functional>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "dbm/constraints.h"
#include "verifier/check/PropertyBuilder.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/zonePoints.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedStates.h"

namespace {

constexpr double STEP = 0.25;
constexpr double HORIZON = 16; // beyond every constant of the models

// An edge seen from one valuation of the single clock x.
struct PointEdge
{
    std::function<bool(double)> guard;
    std::function<bool(double)> targetInvariant; // on x after the update
    bool resetsX = false;
};

struct DeadlockCase
{
    const char* name;
    std::string declarations;
    XmlTemplate process; // the first location is where the state is
    double low, high;    // the state's zone: low <= x <= high
    bool delayAllowed;
    std::vector<PointEdge> edges;
};

std::ostream& operator<<(std::ostream& out, const DeadlockCase& c)
{
    return out << c.name;
}

bool deadlockedAt(const DeadlockCase& c, double x)
{
    const double lastDelay = c.delayAllowed ? HORIZON : 0;
    for (double d = 0; d <= lastDelay; d += STEP)
        for (const PointEdge& e : c.edges) {
            const double now = x + d;
            if (e.guard(now) && e.targetInvariant(e.resetsX ? 0 : now))
                return false;
        }
    return true;
}

// Membership of the valuation (0, x) in a state's zone, read bound by bound.
bool contains(const GlobalState* s, double x)
{
    const UnpackedRegion* zone = s->getZone();
    const double values[2] = {0, x};
    for (unsigned i = 0; i < 2; ++i)
        for (unsigned j = 0; j < 2; ++j) {
            const int32_t raw = zone->at(i, j);
            if (raw == dbm_INFINITY)
                continue;
            const double difference = values[i] - values[j];
            const double bound = dbm_raw2bound(raw);
            if (dbm_rawIsStrict(raw) ? !(difference < bound) : !(difference <= bound))
                return false;
        }
    return true;
}

XmlTemplate process(std::vector<XmlLocation> locations, std::vector<XmlEdge> edges)
{
    XmlTemplate t;
    t.name = "P";
    t.locations = std::move(locations);
    t.edges = std::move(edges);
    return t;
}

const auto always = [](double) { return true; };

const std::vector<DeadlockCase> cases = {
    {"NoEdges", "clock x;", process({{"A", ""}}, {}), 0, 6, true, {}},
    {"TargetInvariantNeverMet",
     "clock x;",
     process({{"A", ""}, {"B", "x <= 3"}}, {{"A", "B", "", "", ""}}),
     4,
     8,
     true,
     {{always, [](double x) { return x <= 3; }}}},
    {"TargetInvariantMetBelowThree",
     "clock x;",
     process({{"A", ""}, {"B", "x <= 3"}}, {{"A", "B", "", "", ""}}),
     2,
     6,
     true,
     {{always, [](double x) { return x <= 3; }}}},
    {"GuardAtMostFive",
     "clock x;",
     process({{"A", ""}, {"B", ""}}, {{"A", "B", "x <= 5", "", ""}}),
     0,
     10,
     true,
     {{[](double x) { return x <= 5; }, always}}},
    {"GuardAtLeastFive",
     "clock x;",
     process({{"A", ""}, {"B", ""}}, {{"A", "B", "x >= 5", "", ""}}),
     0,
     10,
     true,
     {{[](double x) { return x >= 5; }, always}}},
    {"GuardAtLeastFiveCommitted",
     "clock x;",
     process({{"A", "", false, true}, {"B", ""}}, {{"A", "B", "x >= 5", "", ""}}),
     0,
     10,
     false,
     {{[](double x) { return x >= 5; }, always}}},
    {"GuardAtLeastFiveUrgent",
     "clock x;",
     process({{"A", "", true, false}, {"B", ""}}, {{"A", "B", "x >= 5", "", ""}}),
     0,
     10,
     false,
     {{[](double x) { return x >= 5; }, always}}},
    {"ResetIntoTargetInvariant",
     "clock x;",
     process({{"A", ""}, {"B", "x <= 3"}}, {{"A", "B", "x > 4", "", "x = 0"}}),
     0,
     10,
     true,
     {{[](double x) { return x > 4; }, [](double x) { return x <= 3; }, true}}},
    // The loop at 5 <= x <= 12 is open from every valuation, also from a
    // zone that time has not yet widened.
    {"NeverDeadlocks",
     "clock x;",
     process({{"A", "x <= 12"}}, {{"A", "A", "x >= 5", "", "x = 0"}}),
     0,
     12,
     true,
     {{[](double x) { return x >= 5; }, [](double x) { return x <= 12; }, true}}},
    {"NeverDeadlocksFromZero",
     "clock x;",
     process({{"A", "x <= 12"}}, {{"A", "A", "x >= 5", "", "x = 0"}}),
     0,
     0,
     true,
     {{[](double x) { return x >= 5; }, [](double x) { return x <= 12; }, true}}},
    // An enabled urgent sender forbids delay; its own edge leads into an
    // invariant that holds only up to 3, the other edge opens at 5.
    {"UrgentChannelEnabled",
     "clock x; urgent broadcast chan u;",
     process({{"A", ""}, {"B", "x <= 3"}, {"C", ""}},
             {{"A", "B", "", "u!", ""}, {"A", "C", "x >= 5", "", ""}}),
     0,
     8,
     false,
     {{always, [](double x) { return x <= 3; }}, {[](double x) { return x >= 5; }, always}}},
};

class DeadlockAtoms : public ModelFixture, public ::testing::WithParamInterface<DeadlockCase>
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        const DeadlockCase& c = GetParam();
        system = activate(xmlModel(c.declarations, {c.process}, "system P;"));
        ASSERT_NE(system, nullptr);
        base::Pointer<PropertyBuilder> builder = system->getPropertyBuilder();
        builder->parse("E<> deadlock");
        ASSERT_FALSE(builder->hasErrors()) << builder->getErrors().getErrors().front();
        deadlock = builder->getProperties().front().condition;
        ASSERT_NE(dynamic_cast<CDDDeadlockExpr*>(deadlock.get()), nullptr);
        notDeadlock = deadlock->negate();
    }
    void TearDown() override
    {
        deadlock = nullptr;
        notDeadlock = nullptr;
        ModelFixture::TearDown();
    }

    // The initial location and values with zone low <= x <= high.
    GlobalState* state() const
    {
        const DeadlockCase& c = GetParam();
        GlobalState* s = system->getInitial();
        s->delayAction();
        constraint_t window[2] = {{1, 0, dbm_bound2raw(static_cast<int>(c.high), false)},
                                  {0, 1, dbm_bound2raw(-static_cast<int>(c.low), false)}};
        EXPECT_TRUE(s->tighten(window, 2));
        return s;
    }

    OwnedStateList pieces(const TCTLExpression& condition) const
    {
        OwnedStateList states;
        states.push(OwnedState(state()));
        condition.evaluateMulti(states);
        return states;
    }

    static bool inAny(const OwnedStateList& states, double x)
    {
        for (const GlobalState* s : states)
            if (contains(s, x))
                return true;
        return false;
    }

    TavrinSystem* system = nullptr;
    base::Pointer<TCTLExpression> deadlock;
    base::Pointer<TCTLExpression> notDeadlock;
};

TEST_P(DeadlockAtoms, PiecesMatchThePointOracle)
{
    const DeadlockCase& c = GetParam();
    OwnedStateList dead = pieces(*deadlock);
    OwnedStateList live = pieces(*notDeadlock);
    for (double x = 0; x <= HORIZON; x += STEP) {
        SCOPED_TRACE(x);
        const bool inZone = c.low <= x && x <= c.high;
        const bool expected = inZone && deadlockedAt(c, x);
        EXPECT_EQ(inAny(dead, x), expected);
        // Disjoint from the deadlocked pieces and together the whole zone.
        EXPECT_EQ(inAny(live, x), inZone && !expected);
    }
    for (GlobalState* piece : dead)
        EXPECT_EQ(piece->getLocation(0), system->getSystem()->processes[0]->initial);
}

TEST_P(DeadlockAtoms, EvaluateDecidesForTheWholeZoneAndLeavesIt)
{
    const DeadlockCase& c = GetParam();
    // Each atom holds for the zone when some valuation of it satisfies it.
    bool someDeadlocked = false;
    bool someLive = false;
    for (double x = c.low; x <= c.high; x += STEP) {
        someDeadlocked = someDeadlocked || deadlockedAt(c, x);
        someLive = someLive || !deadlockedAt(c, x);
    }

    GlobalState* s = state();
    GlobalState* before = s->copy();
    EXPECT_EQ(deadlock->evaluate(s), someDeadlocked);
    EXPECT_TRUE(s->equalState(before));
    EXPECT_EQ(notDeadlock->evaluate(s), someLive);
    EXPECT_TRUE(s->equalState(before));
    // Asking again gives the same answers: nothing is left over from a call.
    EXPECT_EQ(deadlock->evaluate(s), someDeadlocked);
    before->release();
    s->release();
}

INSTANTIATE_TEST_SUITE_P(Models, DeadlockAtoms, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

class DeadlockAtomSharing : public ModelFixture
{ };

TEST_F(DeadlockAtomSharing, NegationsShareOneHelperAndPrint)
{
    TavrinSystem* s = activate(xmlModel("clock x;", {process({{"A", ""}}, {})}, "system P;"));
    ASSERT_NE(s, nullptr);
    base::Pointer<CDDDeadlockExpr> atom = new CDDDeadlockExpr(s->getSystem());
    DeadlockHelper* helper = atom->getHelper().get();
    EXPECT_EQ(helper->getReferenceCount(), 1);

    base::Pointer<TCTLExpression> negated = atom->negate();
    auto* notAtom = dynamic_cast<NotDeadlockExpr*>(negated.get());
    ASSERT_NE(notAtom, nullptr);
    EXPECT_EQ(notAtom->getHelper().get(), helper);
    base::Pointer<TCTLExpression> twice = negated->negate();
    auto* again = dynamic_cast<CDDDeadlockExpr*>(twice.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getHelper().get(), helper);
    EXPECT_EQ(helper->getReferenceCount(), 3);
    EXPECT_EQ(notAtom->pushNegation().get(), notAtom);

    std::ostringstream plain, negation;
    atom->print(plain);
    negated->print(negation);
    EXPECT_EQ(plain.str(), "");
    EXPECT_EQ(negation.str(), "not deadlock");
    EXPECT_TRUE(atom->atomic());
    EXPECT_FALSE(negated->atomic());
    EXPECT_FALSE(atom->isTrivial() || atom->isConvex() || negated->isTrivial() ||
                 negated->isConvex());

    twice = nullptr;
    negated = nullptr;
    EXPECT_EQ(helper->getReferenceCount(), 1);
}

// What an atom answers where it cannot be evaluated follows it through
// negations: false for the atom as written, true for its negation.
TEST_F(DeadlockAtomSharing, NegationsNegateTheAnswerWhereUnevaluable)
{
    TavrinSystem* s = activate(xmlModel("clock x;", {process({{"A", ""}}, {})}, "system P;"));
    ASSERT_NE(s, nullptr);
    for (const Unevaluable when :
         {Unevaluable::raise, Unevaluable::countsFalse, Unevaluable::countsTrue}) {
        base::Pointer<CDDDeadlockExpr> atom = new CDDDeadlockExpr(s->getSystem(), when);
        EXPECT_EQ(atom->whenUnevaluable(), when);
        base::Pointer<TCTLExpression> negation = atom->negate();
        auto* notAtom = dynamic_cast<NotDeadlockExpr*>(negation.get());
        ASSERT_NE(notAtom, nullptr);
        EXPECT_EQ(notAtom->whenUnevaluable(), negated(when));
        base::Pointer<TCTLExpression> twice = negation->negate();
        auto* again = dynamic_cast<CDDDeadlockExpr*>(twice.get());
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->whenUnevaluable(), when);
    }
}

// The CDD package restarts at each activation; an atom of the earlier one
// holds no diagram and goes safely (checked under ASan).
TEST_F(DeadlockAtomSharing, AtomOutlivesItsActivation)
{
    const std::string model = xmlModel("clock x;", {process({{"A", ""}}, {})}, "system P;");
    TavrinSystem* first = activate(model);
    ASSERT_NE(first, nullptr);
    base::Pointer<TCTLExpression> atom = new CDDDeadlockExpr(first->getSystem());
    GlobalState* s = first->getInitial();
    EXPECT_TRUE(atom->evaluate(s));
    s->release();
    ASSERT_NE(activate(model), nullptr);
    EXPECT_NE(TavrinSystem::active, first);
    atom = nullptr;
}

} // namespace

namespace {

// Two-clock fixtures whose deadlocks hide where stepping back over a reset
// or another process's invariant matters, worked out by hand: a valuation
// (x, y) of the state's zone is deadlocked exactly where `dead` says.
struct ZoneCase
{
    const char* name;
    std::string declarations;
    std::vector<XmlTemplate> templates;
    std::string system;
    std::vector<std::string> at; // the state's location in each process
    std::vector<int> low, high;  // box of x and y
    bool yAtMostX;               // also y <= x
    bool (*dead)(double x, double y);
};

XmlTemplate named(const char* name, std::vector<XmlLocation> locations, std::vector<XmlEdge> edges)
{
    XmlTemplate t = process(std::move(locations), std::move(edges));
    t.name = name;
    return t;
}

// L0 delays and resets y at will, then moves to L1 (x <= 1), whose only
// edge needs y >= 1 and resets x.
const XmlTemplate resetHidesInvariant = named(
    "P0", {{"L0", ""}, {"L1", "x <= 1"}},
    {{"L0", "L1", "", "", ""}, {"L0", "L0", "", "", "y = 0"}, {"L1", "L1", "y >= 1", "", "x = 0"}});
// The same with an edge out of L1 at exactly x == 1 && y == 0 into L2,
// which loops: no valuation with integer clocks is deadlocked in L1.
const XmlTemplate betweenIntegers = named("P0", {{"L0", ""}, {"L1", "x <= 1"}, {"L2", ""}},
                                          {{"L0", "L1", "", "", ""},
                                           {"L0", "L0", "", "", "y = 0"},
                                           {"L1", "L1", "y >= 1", "", "x = 0"},
                                           {"L1", "L2", "x == 1 && y == 0", "", ""},
                                           {"L2", "L2", "", "", ""}});
// P0 stops time in L1 (x <= 0); P1 leaves L1 only when y >= 1, resetting x.
const XmlTemplate stopsTime =
    named("P0", {{"L0", ""}, {"L1", "x <= 0"}}, {{"L0", "L1", "", "", "x = 0"}});
const XmlTemplate waitsForY =
    named("P1", {{"L0", ""}, {"L1", ""}},
          {{"L0", "L1", "", "", ""}, {"L1", "L0", "y >= 1", "", "x = 0"}});

const std::vector<ZoneCase> zoneCases = {
    // From y < x, reaching y == 1 takes longer than x <= 1 allows.
    {"ResetHidesInvariant",
     "clock x, y;",
     {resetHidesInvariant},
     "system P0;",
     {"L1"},
     {0, 0},
     {1, 1},
     true,
     [](double x, double y) { return y < x; }},
    // x == 1 cannot wait: stuck unless y == 1 already.
    {"ResetHidesInvariantAtTheBound",
     "clock x, y;",
     {resetHidesInvariant},
     "system P0;",
     {"L1"},
     {1, 0},
     {1, 1},
     false,
     [](double, double y) { return y < 1; }},
    {"DeadlockBetweenIntegers",
     "clock x, y;",
     {betweenIntegers},
     "system P0;",
     {"L1"},
     {0, 0},
     {1, 1},
     true,
     [](double x, double y) { return y < x && !(x == 1 && y == 0); }},
    {"OtherProcessStopsTime",
     "clock x, y;",
     {stopsTime, waitsForY},
     "system P0, P1;",
     {"L1", "L1"},
     {0, 0},
     {0, 3},
     false,
     [](double, double y) { return y < 1; }},
    // P1 can always move on from L0.
    {"OtherProcessStopsTimeButOneMoves",
     "clock x, y;",
     {stopsTime, waitsForY},
     "system P0, P1;",
     {"L1", "L0"},
     {0, 0},
     {0, 3},
     false,
     [](double, double) { return false; }},
};

std::ostream& operator<<(std::ostream& out, const ZoneCase& c)
{
    return out << c.name;
}

class DeadlockZones : public ModelFixture, public ::testing::WithParamInterface<ZoneCase>
{ };

TEST_P(DeadlockZones, PiecesAreExactlyTheDeadlockedValuations)
{
    const ZoneCase& c = GetParam();
    TavrinSystem* system = activate(xmlModel(c.declarations, c.templates, c.system));
    ASSERT_NE(system, nullptr);
    base::Pointer<System> compiled = system->getSystem();
    GlobalState* s = system->getInitial();
    for (size_t p = 0; p < c.at.size(); ++p)
        for (const ControlState* l : compiled->processes[p]->locations)
            if (l->name == c.at[p])
                s->setLocation(static_cast<unsigned>(p), l);
    ASSERT_TRUE(setBox(s, c.low, c.high));
    if (c.yAtMostX) {
        constraint_t below = {2, 1, dbm_bound2raw(0, false)};
        ASSERT_TRUE(s->tighten(&below, 1));
    }
    base::Pointer<TCTLExpression> deadlock = new CDDDeadlockExpr(compiled);
    base::Pointer<TCTLExpression> live = deadlock->negate();
    OwnedStateList dead;
    dead.push(OwnedState(s->copy()));
    deadlock->evaluateMulti(dead);
    OwnedStateList alive;
    alive.push(OwnedState(s->copy()));
    live->evaluateMulti(alive);

    // A grid finer than the constants, so that valuations between the
    // integers and on every border are asked.
    bool someDead = false;
    for (int i = 0; i <= 24; ++i)
        for (int j = 0; j <= 24; ++j) {
            const std::vector<double> v = {0, i / 8.0, j / 8.0};
            SCOPED_TRACE(::testing::Message() << "x " << v[1] << " y " << v[2]);
            const bool inZone = zoneContains(s, v);
            const bool expected = inZone && c.dead(v[1], v[2]);
            someDead = someDead || expected;
            int deadPieces = 0, livePieces = 0;
            for (const GlobalState* piece : dead)
                deadPieces += zoneContains(piece, v) ? 1 : 0;
            for (const GlobalState* piece : alive)
                livePieces += zoneContains(piece, v) ? 1 : 0;
            EXPECT_EQ(deadPieces, expected ? 1 : 0);
            EXPECT_EQ(livePieces, inZone && !expected ? 1 : 0);
        }
    // The zone-wide answers agree with the pieces.
    EXPECT_EQ(deadlock->evaluate(s), someDead);
    EXPECT_EQ(live->evaluate(s), !alive.empty());
    for (const OwnedStateList* pieces : {&dead, &alive})
        for (GlobalState* piece : *pieces)
            EXPECT_TRUE(piece->discEqual(s));
    dead.clear();
    alive.clear();
    s->release();
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DeadlockZones, ::testing::ValuesIn(zoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
