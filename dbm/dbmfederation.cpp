// Federations: the node factory, lists, copies, union and the members added
// whole.
#include "dbm/dbmfederation.h"

#include <cassert>
#include <cstdlib>

#include "dbm/federation_support.h"

using namespace dbmf_detail;

// ---- Factory and lists ----

fednode_t* dbmf_internAllocate(fedfactory_t* factory)
{
    if (fednode_t* node = factory->freeList) {
        factory->freeList = node->next;
        return node;
    }
    return static_cast<fednode_t*>(std::malloc(factory->nodeSize));
}

void dbmf_internDeallocateList(fedfactory_t* factory, fednode_t* list)
{
    if (!list)
        return;
    // The tail must be linked before freeList moves to the new head; in the other order the list
    // would be tied to itself and the old free nodes lost.
    lastNode(list)->next = factory->freeList;
    factory->freeList = list;
}

// Nodes still held by federations are not touched and may be given back later. The factory stays
// usable, as the next allocation finds an empty free list and goes to the heap.
void dbmf_clearFactory(fedfactory_t* factory)
{
    fednode_t* node = factory->freeList;
    while (node) {
        fednode_t* next = node->next;
        std::free(node);
        node = next;
    }
    factory->freeList = nullptr;
}

// The factory's nodes must be large enough for dim * dim bounds; dim is not compared with the
// factory's own dimension.
fednode_t* dbmf_copyDBM2List(const int32_t* dbm, uint32_t dim, fedfactory_t* factory)
{
    fednode_t* node = dbmf_internAllocate(factory);
    if (!node)
        return nullptr;
    node->next = nullptr;
    copyMatrix(node->dbm, dbm, dim);
    return node;
}

fednode_t* dbmf_validCopyDBM2List(const int32_t* dbm, uint32_t dim, int* valid,
                                  fedfactory_t* factory)
{
    fednode_t* node = dbmf_copyDBM2List(dbm, dim, factory);
    // The flag is written only on failure, so the caller has to set it beforehand and can collect
    // the outcome of several calls in it.
    if (!node)
        *valid = 0;
    return node;
}

// There is no flag here: a null first node is the only sign of a failed allocation, and it looks
// the same as an empty federation.
fed_t dbmf_copyDBM(const int32_t* dbm, uint32_t dim, fedfactory_t* factory)
{
    return fed_t{dbmf_copyDBM2List(dbm, dim, factory), dim};
}

fednode_t* dbmf_copyDBMList(const fednode_t* list, uint32_t dim, int* valid, fedfactory_t* factory)
{
    *valid = 1;
    fednode_t* copy = nullptr;
    // tail points at the link to fill next, first the head and then each node's next, which keeps
    // the order without a special case for the first node. Each new node ends in null, so a
    // partial copy is a proper list that can be given back at any point.
    fednode_t** tail = &copy;
    for (; list; list = list->next) {
        fednode_t* node = dbmf_copyDBM2List(list->dbm, dim, factory);
        if (!node) {
            dbmf_internDeallocateList(factory, copy);
            *valid = 0;
            return nullptr;
        }
        *tail = node;
        tail = &node->next;
    }
    return copy;
}

int dbmf_copy(fed_t* destination, const fednode_t* source, uint32_t dim, fedfactory_t* factory)
{
    destination->dim = dim;
    // link walks over destination's own nodes and overwrites them. With three nodes and one source
    // member, one is reused and two go back; with one node and three members, two more are
    // allocated.
    fednode_t** link = &destination->first;
    for (; source; source = source->next) {
        fednode_t* node = *link;
        if (!node) {
            node = dbmf_internAllocate(factory);
            if (!node) {
                emptyFederation(destination, factory);
                return -1;
            }
            node->next = nullptr;
            *link = node;
        }
        // The two are the same node when source is destination's own list, and then there is
        // nothing to copy.
        if (node != source)
            copyMatrix(node->dbm, source->dbm, dim);
        link = &node->next;
    }
    // What still hangs on link is surplus. With an empty source that is the whole old list.
    dbmf_internDeallocateList(factory, *link);
    *link = nullptr;
    return 0;
}

uint32_t dbmf_getSize(const fednode_t* list)
{
    uint32_t size = 0;
    for (; list; list = list->next)
        ++size;
    return size;
}

bool dbmf_hasDBM(const fednode_t* list, const int32_t* dbm, uint32_t dim)
{
    // Comparing bytes finds equal matrices, not equal sets: a zone whose bounds are not in closed
    // form can be missed.
    for (; list; list = list->next)
        if (std::memcmp(list->dbm, dbm, sizeof(int32_t) * size_t(dim) * dim) == 0)
            return true;
    return false;
}

// ---- Other operations ----

void dbmf_cleanUp(fed_t* fed, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    uint32_t dim = fed->dim;
    removeMembers(fed, factory, [dim](int32_t* dbm) { return dbm_isEmpty(dbm, dim); });
}

int dbmf_addZero(fed_t* fed, uint32_t k, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    fednode_t* node = dbmf_internAllocate(factory);
    if (!node)
        return -1;
    // The node is filled and linked only once it exists, so a failure leaves the federation
    // unchanged. No comparison with the other members takes place, so adding the same zone twice
    // gives two members.
    dbm_zero(node->dbm, fed->dim, k);
    node->next = fed->first;
    fed->first = node;
    return 0;
}

int dbmf_addInit(fed_t* fed, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    fednode_t* node = dbmf_internAllocate(factory);
    if (!node)
        return -1;
    dbm_init(node->dbm, fed->dim);
    node->next = fed->first;
    fed->first = node;
    return 0;
}

namespace {

// Adds one node to a non-empty G by the rules of dbmf_union; answers
// whether it was added (else it went back to the factory).
bool unionAdd(fed_t* fed, fednode_t* node, fedfactory_t* factory)
{
    fednode_t** link = &fed->first;
    while (fednode_t* member = *link) {
        relation_t relation = dbm_relation(node->dbm, member->dbm, fed->dim);
        if (relation == SUPERSET) {
            *link = member->next;
            // The link was moved past the member first, because giving it back reuses its next
            // field. link itself stays put, as it already leads to the following member.
            giveBack(factory, member);
        } else if (relation == DIFFERENT) {
            link = &member->next;
        } else {
            // Here the node is a subset of the member or equal to it. Members removed earlier in
            // the walk lay inside the node and so inside this member too, which means the union
            // has lost nothing.
            giveBack(factory, node);
            return false;
        }
    }
    node->next = fed->first;
    fed->first = node;
    return true;
}

} // namespace

bool dbmf_union(fed_t* fed, fednode_t* list, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    // The list is taken as it is, without comparing its members with each other, and the answer is
    // true even when the list is empty.
    if (!fed->first) {
        fed->first = list;
        return true;
    }
    bool added = false;
    while (list) {
        fednode_t* node = list;
        // The successor must be read before unionAdd, which either relinks the node into G or
        // gives it back. Later nodes are also compared with those added before them; survivors a,
        // then b, in front of m give b, a, m.
        list = list->next;
        added |= unionAdd(fed, node, factory);
    }
    return added;
}

bool dbmf_unionWithCopy(fed_t* fed, const fednode_t* list, fedfactory_t* factory, int* valid)
{
    assert(fed->dim == factory->dim);
    if (!fed->first) {
        // dbmf_copyDBMList sets its flag to 1 on entry, so a local flag is used to keep an earlier
        // failure recorded in *valid from being wiped out.
        int copied = 1;
        fed->first = dbmf_copyDBMList(list, fed->dim, &copied, factory);
        if (!copied) {
            *valid = 0;
            return false;
        }
        return true;
    }
    bool added = false;
    for (; list; list = list->next) {
        // Copy first: the comparisons may already remove members that the
        // copy covers.
        fednode_t* node = dbmf_copyDBM2List(list->dbm, fed->dim, factory);
        if (!node) {
            *valid = 0;
            return added;
        }
        added |= unionAdd(fed, node, factory);
    }
    return added;
}
