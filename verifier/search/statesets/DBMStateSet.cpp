/*
 * Packs a state into one variable-sized block and compares new states against the packed form.
 * configure fixes the word offsets that allocate, discreteEqual and writeTo share, so these must
 * agree on one layout for as long as records exist. allocate lets the zone encoder obtain the
 * block with room left in front, then fills that room with head, locations, integers and metas.
 * The block size is not stored: deallocate computes it again from the encoded zone. The scratch
 * matrix is shared by compare and lookup, so two threads must not use one set at once.
 */
#include "verifier/search/statesets/DBMStateSet.h"

#include "dbm/mingraph.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"

#include <cassert>
#include <cstring>
#include <new>

namespace {

// Blocks of an even number of words keep every block 8-byte aligned.
struct EvenBlocks
{
    base::DataAllocator* allocator;
    uint32_t lastWords; // of the last block handed out
};

// Called back by the zone encoder. An odd request is rounded up, 7 words to 8, and the result is
// noted so that allocate can check it against blockWords.
int32_t* allocateEven(uint32_t words, void* context)
{
    auto* blocks = static_cast<EvenBlocks*>(context);
    blocks->lastWords = (words + 1) & ~1u;
    return reinterpret_cast<int32_t*>(blocks->allocator->allocate(blocks->lastWords));
}

// Receives the unrounded word count and must round as allocateEven did, or the allocator would get
// back a block of another size.
void deallocateEven(void* block, uint32_t words, void* context)
{
    static_cast<EvenBlocks*>(context)->allocator->deallocate(block, (words + 1) & ~1u);
}

} // namespace

DBMStateSet::~DBMStateSet() = default;

StateSet<const void*>* createDBMStateSet()
{
    return new DBMStateSet();
}

void DBMStateSet::configure(System* newSystem)
{
    system = newSystem;
    const StateShape newShape = StateShape::of(newSystem);
    assert(getRecordCount() == 0 ||
           (newShape.processes == shape.processes && newShape.integers == shape.integers &&
            newShape.metas == shape.metas && newShape.clocks == shape.clocks));
    shape = newShape;
    // Five processes need (5 + 1) / 2 = 3 words. With 2 integers and 1 meta the encoded zone then
    // starts 3 + 2 + 1 = 6 words after the head.
    locationWords = (shape.processes + 1) / 2;
    zoneOffset = headerWords + locationWords + shape.integers + shape.metas;
    scratch.assign(static_cast<size_t>(shape.clocks) * shape.clocks, 0);
}

void DBMStateSet::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        configure(pipeline::SYSTEM_KEY.read(value));
    else if (key == pipeline::REDUCE_KEY)
        minimise = *pipeline::REDUCE_KEY.read(value);
}

StateSet<const void*>* DBMStateSet::clone() const
{
    auto* copy = new DBMStateSet();
    // StateShape::of reads the system, so a set that has none yet passes on only its flag.
    if (system != nullptr)
        copy->configure(system.get());
    copy->minimise = minimise;
    return copy;
}

// Needs the encoded zone intact, and must round exactly as allocateEven does, because deallocate
// returns this many words to the allocator.
uint32_t DBMStateSet::blockWords(const Record* r) const
{
    return (zoneOffset + dbm_getSizeOfMinDBM(zoneOf(r)) + 1) & ~1u;
}

AbstractStateSet::Node* DBMStateSet::allocate(GlobalState* s)
{
    assert(system != nullptr && shape.fits(s));
    if (records == nullptr)
        records = std::make_unique<base::DataAllocator>();
    EvenBlocks blocks{records.get(), 0};
    const allocator_t allocator = {&blocks, allocateEven, deallocateEven};
    // The encoder allocates the whole block through the callbacks and writes the zone at
    // zoneOffset. The words before it are still unset and are filled below.
    int32_t* block = s->getZone()->writeToMinDBMWithOffset(minimise, true, allocator, zoneOffset);
    assert(reinterpret_cast<uintptr_t>(block) % alignof(Record) == 0);
    Record* r = new (block) Record;
    // deallocate finds the size again from the encoding.
    assert(blockWords(r) == blocks.lastWords);
    r->traceIndex = s->traceIndex;
    r->cost = s->getDiscreteCost();
    r->saveFlag = s->saveFlag;

    uint32_t* words = payloadOf(r);
    const uint32_t* locations = s->getLocationWords();
    for (uint32_t w = 0; w < locationWords; ++w) {
        const uint32_t p = 2 * w;
        // Locations 3 and 7 become 3 + 7 * 65536 = 458755. With an odd process count the last word
        // has no second process and its high half is set to 0. An index must fit 16 bits to be
        // found again.
        words[w] = (locations[p] & 0xffff) | (p + 1 < shape.processes ? locations[p + 1] << 16 : 0);
    }
    words += locationWords;
    std::memcpy(words, s->getIntegerTable()->getValues(), shape.integers * sizeof(int32_t));
    words += shape.integers;
    std::memcpy(words, s->getMetaTable()->getValues(), shape.metas * sizeof(int32_t));
    return r;
}

void DBMStateSet::deallocate(Node* node)
{
    Record* r = static_cast<Record*>(node);
    records->deallocate(r, blockWords(r));
}

bool DBMStateSet::discreteEqual(const Record* r, const GlobalState* s) const
{
    const uint32_t* words = payloadOf(r);
    const uint32_t* locations = s->getLocationWords();
    for (uint32_t p = 0; p < shape.processes; ++p) {
        const uint32_t stored = (words[p / 2] >> (16 * (p % 2))) & 0xffff;
        if (stored != locations[p])
            return false;
    }
    return std::memcmp(words + locationWords, s->getIntegerTable()->getValues(),
                       shape.integers * sizeof(int32_t)) == 0;
}

// The discrete parts are compared first, since zones of different parts say nothing about cover.
int DBMStateSet::compare(Node* node, GlobalState* s)
{
    Record* r = static_cast<Record*>(node);
    if (!discreteEqual(r, s))
        return OTHER;
    const int32_t* zone = s->getZone()->getMatrix();
    if (GlobalState::getDiscreteCostFunction() == nullptr) {
        // Inclusion on the encoded zone first; decoding only when it fails.
        const relation_t relation =
            dbm_approxRelationWithMinDBM(zone, shape.clocks, zoneOf(r), scratch.data());
        // The mask accepts EQUAL as well as SUBSET, so a state equal to the record counts as
        // covered.
        if (relation & SUBSET)
            return COVERS;
        // The record is replaced, yet the answer is OTHER: the new state is not covered and still
        // has to be stored.
        if (relation == SUPERSET)
            replace(node);
        return OTHER;
    }
    const relation_t relation = s->getZone()->relation(zoneOf(r), scratch.data());
    return coverWithCost(node, relation, r->cost, s->getDiscreteCost());
}

bool DBMStateSet::lookup(Node* node, GlobalState* s) const
{
    const Record* r = static_cast<const Record*>(node);
    if (!discreteEqual(r, s))
        return false;
    const int32_t* zone = s->getZone()->getMatrix();
    // The null buffer asks for inclusion only, so the stored zone is not decoded.
    if (GlobalState::getDiscreteCostFunction() == nullptr)
        return dbm_relationWithMinDBM(zone, shape.clocks, zoneOf(r), nullptr) == SUBSET;
    const relation_t relation = s->getZone()->relation(zoneOf(r), scratch.data());
    // A record of cost 5 covers an included state of cost 5 or 7, but not one of cost 4.
    return (relation & SUBSET) && r->cost <= s->getDiscreteCost();
}

void DBMStateSet::writeTo(Key key, GlobalState* s) const
{
    assert(shape.fits(s));
    // After a replacement the key can lead to another record than the one it was handed out for.
    const Record* r = static_cast<const Record*>(resolve(key));
    const uint32_t* words = payloadOf(r);
    for (uint32_t p = 0; p < shape.processes; ++p)
        s->setLocationIndex(p, (words[p / 2] >> (16 * (p % 2))) & 0xffff);
    words += locationWords;
    std::memcpy(s->getIntegerTable()->getValues(), words, shape.integers * sizeof(int32_t));
    words += shape.integers;
    std::memcpy(s->getMetaTable()->getValues(), words, shape.metas * sizeof(int32_t));
    s->getZone()->readFromMinDBM(zoneOf(r));
    s->traceIndex = r->traceIndex;
    s->saveFlag = r->saveFlag;
}

void DBMStateSet::markSaved(Node* node)
{
    static_cast<Record*>(node)->saveFlag = 1;
}

bool DBMStateSet::isSaved(const Node* node) const
{
    return static_cast<const Record*>(node)->saveFlag != 0;
}

size_t DBMStateSet::getBytesHeld() const
{
    size_t bytes = AbstractStateSet::getBytesHeld() + scratch.capacity() * sizeof(int32_t);
    if (records != nullptr)
        bytes += records->getBytesHeld();
    return bytes;
}
