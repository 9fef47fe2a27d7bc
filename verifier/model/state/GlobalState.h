#pragma once
#include "dbm/constraints.h"
#include "verifier/model/state/IntegerTable.h"
#include "verifier/model/state/PublicState.h"
#include "verifier/model/state/StateSpace.h"
#include "verifier/model/state/UnpackedRegion.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

// One symbolic state: the location of every process, the integer and meta
// values and the clock zone, in a single block that is copied with block
// moves and recycled through its system's pool (StateSpace), never deleted
// one by one.
//
// Block layout: this header object (sizeof(GlobalState) bytes: the
// interface table, pointers to the zone and both tables inside the block,
// the system's StateSpace, the process count, saveFlag, traceIndex), then 32-bit payload
// words in this order:
//   P location words: the global index of each process's location
//     (ControlState::index, at most 65535), in process order;
//   integer table: count n, then n values (integerInfo order);
//   meta table: count m, then m values (metaInfo order);
//   zone: dimension d, then d * d raw bounds.
// P is the system's process count, n and m the counts of integerInfo and
// metaInfo, d the number of clocks in ClockInfo::clocks. sizeOf() is
// sizeof(GlobalState) + 4 * (P + (n + 1) + (m + 1) + (d * d + 1)) bytes.
//
// create, release, copies, discEqual, relation, tighten and reset allocate
// nothing once a block exists.
class GlobalState final : public PublicState
{
public:
    // Bytes of a block for the system with the registries as they are now.
    static size_t sizeOf(const StateSpace* system);
    // Payload words of such a block.
    static size_t payloadWords(const StateSpace* system);

    // A state block of the system: the last block of its pool, handed out
    // as it is (values, zone, saveFlag and traceIndex hold whatever its
    // last user left), or a fresh block laid out with saveFlag 0 and
    // traceIndex -1. Locations, values and zone are then undefined.
    static GlobalState* create(StateSpace* system);
    // Lays a state out in a caller's block of sizeOf(system) bytes, aligned
    // for GlobalState (alignof(GlobalState)); null block gives null. The
    // caller keeps the block and must not release the state.
    static GlobalState* create(StateSpace* system, void* block);

    // Returns the block to its system's pool; exactly once per state taken
    // with create(System*), copy() or discreteCopy(), and the state is not
    // used afterwards. Never allocates.
    void release();

    // Same system. Copies locations, values, zone, traceIndex and saveFlag;
    // the header pointers stay this block's.
    GlobalState& operator=(const GlobalState& other);
    // create(system) and operator= from this state.
    GlobalState* copy() const;
    // The same into a caller's block (see create(System*, void*)).
    GlobalState* copy(void* block) const;
    // create(system) with locations, values, traceIndex and saveFlag
    // copied; the zone is whatever the block held and must be written
    // before use.
    GlobalState* discreteCopy() const;

    // Zone operations (zone closed and non-empty on entry). Under
    // CheckedZoneArithmetic, tighten answers false (and the scope records
    // it) rather than form a bound beyond the clock constants.
    bool tighten(const constraint_t* constraints, int n) override;
    void reset(unsigned clock, int value) override;
    // Lets time pass: removes the upper bounds of every clock.
    void delayAction();
    // No clock has an upper bound.
    bool isUnbounded() const;
    // Throws Bug "Not implemented".
    void delay(unsigned clock, GlobalState** result);

    // Equal location words and integer tables (metas, saveFlag and
    // traceIndex are not compared).
    bool discEqual(const GlobalState* other) const;
    // discEqual and equal zones.
    bool equalState(const GlobalState* other) const;
    // 0 different, 1 this includes other, 2 this is included in other, 3
    // equal: the zone relation of discretely equal states, adjusted by the
    // discrete cost function when one is set so that a state includes
    // another only when it is not dearer. A zone code outside 0..3 throws
    // Bug "Strange result from region::relation".
    relation_t relation(const GlobalState* other) const;

    // The cost function's value on this state, 0 when none is set.
    int getDiscreteCost() const;
    // Sets the process-wide cost function (null removes it). It must be
    // free of side effects: it is called afresh for every comparison.
    static void setDiscreteCost(int (*cost)(const GlobalState*));
    static int (*getDiscreteCostFunction())(const GlobalState*) { return discreteCost; }

    // Writes the state text: local location indices, ".", the zone
    // constraints as (i, j, wire bound, ".") quadruples, ".", integer
    // values, meta values, ".", one item a line. Minimal writes the
    // minimal constraint set, else every finite bound; "#tau" never
    // appears.
    void serialize(std::ostream& out, bool minimal) const;

    // PublicState.
    int32_t* getIntegerReference() override { return integers->getValues(); }
    int32_t* getMetaReference() override { return metas->getValues(); }
    ControlState* getLocation(unsigned process) const override;
    uint32_t getLocationIndex(unsigned p) const override { return payload()[p]; }
    GlobalState* getGlobalState() override { return this; }

    unsigned getProcessCount() const { return processCount; }
    uint32_t* getLocationWords() { return payload(); }
    const uint32_t* getLocationWords() const { return payload(); }
    void setLocationIndex(unsigned p, uint32_t index) { payload()[p] = index; }
    void setLocation(unsigned p, const LocationIdentity* location)
    {
        assert(p < processCount);
        payload()[p] = location->index;
    }

    IntegerTable* getIntegerTable() { return integers; }
    const IntegerTable* getIntegerTable() const { return integers; }
    IntegerTable* getMetaTable() { return metas; }
    const IntegerTable* getMetaTable() const { return metas; }
    UnpackedRegion* getZone() { return zone; }
    const UnpackedRegion* getZone() const { return zone; }
    System* getSystem() const { return space->getSystem(); }
    // What the blocks of the system ask of it (RegionRecorder reads
    // locations through it too).
    StateSpace* getSpace() const { return space; }

    // Nonzero when the state is to stay in the passed list once explored.
    int32_t saveFlag;
    // The state's entry in the trace store, -1 for none.
    int32_t traceIndex;

private:
    friend class System;

    GlobalState(StateSpace* space, unsigned processCount);
    GlobalState(const GlobalState&) = delete;
    ~GlobalState() override = default;

    // Frees a pooled block (the system's destructor).
    static void free(GlobalState* state);

    uint32_t* payload() { return reinterpret_cast<uint32_t*>(this + 1); }
    const uint32_t* payload() const { return reinterpret_cast<const uint32_t*>(this + 1); }

    static int (*discreteCost)(const GlobalState*);

    UnpackedRegion* zone;
    IntegerTable* integers;
    IntegerTable* metas;
    StateSpace* space;
    uint32_t processCount;
};

static_assert(sizeof(GlobalState) % alignof(GlobalState) == 0);
static_assert(sizeof(GlobalState) % sizeof(uint32_t) == 0);
