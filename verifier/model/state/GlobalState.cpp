/*
 * Implements the life cycle, copying, comparison and text output of symbolic state blocks. A
 * request for a block first looks in the system's pool and otherwise allocates raw memory, laid
 * out from the current registry sizes, so the registries must be filled before the first state and
 * stay unchanged while states exist. Copies move payload words in bulk between blocks of equal
 * shape, and comparisons look at the discrete part before the zone. Zone changes run in place on
 * the zone's matrix, and the optional cost function is shared by all systems.
 */
#include "verifier/model/state/GlobalState.h"

#include "base/intutils.h"
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/ZoneBounds.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <ostream>
#include <vector>

int (*GlobalState::discreteCost)(const GlobalState*) = nullptr;

namespace {

// The sizes that fix a block's layout. Two processes, three integers, one meta variable and two
// clocks give 2 + 4 + 2 + 5 = 13 words.
struct PayloadShape
{
    size_t processes, integers, metas, dimension;

    size_t words() const
    {
        return processes + IntegerTable::sizeOf(static_cast<int>(integers)) +
            IntegerTable::sizeOf(static_cast<int>(metas)) +
            UnpackedRegion::sizeOf(static_cast<uint32_t>(dimension));
    }
};

PayloadShape shapeOf(const StateSpace* space)
{
    return PayloadShape{space->getStateProcessCount(), integerInfo.getCount(), metaInfo.getCount(),
                        ClockInfo::clocks.size()};
}

} // namespace

size_t GlobalState::payloadWords(const StateSpace* space)
{
    return shapeOf(space).words();
}

size_t GlobalState::sizeOf(const StateSpace* space)
{
    return sizeof(GlobalState) + sizeof(uint32_t) * payloadWords(space);
}

GlobalState::GlobalState(StateSpace* space, unsigned processCount)
    : saveFlag(0), traceIndex(-1), zone(nullptr), integers(nullptr), metas(nullptr), space(space),
      processCount(processCount)
{ }

GlobalState* GlobalState::create(StateSpace* space)
{
    // Null entries are dropped and the search goes on.
    while (!space->statePool.empty()) {
        GlobalState* state = space->statePool.back();
        space->statePool.pop_back();
        if (state != nullptr) {
            // Registries must not change while a model's states exist.
            assert(static_cast<unsigned>(state->integers->getCount()) == integerInfo.getCount());
            assert(static_cast<unsigned>(state->metas->getCount()) == metaInfo.getCount());
            assert(state->zone->getDimension() == ClockInfo::clocks.size());
            return state;
        }
    }
    // Room for the new block in the pool first: a release must not allocate.
    if (space->statePool.capacity() <= space->stateBlocks)
        space->statePool.reserve(2 * space->stateBlocks + 16);
    // The block is counted only once allocation has succeeded. The reserve above keeps the
    // capacity no smaller than the count: with 0 blocks and no capacity it asks for 16 places,
    // with 16 blocks in 16 places for 48.
    GlobalState* state = create(space, ::operator new(sizeOf(space)));
    ++space->stateBlocks;
    return state;
}

GlobalState* GlobalState::create(StateSpace* space, void* block)
{
    if (block == nullptr)
        return nullptr;
    assert(reinterpret_cast<uintptr_t>(block) % alignof(GlobalState) == 0);
    const PayloadShape shape = shapeOf(space);
    GlobalState* state = new (block) GlobalState(space, static_cast<unsigned>(shape.processes));
    int32_t* words = reinterpret_cast<int32_t*>(state->payload());
    // The parts lie back to back, each start found by adding the size of the part before. With 2
    // processes, 3 integers and 1 meta variable, the integer table starts at word 2, the meta
    // table at 6 and the zone at 8.
    int32_t* next = words + shape.processes;
    state->integers = IntegerTable::create(static_cast<int>(shape.integers), next);
    next += IntegerTable::sizeOf(static_cast<int>(shape.integers));
    state->metas = IntegerTable::create(static_cast<int>(shape.metas), next);
    next += IntegerTable::sizeOf(static_cast<int>(shape.metas));
    state->zone = UnpackedRegion::create(static_cast<uint32_t>(shape.dimension), false, next);
    return state;
}

void GlobalState::release()
{
    assert(space->statePool.size() < space->statePool.capacity());
    space->statePool.push_back(this);
}

void GlobalState::free(GlobalState* state)
{
    if (state == nullptr)
        return;
    // The block was allocated as raw bytes, more than the object's own size, so destruction and
    // deallocation are separate steps instead of a delete expression.
    state->~GlobalState();
    ::operator delete(static_cast<void*>(state));
}

GlobalState& GlobalState::operator=(const GlobalState& other)
{
    assert(space == other.space);
    // Locations, both tables and the zone are one run of payload words of
    // equal shape; the counts and the dimension copied along are equal.
    const size_t words = reinterpret_cast<const uint32_t*>(zone) +
        UnpackedRegion::sizeOf(zone->getDimension()) - payload();
    // Starting at the payload leaves out the header, whose pointers lead into its own block;
    // copying them would make two states share one zone.
    base_copyBest(payload(), other.payload(), words);
    traceIndex = other.traceIndex;
    saveFlag = other.saveFlag;
    return *this;
}

GlobalState* GlobalState::copy() const
{
    GlobalState* result = create(space);
    *result = *this;
    return result;
}

GlobalState* GlobalState::copy(void* block) const
{
    GlobalState* result = create(space, block);
    if (result != nullptr)
        *result = *this;
    return result;
}

GlobalState* GlobalState::discreteCopy() const
{
    GlobalState* result = create(space);
    // Locations and both tables end where the zone begins.
    const size_t words = reinterpret_cast<const uint32_t*>(zone) - payload();
    // The zone's dimension word lies beyond the copied run, so the result keeps the one its block
    // already has.
    base_copyBest(result->payload(), payload(), words);
    result->traceIndex = traceIndex;
    result->saveFlag = saveFlag;
    return result;
}

bool GlobalState::tighten(const constraint_t* constraints, int n)
{
    // The count must not be negative, as it is converted to unsigned here.
    return constrainZone(zone->getMatrix(), zone->getDimension(), constraints,
                         static_cast<uint32_t>(n));
}

void GlobalState::reset(unsigned clock, int value)
{
    dbm_updateValue(zone->getMatrix(), zone->getDimension(), clock, value);
}

void GlobalState::delayAction()
{
    dbm_up(zone->getMatrix(), zone->getDimension());
}

bool GlobalState::isUnbounded() const
{
    // A null zone answers false.
    return zone != nullptr && dbm_isUnbounded(zone->getMatrix(), zone->getDimension());
}

void GlobalState::delay(unsigned, GlobalState**)
{
    throw Bug("Not implemented");
}

ControlState* GlobalState::getLocation(unsigned process) const
{
    assert(process < processCount);
    return space->locationAt(payload()[process]);
}

bool GlobalState::discEqual(const GlobalState* other) const
{
    for (unsigned p = 0; p < processCount; ++p)
        if (payload()[p] != other->payload()[p])
            return false;
    return *integers == *other->integers;
}

bool GlobalState::equalState(const GlobalState* other) const
{
    return discEqual(other) && *zone == *other->zone;
}

relation_t GlobalState::relation(const GlobalState* other) const
{
    if (!discEqual(other))
        return DIFFERENT;
    const relation_t zones = zone->relation(other->zone);
    if (discreteCost == nullptr)
        return zones;
    const int mine = discreteCost(this);
    const int theirs = discreteCost(other);
    // A lower cost is better. A larger zone at cost 7 does not include a smaller one at cost 5, so
    // the states count as different; with equal zones, 7 against 5 makes this state the included
    // one.
    switch (zones) {
    case DIFFERENT: return DIFFERENT;
    case SUPERSET: return mine <= theirs ? SUPERSET : DIFFERENT;
    case SUBSET: return mine >= theirs ? SUBSET : DIFFERENT;
    case EQUAL: return mine > theirs ? SUBSET : mine < theirs ? SUPERSET : EQUAL;
    }
    throw Bug("Strange result from region::relation");
}

int GlobalState::getDiscreteCost() const
{
    return discreteCost == nullptr ? 0 : discreteCost(this);
}

void GlobalState::setDiscreteCost(int (*cost)(const GlobalState*))
{
    discreteCost = cost;
}

void GlobalState::serialize(std::ostream& out, bool minimal) const
{
    for (unsigned p = 0; p < processCount; ++p)
        out << space->identityAt(payload()[p]).localIndex << '\n';
    out << ".\n";

    const uint32_t dim = zone->getDimension();
    const int32_t* cells = zone->getMatrix();
    const bool hasTau = tauClock > 0 && static_cast<uint32_t>(tauClock) < dim;
    // Without a "#tau" clock this is dim, an index the loops below never reach, so they skip
    // nothing.
    const uint32_t tau = hasTau ? static_cast<uint32_t>(tauClock) : dim;
    std::vector<uint32_t> keep;
    if (minimal && dim > 0) {
        // The minimal set of the zone with "#tau" forgotten, so that no
        // constraint of another clock is implied only through it.
        std::vector<int32_t> withoutTau(cells, cells + size_t{dim} * dim);
        if (hasTau)
            dbm_freeClock(withoutTau.data(), dim, tau);
        // One bit for each cell, rounded up to whole words: dimension 6 has 36 cells and takes (36
        // + 31) / 32 = 2 words.
        keep.assign(std::max<size_t>(1, (size_t{dim} * dim + 31) / 32), 0u);
        dbm_analyzeForMinDBM(withoutTau.data(), dim, keep.data());
    }
    for (uint32_t i = 0; i < dim; ++i) {
        if (i == tau)
            continue;
        for (uint32_t j = 0; j < dim; ++j) {
            if (j == tau)
                continue;
            const size_t cell = size_t{i} * dim + j;
            // In dimension 6, cell (5, 3) has number 33 and is bit 1 of word 1. The full form also
            // writes finite diagonal cells.
            const bool write =
                minimal ? ((keep[cell / 32] >> (cell % 32)) & 1) != 0 : cells[cell] != dbm_INFINITY;
            // The lowest bit of a raw bound tells weak from strict, and the text carries it
            // inverted: "at most 5" is raw 11 and is written as 10.
            if (write)
                out << i << '\n' << j << '\n' << (cells[cell] ^ 1) << "\n.\n";
        }
    }
    out << ".\n";

    for (int k = 0; k < integers->getCount(); ++k)
        out << (*integers)[k] << '\n';
    for (int k = 0; k < metas->getCount(); ++k)
        out << (*metas)[k] << '\n';
    out << ".\n";
}
