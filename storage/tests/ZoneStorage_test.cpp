/*
 * Checks a factory-made store of zones against plain matrices: random zones are saved, read back
 * and related to others, and each answer is compared with what the dbm functions give on the
 * unpacked zones. The main fixture takes the storage kind as its parameter, so one body runs for
 * the full copy, the copies without diagonal and the minimal graphs; a derived fixture covers what
 * the encoded kinds alone have. Stores are locals of the tests and draw their entries from the
 * fixture's allocator, which outlives them and is also read directly for header words, entry sizes
 * and freed blocks. Two accessor structs reach protected state such as the entry count and the
 * scratch dimension. The random generator is seeded with a constant, so a failing draw comes back
 * on the next run.
 */
#include "storage/ZoneStorage.h"

#include "base/property.h"
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "storage/DBMStorage.h"
#include "storage/MinDBMStorage.h"
#include "storage/SimpleDBMStorage.h"
#include "storage/tests/zones.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>

namespace {

using storage::AbstractZoneStorage;
using storage::DBMStorage;
using storage::MinDBMStorage;
using storage::SimpleDBMStorage;
using storage::ZoneStorage;
using oracle::randomZoneBySteps;
using storetest::Zone;
using storetest::zoneHash;

// Reads the protected state of the stores.
struct TableAccess : AbstractZoneStorage
{
    static const storage::ChainTable<true>& of(const ZoneStorage& store)
    {
        // Naming the protected member through the derived struct satisfies the access rule, while
        // the resulting pointer has the type of a member of AbstractZoneStorage and so applies to
        // a store that is no TableAccess at all. The reference cast throws std::bad_cast if the
        // store has another base.
        return dynamic_cast<const AbstractZoneStorage&>(store).*(&TableAccess::table);
    }
};
struct ScratchAccess : DBMStorage
{
    static std::uint32_t dimOf(const ZoneStorage& store)
    {
        // Works as TableAccess::of does, but needs a store that is a DBMStorage; for another one
        // the cast throws, which is why the simple kind is kept away from these two accessors.
        return dynamic_cast<const DBMStorage&>(store).*(&ScratchAccess::scratchDim);
    }
    static bool int16Of(const ZoneStorage& store)
    {
        return dynamic_cast<const DBMStorage&>(store).*(&ScratchAccess::useInt16);
    }
};

std::uint32_t entries(const ZoneStorage& store)
{
    // Counts distinct entries, not references: a zone saved twice still adds one.
    return TableAccess::of(store).count;
}

TEST(ZoneStorageKinds, FactoryDescriptionAndSpeedKinds)
{
    // Declared before the stores so that it is destroyed after them.
    base::DataAllocator allocator;
    struct Case
    {
        unsigned kind;
        bool simple, minimal, int16;
        const char* description;
    } cases[] = {
        {0, true, false, false, "Simple DBM copy"},
        {1, false, false, false, "DBM copy without diagonal"},
        {2, false, false, true, "DBM copy on int16 without diagonal"},
        {3, false, true, false, "DBM minimal graph reduction"},
        {4, false, true, true, "DBM minimal graph reduction on int16"},
        {7, false, false, false, "DBM copy without diagonal"},
    };
    // Kind 7 stands for an unknown number: the factory and the description both fall back to the
    // copy without diagonal, as for kind 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<ZoneStorage> store(ZoneStorage::newInstance(&allocator, false, c.kind));
        EXPECT_EQ(dynamic_cast<SimpleDBMStorage*>(store.get()) != nullptr, c.simple);
        EXPECT_EQ(dynamic_cast<MinDBMStorage*>(store.get()) != nullptr, c.minimal);
        // The int16 flag belongs to DBMStorage, so it can be read for the encoded kinds alone.
        if (!c.simple) {
            EXPECT_EQ(ScratchAccess::int16Of(*store), c.int16);
        }
        EXPECT_STREQ(ZoneStorage::description(c.kind), c.description);
        EXPECT_TRUE(store->isRelationExact());
    }
    EXPECT_EQ(ZoneStorage::getKind(0), 0u);
    EXPECT_EQ(ZoneStorage::getKind(1), 1u);
    // The argument is not itself a kind: 2 maps to kind 4, the minimal graph on int16, and not to
    // kind 2.
    EXPECT_EQ(ZoneStorage::getKind(2), 4u);
}

class ZoneStoreTest : public ::testing::TestWithParam<unsigned>
{
protected:
    std::unique_ptr<ZoneStorage> newStore(bool growEarly = false)
    {
        // The factory returns an owning raw pointer. Several stores made in one test share the
        // fixture's allocator, so what one store leaves there remains when the next one starts.
        return std::unique_ptr<ZoneStorage>(
            ZoneStorage::newInstance(&allocator, growEarly, GetParam()));
    }
    bool isSimple() const { return GetParam() == 0; }
    // Words of the entry behind a handle: three header words and the zone.
    std::uint32_t entryWords(const ZoneStorage& store, std::uint32_t handle) const
    {
        const std::int32_t* zone =
            reinterpret_cast<const std::int32_t*>(allocator.addressOf(handle));
        std::uint32_t dim = store.getNbOfClocks(handle);
        // A simple copy in dimension 4 takes 3 + 16 = 19 words. For the encoded kinds the size is
        // read from the stored form itself, so the handle must still be live when this is called.
        return 3 + (isSimple() ? dim * dim : dbm_getSizeOfMinDBM(zone));
    }
    std::uint32_t referenceCount(std::uint32_t handle) const
    {
        // The word just before the zone packs two values: the upper half of the hash in its high
        // 16 bits and the reference count in its low 16. With 0x5a5a0002 there, the count is 2.
        return allocator.addressOf(handle)[-1] & 0xffff;
    }
    Zone loaded(ZoneStorage& store, std::uint32_t handle, std::uint32_t dim)
    {
        // The filler value makes a cell that load leaves unwritten show up in the comparison with
        // the saved zone. The buffer must hold dim * dim cells, since load writes a full matrix
        // whatever the stored form.
        Zone zone(std::size_t{dim} * dim, 12345);
        EXPECT_EQ(store.load(zone.data(), handle), dim);
        return zone;
    }

    base::DataAllocator allocator;
    // Each test gets a fresh fixture, so its draws do not depend on which tests ran before it.
    std::mt19937 random{4242};
};

struct Shape
{
    // Counts the reference clock, so dimension 2 has one real clock.
    std::uint32_t dim;
    std::int32_t range;
    int constraints;
};
// 16-bit bounds fit, do not fit, few and many constraints, the scratch limit.
const Shape SHAPES[] = {{2, 20, 2},     {3, 20, 3},   {4, 20, 6},   {5, 40000, 6},   {6, 10, 12},
                        {8, 30000, 10}, {13, 50, 20}, {14, 50, 20}, {20, 100000, 40}};

TEST_P(ZoneStoreTest, DimensionOneIsHandleZero)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    // The raw form of "<= 0", the one cell a matrix of dimension 1 has.
    std::int32_t one = 1;
    // Dimension 1 has a single zone, so no entry is made and the hash plays no part; handle 0
    // stands for it, and the later calls must accept that handle without looking up an entry.
    EXPECT_EQ(store->save(&one, 1, 77), 0u);
    EXPECT_EQ(entries(*store), 0u);
    // Starts as something other than 1, so that load has to write the cell.
    std::int32_t cell = 9;
    EXPECT_EQ(store->load(&cell, 0), 1u);
    EXPECT_EQ(cell, 1);
    EXPECT_EQ(store->relation(&one, 1, 0), EQUAL);
    // Covering does not tell equality apart: an equal zone is reported as SUBSET.
    EXPECT_EQ(store->coverRelation(&one, 1, 0), SUBSET);
    EXPECT_EQ(store->getNbOfClocks(0), 1u);
    store->convexUnion(&cell, 1, 0);
    EXPECT_EQ(cell, 1);
    store->deallocate(0);
    bool exact = false;
    store->setProperty(base::EXACT_RELATION, &exact);
    // With the exact setting off, equality is reported as SUBSET here too.
    EXPECT_EQ(store->relation(&one, 1, 0), SUBSET);
}

// Zones come back as saved, equal zones share a handle and gain references,
// different zones never share one.
TEST_P(ZoneStoreTest, RoundTripsAndSharing)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    std::map<Zone, std::uint32_t> handleOf;
    std::set<std::uint32_t> handles;
    for (const Shape& shape : SHAPES) {
        for (int repeat = 0; repeat < 25; ++repeat) {
            SCOPED_TRACE("dim " + std::to_string(shape.dim) + " range " +
                         std::to_string(shape.range));
            Zone zone = randomZoneBySteps(random, shape.dim, shape.range, shape.constraints);
            std::uint32_t hash = zoneHash(zone);
            std::uint32_t handle = store->save(zone.data(), shape.dim, hash);
            // Handle 0 is taken by dimension 1, so a larger zone must never get it.
            ASSERT_NE(handle, 0u);
            EXPECT_EQ(handle & 3, 0u);
            // The store keeps the upper half of the hash beside the count.
            EXPECT_EQ(allocator.addressOf(handle)[-1] >> 16, hash >> 16);
            EXPECT_EQ(loaded(*store, handle, shape.dim), zone);
            EXPECT_EQ(store->getNbOfClocks(handle), shape.dim);

            auto known = handleOf.find(zone);
            // A small shape can draw the same zone again, so a known zone has references from
            // earlier rounds and its count is read after the first save. For a new zone the count
            // must be exactly 1 at this point, and 2 after the second save.
            std::uint32_t references = known == handleOf.end() ? 1 : referenceCount(handle);
            EXPECT_EQ(store->save(zone.data(), shape.dim, hash), handle);
            EXPECT_EQ(referenceCount(handle), references + 1);
            if (known != handleOf.end()) {
                EXPECT_EQ(known->second, handle);
            } else {
                // The map finds equal zones under different handles; the set finds the opposite
                // error, different zones under one handle.
                EXPECT_TRUE(handles.insert(handle).second) << "two zones share a handle";
                handleOf[zone] = handle;
            }
        }
    }
    EXPECT_EQ(entries(*store), handleOf.size());
}

// Every zone saved under one hash, so that each save compares it with every
// stored zone: zones close to each other (one cell tighter, often a cell a
// minimal set leaves out; a clock fixed, which gives fixed differences;
// delayed) still get handles of their own, equal zones the same one.
TEST_P(ZoneStoreTest, ZonesOfOneHashAreToldApart)
{
    // One hash sends all zones to the same chain and makes the hash bits kept in the header equal,
    // so only a comparison of the contents can separate them.
    constexpr std::uint32_t HASH = 0x5a5a0000;
    for (const Shape& shape : {Shape{3, 20, 3}, Shape{5, 40000, 6}, Shape{8, 30, 10}}) {
        SCOPED_TRACE("dim " + std::to_string(shape.dim));
        std::unique_ptr<ZoneStorage> store = newStore();
        std::map<Zone, std::uint32_t> handleOf;
        std::set<std::uint32_t> handles;
        for (int repeat = 0; repeat < 20; ++repeat) {
            const Zone base = randomZoneBySteps(random, shape.dim, shape.range, shape.constraints);
            std::vector<Zone> near = {base};
            for (int n = 0; n < 3; ++n) {
                const std::uint32_t i = random() % shape.dim, j = random() % shape.dim;
                Zone tighter = base;
                // Raw bounds are twice the value plus 1 when not strict, so subtracting 1 gives
                // the next tighter bound: "<= 5" is 11, and 10 is "< 5". Diagonal and infinite
                // cells are skipped, and dbm_constrain1 returns false for a zone that became
                // empty, which must not be saved.
                if (i != j && base[i * shape.dim + j] < dbm_INFINITY &&
                    dbm_constrain1(tighter.data(), shape.dim, i, j, base[i * shape.dim + j] - 1))
                    near.push_back(tighter);
            }
            const std::uint32_t x = 1 + random() % (shape.dim - 1);
            Zone fixed = base;
            // Row 0 holds negated lower bounds. A raw cell of -9 means "0 - x <= -5", the shift
            // gives -5 and low is 5; adding x <= 5 then fixes x at 5. With a strict lower bound,
            // raw -10, the same constraint empties the zone and it is left out.
            const std::int32_t low = -(base[x] >> 1);
            if (dbm_constrain1(fixed.data(), shape.dim, x, 0, dbm_bound2raw(low, false)))
                near.push_back(fixed);
            Zone later = base;
            // Delay may change nothing if the clocks had no upper bounds, so the list can hold
            // equal zones; the lookup below expects the same handle for them.
            dbm_up(later.data(), shape.dim);
            near.push_back(later);
            for (const Zone& zone : near) {
                const std::uint32_t handle = store->save(zone.data(), shape.dim, HASH);
                EXPECT_EQ(loaded(*store, handle, shape.dim), zone);
                auto known = handleOf.find(zone);
                if (known != handleOf.end()) {
                    EXPECT_EQ(handle, known->second);
                } else {
                    EXPECT_TRUE(handles.insert(handle).second) << "two zones share a handle";
                    handleOf[zone] = handle;
                }
            }
        }
        EXPECT_EQ(entries(*store), handleOf.size());
    }
}

// Pairs of one dimension: unrelated zones, a zone and a tighter one, a zone
// and the zone after delay, and equal zones.
std::vector<std::pair<Zone, Zone>> relatedPairs(std::mt19937& random, const Shape& shape)
{
    std::vector<std::pair<Zone, Zone>> pairs;
    for (int k = 0; k < 12; ++k) {
        Zone a = randomZoneBySteps(random, shape.dim, shape.range, shape.constraints);
        Zone b = randomZoneBySteps(random, shape.dim, shape.range, shape.constraints);
        Zone tighter = a;
        // Never picks 0, the reference clock.
        std::uint32_t i = 1 + random() % (shape.dim - 1);
        // An upper bound at a third of the range, 6 for a range of 20. If the zone becomes empty,
        // both pairs are left out, so the number of pairs returned varies.
        if (dbm_constrain1(tighter.data(), shape.dim, i, 0,
                           dbm_bound2raw(shape.range / 3, false))) {
            // The first of a pair is the given zone and the second the stored one. Adding both
            // orders makes inclusion appear as SUPERSET as well as SUBSET.
            pairs.push_back({a, tighter});
            pairs.push_back({tighter, a});
        }
        Zone later = a;
        dbm_up(later.data(), shape.dim);
        pairs.push_back({a, later});
        pairs.push_back({later, a});
        pairs.push_back({a, b});
        pairs.push_back({a, a});
    }
    return pairs;
}

TEST_P(ZoneStoreTest, RelationAgreesWithTheUnpackedZones)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    std::map<relation_t, int> seen;
    for (const Shape& shape : SHAPES) {
        for (const auto& [given, stored] : relatedPairs(random, shape)) {
            std::uint32_t handle = store->save(stored.data(), shape.dim, zoneHash(stored));
            // The given zone comes first, as in the store's relation, so SUBSET means that the
            // given zone lies within the stored one. Swapping the two would exchange SUBSET and
            // SUPERSET.
            relation_t expected = dbm_relation(given.data(), stored.data(), shape.dim);
            EXPECT_EQ(store->relation(given.data(), shape.dim, handle), expected)
                << "dim " << shape.dim;
            ++seen[expected];
        }
    }
    // The map has one key for each relation met, so a size of 4 shows that the draws did not leave
    // one of them untested.
    EXPECT_EQ(seen.size(), 4u) << "every relation was tried";
}

// Every given zone against every stored one, three rounds in changing
// orders, so that a stored zone's closed form is found kept, pushed out by
// another and decoded again; the answers are those of the plain matrices.
TEST_P(ZoneStoreTest, RepeatedRelationsAgreeWithTheUnpackedZones)
{
    for (const Shape& shape : {Shape{4, 20, 6}, Shape{9, 30, 12}, Shape{26, 400, 30}}) {
        SCOPED_TRACE("dim " + std::to_string(shape.dim));
        std::unique_ptr<ZoneStorage> store = newStore();
        std::vector<std::pair<Zone, std::uint32_t>> stored;
        std::vector<Zone> given;
        for (const auto& [a, b] : relatedPairs(random, shape)) {
            // All zones are saved before the first relation, so their handles are live together;
            // equal zones appear several times in the list under one handle.
            stored.emplace_back(b, store->save(b.data(), shape.dim, zoneHash(b)));
            given.push_back(a);
        }
        std::map<relation_t, int> seen;
        for (int round = 0; round < 3; ++round) {
            std::shuffle(stored.begin(), stored.end(), random);
            for (const auto& [zone, handle] : stored) {
                for (const Zone& query : given) {
                    const relation_t expected = dbm_relation(query.data(), zone.data(), shape.dim);
                    ASSERT_EQ(store->relation(query.data(), shape.dim, handle), expected);
                    ASSERT_EQ(store->coverRelation(query.data(), shape.dim, handle),
                              expected == EQUAL ? SUBSET : expected);
                    // With the query's clock bounds (row 0, then column 0).
                    std::vector<std::int32_t> bounds(query.begin(), query.begin() + shape.dim);
                    // The bounds are laid out as dim cells of row 0, then dim cells of column 0.
                    // In dimension 4, cells 4 to 7 are cells 0, 4, 8 and 12 of the query.
                    for (std::uint32_t i = 0; i < shape.dim; ++i)
                        bounds.push_back(query[i * shape.dim]);
                    // The buffer passed on is 2 * dim bounds followed by BOUNDS_SPARE zero cells;
                    // a caller that leaves out the spare cells hands over a shorter buffer than is
                    // tested here.
                    bounds.resize(bounds.size() + ZoneStorage::BOUNDS_SPARE, 0);
                    ASSERT_EQ(store->coverRelationWithBounds(query.data(), shape.dim, handle,
                                                             bounds.data()),
                              expected == EQUAL ? SUBSET : expected);
                    ++seen[expected];
                }
                // Relations must leave the stored zone as it was, so it is loaded again after the
                // whole set of queries.
                ASSERT_EQ(loaded(*store, handle, shape.dim), zone);
            }
        }
        EXPECT_EQ(seen.size(), 4u) << "every relation was tried";
    }
}

// More zones than the closed-zone cache holds at 16 clocks: the early ones
// are pushed out, decoded again into slots that held other zones, and the
// clock bounds kept beside them are theirs.
TEST_P(ZoneStoreTest, ClockBoundsOfZonesDecodedAgainAreTheirOwn)
{
    const std::uint32_t dim = 16;
    std::unique_ptr<ZoneStorage> store = newStore();
    std::vector<std::pair<Zone, std::uint32_t>> stored;
    // Counts saves and not distinct zones; the margin of 100 takes the list past the number of
    // cache slots.
    while (stored.size() < DBMStorage::CLOSED_CACHE_SLOTS + 100) {
        const Zone zone = randomZoneBySteps(random, dim, 50, 20);
        stored.emplace_back(zone, store->save(zone.data(), dim, zoneHash(zone)));
    }
    std::map<relation_t, int> seen;
    for (size_t k = 0; k < 60; ++k) {
        const auto& [zone, handle] = stored[k];
        ASSERT_EQ(loaded(*store, handle, dim), zone);
        for (size_t q = 0; q < 20; ++q) {
            // The first query is the zone itself, which guarantees one EQUAL for each zone. The
            // others are spread over the list: k = 3 and q = 2 give index 21 + 26 = 47.
            const Zone& query = q == 0 ? zone : stored[(k * 7 + q * 13) % stored.size()].first;
            std::vector<std::int32_t> bounds(query.begin(), query.begin() + dim);
            for (std::uint32_t i = 0; i < dim; ++i)
                bounds.push_back(query[i * dim]);
            bounds.resize(bounds.size() + ZoneStorage::BOUNDS_SPARE, 0);
            const relation_t expected = dbm_relation(query.data(), zone.data(), dim);
            ASSERT_EQ(store->coverRelationWithBounds(query.data(), dim, handle, bounds.data()),
                      expected == EQUAL ? SUBSET : expected);
            ++seen[expected];
        }
    }
    // 60 zones, each queried once with itself.
    EXPECT_GE(seen[EQUAL], 60);
}

// Zones of one base that differ in a few clock differences, as the zones of
// one discrete part do: most pairs are unrelated in cells that the clock
// bounds do not show, so the store learns and freezes witness cells many
// times over; between rounds some zones are freed and others saved into
// their handles and slots. Every answer with the bounds is the one of the
// plain matrices, so a filter that calls a cover or a replacement DIFFERENT
// (one side of a witness only, or cells frozen for a zone a slot held
// before) fails here.
TEST_P(ZoneStoreTest, CoverRelationsOfZonesApartInFewCellsAgreeWithTheUnpackedZones)
{
    const std::uint32_t dim = 20;
    std::unique_ptr<ZoneStorage> store = newStore();
    const Zone base = randomZoneBySteps(random, dim, 200, 4);
    const auto variant = [&] {
        Zone zone = base;
        for (int step = 0; step < 2; ++step) {
            const std::uint32_t i = 1 + random() % (dim - 1);
            // Takes the clock three places after i, wrapping within 1 to 19: i = 1 gives 4 and i =
            // 17 gives 1. So j is never i and never the reference clock, and the constraint
            // touches a difference of two real clocks.
            const std::uint32_t j = 1 + (i + 2) % (dim - 1);
            const std::int32_t bound = static_cast<std::int32_t>(random() % 60) - 30;
            // Contradicting constraints would leave an empty zone, so the base is returned in its
            // place. This also brings equal zones into the list, which then share an entry.
            if (!dbm_constrain1(zone.data(), dim, i, j, dbm_bound2raw(bound, false)))
                return base;
        }
        return zone;
    };
    std::vector<std::pair<Zone, std::uint32_t>> stored;
    std::vector<Zone> given;
    for (int k = 0; k < 150; ++k) {
        const Zone zone = variant();
        stored.emplace_back(zone, store->save(zone.data(), dim, zoneHash(zone)));
        given.push_back(variant());
    }
    std::map<relation_t, int> seen;
    for (int round = 0; round < 4; ++round) {
        for (size_t k = 0; k < 20; ++k) {
            // The steps of 7 stay below 150 in a round, so its 20 places are distinct; round 1
            // starts at 37. Both names refer into the list, so zone and handle must be replaced
            // together or later answers would be compared with the wrong matrix.
            auto& [zone, handle] = stored[(round * 37 + k * 7) % stored.size()];
            // Gives up one reference. The entry is freed only if no other place in the list holds
            // the same zone.
            store->deallocate(handle);
            zone = variant();
            handle = store->save(zone.data(), dim, zoneHash(zone));
        }
        for (const Zone& query : given) {
            std::vector<std::int32_t> bounds(query.begin(), query.begin() + dim);
            for (std::uint32_t i = 0; i < dim; ++i)
                bounds.push_back(query[i * dim]);
            bounds.resize(bounds.size() + ZoneStorage::BOUNDS_SPARE, 0);
            for (const auto& [zone, handle] : stored) {
                const relation_t expected = dbm_relation(query.data(), zone.data(), dim);
                ASSERT_EQ(store->coverRelationWithBounds(query.data(), dim, handle, bounds.data()),
                          expected == EQUAL ? SUBSET : expected);
                ++seen[expected];
            }
        }
    }
    // Asks for enough unrelated pairs that the witness cells are renewed repeatedly, and for
    // covers and replacements too, since those are the answers a wrong filter would lose.
    EXPECT_GT(seen[DIFFERENT], 10 * static_cast<int>(DBMStorage::REFREEZE_AFTER));
    EXPECT_GT(seen[SUBSET] + seen[EQUAL], 0);
    EXPECT_GT(seen[SUPERSET], 0);
}

// A handle that the last deallocate freed and a later save got again names
// the new zone in loads and relations, however the old zone was read before.
TEST_P(ZoneStoreTest, AHandleGivenOutAgainNamesItsNewZone)
{
    for (const Shape& shape : {Shape{5, 20, 6}, Shape{9, 30, 12}, Shape{26, 400, 30}}) {
        SCOPED_TRACE("dim " + std::to_string(shape.dim));
        std::unique_ptr<ZoneStorage> store = newStore();
        int reused = 0;
        for (int attempt = 0; attempt < 200 && reused < 5; ++attempt) {
            const Zone old = randomZoneBySteps(random, shape.dim, shape.range, shape.constraints);
            const std::uint32_t handle = store->save(old.data(), shape.dim, zoneHash(old));
            // Taken while the entry is live, because the size is read from the stored form.
            const std::uint32_t words = entryWords(*store, handle);
            // The load and the exact relation make the store read the old zone first, so that
            // anything it keeps under this handle exists before the handle changes its meaning.
            ASSERT_EQ(loaded(*store, handle, shape.dim), old);
            ASSERT_EQ(store->relation(old.data(), shape.dim, handle), EQUAL);
            // A different zone whose entry has the same size takes the freed words.
            Zone fresh;
            // The size of an encoded entry depends on the zone and is known only once it is saved,
            // so each candidate is saved, measured and given up again. An empty vector means that
            // none has matched yet.
            for (int draw = 0; draw < 50 && fresh.empty(); ++draw) {
                Zone candidate =
                    randomZoneBySteps(random, shape.dim, shape.range, shape.constraints);
                // An equal zone would return the live handle with one more reference and prove
                // nothing about reuse.
                if (candidate == old) {
                    continue;
                }
                const std::uint32_t probe =
                    store->save(candidate.data(), shape.dim, zoneHash(candidate));
                if (entryWords(*store, probe) == words) {
                    fresh = candidate;
                }
                store->deallocate(probe);
            }
            store->deallocate(handle);
            if (fresh.empty()) {
                continue;
            }
            // The allocator may serve the save from other words of that size; such an attempt is
            // not counted.
            if (store->save(fresh.data(), shape.dim, zoneHash(fresh)) != handle) {
                continue;
            }
            ++reused;
            EXPECT_EQ(loaded(*store, handle, shape.dim), fresh);
            EXPECT_EQ(store->relation(fresh.data(), shape.dim, handle), EQUAL);
            // The zones differ, so EQUAL here would mean that the store still answers for the old
            // one.
            EXPECT_EQ(store->relation(old.data(), shape.dim, handle),
                      dbm_relation(old.data(), fresh.data(), shape.dim));
            store->deallocate(handle);
        }
        EXPECT_GT(reused, 0) << "the allocator gave no handle out again";
    }
}

TEST_P(ZoneStoreTest, InexactRelationOnlyTellsInclusion)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    bool exact = false;
    // The value is false, so if the store took this key for its own, the check below would find
    // the exact setting switched off.
    store->setProperty(base::SIZE, &exact);
    store->setProperty(base::EXACT_RELATION, nullptr);
    EXPECT_TRUE(store->isRelationExact()) << "other keys and null values are ignored";
    store->setProperty(base::EXACT_RELATION, &exact);
    EXPECT_FALSE(store->isRelationExact());
    for (const Shape& shape : SHAPES) {
        for (const auto& [given, stored] : relatedPairs(random, shape)) {
            std::uint32_t handle = store->save(stored.data(), shape.dim, zoneHash(stored));
            relation_t exactAnswer = dbm_relation(given.data(), stored.data(), shape.dim);
            bool included = exactAnswer == SUBSET || exactAnswer == EQUAL;
            // With the setting off, SUPERSET and DIFFERENT are both reported as DIFFERENT, and
            // EQUAL as SUBSET.
            EXPECT_EQ(store->relation(given.data(), shape.dim, handle),
                      included ? SUBSET : DIFFERENT);
            EXPECT_EQ(store->coverRelation(given.data(), shape.dim, handle),
                      exactAnswer == EQUAL ? SUBSET : exactAnswer)
                << "covering ignores the setting";
        }
    }
    exact = true;
    store->setProperty(base::EXACT_RELATION, &exact);
    EXPECT_TRUE(store->isRelationExact());
}

TEST_P(ZoneStoreTest, ConvexUnionWithAStoredZone)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    for (const Shape& shape : SHAPES) {
        for (const auto& [given, stored] : relatedPairs(random, shape)) {
            std::uint32_t handle = store->save(stored.data(), shape.dim, zoneHash(stored));
            Zone expected = given;
            dbm_convexUnion(expected.data(), stored.data(), shape.dim);
            // The union is written over the zone passed in, so the expected and the tested result
            // each start from their own copy.
            Zone joined = given;
            store->convexUnion(joined.data(), shape.dim, handle);
            EXPECT_EQ(joined, expected) << "dim " << shape.dim;
        }
    }
}

TEST_P(ZoneStoreTest, LastDeallocateUnlinksAndReturnsTheWords)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(shape.dim);
        Zone zone = randomZoneBySteps(random, shape.dim, shape.range, shape.constraints);
        std::uint32_t hash = zoneHash(zone);
        std::uint32_t handle = store->save(zone.data(), shape.dim, hash);
        // The block starts three header words before the zone that the handle names.
        std::uint32_t* entry = allocator.addressOf(handle) - 3;
        std::uint32_t words = entryWords(*store, handle);
        // Without this block behind it, the freed entry would go back to the end of the pool and
        // not to a free list.
        allocator.allocate(5); // the entry is no longer the last block cut
        store->save(zone.data(), shape.dim, hash);
        store->deallocate(handle);
        EXPECT_EQ(entries(*store), 1u);
        EXPECT_EQ(referenceCount(handle), 1u);
        store->deallocate(handle);
        EXPECT_EQ(entries(*store), 0u);
        // Asking for exactly the same number of words must give the same address back, which shows
        // that the whole entry with its header was returned.
        EXPECT_EQ(allocator.allocate(words), entry)
            << "the words wait on the free list of their size";
    }
}

TEST_P(ZoneStoreTest, ReferenceCountsSaturate)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    Zone zone = randomZoneBySteps(random, 4, 20, 6);
    std::uint32_t hash = zoneHash(zone);
    std::uint32_t handle = store->save(zone.data(), 4, hash);
    // The first save counts 1 and these 65534 bring the count to 65535, the largest that 16 bits
    // hold.
    for (int i = 1; i < 65535; ++i) {
        store->save(zone.data(), 4, hash);
    }
    EXPECT_EQ(referenceCount(handle), 65535u);
    EXPECT_EQ(store->save(zone.data(), 4, hash), handle);
    EXPECT_EQ(referenceCount(handle), 65535u);
    // More calls than the count could absorb: if a saturated count went down again, it would reach
    // zero and free an entry that still has uncounted references.
    for (int i = 0; i < 70000; ++i) {
        store->deallocate(handle);
    }
    EXPECT_EQ(referenceCount(handle), 65535u);
    EXPECT_EQ(entries(*store), 1u);
    EXPECT_EQ(loaded(*store, handle, 4), zone);
}

TEST_P(ZoneStoreTest, ResetForgetsEntriesButOldHandlesStillLoad)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    Zone zone = randomZoneBySteps(random, 5, 20, 8);
    std::uint32_t first = store->save(zone.data(), 5, zoneHash(zone));
    store->reset();
    EXPECT_EQ(entries(*store), 0u);
    std::uint32_t second = store->save(zone.data(), 5, zoneHash(zone));
    // The words of the first entry stay with the allocator, so the zone saved again is a new entry
    // and the old handle still reads valid data.
    EXPECT_NE(second, first);
    EXPECT_EQ(loaded(*store, first, 5), zone);
}

TEST_P(ZoneStoreTest, EntriesUnlinkAfterTableGrowth)
{
    std::unique_ptr<ZoneStorage> store = newStore(true);
    std::map<Zone, std::uint32_t> saved;
    while (saved.size() < 33000) {
        Zone zone = randomZoneBySteps(random, 3, 1000, 4);
        // Each zone is saved once and has one reference, so the single deallocate below must
        // remove its entry.
        if (saved.count(zone) == 0) {
            saved.emplace(zone, store->save(zone.data(), 3, zoneHash(zone)));
        }
    }
    // The early growth point lies at 32768 entries; 33000 pass it, so 65536 buckets become 131072
    // and the mask is one less.
    EXPECT_EQ(TableAccess::of(*store).mask, 131071u);
    // The map runs in the order of the zones' cells and not of their saving, so entries can leave
    // from anywhere in a chain, which tests the links rebuilt by the growth.
    for (const auto& [zone, handle] : saved) {
        ASSERT_EQ(store->relation(zone.data(), 3, handle), EQUAL);
        store->deallocate(handle);
    }
    EXPECT_EQ(entries(*store), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ZoneStoreTest, ::testing::Values(0u, 1u, 2u, 3u, 4u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Kind" + std::to_string(info.param);
                         });

// The encoded stores: form of the stored zone and scratch matrix growth.
class EncodedZoneStoreTest : public ZoneStoreTest
{ };

TEST_P(EncodedZoneStoreTest, StoredFormFollowsTheKind)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    bool int16 = GetParam() == 2 || GetParam() == 4;
    bool minimal = GetParam() >= 3;
    // Representation types: 1 copy, 2 bit matrix, 3 couples; 4 to 6 the same on 16 bits.
    int fitting = 0, wide = 0;
    for (std::int32_t range : {20, 40000}) {
        for (int repeat = 0; repeat < 20; ++repeat) {
            Zone zone = randomZoneBySteps(random, 6, range, 8);
            std::uint32_t handle = store->save(zone.data(), 6, zoneHash(zone));
            std::uint32_t type = dbm_getRepresentationType(
                reinterpret_cast<const std::int32_t*>(allocator.addressOf(handle)));
            bool fits = dbm_getMaxRange(zone.data(), 6) <= 32765;
            ++(fits ? fitting : wide);
            // The 16-bit types are the plain ones shifted by 3. Kind 4 gives types 4 to 6 when the
            // bounds fit and 1 to 3 otherwise; kind 3 gives 1 to 3 in both cases.
            std::uint32_t width = int16 && fits ? 3 : 0;
            if (minimal) {
                EXPECT_TRUE(type == 1 + width || type == 2 + width || type == 3 + width) << type;
            } else {
                EXPECT_EQ(type, 1 + width);
            }
        }
    }
    // Both widths must have been drawn, or one side of the choice above went untested.
    EXPECT_GT(fitting, 0);
    EXPECT_GT(wide, 0);
}

TEST_P(EncodedZoneStoreTest, ScratchMatrixGrowsByTwoBeyondTheNeed)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    Zone small = randomZoneBySteps(random, 13, 50, 20);
    std::uint32_t handle = store->save(small.data(), 13, zoneHash(small));
    // Joining a zone with itself leaves it unchanged, so it can be saved again further down.
    store->convexUnion(small.data(), 13, handle);
    EXPECT_EQ(ScratchAccess::dimOf(*store), 13u);
    Zone large = randomZoneBySteps(random, 14, 50, 20);
    handle = store->save(large.data(), 14, zoneHash(large));
    // The exact relation reads closed zones from the store's cache.
    EXPECT_EQ(store->relation(large.data(), 14, handle), EQUAL);
    EXPECT_EQ(ScratchAccess::dimOf(*store), 13u);
    Zone united = large;
    store->convexUnion(united.data(), 14, handle);
    EXPECT_EQ(united, large);
    // The need was 14, two more are added; for 17 the same rule gives 19.
    EXPECT_EQ(ScratchAccess::dimOf(*store), 16u);
    Zone larger = randomZoneBySteps(random, 17, 50, 20);
    handle = store->save(larger.data(), 17, zoneHash(larger));
    store->convexUnion(larger.data(), 17, handle);
    EXPECT_EQ(ScratchAccess::dimOf(*store), 19u);
    handle = store->save(small.data(), 13, zoneHash(small));
    store->convexUnion(small.data(), 13, handle);
    EXPECT_EQ(ScratchAccess::dimOf(*store), 19u) << "it never shrinks";
}

TEST_P(EncodedZoneStoreTest, InexactRelationNeedsNoScratch)
{
    std::unique_ptr<ZoneStorage> store = newStore();
    bool exact = false;
    store->setProperty(base::EXACT_RELATION, &exact);
    Zone large = randomZoneBySteps(random, 30, 50, 40);
    std::uint32_t handle = store->save(large.data(), 30, zoneHash(large));
    EXPECT_EQ(store->relation(large.data(), 30, handle), SUBSET) << "equal zones answer 2";
    // Dimension 30 would not fit the starting matrix of 13, so an unchanged size shows that the
    // answer was found without decoding into it.
    EXPECT_EQ(ScratchAccess::dimOf(*store), 13u);
}

// Kind 0 is left out because it has no scratch matrix to read. The tests of the base fixture are
// not repeated here, since they belong to its own suite.
INSTANTIATE_TEST_SUITE_P(Kinds, EncodedZoneStoreTest, ::testing::Values(1u, 2u, 3u, 4u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Kind" + std::to_string(info.param);
                         });

} // namespace
