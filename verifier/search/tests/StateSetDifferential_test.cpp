// Random sequences of operations on the inclusion sets, checked answer by
// answer against a plain list of zones compared with dbm_relation.

#include "verifier/search/statesets/AbstractStateSet.h"
#include "verifier/search/statesets/ConvexHullStateSet.h"
#include "verifier/search/statesets/DBMStateSet.h"
#include "verifier/search/statesets/StorageStateSet.h"
#include "verifier/search/tests/stateFixture.h"

#include "dbm/dbm.h"
#include "hash/compute.h"
#include "verifier/pipeline/keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace statefixture;
using Key = const void*;

namespace {

// The reference: the stored states are the valid entries; a state is
// covered by an entry of the same locations and integers whose zone
// includes it, and replaces the entries whose zones it strictly includes.
struct Entry
{
    // Entries are marked invalid but never erased, so that the indexes held by the keys stay
    // correct.
    Discrete discrete;
    std::vector<int32_t> zone;
    bool valid = true;
    // A permanent entry survives clear, and whatever replaces it becomes permanent too.
    bool permanent = false;
};

// A key holds the record it names and, once that was replaced, the one
// of its newest replacement: a key whose replacement is replaced without
// passing the key on is left with the first record alone.
struct OutstandingKey
{
    Key key;
    size_t entry;           // the entry the key leads to
    size_t first;           // the entry the key was handed out for
    bool forwarded = false; // the first entry was replaced and passed the key on
};

// The field m is left out: states that differ only in it count as the same discrete part, so one
// can cover or replace the other.
bool sameDiscrete(const Discrete& a, const Discrete& b)
{
    return a.location0 == b.location0 && a.location1 == b.location1 && a.a == b.a && a.b == b.b;
}

class Reference
{
public:
    std::vector<Entry> entries;
    std::vector<OutstandingKey> keys;

    int size() const
    {
        int n = 0;
        for (const Entry& e : entries)
            n += e.valid;
        return n;
    }
    // Counts the valid entries and what only keys keep alive: the first record of a forwarded key,
    // and the entry a key leads to once that is invalid. If entry 0 with a key is replaced by
    // entry 1, this gives 1 + 1 = 2; after entry 1 is removed it is 0 + 1 + 1 = 2. Nothing is
    // counted twice, because at most one key leads to an entry.
    int records() const
    {
        int n = size();
        for (const OutstandingKey& k : keys)
            n += (k.forwarded ? 1 : 0) + (entries[k.entry].valid ? 0 : 1);
        return n;
    }
    bool locked(size_t entry) const
    {
        for (const OutstandingKey& k : keys)
            if (k.entry == entry)
                return true;
        return false;
    }
    // The valid entry covering the state, or -1.
    int cover(const Discrete& d, const std::vector<int32_t>& zone) const
    {
        for (size_t i = 0; i < entries.size(); ++i) {
            const Entry& e = entries[i];
            if (!e.valid || !sameDiscrete(e.discrete, d))
                continue;
            // The relation is tested as a bit, so an equal zone is covered as well as a smaller
            // one.
            if (dbm_relation(zone.data(), e.zone.data(), DIM) & SUBSET)
                return static_cast<int>(i);
        }
        return -1;
    }
};

struct Configuration
{
    const char* name;
    StateSet<Key>* (*create)();
    // Sent by address under REDUCE_KEY; it selects between the two ways each kind of set is run.
    bool reduce;
};

const Configuration configurations[] = {
    {"DBMMinimal", createDBMStateSet, true},
    {"DBMCopy", createDBMStateSet, false},
    {"StorageReduced", createStorageStateSet, true},
    {"StoragePlain", createStorageStateSet, false},
};

// Random small zones over a few discrete parts.
class RandomStates : public StateFixture
{
protected:
    // Draws each bound with probability one in three and constants from 0 to 3. So few values make
    // zones that include one another frequent, which is what exercises covering and replacing.
    std::vector<int32_t> randomZone(std::mt19937& random)
    {
        std::uniform_int_distribution<int> coin(0, 2);
        std::uniform_int_distribution<int> constant(0, 3);
        for (;;) {
            std::vector<Bound> bounds;
            for (uint32_t clock : {X, Y}) {
                if (coin(random) == 0)
                    bounds.push_back({clock, 0, constant(random), coin(random) == 0});
                // A lower bound is written as reference minus clock: 0 - x <= -2 means x is at
                // least 2.
                if (coin(random) == 0)
                    bounds.push_back({0, clock, -constant(random), coin(random) == 0});
            }
            if (coin(random) == 0)
                bounds.push_back({X, Y, constant(random) - 2, false});
            std::vector<int32_t> zone(DIM * DIM);
            dbm_init(zone.data(), DIM);
            bool empty = false;
            // Once a bound has emptied the zone, the remaining ones are skipped, since a
            // constraint may only be applied to a non-empty zone. With x at least 3 and x at most
            // 1 the zone is empty and the outer loop draws again.
            for (const Bound& b : bounds)
                empty = empty ||
                    !dbm_constrain1(zone.data(), DIM, b.i, b.j, dbm_bound2raw(b.bound, b.strict));
            if (!empty)
                return zone;
        }
    }

    Discrete randomDiscrete(std::mt19937& random)
    {
        std::uniform_int_distribution<int> bit(0, 1);
        std::uniform_int_distribution<int> meta(0, 3);
        // Two locations times two values of the first integer give four discrete parts; the last
        // field varies without making new ones.
        return Discrete{static_cast<uint32_t>(bit(random)), 2, bit(random), 0, meta(random)};
    }
};

class StateSetDifferentialTest : public RandomStates,
                                 public testing::WithParamInterface<Configuration>
{
protected:
    // The assertions leave only this function when they fail, so the caller has to test
    // HasFatalFailure before it goes on.
    void checkAgainst(const Reference& reference, StateSet<Key>& set, const std::string& step)
    {
        SCOPED_TRACE(step);
        auto& abstract = dynamic_cast<AbstractStateSet&>(set);
        ASSERT_EQ(set.getSize(), reference.size());
        ASSERT_EQ(abstract.getRecordCount(), reference.records());
        ASSERT_EQ(abstract.getLockedCount(), static_cast<int>(reference.keys.size()));
        GlobalState* written = blank();
        for (const OutstandingKey& k : reference.keys) {
            const Entry& e = reference.entries[k.entry];
            // A key stays usable after its state was removed or replaced, and must then report the
            // state as invalid.
            ASSERT_EQ(set.isValid(k.key), e.valid);
            if (e.valid) {
                ASSERT_EQ(set.isPermanent(k.key), e.permanent);
            }
            // Read back for invalid entries too, since the key still holds the record. The zone
            // must match the full matrix exactly, also in the configurations that reduce it.
            set.writeTo(k.key, written);
            ASSERT_TRUE(discreteOf(written) == e.discrete);
            ASSERT_EQ(zoneOf(written), e.zone) << zoneText(written->getZone()->getMatrix())
                                               << " instead of " << zoneText(e.zone.data());
        }
    }

    // Random operations over discrete parts from pick, answer by answer
    // against the reference.
    template <typename Pick>
    void randomOperations(Pick pick, unsigned seeds)
    {
        for (unsigned seed = 1; seed <= seeds; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            // A fixed seed repeats the same operations, so the seed and step in a failure message
            // are enough to reproduce it.
            std::mt19937 random(seed);
            std::unique_ptr<StateSet<Key>> set(GetParam().create());
            // The system and the reduce flag must be known to the set before prepare, and prepare
            // comes before the first operation.
            pipeline::SYSTEM_KEY.send(set, system.get());
            pipeline::REDUCE_KEY.send(set, &GetParam().reduce);
            set->prepare();
            Reference reference;
            // Half of the steps add, 20 in 100 look up, 10 remove, 15 unlock and 5 clear. A step
            // meant for a key while none is out changes nothing and only repeats the checks.
            std::uniform_int_distribution<int> operation(0, 99);

            for (int step = 0; step < 400; ++step) {
                const int op = operation(random);
                std::string text = "step " + std::to_string(step) + ": ";
                if (op < 50) {
                    const Discrete d = pick(random);
                    const std::vector<int32_t> zone = randomZone(random);
                    const bool lock = operation(random) < 70;
                    const bool permanent = operation(random) < 10;
                    text += std::string("add ") + zoneText(zone.data()) + (lock ? " locked" : "") +
                        (permanent ? " permanent" : "");
                    Key key = nullptr;
                    // The answers met here are 0 for a covered state, 1 for one stored without a
                    // new key and 3 for one stored with a new key in key.
                    const int answer = set->add(state(d, zone), lock, key, permanent);

                    const int cover = reference.cover(d, zone);
                    if (cover >= 0) {
                        ASSERT_EQ(answer, 0) << text;
                        // Adding a covered state as permanent stores nothing, but it makes the
                        // covering entry permanent.
                        reference.entries[static_cast<size_t>(cover)].permanent |= permanent;
                    } else {
                        Entry added{d, zone, true, permanent};
                        const size_t index = reference.entries.size();
                        std::vector<size_t> lockedReplaced;
                        for (size_t i = 0; i < reference.entries.size(); ++i) {
                            Entry& e = reference.entries[i];
                            if (e.valid && sameDiscrete(e.discrete, d) &&
                                dbm_relation(zone.data(), e.zone.data(), DIM) == SUPERSET) {
                                e.valid = false;
                                // Without this, a permanent state could be lost to a later clear
                                // merely because a larger one took its place.
                                added.permanent |= e.permanent;
                                // The keys are only gathered here; where they lead afterwards
                                // depends on which of them the set passes on, and that is asked
                                // below.
                                for (size_t k = 0; k < reference.keys.size(); ++k)
                                    if (reference.keys[k].entry == i)
                                        lockedReplaced.push_back(k);
                            }
                        }
                        reference.entries.push_back(added);
                        if (!lockedReplaced.empty()) {
                            // One of them (the first in the set's chain) now
                            // leads to the new state.
                            ASSERT_EQ(answer, 1) << text;
                            // With a key among the replaced entries no new key is handed out, even
                            // for a locked add. Say entry 0 has a key and a larger zone arrives as
                            // entry 1: the answer is 1, and the old key now leads to entry 1 with
                            // forwarded set.
                            int forwarded = 0;
                            for (size_t k : lockedReplaced) {
                                OutstandingKey& out = reference.keys[k];
                                // The reference doesn't predict which key the set chooses. All
                                // these keys led to entries just replaced, so one that is valid
                                // now must have been passed on to the new state.
                                if (set->isValid(out.key)) {
                                    ++forwarded;
                                    out.entry = index;
                                    out.forwarded = true;
                                } else if (out.forwarded) {
                                    // The key had been forwarded before and its replacement is now
                                    // replaced in turn without it. It falls back to the record it
                                    // was handed out for, which is invalid, and no longer accounts
                                    // for a second one.
                                    out.entry = out.first;
                                    out.forwarded = false;
                                }
                            }
                            ASSERT_EQ(forwarded, 1) << text;
                        } else {
                            ASSERT_EQ(answer, lock ? 3 : 1) << text;
                            if (lock)
                                reference.keys.push_back({key, index, index, false});
                        }
                    }
                } else if (op < 70) {
                    const Discrete d = pick(random);
                    const std::vector<int32_t> zone = randomZone(random);
                    text += "lookup " + zoneText(zone.data());
                    // A lookup must answer like an add without storing; the check after the step
                    // would show a changed record count.
                    ASSERT_EQ(set->lookup(state(d, zone)), reference.cover(d, zone) >= 0) << text;
                } else if (op < 95 && !reference.keys.empty()) {
                    // This pick chooses among the outstanding keys and hides the parameter of the
                    // same name.
                    std::uniform_int_distribution<size_t> pick(0, reference.keys.size() - 1);
                    const size_t k = pick(random);
                    const bool remove = op < 80;
                    text += remove ? "remove" : "unlock";
                    if (remove) {
                        // Removing invalidates the state but leaves the key out, so it stays in
                        // the list and the record lives on until the key is unlocked. A later step
                        // may remove through the same key again.
                        set->remove(reference.keys[k].key);
                        reference.entries[reference.keys[k].entry].valid = false;
                    } else {
                        // The key is given back first and then forgotten; it must not be passed to
                        // the set again. The entry remains stored if it was valid.
                        set->unlock(reference.keys[k].key);
                        reference.keys.erase(reference.keys.begin() + static_cast<long>(k));
                    }
                } else if (op >= 95) {
                    text += "clear";
                    set->clear();
                    for (size_t i = 0; i < reference.entries.size(); ++i) {
                        Entry& e = reference.entries[i];
                        // Clearing spares permanent entries and those a key leads to. An entry
                        // whose key was given back earlier goes, unless it is permanent.
                        if (e.valid && !e.permanent && !reference.locked(i))
                            e.valid = false;
                    }
                }
                checkAgainst(reference, *set, text);
                if (HasFatalFailure())
                    return;
            }
            // With no key left out, the record count has to equal the number of stored states;
            // anything above that would be a record nobody holds.
            for (const OutstandingKey& k : reference.keys)
                set->unlock(k.key);
            reference.keys.clear();
            checkAgainst(reference, *set, "all keys back");
            if (HasFatalFailure())
                return;
        }
    }
};

TEST_P(StateSetDifferentialTest, RandomOperationsAgreeWithTheReference)
{
    randomOperations([this](std::mt19937& random) { return randomDiscrete(random); }, 30);
}

// Two integer valuations whose states hash alike at locations (0, 2): the
// chain of that hash then holds records of both discrete parts, and a set
// that compares them by store handle must take the handles of the right one.
std::pair<Discrete, Discrete>
collidingParts(const std::function<GlobalState*(const Discrete&)>& made)
{
    const uint32_t locations = AbstractStateSet::locationHashOf(made(Discrete{}));
    std::unordered_map<uint32_t, std::pair<int32_t, int32_t>> seen;
    for (int32_t a = 0; a < 1024; ++a)
        for (int32_t b = 0; b < 1024; ++b) {
            // Hashing the two integers on top of the location hash avoids building a state for
            // each of the roughly one million pairs.
            const int32_t values[2] = {a, b};
            const uint32_t h = hash_computeU32(values, 2, locations);
            const auto [at, fresh] = seen.emplace(h, std::make_pair(a, b));
            // The hash is new, so this pair is kept as the one a later pair may collide with.
            if (fresh)
                continue;
            const Discrete first{0, 2, at->second.first, at->second.second, 0};
            const Discrete second{0, 2, a, b, 0};
            // The cheap hash only proposes a pair; the hashes of real states decide. A pair that
            // fails this test is skipped and the search goes on.
            if (AbstractStateSet::hashOf(made(first)) == AbstractStateSet::hashOf(made(second)))
                return {first, second};
        }
    // This failure isn't fatal, so the function still returns and the caller has to check before
    // using the parts.
    ADD_FAILURE() << "no two valuations hash alike";
    return {};
}

TEST_P(StateSetDifferentialTest, DiscretePartsSharingAHashAreToldApart)
{
    // All the states get the same unconstrained zone, so the search compares nothing but their
    // discrete parts.
    const auto [first, second] = collidingParts(
        [this](const Discrete& d) { return state(d, zoneOf(std::vector<Bound>{})); });
    ASSERT_FALSE(HasFailure());
    // The third part has other locations, so the sets also hold states apart from the colliding
    // pair.
    const Discrete parts[] = {first, second, Discrete{1, 3, 1, 1, 0}};
    randomOperations(
        [&parts](std::mt19937& random) {
            std::uniform_int_distribution<int> part(0, 2);
            std::uniform_int_distribution<int> meta(0, 3);
            Discrete d = parts[part(random)];
            d.m = meta(random);
            return d;
        },
        15);
}

// The convex-hull set keeps, per discrete part, the hull of every zone
// added for it; a zone within the hull is covered, and the state that goes
// on carries the hull.
using ConvexHullDifferentialTest = RandomStates;

TEST_F(ConvexHullDifferentialTest, KeepsTheHullOfEachDiscretePart)
{
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::unique_ptr<StateSet<Key>> set(createConvexHullStateSet());
        pipeline::SYSTEM_KEY.send(set, system.get());
        set->prepare();
        std::map<std::pair<uint32_t, int32_t>, std::vector<int32_t>> hulls;
        std::map<std::pair<uint32_t, int32_t>, Key> keys;
        for (int step = 0; step < 200; ++step) {
            const Discrete d = randomDiscrete(random);
            const std::vector<int32_t> zone = randomZone(random);
            // The second location and the second integer are constant in randomDiscrete, so these
            // two values identify the part.
            const auto part = std::make_pair(d.location0, d.a);
            GlobalState* s = state(d, zone);
            const auto known = hulls.find(part);
            // Steps 3, 7, 11 and so on only look up; they must leave the hulls as they are.
            const bool asLookup = step % 4 == 3;
            if (asLookup) {
                const bool covered = known != hulls.end() &&
                    (dbm_relation(zone.data(), known->second.data(), DIM) & SUBSET);
                ASSERT_EQ(set->lookup(s), covered) << step;
                continue;
            }
            Key key = nullptr;
            // Each state is added locked, so the first one of a part yields that part's only key,
            // with answer 3.
            const int answer = set->add(s, true, key, false);
            if (known == hulls.end()) {
                ASSERT_EQ(answer, 3) << step;
                hulls[part] = zone;
                keys[part] = key;
            } else if (dbm_relation(zone.data(), known->second.data(), DIM) & SUBSET) {
                ASSERT_EQ(answer, 0) << step;
            } else {
                // The part's key is out already: widened without a new key.
                ASSERT_EQ(answer, 1) << step;
                // The reference widens its own hull in place. The set must reach the same zone and
                // write it into the state passed in, which is compared next.
                dbm_convexUnion(known->second.data(), zone.data(), DIM);
                ASSERT_EQ(zoneOf(s), known->second) << step;
            }
            ASSERT_EQ(set->getSize(), static_cast<int>(hulls.size()));
        }
        GlobalState* written = blank();
        for (const auto& [part, key] : keys) {
            // The key was handed out for the first zone of its part, yet it must lead to the hull
            // as widened by every later add.
            set->writeTo(key, written);
            EXPECT_EQ(zoneOf(written), hulls[part]);
            set->unlock(key);
        }
        // With all keys returned, one record per part remains; the narrower hulls met on the way
        // must not linger.
        EXPECT_EQ(dynamic_cast<AbstractStateSet&>(*set).getRecordCount(),
                  static_cast<int>(hulls.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Configurations, StateSetDifferentialTest,
                         testing::ValuesIn(configurations),
                         [](const testing::TestParamInfo<Configuration>& info) {
                             // The name becomes part of the test's name, where googletest accepts
                             // only letters, digits and underscores, and it must be unique in the
                             // list.
                             return info.param.name;
                         });

} // namespace
