/*
 * Checks how a GlobalState lives in one block of memory: its layout, its reuse through the
 * system's pool, comparing and copying, zone operations, the relation with costs, and the text
 * form. The fixtures fill the global clock and variable registries, build a System over them and
 * create states whose tables and zone take their sizes from those registries. A released state
 * goes to the system's statePool, and the next create takes its block from there, old contents
 * included. Each test therefore releases its states while the system still exists, and the
 * registries are reset last.
 */
#include "verifier/model/state/GlobalState.h"

#include "base/Pointer.h"
#include "dbm/dbm.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/System.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/RegionRecorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Registries and system of a small network: two processes of two
// locations each, integers a, b, c, meta m, clocks t(0), x, y.
class GlobalStateTest : public testing::Test
{
protected:
    // The registries are global and decide the size of a state, so they are emptied of earlier
    // tests' entries and filled before any state is created. Registration order gives the indices:
    // t(0) is clock 0, x is 1, y is 2; a, b, c are integers 0 to 2.
    void SetUp() override
    {
        resetVerifierGlobals();
        for (const char* clock : {"t(0)", "x", "y"})
            ClockInfo::addClock(clock);
        integerInfo.add("a", -10, 10, 1);
        integerInfo.add("b", 0, 5, 2);
        integerInfo.add("c", 0, 1, 0);
        metaInfo.add("m", 0, 100, 0);
        system = new System(2, 4);
        // Locations get global indices in the order they are added, here 2 * p + l. Process 1 thus
        // owns 2 and 3, so locations.get(2) is its first location and locations.get(3) its second.
        for (unsigned p = 0; p < 2; ++p)
            for (unsigned l = 0; l < 2; ++l)
                system->locations.add(p, l, "L" + std::to_string(l), false, false);
    }
    // Drops the system before resetting the registries it was built over, the reverse of SetUp.
    void TearDown() override
    {
        system = nullptr;
        resetVerifierGlobals();
    }

    // A state with both processes at their first location, the integers
    // and metas at their initial values and the init zone.
    GlobalState* initialState()
    {
        // create may hand back a pooled block with the contents of its previous life, so every
        // part is set here: locations, both tables, the zone and the two bookkeeping words.
        // Leaving one out would let values such as a traceIndex of 17 leak into a new state.
        GlobalState* state = GlobalState::create(system.get());
        state->setLocation(0, system->locations.get(0));
        state->setLocation(1, system->locations.get(2));
        state->getIntegerTable()->init(integerInfo);
        state->getMetaTable()->init(metaInfo);
        dbm_init(state->getZone()->getMatrix(), 3);
        state->saveFlag = 0;
        state->traceIndex = -1;
        return state;
    }

    base::Pointer<System> system;
};

// Runs f and returns the text of the Bug it throws, or "" if it throws nothing; other exceptions
// pass through. The pointer refers to the static string, so it holds only until the next call.
const char* bugOf(const std::function<void()>& f)
{
    static std::string message;
    message.clear();
    try {
        f();
    } catch (const Bug& bug) {
        message = bug.what();
    }
    return message.c_str();
}

// States are released, never deleted: no deleting path compiles.
static_assert(!std::is_destructible_v<GlobalState>);
static_assert(!std::is_destructible_v<PublicState>);

TEST_F(GlobalStateTest, BlockLayout)
{
    // Counted in 4-byte words: 2 locations, 1 + 3 for the integers, 1 + 1 for the metas and 1 + 9
    // for the zone over 3 clocks, where each leading 1 is a header word. That makes 18 words, or
    // 72 bytes, behind the object itself.
    EXPECT_EQ(GlobalState::payloadWords(system.get()), 18u);
    EXPECT_EQ(GlobalState::sizeOf(system.get()), sizeof(GlobalState) + 72);
    EXPECT_EQ(system->getSizeOfUnpackedState(), sizeof(GlobalState) + 72);

    GlobalState* state = GlobalState::create(system.get());
    const char* block = reinterpret_cast<const char*>(state);
    const char* payload = block + sizeof(GlobalState);
    EXPECT_EQ(reinterpret_cast<const char*>(state->getLocationWords()), payload);
    EXPECT_EQ(reinterpret_cast<const char*>(state->getIntegerTable()), payload + 4 * 2);
    EXPECT_EQ(reinterpret_cast<const char*>(state->getMetaTable()), payload + 4 * (2 + 4));
    EXPECT_EQ(reinterpret_cast<const char*>(state->getZone()), payload + 4 * (2 + 4 + 2));
    // The zone starts at word 8; its header and 9 matrix entries end at word 18, exactly the end
    // of the payload, so nothing follows the matrix.
    EXPECT_EQ(reinterpret_cast<const char*>(state->getZone()->getMatrix() + 9), payload + 72);
    EXPECT_EQ(state->getIntegerTable()->getCount(), 3);
    EXPECT_EQ(state->getMetaTable()->getCount(), 1);
    EXPECT_EQ(state->getZone()->getDimension(), 3u);
    EXPECT_EQ(state->getIntegerReference(), state->getIntegerTable()->getValues());
    EXPECT_EQ(state->getMetaReference(), state->getMetaTable()->getValues());
    EXPECT_EQ(state->getProcessCount(), 2u);
    EXPECT_EQ(state->getSystem(), system.get());
    EXPECT_EQ(state->getGlobalState(), state);
    // A block that did not come from the pool starts with these values; a reused one keeps what it
    // had.
    EXPECT_EQ(state->saveFlag, 0);
    EXPECT_EQ(state->traceIndex, -1);

    // Location words hold global indices, read back through the table.
    state->setLocation(1, system->locations.get(3));
    EXPECT_EQ(state->getLocationIndex(1), 3u);
    EXPECT_EQ(state->getLocation(1), system->locations.get(3));
    state->release();
}

// The recorder reads locations from its own copy of the words, through the
// system's table as the state does.
TEST_F(GlobalStateTest, RecorderAnswersLocationsOfItsCopy)
{
    GlobalState* state = initialState();
    state->setLocation(1, system->locations.get(3));
    RegionRecorder::Buffers buffers;
    RegionRecorder recorder(state, buffers);
    for (unsigned p = 0; p < 2; ++p) {
        EXPECT_EQ(recorder.getLocationIndex(p), state->getLocationIndex(p)) << p;
        EXPECT_EQ(recorder.getLocation(p), state->getLocation(p)) << p;
    }
    // Index 1 is the second location of process 0. The move changes the recorder's copy of the
    // location words, not the state's.
    recorder.moveProcess(0, 1);
    EXPECT_EQ(recorder.getLocationIndex(0), 1u);
    EXPECT_EQ(recorder.getLocation(0), system->locations.get(1));
    EXPECT_EQ(state->getLocation(0), system->locations.get(0)) << "the state stays as it was";
    state->release();
}

TEST_F(GlobalStateTest, CallersBlockAndNullBlock)
{
    // An explicit null block yields null; it does not fall back to the pool or to a fresh
    // allocation, as the one-argument form would.
    EXPECT_EQ(GlobalState::create(system.get(), nullptr), nullptr);
    // Rounds the size up to whole 8-byte elements, so 100 bytes would take 13 elements. Using
    // uint64_t also gives the block 8-byte alignment.
    std::vector<uint64_t> storage((GlobalState::sizeOf(system.get()) + 7) / 8);
    GlobalState* original = initialState();
    original->traceIndex = 4;
    // The copy lives in the vector's memory and must not be released: that would put the block
    // into the pool, whose blocks the system frees itself.
    GlobalState* kept = original->copy(storage.data());
    ASSERT_EQ(static_cast<void*>(kept), static_cast<void*>(storage.data()));
    EXPECT_TRUE(kept->equalState(original));
    EXPECT_EQ(kept->traceIndex, 4);
    EXPECT_EQ(reinterpret_cast<char*>(kept->getZone()),
              reinterpret_cast<char*>(kept) + sizeof(GlobalState) + 4 * 8);
    original->release();
    EXPECT_EQ(system->statePool.size(), 1u); // the caller's block never enters the pool
}

TEST_F(GlobalStateTest, PoolHandsBackReleasedBlocksAsTheyWere)
{
    GlobalState* first = initialState();
    GlobalState* second = initialState();
    // Marks the first state with values that neither a fresh block nor initialState would have, so
    // that finding them again proves the block came back untouched.
    first->getIntegerReference()[1] = 4;
    first->saveFlag = 1;
    first->traceIndex = 17;
    first->release();
    second->release();
    EXPECT_EQ(system->statePool.size(), 2u);

    // Last released comes first; contents are not laid out again.
    EXPECT_EQ(GlobalState::create(system.get()), second);
    GlobalState* again = GlobalState::create(system.get());
    ASSERT_EQ(again, first);
    EXPECT_EQ(again->getIntegerReference()[1], 4);
    EXPECT_EQ(again->saveFlag, 1);
    EXPECT_EQ(again->traceIndex, 17);
    EXPECT_TRUE(system->statePool.empty());

    // A null entry in the pool leads to a fresh block.
    system->statePool.push_back(nullptr);
    // The null entry is taken out of the pool and replaced by a new allocation, which is why the
    // pool is empty afterwards and the bookkeeping words have their starting values.
    GlobalState* fresh = GlobalState::create(system.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(fresh->saveFlag, 0);
    EXPECT_EQ(fresh->traceIndex, -1);
    EXPECT_TRUE(system->statePool.empty());

    // The system frees every pooled block when it goes (checked by the
    // sanitizer build).
    for (GlobalState* state : {first, second, fresh})
        state->release();
}

TEST_F(GlobalStateTest, ComparisonsAndCopies)
{
    GlobalState* base = initialState();

    // Meta values take part in neither comparison: discEqual looks at locations and integers,
    // equalState at the zone as well.
    GlobalState* metaOnly = base->copy();
    metaOnly->getMetaReference()[0] = 9;
    EXPECT_TRUE(base->discEqual(metaOnly));
    EXPECT_TRUE(base->equalState(metaOnly));

    GlobalState* location = base->copy();
    location->setLocation(1, system->locations.get(3));
    EXPECT_FALSE(base->discEqual(location));

    GlobalState* integer = base->copy();
    integer->getIntegerReference()[2] = 1;
    EXPECT_FALSE(base->discEqual(integer));

    GlobalState* zone = base->copy();
    ASSERT_TRUE(zone->getZone()->getDimension() == 3);
    // Reads as clock 1 minus clock 0 at most 3, that is x <= 3, with clock 0 as the constant zero.
    constraint_t xAtMost3{1, 0, dbm_bound2raw(3, false)};
    ASSERT_TRUE(zone->tighten(&xAtMost3, 1));
    EXPECT_TRUE(base->discEqual(zone));
    EXPECT_FALSE(base->equalState(zone));

    // copy keeps everything, the bookkeeping words included.
    zone->saveFlag = 1;
    zone->traceIndex = 12;
    zone->getMetaReference()[0] = 5;
    GlobalState* copy = zone->copy();
    EXPECT_TRUE(copy->equalState(zone));
    EXPECT_EQ(copy->getMetaReference()[0], 5);
    EXPECT_EQ(copy->saveFlag, 1);
    EXPECT_EQ(copy->traceIndex, 12);

    // discreteCopy leaves the zone as the block held it.
    copy->release();
    GlobalState* holder = GlobalState::create(system.get()); // the block copy had
    dbm_init(holder->getZone()->getMatrix(), 3);
    holder->getZone()->at(2, 0) = dbm_bound2raw(7, true);
    // The strict bound y < 7 serves as a mark: the zone of the source state leaves y without an
    // upper bound, so a discreteCopy that wrote the zone would destroy it.
    const std::vector<int32_t> leftZone(holder->getZone()->getMatrix(),
                                        holder->getZone()->getMatrix() + 9);
    holder->release();
    GlobalState* discrete = zone->discreteCopy();
    ASSERT_EQ(discrete, holder);
    EXPECT_TRUE(discrete->discEqual(zone));
    EXPECT_EQ(discrete->getMetaReference()[0], 5);
    EXPECT_EQ(discrete->saveFlag, 1);
    EXPECT_EQ(discrete->traceIndex, 12);
    EXPECT_EQ(std::vector<int32_t>(discrete->getZone()->getMatrix(),
                                   discrete->getZone()->getMatrix() + 9),
              leftZone);

    // operator= keeps the target's header.
    GlobalState* target = initialState();
    IntegerTable* targetIntegers = target->getIntegerTable();
    *target = *zone;
    EXPECT_TRUE(target->equalState(zone));
    EXPECT_EQ(target->getIntegerTable(), targetIntegers);
    EXPECT_EQ(target->traceIndex, 12);

    // copy, holder and discrete are the same block under three names, so it is listed once.
    // Releasing it twice would put it into the pool twice and hand one block to two states.
    for (GlobalState* state : {base, metaOnly, location, integer, zone, discrete, target})
        state->release();
}

TEST_F(GlobalStateTest, ZoneOperations)
{
    GlobalState* state = initialState();
    const constraint_t none{0, 0, 1};
    // With a count of 0 the constraint is not applied, and the zone stays nonempty.
    EXPECT_TRUE(state->tighten(&none, 0));
    const constraint_t two[] = {{1, 0, dbm_bound2raw(5, false)}, {0, 2, dbm_bound2raw(-2, true)}};
    EXPECT_TRUE(state->tighten(two, 2)); // x <= 5, y > 2
    EXPECT_EQ(state->getZone()->at(1, 0), dbm_bound2raw(5, false));
    EXPECT_EQ(state->getZone()->at(0, 2), dbm_bound2raw(-2, true));
    // y has no upper bound at this point, yet the answer is false: the bound on x is enough.
    EXPECT_FALSE(state->isUnbounded());
    state->reset(2, 1); // y := 1
    EXPECT_EQ(state->getZone()->at(2, 0), dbm_bound2raw(1, false));
    EXPECT_EQ(state->getZone()->at(0, 2), dbm_bound2raw(-1, false));
    state->delayAction();
    EXPECT_TRUE(state->isUnbounded());
    const constraint_t xAtLeast10{0, 1, dbm_bound2raw(-10, false)};
    EXPECT_TRUE(state->tighten(&xAtLeast10, 1));
    // A count of 1 applies just the first entry, x <= 5. Against x >= 10 this leaves no point,
    // which tighten reports as false and the zone shows by a negative entry at (0, 0).
    EXPECT_FALSE(state->tighten(two, 1)); // x <= 5 again: empty
    EXPECT_LT(state->getZone()->at(0, 0), 0);
    EXPECT_STREQ(bugOf([&] { state->delay(1, nullptr); }), "Not implemented");
    state->release();
}

// Takes the first meta value as the cost. As metas do not count in discEqual, two states can
// differ in cost and still have their zones compared.
int metaCost(const GlobalState* state)
{
    return const_cast<GlobalState*>(state)->getMetaReference()[0];
}

TEST_F(GlobalStateTest, RelationWithAndWithoutCosts)
{
    // Zones of x: big is x <= 6, small x <= 3, other x >= 5; the first
    // state's zone against the second's gives the zone code.
    struct ZonePair
    {
        // Also the row index into withCost below, so the rows there must stay in the numeric order
        // of the relation codes.
        relation_t code;
        int32_t first[2]; // raw bounds of x - 0 and 0 - x
        int32_t second[2];
    };
    const int32_t inf = dbm_INFINITY;
    const ZonePair pairs[] = {
        {DIFFERENT, {dbm_bound2raw(3, false), 1}, {inf, dbm_bound2raw(-5, false)}},
        {SUPERSET, {dbm_bound2raw(6, false), 1}, {dbm_bound2raw(3, false), 1}},
        {SUBSET, {dbm_bound2raw(3, false), 1}, {dbm_bound2raw(6, false), 1}},
        {EQUAL, {dbm_bound2raw(3, false), 1}, {dbm_bound2raw(3, false), 1}},
    };
    // Expected codes with a cost function, by zone code and by the cost of
    // the first state below, equal to and above the second's.
    const relation_t withCost[4][3] = {
        {DIFFERENT, DIFFERENT, DIFFERENT},
        {SUPERSET, SUPERSET, DIFFERENT},
        {DIFFERENT, SUBSET, SUBSET},
        {SUPERSET, EQUAL, SUBSET},
    };
    // The second state costs 2 throughout, so these are the cheaper, equal and dearer cases. A
    // state covers another only if its zone is at least as large and its cost no higher: a larger
    // zone at cost 3 gives DIFFERENT, while equal zones at cost 1 give SUPERSET.
    const int firstCosts[3] = {1, 2, 3};

    GlobalState* first = initialState();
    GlobalState* second = initialState();
    for (const ZonePair& pair : pairs)
        for (int c = 0; c < 3; ++c) {
            SCOPED_TRACE(testing::Message() << "zones " << pair.code << " cost index " << c);
            dbm_init(first->getZone()->getMatrix(), 3);
            dbm_init(second->getZone()->getMatrix(), 3);
            first->getZone()->at(1, 0) = pair.first[0];
            first->getZone()->at(0, 1) = pair.first[1];
            second->getZone()->at(1, 0) = pair.second[0];
            second->getZone()->at(0, 1) = pair.second[1];
            // The bounds were written straight into the matrix, so the entries that follow from
            // them are still missing. Closing derives them, such as x - y <= 3 from x <= 3 and y
            // >= 0; comparing zones entry by entry needs this form.
            ASSERT_TRUE(dbm_close(first->getZone()->getMatrix(), 3));
            ASSERT_TRUE(dbm_close(second->getZone()->getMatrix(), 3));
            first->getMetaReference()[0] = firstCosts[c];
            second->getMetaReference()[0] = 2;

            // The cost function is static and shared by all states, so each round sets it anew
            // before comparing. Without one the relation is that of the zones alone and the cost
            // reads 0.
            GlobalState::setDiscreteCost(nullptr);
            EXPECT_EQ(first->relation(second), pair.code);
            EXPECT_EQ(first->getDiscreteCost(), 0);

            GlobalState::setDiscreteCost(metaCost);
            EXPECT_EQ(first->relation(second), withCost[pair.code][c]);
            EXPECT_EQ(first->getDiscreteCost(), firstCosts[c]);

            // Discretely different states relate 0 whatever the zones.
            second->getIntegerReference()[0] += 1;
            EXPECT_EQ(first->relation(second), DIFFERENT);
            // Both states serve all rounds, so the integer is put back; otherwise every later
            // comparison would end at the discrete difference.
            second->getIntegerReference()[0] -= 1;
        }

    // The cost is asked afresh on each comparison.
    GlobalState::setDiscreteCost(metaCost);
    *second = *first;
    // The last round left equal zones, and after the assignment both states cost 3. Raising the
    // first to 100 then makes it the dearer one, hence SUBSET.
    EXPECT_EQ(first->relation(second), EQUAL);
    first->getMetaReference()[0] = 100;
    EXPECT_EQ(first->relation(second), SUBSET);
    first->release();
    second->release();
}

// Registries and system for the state texts: one process of two
// locations, clocks t(0), x and, optionally, #tau.
class StateTextTest : public testing::Test
{
protected:
    void SetUp() override { resetVerifierGlobals(); }
    void TearDown() override
    {
        system = nullptr;
        resetVerifierGlobals();
    }

    // Builds the system here rather than in SetUp because each test registers its own clocks and
    // variables first. The zone is left unset, and the caller must initialize it before using it.
    GlobalState* stateAtSecondLocation()
    {
        system = new System(1, 2);
        system->locations.add(0, 0, "A", false, false);
        system->locations.add(0, 1, "B", false, false);
        GlobalState* state = GlobalState::create(system.get());
        state->setLocation(0, system->locations.get(1));
        state->getIntegerTable()->init(integerInfo);
        state->getMetaTable()->init(metaInfo);
        return state;
    }

    static std::string textOf(const GlobalState* state, bool minimal)
    {
        std::ostringstream out;
        state->serialize(out, minimal);
        return out.str();
    }

    base::Pointer<System> system;
};

TEST_F(StateTextTest, OneClockAtMostFive)
{
    ClockInfo::addClock("t(0)");
    ClockInfo::addClock("x");
    GlobalState* state = stateAtSecondLocation();
    dbm_init(state->getZone()->getMatrix(), 2);
    ASSERT_TRUE(
        state->tighten(std::vector<constraint_t>{{1, 0, dbm_bound2raw(5, false)}}.data(), 1));

    // The location indices come first, closed by a dot; then each zone entry as row, column and
    // bound with its own dot; a dot ends the zone, and another ends the variable values, of which
    // there are none here. The raw form of x <= 5 is 11 and goes out with its lowest bit flipped,
    // as 10.
    EXPECT_EQ(textOf(state, false),
              "1\n.\n"
              "0\n0\n0\n.\n"
              "0\n1\n0\n.\n"
              "1\n0\n10\n.\n"
              "1\n1\n0\n.\n"
              ".\n.\n");
    // The minimal form drops the two diagonal entries, which say nothing about x.
    EXPECT_EQ(textOf(state, true),
              "1\n.\n"
              "0\n1\n0\n.\n"
              "1\n0\n10\n.\n"
              ".\n.\n");
    // x < 5: the strict bound goes out odd.
    state->getZone()->at(1, 0) = dbm_bound2raw(5, true);
    EXPECT_EQ(textOf(state, true),
              "1\n.\n"
              "0\n1\n0\n.\n"
              "1\n0\n11\n.\n"
              ".\n.\n");
    state->release();
}

TEST_F(StateTextTest, ValuesInRegistryOrder)
{
    ClockInfo::addClock("t(0)");
    integerInfo.add("i", -5, 5, -3);
    integerInfo.add("j", 0, 5, 4);
    metaInfo.add("#passed mode", 0, 1, 0);
    metaInfo.add("m", 0, 9, 7);
    GlobalState* state = stateAtSecondLocation();
    // With only the reference clock the zone is a single diagonal entry, written in the full form
    // and left out of the minimal one.
    dbm_init(state->getZone()->getMatrix(), 1);
    // Integers come before metas, each in the order of registration. The name "#passed mode" gets
    // no special treatment: its 0 stands between 4 and 7.
    EXPECT_EQ(textOf(state, false), "1\n.\n0\n0\n0\n.\n.\n-3\n4\n0\n7\n.\n");
    EXPECT_EQ(textOf(state, true), "1\n.\n.\n-3\n4\n0\n7\n.\n");
    state->release();
}

// Reads the constraints of a state text back the way a client's state is
// read: the init zone, each written entry stored, then closed.
std::vector<int32_t> zoneOfText(const std::string& text, uint32_t dim,
                                std::vector<uint32_t>* clocks)
{
    std::istringstream in(text);
    std::string line;
    // Skips the location indices up to and including their closing dot.
    while (std::getline(in, line) && line != ".")
        ;
    std::vector<int32_t> zone(dim * dim);
    dbm_init(zone.data(), dim);
    // A dot in the place of a row index ends the zone. The dot that closes each entry is read
    // inside the loop, so the two cannot be confused.
    while (std::getline(in, line) && line != ".") {
        std::string j, bound, dot;
        std::getline(in, j);
        std::getline(in, bound);
        std::getline(in, dot);
        EXPECT_EQ(dot, ".");
        const uint32_t ci = std::stoul(line), cj = std::stoul(j);
        clocks->push_back(ci);
        clocks->push_back(cj);
        // Flips the lowest bit back to get the raw bound: 10 becomes 11, which is <= 5.
        zone[ci * dim + cj] = std::stoi(bound) ^ 1;
    }
    // Derives the entries the minimal form left out. A closed matrix is unique for its zone, so
    // the result can be compared with the expected one entry by entry.
    EXPECT_TRUE(dbm_close(zone.data(), dim));
    return zone;
}

TEST_F(StateTextTest, TauIsNeverWrittenAndNothingDependsOnIt)
{
    // x, y and #tau all equal, x <= 5: a minimal set of the whole zone may
    // tie x to y only through #tau.
    for (const char* clock : {"t(0)", "x", "y", "#tau"})
        ClockInfo::addClock(clock);
    tauClock = 3;
    GlobalState* state = stateAtSecondLocation();
    // From the origin, delay moves all clocks at the same rate, so x, y and #tau stay equal; the
    // bound on x then holds for the other two as well.
    state->getZone()->zeroRegion();
    state->delayAction();
    const constraint_t xAtMost5{1, 0, dbm_bound2raw(5, false)};
    ASSERT_TRUE(state->tighten(&xAtMost5, 1));
    // Already true in this zone, as both clocks are equal, so it removes no point.
    const constraint_t tauAtMostY{3, 2, dbm_bound2raw(0, false)};
    ASSERT_TRUE(state->tighten(&tauAtMostY, 1));

    std::vector<int32_t> expected(state->getZone()->getMatrix(),
                                  state->getZone()->getMatrix() + 16);
    // Freeing clock 3 drops what ties #tau to the others but keeps x = y and both upper bounds of
    // 5. This is what a reader must recover from a text that never mentions #tau, since the init
    // zone it starts from leaves that clock unconstrained too.
    dbm_freeClock(expected.data(), 4, 3);
    for (const bool minimal : {false, true}) {
        SCOPED_TRACE(minimal ? "minimal" : "full");
        const std::string text = textOf(state, minimal);
        std::vector<uint32_t> clocks;
        EXPECT_EQ(zoneOfText(text, 4, &clocks), expected);
        for (const uint32_t clock : clocks)
            EXPECT_NE(clock, 3u);
    }
    // The full form is the tau-free zone written entry by entry.
    EXPECT_EQ(textOf(state, false),
              "1\n.\n"
              "0\n0\n0\n.\n0\n1\n0\n.\n0\n2\n0\n.\n"
              "1\n0\n10\n.\n1\n1\n0\n.\n1\n2\n0\n.\n"
              "2\n0\n10\n.\n2\n1\n0\n.\n2\n2\n0\n.\n"
              ".\n.\n");
    state->release();
}

} // namespace
