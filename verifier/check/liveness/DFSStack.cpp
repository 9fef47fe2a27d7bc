#include "verifier/check/liveness/DFSStack.h"

#include <cassert>

#include "dbm/dbm.h"
#include "hash/compute.h"
#include "verifier/check/deadlock/delayPermission.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/pipeline/keys.h"

namespace {

constexpr size_t NODES_PER_CHUNK = 256;

// Locations, integers, then the declared metas: a loop closes only onto
// equal metas, so states that differ in them need not share a chain (a
// meta counter would otherwise put its whole path in one and make each
// put walk it). The nodes that can close a loop share one hash either
// way, and the table keeps the order of one hash's nodes whatever else
// it holds, so they are tried in the same order.
uint32_t stackHash(const GlobalState* state, uint32_t metas)
{
    assert(metas <= static_cast<uint32_t>(state->getMetaTable()->getCount()));
    const IntegerTable* integers = state->getIntegerTable();
    uint32_t h = hash_computeU32(state->getLocationWords(), state->getProcessCount(), 0);
    h = hash_computeU32(integers->getValues(), static_cast<size_t>(integers->getCount()), h);
    if (metas == 0)
        return h;
    return hash_computeU32(state->getMetaTable()->getValues(), metas, h);
}

// The meta variables the model declares: those before the internal ones
// ("#passed mode", "#depth"), which the activation registers last.
uint32_t declaredMetas()
{
    uint32_t count = 0;
    while (count < metaInfo.getCount() && metaInfo[count].name.compare(0, 1, "#") != 0)
        ++count;
    return count;
}

bool sameMetas(const GlobalState* a, const GlobalState* b, uint32_t count)
{
    const int32_t* x = a->getMetaTable()->getValues();
    const int32_t* y = b->getMetaTable()->getValues();
    for (uint32_t k = 0; k < count; ++k)
        if (x[k] != y[k])
            return false;
    return true;
}

} // namespace

DFSStack::DFSStack() = default;

DFSStack::~DFSStack()
{
    clear();
    for (UnpackedRegion* region : spareRegions)
        UnpackedRegion::remove(region);
}

void DFSStack::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY) {
        system = pipeline::SYSTEM_KEY.read(value);
        metas = declaredMetas();
    } else if (key == pipeline::PASSEDLIST_KEY) {
        passed = pipeline::PASSEDLIST_KEY.read(value);
    }
}

GlobalState* DFSStack::top() const
{
    assert(topNode != nullptr);
    return topNode->state;
}

DFSStack::Node* DFSStack::newNode()
{
    if (freeNodes == nullptr) {
        // Owned before the list of chunks may grow.
        std::unique_ptr<Node[]> made(new Node[NODES_PER_CHUNK]);
        chunks.push_back(std::move(made));
        Node* chunk = chunks.back().get();
        for (size_t k = 0; k < NODES_PER_CHUNK; ++k) {
            chunk[k].below = freeNodes;
            freeNodes = &chunk[k];
        }
    }
    Node* node = freeNodes;
    freeNodes = node->below;
    return node;
}

void DFSStack::freeNode(Node* node)
{
    node->state = nullptr;
    node->below = freeNodes;
    freeNodes = node;
}

bool DFSStack::onPath(const Node* node) const
{
    // The pieces of one transition lie on top of each other right above the
    // node they came from; a node is on the chain of origins of the node
    // being expanded when it is that node or the node above it came from it.
    return node == origin || (node->above != nullptr && node->above->origin == node);
}

bool DFSStack::tryPut(Transition* item)
{
    assert(item != nullptr && item->state != nullptr && passed != nullptr && system);
    // The state is ours until a node or the closing list holds it; a
    // failure of the lookup or of the loop test (an update that does not
    // terminate, memory) must not lose it.
    OwnedState held(item->state);
    GlobalState* state = held.get();
    if (passed->lookup(state))
        return false;
    const uint32_t hash = stackHash(state, metas);
    if (origin != nullptr) {
        for (HashTable::Node* found = HashTable::find(hash, index.getBucket(hash));
             found != nullptr; found = HashTable::find(hash, found->next)) {
            const Node* node = static_cast<const Node*>(found);
            if (!onPath(node) || !node->state->discEqual(state) ||
                !sameMetas(node->state, state, metas))
                continue;
            if (prestabilizable(node, state, item->edges)) {
                closing.push_back(nullptr);
                closing.back() = held.release();
                std::pair<int, int> report(node->state->traceIndex, state->traceIndex);
                if (sink != nullptr)
                    sink->tryPut(&report);
                return true;
            }
        }
    }
    Node* node = newNode();
    node->hash = hash;
    node->next = nullptr;
    node->state = held.release();
    node->edges = item->edges.isNull() ? ConstEdgeArray::empty() : item->edges;
    node->below = topNode;
    node->above = nullptr;
    node->origin = origin;
    if (topNode != nullptr)
        topNode->above = node;
    topNode = node;
    index.insert(node);
    return true;
}

void DFSStack::pop()
{
    assert(topNode != nullptr && passed != nullptr);
    Node* node = topNode;
    topNode = node->below;
    if (topNode != nullptr)
        topNode->above = nullptr;
    index.remove(node);
    OwnedState state(node->state);
    freeNode(node);
    passed->tryPut(*state.get());
}

void DFSStack::clear()
{
    while (topNode != nullptr) {
        Node* node = topNode;
        topNode = node->below;
        index.remove(node);
        node->state->release();
        freeNode(node);
    }
    for (GlobalState* state : closing)
        state->release();
    closing.clear();
    origin = nullptr;
}

UnpackedRegion* DFSStack::takeRegion(uint32_t dimension)
{
    if (spareRegions.empty() || spareRegions.back()->getDimension() != dimension)
        return UnpackedRegion::create(dimension, false);
    UnpackedRegion* region = spareRegions.back();
    spareRegions.pop_back();
    return region;
}

void DFSStack::freeLoop(std::vector<PreNode>& list)
{
    for (PreNode& record : list)
        spareRegions.push_back(record.region);
    list.clear();
}

bool DFSStack::includedIn(const UnpackedRegion* a, const UnpackedRegion* b)
{
    const relation_t r = a->relation(b);
    return r == SUBSET || r == EQUAL;
}

bool DFSStack::pre(const PreNode& record, const GlobalState* into, UnpackedRegion* work)
{
    *work = *record.region;
    if (mayDelay(*system, record.state))
        dbm_down(work->getMatrix(), work->getDimension());
    return system->stepBack(into, record.edges, work);
}

bool DFSStack::prestabilizable(const Node* node, GlobalState* state, ConstEdgeArray edges)
{
    assert(node != nullptr && state != nullptr && origin != nullptr);
    const UnpackedRegion* zone = state->getZone();
    const uint32_t dim = zone->getDimension();

    UnpackedRegion* first = takeRegion(dim);
    *first = *zone;
    if (!first->intersect(node->state->getZone())) {
        spareRegions.push_back(first);
        return false;
    }
    if (includedIn(node->state->getZone(), zone)) {
        spareRegions.push_back(first);
        return true;
    }

    UnpackedRegion* work = takeRegion(dim);
    bool answer = false;
    try {
        loop.clear();
        loop.push_back(PreNode{edges, state, first});
        bool built = true;
        for (const Node* on = origin; on != node; on = on->origin) {
            assert(on != nullptr);
            if (!pre(loop.back(), on->state, work)) {
                built = false;
                break;
            }
            UnpackedRegion* region = takeRegion(dim);
            *region = *work;
            loop.push_back(PreNode{on->edges, on->state, region});
            if (!region->intersect(on->state->getZone())) {
                built = false;
                break;
            }
        }
        while (built) {
            if (!pre(loop.back(), state, work))
                break;
            if (includedIn(loop.front().region, work)) {
                answer = true;
                break;
            }
            if (!loop.front().region->intersect(work))
                break;
            bool decided = false;
            for (size_t k = 1; k < loop.size(); ++k) {
                if (!pre(loop[k - 1], loop[k].state, work)) {
                    decided = true;
                    break;
                }
                if (includedIn(loop[k].region, work)) {
                    answer = true;
                    decided = true;
                    break;
                }
                if (!loop[k].region->intersect(work)) {
                    decided = true;
                    break;
                }
            }
            if (decided)
                break;
        }
    } catch (...) {
        freeLoop(loop);
        spareRegions.push_back(work);
        throw;
    }
    freeLoop(loop);
    spareRegions.push_back(work);
    return answer;
}

size_t DFSStack::getBytesHeld() const
{
    size_t bytes = index.getBucketCount() * sizeof(HashTable::Node*) +
        chunks.size() * NODES_PER_CHUNK * sizeof(Node) + chunks.capacity() * sizeof(chunks[0]) +
        spareRegions.capacity() * sizeof(UnpackedRegion*) + loop.capacity() * sizeof(PreNode) +
        closing.capacity() * sizeof(GlobalState*);
    for (const UnpackedRegion* region : spareRegions)
        bytes += UnpackedRegion::sizeOf(region->getDimension()) * sizeof(int32_t);
    return bytes;
}

pipeline::Connectable* createDFSStack()
{
    return new DFSStack();
}
