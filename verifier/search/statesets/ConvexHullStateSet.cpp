/*
 * Stores complete states in fixed-size records and merges a new zone into the one stored for the
 * same discrete part. The system has to be set first, because its state size decides the pool that
 * allocate draws from. compare then either reports the new state as covered or widens the record
 * in place, so a stored zone only ever grows. lookup asks the same zone relation but leaves the
 * record as it is.
 */
#include "verifier/search/statesets/ConvexHullStateSet.h"

#include "dbm/dbm.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"

#include <cassert>

namespace {
// The state block follows the node head, aligned for the state's header.
constexpr size_t stateOffset = (sizeof(AbstractStateSet::Node) + alignof(GlobalState) - 1) /
    alignof(GlobalState) * alignof(GlobalState);
} // namespace

ConvexHullStateSet::~ConvexHullStateSet() = default;

StateSet<const void*>* createConvexHullStateSet()
{
    return new ConvexHullStateSet();
}

GlobalState* ConvexHullStateSet::stateOf(Node* node)
{
    return reinterpret_cast<GlobalState*>(reinterpret_cast<char*>(node) + stateOffset);
}

const GlobalState* ConvexHullStateSet::stateOf(const Node* node)
{
    return reinterpret_cast<const GlobalState*>(reinterpret_cast<const char*>(node) + stateOffset);
}

void ConvexHullStateSet::configure(System* newSystem)
{
    system = newSystem;
    if (newSystem == nullptr)
        return;
    const size_t bytes = stateOffset + GlobalState::sizeOf(newSystem);
    // The right side repeats the rounding of RecordPool, so a need of 100 bytes matches a pool of
    // 104-byte records and the pool stays. A different size replaces the pool, which frees its
    // chunks; hence no record may exist then.
    if (pool == nullptr || pool->getRecordBytes() != ((bytes + 7) & ~size_t(7))) {
        assert(getRecordCount() == 0);
        pool = std::make_unique<RecordPool>(bytes);
    }
}

void ConvexHullStateSet::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        configure(pipeline::SYSTEM_KEY.read(value));
}

StateSet<const void*>* ConvexHullStateSet::clone() const
{
    auto* copy = new ConvexHullStateSet();
    copy->configure(system.get());
    return copy;
}

AbstractStateSet::Node* ConvexHullStateSet::allocate(GlobalState* s)
{
    assert(pool != nullptr && s->getSystem() == system.get());
    void* record = pool->allocate();
    Node* node = new (record) Node;
    s->copy(stateOf(node));
    return node;
}

void ConvexHullStateSet::deallocate(Node* node)
{
    pool->free(node);
}

int ConvexHullStateSet::compare(Node* node, GlobalState* s)
{
    GlobalState* stored = stateOf(node);
    if (!s->discEqual(stored))
        return OTHER;
    UnpackedRegion* zone = s->getZone();
    UnpackedRegion* storedZone = stored->getZone();
    switch (zone->relation(storedZone)) {
    case SUBSET:
    case EQUAL: return COVERS;
    // The new zone is itself the hull here, so s needs no change.
    case SUPERSET: *storedZone = *zone; return WIDENED;
    default:
        // The hull is built in the record first and then copied to s, so the state that is
        // explored next carries exactly the stored zone.
        dbm_convexUnion(storedZone->getMatrix(), zone->getMatrix(), zone->getDimension());
        *zone = *storedZone;
        return WIDENED;
    }
}

bool ConvexHullStateSet::lookup(Node* node, GlobalState* s) const
{
    const GlobalState* stored = stateOf(node);
    if (!s->discEqual(stored))
        return false;
    UnpackedRegion* zone = s->getZone();
    switch (zone->relation(stored->getZone())) {
    case SUBSET:
    case EQUAL: return true;
    case SUPERSET: return false;
    default:
        // The hull goes into the matrix of s; the record is only read. The answer stays false
        // because the zone was not included when it was asked about.
        dbm_convexUnion(zone->getMatrix(), stored->getZone()->getMatrix(), zone->getDimension());
        return false;
    }
}

void ConvexHullStateSet::writeTo(Key key, GlobalState* s) const
{
    *s = *stateOf(resolve(key));
}

void ConvexHullStateSet::markSaved(Node* node)
{
    stateOf(node)->saveFlag = 1;
}

bool ConvexHullStateSet::isSaved(const Node* node) const
{
    return stateOf(node)->saveFlag != 0;
}

size_t ConvexHullStateSet::getBytesHeld() const
{
    return AbstractStateSet::getBytesHeld() + (pool != nullptr ? pool->getBytesHeld() : 0);
}
