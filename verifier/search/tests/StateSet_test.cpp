/*
 * Checks what state sets promise: how add answers, when a stored state covers, replaces or widens
 * another, and how long the record behind a key stays readable. A parameterised fixture builds a
 * set through a factory function, sends it the system, prepares it and runs the same tests on
 * three kinds. A key is handed out by add under lock, serves for reading, removal and validity
 * checks, and is given back with unlock. getSize tells how many states the set offers, while
 * getRecordCount includes records that live on just because a key names them. Further suites check
 * the cost rule, hull widening and the reduction setting.
 */
#include "verifier/search/statesets/AbstractStateSet.h"
#include "verifier/search/statesets/ConvexHullStateSet.h"
#include "verifier/search/statesets/DBMStateSet.h"
#include "verifier/search/statesets/StorageStateSet.h"
#include "verifier/search/tests/stateFixture.h"

#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

using namespace statefixture;
using Key = const void*;

namespace {

// One implementation under test. The name becomes the suffix of the generated test names, so it
// must be unique and made of letters, digits or underscores, as GoogleTest demands.
struct Kind
{
    const char* name;
    // Returns a new set that the caller owns; the tests put it into a unique_ptr at once.
    StateSet<Key>* (*create)();
    // True when a state that is not covered widens the stored record of its discrete part instead
    // of replacing it. Tests whose outcome depends on that difference branch on this flag.
    bool hull;
};

// The order matters: the cost rule suite takes the first two entries by position, so a hull kind
// must stay behind them.
const Kind kinds[] = {
    {"DBM", createDBMStateSet, false},
    {"Storage", createStorageStateSet, false},
    {"ConvexHull", createConvexHullStateSet, true},
};

// GoogleTest builds a new fixture for each test and parameter, so a test starts with an empty,
// prepared set and may leave states in it.
class StateSetTest : public StateFixture, public testing::WithParamInterface<Kind>
{
protected:
    StateSetTest() : set(GetParam().create())
    {
        // The system is sent before prepare(), the order used for every set these tests build by a
        // factory.
        pipeline::SYSTEM_KEY.send(set, system.get());
        set->prepare();
    }

    // Gives access to the record and lock counters and to checkLockedKeys(). The cast is to a
    // reference, so a kind that is not an AbstractStateSet ends the test with std::bad_cast
    // instead of a null pointer.
    AbstractStateSet& abstract() { return dynamic_cast<AbstractStateSet&>(*set); }

    // The answer is 0 for a covered state and otherwise 1 for a state to go on with, plus 2 if a
    // key was handed out. So 3 means the caller must unlock the key later, and 1 despite lock
    // means that an earlier key already stands for the state.
    int add(GlobalState* s, bool lock, Key* key = nullptr, bool permanent = false)
    {
        // Starts out null so that a caller can tell that add handed out no key: the null then
        // arrives in *key.
        Key k = nullptr;
        const int result = set->add(s, lock, k, permanent);
        if (key != nullptr)
            *key = k;
        return result;
    }

    // The state behind the key.
    GlobalState* read(Key key)
    {
        // Works for a key whose record was replaced or removed too, as long as the key has not
        // been unlocked.
        GlobalState* s = blank();
        set->writeTo(key, s);
        return s;
    }

    // A member of the derived class, hence destroyed before the members of StateFixture, so the
    // set goes first and the system it was given afterwards.
    std::unique_ptr<StateSet<Key>> set;
};

// Three discrete parts that differ from one another, so states built on them never cover or
// replace each other. The default of p0 has location1 = 2, which the enumeration test relies on.
const Discrete p0{};
const Discrete p1{1, 2, 0, 0};
const Discrete p2{0, 3, 4, 1};

TEST_P(StateSetTest, SameStateTwiceIsCoveredTheSecondTime)
{
    // The second round needs clear() to work: if the state of the first round were still stored,
    // the locked add would answer 0 instead of 3.
    for (bool lock : {false, true}) {
        SCOPED_TRACE(lock ? "with lock" : "without lock");
        set->clear();
        Key key = nullptr;
        EXPECT_EQ(add(state(p0, {atMost(X, 2)}), lock, &key), lock ? 3 : 1);
        EXPECT_EQ(add(state(p0, {atMost(X, 2)}), lock), 0);
        EXPECT_EQ(set->getSize(), 1);
        EXPECT_EQ(abstract().getLockedCount(), lock ? 1 : 0);
        if (lock)
            set->unlock(key);
    }
}

TEST_P(StateSetTest, OtherDiscretePartsAreStoredApart)
{
    // The zone is the same for the three states, so only the discrete part can keep them apart.
    const auto zone = zoneOf({atMost(X, 2)});
    EXPECT_EQ(add(state(p0, zone), false), 1);
    EXPECT_EQ(add(state(p1, zone), false), 1);
    EXPECT_EQ(add(state(p2, zone), false), 1);
    EXPECT_EQ(set->getSize(), 3);
    EXPECT_TRUE(set->lookup(state(p1, {atMost(X, 1)})));
    // The location pair (1, 3) mixes values of p1 and p2 but was never stored as a pair, so the
    // equal zone does not help.
    EXPECT_FALSE(set->lookup(state(Discrete{1, 3, 0, 0}, zone)));
}

TEST_P(StateSetTest, StrictSupersetReplacesAndSubsetsAreCovered)
{
    Key key = nullptr;
    EXPECT_EQ(add(state(p0, {atMost(X, 1)}), true, &key), 3);
    // With the key given back, the replaced record can be freed at once. That is why the count
    // below is 1, and why the bigger state gets a key of its own.
    set->unlock(key);
    GlobalState* bigger = state(p0, {atMost(X, 3)});
    EXPECT_EQ(add(bigger, true, &key), 3);
    EXPECT_EQ(set->getSize(), 1);
    EXPECT_EQ(abstract().getRecordCount(), 1);
    EXPECT_EQ(zoneOf(read(key)), zoneOf(bigger));
    set->unlock(key);
    // X in [1, 2] lies inside X <= 3. A covered state gets no key even though lock is set, so
    // there is nothing to unlock.
    EXPECT_EQ(add(state(p0, {atMost(X, 2), atLeast(X, 1)}), true), 0);
    EXPECT_TRUE(set->lookup(state(p0, {atMost(X, 3)})));
    EXPECT_FALSE(set->lookup(state(p0, {atMost(X, 4)})));
}

// The replaced record forwards to its successor, or is widened in place by the hull kind. Either
// way the holder of the old key reads the new state, and needs no second key.
TEST_P(StateSetTest, CoveredWhileTheKeyIsOutTheOldKeyWritesTheNewState)
{
    Key key = nullptr;
    ASSERT_EQ(add(state(p0, {atMost(X, 1)}), true, &key), 3);
    GlobalState* bigger = state(p0, {atMost(X, 3)});
    bigger->traceIndex = 17;
    Key second = nullptr;
    // Lock is asked for, but the answer is 1 and not 3, since the key already out serves the new
    // state as well.
    EXPECT_EQ(add(bigger, true, &second), 1);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(set->getSize(), 1);
    EXPECT_EQ(abstract().getLockedCount(), 1);
    ASSERT_TRUE(set->isValid(key));
    GlobalState* written = read(key);
    EXPECT_EQ(zoneOf(written), zoneOf(bigger));
    // A hull is the union's closure and belongs to neither of its two sources, so it carries -1
    // instead of the trace index of the state added last.
    EXPECT_EQ(written->traceIndex, GetParam().hull ? -1 : 17);
    set->unlock(key);
    EXPECT_EQ(abstract().getLockedCount(), 0);
    // After the unlock no key names the forwarding record any more, so just the record with the
    // current state remains.
    EXPECT_EQ(abstract().getRecordCount(), 1);
    EXPECT_EQ(set->getSize(), 1);
}

// Removal takes the state out of the set at once, but the record stays until its key is returned.
// A key can therefore be read between remove and unlock, although isValid already says false.
TEST_P(StateSetTest, RemovedWithTheKeyOutTheRecordLivesUntilUnlock)
{
    Key key = nullptr;
    ASSERT_EQ(add(state(p0, {atMost(X, 1)}), true, &key), 3);
    set->remove(key);
    EXPECT_FALSE(set->isValid(key));
    EXPECT_EQ(set->getSize(), 0);
    EXPECT_EQ(abstract().getRecordCount(), 1);
    EXPECT_EQ(zoneOf(read(key)), zoneOf({atMost(X, 1)}));
    set->unlock(key);
    EXPECT_EQ(abstract().getRecordCount(), 0);
    EXPECT_EQ(abstract().getLockedCount(), 0);
    // Gone from the set: the same state is new again.
    EXPECT_EQ(add(state(p0, {atMost(X, 1)}), false), 1);
}

// Removal follows the forward: the key was handed out for X <= 1, yet it is X <= 3 that leaves the
// set.
TEST_P(StateSetTest, RemovingAForwardedKeyRemovesTheReplacement)
{
    Key key = nullptr;
    ASSERT_EQ(add(state(p0, {atMost(X, 1)}), true, &key), 3);
    ASSERT_EQ(add(state(p0, {atMost(X, 3)}), true), 1);
    set->remove(key);
    EXPECT_FALSE(set->isValid(key));
    EXPECT_EQ(set->getSize(), 0);
    set->unlock(key);
    EXPECT_EQ(abstract().getRecordCount(), 0);
    // X <= 2 is the telling bound: had the replacement X <= 3 stayed behind, it would cover this
    // state and the answer would be 0.
    EXPECT_EQ(add(state(p0, {atMost(X, 2)}), false), 1);
}

// A waiting key whose state grows again and again (a stack that keeps it
// deep while the search goes on above) holds the record it names and the
// newest state, nothing in between.
TEST_P(StateSetTest, AKeyWhoseStateGrowsOftenHoldsTwoRecords)
{
    Key key = nullptr;
    ASSERT_EQ(add(state(p0, {atMost(X, 1)}), true, &key), 3);
    // Makes 199 replacements under one key. If forwards were chained instead of redirected, the
    // count would pass 2 at bound = 3. The limit is an upper one because a hull set keeps a single
    // record.
    for (int32_t bound = 2; bound <= 200; ++bound) {
        ASSERT_EQ(add(state(p0, {atMost(X, bound)}), true), 1) << bound;
        EXPECT_EQ(set->getSize(), 1);
        ASSERT_LE(abstract().getRecordCount(), 2) << bound;
    }
    EXPECT_EQ(abstract().getLockedCount(), 1);
    ASSERT_TRUE(set->isValid(key));
    EXPECT_EQ(zoneOf(read(key)), zoneOf({atMost(X, 200)}));
    set->unlock(key);
    EXPECT_EQ(abstract().getRecordCount(), 1);
    EXPECT_EQ(abstract().getLockedCount(), 0);
    EXPECT_EQ(add(state(p0, {atMost(X, 200)}), false), 0);
}

// One state replaces the states of two waiting keys, both reached through
// a forward: the first key leads to it, the second to nothing, and neither
// keeps the replaced states.
TEST_P(StateSetTest, ReplacedTogetherTheSecondKeyKeepsOnlyItsOwnRecord)
{
    if (GetParam().hull)
        GTEST_SKIP() << "a hull widens one record instead of replacing";
    Key first = nullptr, second = nullptr;
    // X <= 1 with Y >= 3 and X >= 3 with Y <= 1 are disjoint, so neither state covers the other
    // and both get a key. The next two adds grow them without making them comparable, leaving two
    // named records and two replacements, four in all.
    ASSERT_EQ(add(state(p0, {atMost(X, 1), atLeast(Y, 3)}), true, &first), 3);
    ASSERT_EQ(add(state(p0, {atLeast(X, 3), atMost(Y, 1)}), true, &second), 3);
    ASSERT_EQ(add(state(p0, {atMost(X, 2), atLeast(Y, 3)}), true), 1);
    ASSERT_EQ(add(state(p0, {atLeast(X, 3), atMost(Y, 2)}), true), 1);
    EXPECT_EQ(abstract().getRecordCount(), 4);
    // The vector type is spelled out because a bare {} could also stand for a null state pointer,
    // which zoneOf accepts as well.
    const std::vector<int32_t> everything = zoneOf(std::vector<Bound>{});
    // The unbounded zone includes both current states. Their two records go and one comes, so the
    // count falls from 4 to 3: two named records and the new state.
    ASSERT_EQ(add(state(p0, everything), true), 1);
    EXPECT_EQ(set->getSize(), 1);
    EXPECT_EQ(abstract().getLockedCount(), 2);
    EXPECT_EQ(abstract().getRecordCount(), 3);
    // Exactly one key must be valid; which of them takes over the new state is left open, so the
    // test finds out instead of assuming an order.
    EXPECT_NE(set->isValid(first), set->isValid(second));
    const Key dead = set->isValid(first) ? second : first;
    const Key live = set->isValid(first) ? first : second;
    EXPECT_EQ(zoneOf(read(live)), everything);
    set->unlock(dead);
    EXPECT_EQ(abstract().getRecordCount(), 2);
    set->unlock(live);
    EXPECT_EQ(abstract().getRecordCount(), 1);
    EXPECT_EQ(abstract().getLockedCount(), 0);
}

// The three states differ in what protects them: p0 is permanent, p1 has its key out and p2 has
// nothing, so clear() drops p2 alone.
TEST_P(StateSetTest, ClearKeepsPermanentAndLockedStates)
{
    Key locked = nullptr;
    add(state(p0, {atMost(X, 1)}), false, nullptr, true);
    add(state(p1, {atMost(X, 1)}), true, &locked);
    add(state(p2, {atMost(X, 1)}), false);
    set->clear();
    EXPECT_EQ(set->getSize(), 2);
    EXPECT_EQ(abstract().getRecordCount(), 2);
    EXPECT_TRUE(set->isValid(locked));
    // The state survived through its lock, and clear() must not have turned that into permanence:
    // the second clear() below drops it.
    EXPECT_FALSE(set->isPermanent(locked));
    EXPECT_EQ(add(state(p0, {atMost(X, 1)}), false), 0);
    EXPECT_EQ(add(state(p2, {atMost(X, 1)}), false), 1);
    set->unlock(locked);
    set->clear();
    EXPECT_EQ(set->getSize(), 1);
    EXPECT_EQ(add(state(p0, {atMost(X, 1)}), false), 0);
}

// The mark belongs to what is stored, not to the state that brought it. It moves twice here: from
// a covered state to its cover, then on to the larger state that replaces the cover.
TEST_P(StateSetTest, PermanenceGoesToTheCoverAndToTheReplacement)
{
    add(state(p0, {atMost(X, 1)}), false);
    // Covered by the stored state: that one becomes permanent.
    add(state(p0, {atMost(X, 1)}), false, nullptr, true);
    // Replaced: the replacement inherits the mark.
    Key key = nullptr;
    ASSERT_EQ(add(state(p0, {atMost(X, 3)}), true, &key), 3);
    // Permanence can be asked for by key only, which is why the third add locks although the first
    // two do not.
    EXPECT_TRUE(set->isPermanent(key));
    set->unlock(key);
    set->clear();
    EXPECT_EQ(set->getSize(), 1);
}

TEST_P(StateSetTest, TheFirstStatesMetasStay)
{
    // The two states differ in m alone. The second is still covered, so m takes no part in the
    // comparison, and the stored 5 is not overwritten by 7.
    Discrete first = p0;
    first.m = 5;
    Discrete second = p0;
    second.m = 7;
    Key key = nullptr;
    ASSERT_EQ(add(state(first, {atMost(X, 2)}), true, &key), 3);
    EXPECT_EQ(add(state(second, {atMost(X, 2)}), false), 0);
    EXPECT_EQ(discreteOf(read(key)).m, 5);
    set->unlock(key);
}

TEST_P(StateSetTest, WriteToRestoresTheWholeState)
{
    // Values are distinct and include a negative one, so swapped or truncated fields would show.
    // The third bound relates X to Y and must survive storage too.
    const Discrete d{1, 3, -7, 5, 42};
    GlobalState* s = state(d, {atMost(X, 3), atLeast(Y, 1), {X, Y, 2, true}});
    s->traceIndex = 9;
    s->saveFlag = 1;
    Key key = nullptr;
    ASSERT_EQ(add(s, true, &key), 3);
    GlobalState* written = read(key);
    EXPECT_TRUE(discreteOf(written) == d);
    EXPECT_EQ(zoneOf(written), zoneOf(s)) << zoneText(written->getZone()->getMatrix());
    EXPECT_EQ(written->traceIndex, 9);
    EXPECT_EQ(written->saveFlag, 1);
    set->unlock(key);
}

// A saved state must stay stored after its cover is explored, or the search
// under the reduced storage levels may never end.
TEST_P(StateSetTest, ACoverOrReplacementOfASavedStateIsSaved)
{
    Key key = nullptr;
    // First case, replacement: the saved state disappears into a larger one that was not marked,
    // and the larger one has to take the mark over.
    GlobalState* saved = state(p0, {atMost(X, 1)});
    saved->saveFlag = 1;
    ASSERT_EQ(add(saved, false), 1);
    ASSERT_EQ(add(state(p0, {atMost(X, 3)}), true, &key), 3);
    EXPECT_EQ(read(key)->saveFlag, 1);
    set->unlock(key);

    ASSERT_EQ(add(state(p1, {atMost(X, 3)}), true, &key), 3);
    // Second case, cover: nothing is stored for this state, but its mark must reach the record
    // that covers it, even while the key of that record is out.
    GlobalState* covered = state(p1, {atMost(X, 2)});
    covered->saveFlag = 1;
    EXPECT_EQ(add(covered, false), 0);
    EXPECT_EQ(read(key)->saveFlag, 1);
    set->unlock(key);

    // Counter-check: with no saved state involved the mark stays 0, so it is not simply set on
    // every record.
    GlobalState* unsaved = state(p2, {atMost(X, 3)});
    ASSERT_EQ(add(unsaved, true, &key), 3);
    EXPECT_EQ(read(key)->saveFlag, 0);
    set->unlock(key);
}

// The saved mark and the set's own marks (lock, permanence, validity) are
// kept apart: each one set alone leaves the others as they were.
TEST_P(StateSetTest, SavedMarkAndPermanenceAreIndependent)
{
    struct Case
    {
        const Discrete& discrete;
        bool saved, permanent;
    };
    // Covers each mark alone and both together. The distinct discrete parts keep the records from
    // passing marks to each other.
    const Case cases[] = {{p0, true, false}, {p1, false, true}, {p2, true, true}};
    std::vector<Key> keys;
    for (const Case& c : cases) {
        GlobalState* s = state(c.discrete, {atMost(X, 1)});
        s->saveFlag = c.saved ? 1 : 0;
        Key key = nullptr;
        ASSERT_EQ(add(s, true, &key, c.permanent), 3);
        keys.push_back(key);
    }
    for (size_t n = 0; n < keys.size(); ++n) {
        EXPECT_EQ(set->isPermanent(keys[n]), cases[n].permanent) << n;
        EXPECT_EQ(read(keys[n])->saveFlag, cases[n].saved ? 1 : 0) << n;
        set->unlock(keys[n]);
    }
    set->clear();
    // Only the permanent ones survive, with their saved marks.
    EXPECT_EQ(set->getSize(), 2);
    // p0 was saved but not permanent, so the saved mark does not protect it from clear() and the
    // state is new again.
    EXPECT_EQ(add(state(p0, {atMost(X, 1)}), false), 1);
    EXPECT_EQ(add(state(p1, {atMost(X, 1)}), false), 0);
    EXPECT_EQ(add(state(p2, {atMost(X, 1)}), false), 0);
}

TEST_P(StateSetTest, EnumerateYieldsEveryStoredKeyOnce)
{
    const auto zone = zoneOf({atMost(X, 2)});
    for (const Discrete& d : {p0, p1, p2})
        add(state(d, zone), false);
    // The caller owns the enumerator. Its keys come without a lock, so they are not unlocked
    // afterwards.
    std::unique_ptr<Enumerator<Key>> keys(set->enumerate());
    std::set<Key> seen;
    std::set<uint32_t> locations;
    Key key = nullptr;
    while (keys->next(key)) {
        EXPECT_TRUE(seen.insert(key).second);
        EXPECT_TRUE(set->isValid(key));
        const Discrete d = discreteOf(read(key));
        // Packs the location pair into one number: p0 gives 0 * 10 + 2 = 2, p1 gives 12 and p2
        // gives 3.
        locations.insert(d.location0 * 10 + d.location1);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(locations, (std::set<uint32_t>{2, 12, 3}));
}

TEST_P(StateSetTest, CloneIsEmptyAndConfiguredAlike)
{
    add(state(p0, {atMost(X, 2)}), false);
    std::unique_ptr<StateSet<Key>> copy(set->clone());
    // A clone needs its own prepare(), but no system is sent to it: that setting comes over from
    // the original.
    copy->prepare();
    EXPECT_EQ(copy->getSize(), 0);
    Key key = nullptr;
    GlobalState* s = state(p1, {atMost(X, 1)});
    EXPECT_EQ(copy->add(s, true, key, false), 3);
    GlobalState* written = blank();
    copy->writeTo(key, written);
    EXPECT_EQ(zoneOf(written), zoneOf(s));
    copy->unlock(key);
    EXPECT_EQ(set->getSize(), 1);
}

TEST_P(StateSetTest, LeakedKeysAreReportedOnRequest)
{
    Key first = nullptr, second = nullptr;
    add(state(p0, {atMost(X, 2)}), true, &first);
    add(state(p1, {atMost(X, 2)}), true, &second);
    try {
        abstract().checkLockedKeys();
        // Reached only if checkLockedKeys() returned normally. Without it the test would pass when
        // nothing is thrown.
        ADD_FAILURE() << "no Bug";
    } catch (const Bug& bug) {
        EXPECT_STREQ(bug.what(), "Warning: 2 locked keys have been leaked.");
    }
    set->unlock(first);
    set->unlock(second);
    EXPECT_NO_THROW(abstract().checkLockedKeys());
}

INSTANTIATE_TEST_SUITE_P(Kinds, StateSetTest, testing::ValuesIn(kinds),
                         [](const testing::TestParamInfo<Kind>& info) { return info.param.name; });

// The cost rule of the inclusion sets: a stored state covers a new one only
// when it is not dearer; a new state replaces a stored one it includes when
// it is not dearer.
class CostRuleTest : public StateFixture, public testing::WithParamInterface<Kind>
{ };

// One stored state, then one added state, each with its cost, and the outcome expected from the
// second add.
struct CostCase
{
    const char* name;
    std::vector<Bound> stored;
    int32_t storedCost;
    std::vector<Bound> added;
    int32_t addedCost;
    int answer;    // of the second add
    int size;      // afterwards
    bool replaced; // the first state is gone
};

TEST_P(CostRuleTest, Table)
{
    // Makes the first meta variable, filled from Discrete::m, the cost of a state. The const_cast
    // is there because getMetaReference() is not const; the value is just read.
    GlobalState::setDiscreteCost(
        [](const GlobalState* s) { return const_cast<GlobalState*>(s)->getMetaReference()[0]; });
    const std::vector<Bound> small = {atMost(X, 1)};
    const std::vector<Bound> large = {atMost(X, 3)};
    const std::vector<Bound> other = {atLeast(X, 2)};
    // Both conditions must hold at once. With X <= 3 stored at cost 4, adding X <= 1 at cost 3
    // stores two states: the old one is too dear to cover, and the new one too small to replace.
    // In the last case neither zone includes the other, so equal costs change nothing.
    const CostCase cases[] = {
        {"subset, stored cheaper", large, 2, small, 3, 0, 1, false},
        {"subset, stored equal", large, 3, small, 3, 0, 1, false},
        {"subset, stored dearer", large, 4, small, 3, 1, 2, false},
        {"equal, stored cheaper", small, 2, small, 3, 0, 1, false},
        {"equal, stored dearer", small, 4, small, 3, 1, 1, true},
        {"superset, stored dearer", small, 4, large, 3, 1, 1, true},
        {"superset, stored equal", small, 3, large, 3, 1, 1, true},
        {"superset, stored cheaper", small, 2, large, 3, 1, 2, false},
        {"overlap", small, 3, other, 3, 1, 2, false},
    };
    for (const CostCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<StateSet<Key>> set(GetParam().create());
        pipeline::SYSTEM_KEY.send(set, system.get());
        set->prepare();
        Discrete d = p0;
        d.m = c.storedCost;
        Key key = nullptr;
        ASSERT_EQ(set->add(state(d, zoneOf(c.stored)), true, key, false), 3);
        set->unlock(key);
        d.m = c.addedCost;
        GlobalState* added = state(d, zoneOf(c.added));
        // lookup runs before the add, while the new state is not stored yet, and must agree with
        // it: true exactly when add would answer 0.
        EXPECT_EQ(set->lookup(added), c.answer == 0);
        Key unused = nullptr;
        EXPECT_EQ(set->add(added, false, unused, false), c.answer);
        EXPECT_EQ(set->getSize(), c.size);
        // A multiset, because two stored states may have equal costs: the last case expects {3,
        // 3}, which a plain set would shrink to one entry.
        std::multiset<int32_t> expected = {c.replaced ? c.addedCost : c.storedCost};
        if (c.size == 2)
            expected.insert(c.addedCost);
        std::multiset<int32_t> costs;
        std::unique_ptr<Enumerator<Key>> keys(set->enumerate());
        GlobalState* stored = blank();
        while (keys->next(key)) {
            set->writeTo(key, stored);
            costs.insert(discreteOf(stored).m);
        }
        EXPECT_EQ(costs, expected);
    }
}

// Takes DBM and Storage. The hull kind is left out, as it merges states where this table expects
// two to be stored side by side.
INSTANTIATE_TEST_SUITE_P(InclusionKinds, CostRuleTest, testing::ValuesIn(kinds, kinds + 2),
                         [](const testing::TestParamInfo<Kind>& info) { return info.param.name; });

class ConvexHullTest : public StateFixture
{ };

TEST_F(ConvexHullTest, OverlappingZonesBecomeTheirHull)
{
    std::unique_ptr<StateSet<Key>> set(createConvexHullStateSet());
    pipeline::SYSTEM_KEY.send(set, system.get());
    set->prepare();
    Key key = nullptr;
    ASSERT_EQ(set->add(state(p0, {atMost(X, 1)}), true, key, false), 3);
    // X in [1, 3] joined with the stored X <= 1 gives X <= 3. The set also writes this hull back
    // into the state passed in, so the search goes on with the widened zone.
    GlobalState* second = state(p0, {atLeast(X, 1), atMost(X, 3)});
    Key unused = nullptr;
    EXPECT_EQ(set->add(second, true, unused, false), 1);
    EXPECT_EQ(set->getSize(), 1);
    const auto hull = zoneOf({atMost(X, 3)});
    EXPECT_EQ(zoneOf(second), hull) << zoneText(second->getZone()->getMatrix());
    GlobalState* stored = blank();
    set->writeTo(key, stored);
    EXPECT_EQ(zoneOf(stored), hull);

    // lookup widens the state asked about and stores nothing.
    GlobalState* asked = state(p0, {atLeast(X, 2), atMost(X, 5)});
    // [2, 5] is not inside X <= 3, so the answer is false and the asked state itself grows to X <=
    // 5, while the record keeps its bound.
    EXPECT_FALSE(set->lookup(asked));
    EXPECT_EQ(zoneOf(asked), zoneOf({atMost(X, 5)}));
    set->writeTo(key, stored);
    EXPECT_EQ(zoneOf(stored), hull);
    EXPECT_TRUE(set->lookup(state(p0, {atLeast(X, 2), atMost(X, 3)})));
    set->unlock(key);
}

TEST_F(ConvexHullTest, AWidenedUnlockedStateHandsOutAKey)
{
    std::unique_ptr<StateSet<Key>> set(createConvexHullStateSet());
    pipeline::SYSTEM_KEY.send(set, system.get());
    set->prepare();
    Key key = nullptr;
    ASSERT_EQ(set->add(state(p0, {atMost(X, 1), atMost(Y, 1)}), false, key, false), 1);
    EXPECT_EQ(set->add(state(p0, {atMost(X, 1), atMost(Y, 2)}), false, key, false), 1);
    // Widening gives a key here because none is out for the record. In the test above the same
    // step answered 1, as the first key was still held.
    ASSERT_EQ(set->add(state(p0, {atMost(X, 3)}), true, key, false), 3);
    EXPECT_EQ(set->getSize(), 1);
    set->unlock(key);
}

class StorageStateSetTest : public StateFixture
{ };

TEST_F(StorageStateSetTest, ReduceMayChangeOnlyWhileNoRecordExists)
{
    for (bool reduce : {true, false}) {
        SCOPED_TRACE(reduce ? "reduced" : "plain");
        std::unique_ptr<StateSet<Key>> set(createStorageStateSet());
        pipeline::SYSTEM_KEY.send(set, system.get());
        const bool other = !reduce;
        // Before any record exists the setting may be changed freely; the value sent last counts.
        // Both directions are tried by the outer loop.
        pipeline::REDUCE_KEY.send(set, &other);
        pipeline::REDUCE_KEY.send(set, &reduce);
        set->prepare();
        Key key = nullptr;
        ASSERT_EQ(set->add(state(p0, {atMost(X, 2), atLeast(Y, 1)}), true, key, false), 3);
        // Repeating the current value is accepted while a record exists, whereas the opposite
        // value throws. The record is then read back to show that the refused change left it
        // intact.
        EXPECT_NO_THROW(pipeline::REDUCE_KEY.send(set, &reduce));
        EXPECT_THROW(pipeline::REDUCE_KEY.send(set, &other), Bug);
        GlobalState* written = blank();
        set->writeTo(key, written);
        EXPECT_EQ(zoneOf(written), zoneOf({atMost(X, 2), atLeast(Y, 1)}));
        set->unlock(key);
    }
}

} // namespace
