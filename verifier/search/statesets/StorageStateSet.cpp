/*
 * Keeps the location, integer, meta and zone vectors in shared stores, so that a record holds just
 * handles, cost, trace index and flags. prepare must have made the stores before the first add.
 * Each add or lookup first forgets what was cached about the previous state; the comparisons along
 * the chain then share the discrete result and the zone signature of the current one. allocate
 * builds on the counts that compare gathered during the same add. As const methods write these
 * caches too, one set must not serve two threads at once.
 */
#include "verifier/search/statesets/StorageStateSet.h"

#include "base/property.h"
#include "hash/compute.h"
#include "hash/fast.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"

#include <algorithm>
#include <cassert>
#include <new>

StorageStateSet::StorageStateSet() : pool(sizeof(Record)) { }

// Stores before the allocator they draw from.
StorageStateSet::~StorageStateSet()
{
    dropStores();
}

StateSet<const void*>* createStorageStateSet()
{
    return new StorageStateSet();
}

// The allocator stays, so prepare can build new stores on it.
void StorageStateSet::dropStores()
{
    discrete.reset();
    zones.reset();
}

// Makes only what is absent, so repeated calls are harmless. The reduce flag picks the kind of
// both stores here, which is why changing it later has to drop them.
void StorageStateSet::prepare()
{
    if (allocator == nullptr)
        allocator = std::make_unique<base::DataAllocator>();
    if (discrete == nullptr)
        discrete.reset(
            storage::DiscreteStorage::newInstance(allocator.get(), false, reduce ? 1 : 0));
    if (zones == nullptr) {
        zones.reset(storage::ZoneStorage::newInstance(allocator.get(), false, reduce ? 4 : 2));
        // Notes the mode the new store is taken to be in; zoneRelation sends the property only
        // when it needs the other one.
        zonesExact = true;
    }
}

void StorageStateSet::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY) {
        system = pipeline::SYSTEM_KEY.read(value);
        if (system == nullptr)
            return;
        const StateShape newShape = StateShape::of(system.get());
        assert(getRecordCount() == 0 ||
               (newShape.processes == shape.processes && newShape.integers == shape.integers &&
                newShape.metas == shape.metas && newShape.clocks == shape.clocks));
        shape = newShape;
        signature = ZoneSignature(shape.clocks);
        // Room for the first row and the first column of a zone, plus the spare cells the store
        // asks for.
        bounds.assign(2 * shape.clocks + storage::ZoneStorage::BOUNDS_SPARE, 0);
    } else if (key == pipeline::REDUCE_KEY) {
        const bool reduced = *pipeline::REDUCE_KEY.read(value);
        if (reduced == reduce)
            return;
        // Handles in existing records belong to the present stores and would mean nothing in
        // stores of another kind. Setting the same value again is accepted at any time.
        if (getRecordCount() != 0)
            throw Bug("Cannot change the storage kind of a state set that holds states");
        reduce = reduced;
        dropStores();
    }
}

// Copies the configuration but no stores, so the copy needs its own prepare before its first add.
StateSet<const void*>* StorageStateSet::clone() const
{
    auto* copy = new StorageStateSet();
    copy->system = system;
    copy->shape = shape;
    copy->signature = signature;
    copy->bounds = bounds;
    copy->reduce = reduce;
    return copy;
}

int StorageStateSet::add(GlobalState* s, bool lock, Key& key, bool permanent)
{
    assert(discrete != nullptr && zones != nullptr);
    // The caches describe one state. The same block may hold another state at the next call, so
    // none of them may survive it.
    discreteKnown = false;
    signatureKnown = false;
    boundsKnown = false;
    partRecords = 0;
    return AbstractStateSet::add(s, lock, key, permanent);
}

bool StorageStateSet::lookup(GlobalState* s) const
{
    // The clock bounds need no reset, as only compare reads them and add clears them first.
    discreteKnown = false;
    signatureKnown = false;
    return AbstractStateSet::lookup(s);
}

AbstractStateSet::Node* StorageStateSet::allocate(GlobalState* s)
{
    assert(shape.fits(s));
    const int32_t* integers = s->getIntegerTable()->getValues();
    const int32_t* metas = s->getMetaTable()->getValues();
    const int32_t* zone = s->getZone()->getMatrix();
    const uint32_t* locations = s->getLocationWords();
    const uint32_t zoneCells = shape.clocks * shape.clocks;

    Record* r = new (pool.allocate()) Record;
    try {
        // These hashes only find equal vectors in the store, whose handles
        // come in the order of saving: the cheaper mix serves, as for zones.
        r->integers =
            discrete->save(integers, shape.integers, hash_fastU32(integers, shape.integers, 0));
        r->metas = discrete->save(metas, shape.metas, hash_fastU32(metas, shape.metas, 0));
        // The set hashed the locations already to find the bucket.
        assert(addedLocationHash == hash_computeU32(locations, shape.processes, 0));
        r->locations = discrete->save(locations, shape.processes, addedLocationHash);
        // Likewise the zone's, over the most words of the record.
        r->zone = zones->save(zone, shape.clocks, hash_fastU32(zone, zoneCells, 0));
    } catch (...) {
        // When a save throws, the record goes back to the pool before the exception travels on, so
        // no half-filled record is left behind.
        pool.free(r);
        throw;
    }
    r->traceIndex = s->traceIndex;
    r->cost = s->getDiscreteCost();
    // partRecords is the number of records with this discrete part that compare has met during
    // this add. Below SIGNED_FROM the record is marked UNSIGNED, which spares the signature while
    // few records share the part. The assignment also starts the record without the SAVED bit.
    r->flags = (partRecords >= SIGNED_FROM ? signatureOf(s) : UNSIGNED) << SIGNATURE_SHIFT;
    return r;
}

void StorageStateSet::deallocate(Node* node)
{
    Record* r = static_cast<Record*>(node);
    // The zone goes back while the record still holds its handle. The discrete vectors stay in
    // their store, since other records may share them.
    zones->deallocate(r->zone);
    pool.free(r);
}

// Metas are left out, so states that differ only in metas count as the same discrete part.
bool StorageStateSet::vectorsEqual(const Record* r, const GlobalState* s) const
{
    return discrete->areEqual(s->getLocationWords(), shape.processes, r->locations) &&
        discrete->areEqual(s->getIntegerTable()->getValues(), shape.integers, r->integers);
}

bool StorageStateSet::discreteEqual(const Record* r, const GlobalState* s) const
{
    // Almost every record of a chain has the state's discrete part: one
    // comparison of the vectors serves the whole chain.
    if (discreteKnown) {
        // Comparing handles is enough because the store gives equal vectors the same handle. The
        // full comparison runs until a first record matches, and that record's handles then stand
        // for the state.
        const bool equal = r->locations == knownLocations && r->integers == knownIntegers;
        assert(equal == vectorsEqual(r, s));
        return equal;
    }
    if (!vectorsEqual(r, s))
        return false;
    discreteKnown = true;
    knownLocations = r->locations;
    knownIntegers = r->integers;
    return true;
}

// Computed at most once per add or lookup, and only if a signed record is met or a new record is
// to be signed.
uint32_t StorageStateSet::signatureOf(const GlobalState* s) const
{
    if (!signatureKnown) {
        knownSignature = signature.of(s->getZone()->getMatrix());
        signatureKnown = true;
    }
    return knownSignature;
}

int32_t* StorageStateSet::boundsOf(const GlobalState* s) const
{
    // Null tells compare to use the relation without prepared bounds.
    if (shape.clocks < storage::ZoneStorage::BOUNDS_FROM)
        return nullptr;
    if (!boundsKnown) {
        const int32_t* zone = s->getZone()->getMatrix();
        std::copy(zone, zone + shape.clocks, bounds.data());
        // With 3 clocks, cells 0, 1, 2 of the zone fill bounds 0 to 2 and cells 0, 3, 6 fill
        // bounds 3 to 5. The spare cell 6 is then set to 0.
        for (uint32_t i = 0; i < shape.clocks; ++i)
            bounds[shape.clocks + i] = zone[i * shape.clocks];
        bounds[2 * shape.clocks] = 0;
        boundsKnown = true;
    }
    return bounds.data();
}

relation_t StorageStateSet::zoneRelation(const Record* r, const GlobalState* s, bool exact) const
{
    // The mode belongs to the store and lasts beyond this call, so zonesExact has to follow every
    // change made to it.
    if (exact != zonesExact) {
        zones->setProperty(base::EXACT_RELATION, &exact);
        zonesExact = exact;
    }
    return zones->relation(s->getZone()->getMatrix(), shape.clocks, r->zone);
}

// Goes from cheap to dear tests: discrete part, then signatures, then the stored zone. Each step
// may end the comparison, and only the last one reads the stored zone.
int StorageStateSet::compare(Node* node, GlobalState* s)
{
    Record* r = static_cast<Record*>(node);
    if (!discreteEqual(r, s))
        return OTHER;
    // Counts before any early return below, so that allocate sees every record of this discrete
    // part that was compared.
    ++partRecords;
    const uint32_t theirs = signatureOf(r);
    // An unsigned record decides nothing by signature, so that of s is not computed for it.
    const uint32_t mine = theirs == UNSIGNED ? UNSIGNED : signatureOf(s);
    // Unrelated zones give OTHER whatever the costs.
    if (theirs != UNSIGNED && ZoneSignature::unrelated(mine, theirs)) {
        assert(zones->coverRelation(s->getZone()->getMatrix(), shape.clocks, r->zone) == DIFFERENT);
        return OTHER;
    }
    if (GlobalState::getDiscreteCostFunction() == nullptr) {
        if (!reduce) {
            // Over copies the exact relation is one pass that stops once
            // neither inclusion can hold.
            const relation_t relation = zoneRelation(r, s, true);
            if (relation & SUBSET)
                return COVERS;
            // The record gives way to the new state, but OTHER is still the answer because s
            // itself remains to be stored.
            if (relation == SUPERSET)
                replace(node);
            return OTHER;
        }
        // A record that cannot lie within the state is not replaced: only
        // inclusion is asked, which no closed form serves.
        if (theirs != UNSIGNED && ZoneSignature::notWithin(theirs, mine)) {
            assert(zones->coverRelation(s->getZone()->getMatrix(), shape.clocks, r->zone) !=
                   SUPERSET);
            return zoneRelation(r, s, false) == SUBSET ? COVERS : OTHER;
        }
        // Over minimal sets one walk of the stored bounds settles inclusion
        // and most differences; only a possible superset decodes the zone.
        const int32_t* zone = s->getZone()->getMatrix();
        int32_t* clockBounds = boundsOf(s);
        const relation_t relation = clockBounds == nullptr
            ? zones->coverRelation(zone, shape.clocks, r->zone)
            : zones->coverRelationWithBounds(zone, shape.clocks, r->zone, clockBounds);
        if (relation == SUBSET)
            return COVERS;
        if (relation == SUPERSET)
            replace(node);
        return OTHER;
    }
    // With costs both directions matter together with the two costs, so the exact relation is
    // needed for either kind of store.
    const relation_t relation = zoneRelation(r, s, true);
    return coverWithCost(node, relation, r->cost, s->getDiscreteCost());
}

bool StorageStateSet::lookup(Node* node, GlobalState* s) const
{
    const Record* r = static_cast<const Record*>(node);
    if (!discreteEqual(r, s))
        return false;
    // Asks the opposite direction to compare: if s cannot lie within the record, the record cannot
    // cover it at any cost.
    if (signatureOf(r) != UNSIGNED && ZoneSignature::notWithin(signatureOf(s), signatureOf(r))) {
        assert(zoneRelation(r, s, false) != SUBSET);
        return false;
    }
    if (GlobalState::getDiscreteCostFunction() == nullptr)
        return zoneRelation(r, s, false) == SUBSET;
    // The record must include the zone and be no dearer: cost 5 covers a state of cost 5 or 8, not
    // one of cost 4.
    return (zoneRelation(r, s, true) & SUBSET) && r->cost <= s->getDiscreteCost();
}

void StorageStateSet::writeTo(Key key, GlobalState* s) const
{
    assert(shape.fits(s));
    // The key may lead on to a replacement, whose handles, trace index and flags are then the ones
    // written.
    const Record* r = static_cast<const Record*>(resolve(key));
    discrete->load(s->getLocationWords(), r->locations);
    discrete->load(s->getIntegerTable()->getValues(), r->integers);
    discrete->load(s->getMetaTable()->getValues(), r->metas);
    zones->load(s->getZone()->getMatrix(), r->zone);
    s->traceIndex = r->traceIndex;
    s->saveFlag = (r->flags & SAVED) != 0 ? 1 : 0;
}

void StorageStateSet::markSaved(Node* node)
{
    // The signature shares this word, so the bit is added and the rest left alone.
    node->flags |= SAVED;
}

bool StorageStateSet::isSaved(const Node* node) const
{
    return (node->flags & SAVED) != 0;
}

size_t StorageStateSet::getBytesHeld() const
{
    size_t bytes = AbstractStateSet::getBytesHeld() + pool.getBytesHeld();
    // Allocator and stores are absent until prepare, and the stores again after a change of the
    // reduce flag.
    if (allocator != nullptr)
        bytes += allocator->getBytesHeld();
    if (discrete != nullptr)
        bytes += discrete->getBytesHeld();
    if (zones != nullptr)
        bytes += zones->getBytesHeld();
    return bytes;
}
