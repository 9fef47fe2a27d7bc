// Reduction of federations and their exact relations, both decided by
// subtraction.
#include "dbm/dbmfederation.h"

#include <cassert>

#include "dbm/federation_support.h"

using namespace dbmf_detail;

// Keeps only members that no other single member contains. Every member is compared with those
// after it, which settles both directions of a pair in one pass. A zone covered only by several
// others together stays.
void dbmf_reduce(fed_t* fed, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    uint32_t dim = fed->dim;
    if (dim <= 1) {
        keepFirst(fed, factory);
        return;
    }
    fednode_t** link = &fed->first;
    while (fednode_t* member = *link) {
        bool included = false;
        fednode_t** later = &member->next;
        while (fednode_t* other = *later) {
            relation_t relation = dbm_relation(member->dbm, other->dbm, dim);
            if (relation == SUPERSET) {
                *later = other->next;
                giveBack(factory, other);
            } else if (relation == DIFFERENT) {
                later = &other->next;
            } else {
                // EQUAL lands here as well as SUBSET, so of two equal members the earlier goes and
                // the later stays.
                included = true;
                break;
            }
        }
        if (included) {
            *link = member->next;
            giveBack(factory, member);
        } else {
            link = &member->next;
        }
    }
}

// Drops each member that the union of the others covers, at the price of a subtraction per pair.
// With zones [0,2], [1,3] and [2,4] on one clock, [1,3] goes although neither neighbour contains
// it alone.
int dbmf_expensiveReduce(fed_t* fed, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    uint32_t dim = fed->dim;
    if (dim <= 1) {
        keepFirst(fed, factory);
        return 0;
    }
    fednode_t** link = &fed->first;
    while (fednode_t* member = *link) {
        fed_t rest = dbmf_copyDBM(member->dbm, dim, factory);
        if (!rest.first) {
            dbmf_clearFactory(factory);
            return -1;
        }
        // Members already dropped are off the list and no longer count as cover; otherwise two
        // equal members would remove each other.
        for (const fednode_t* other = fed->first; other && rest.first; other = other->next) {
            if (other != member && dbmf_substractDBM(&rest, other->dbm, factory) < 0) {
                dbmf_clearFactory(factory);
                return -1;
            }
        }
        bool covered = rest.first == nullptr;
        emptyFederation(&rest, factory);
        if (covered) {
            *link = member->next;
            giveBack(factory, member);
        } else {
            link = &member->next;
        }
    }
    return 0;
}

bool dbmf_areEqual(const fednode_t* fedF1, uint32_t dim1, const fednode_t* fedF2, uint32_t dim2,
                   int* valid, fedfactory_t* factory)
{
    if (fedF1 == fedF2)
        return true;
    if (dim1 != dim2)
        return false;
    if (dim1 == 1)
        return true;
    // *valid is written only on failure, so the caller sets it beforehand and checks it before
    // using a false answer.
    int ok = 1;
    fed_t difference =
        dbmf_substractFederationFromFederation(fedF1, dim1, fedF2, dim2, &ok, factory);
    if (!ok) {
        *valid = 0;
        return false;
    }
    if (difference.first) {
        emptyFederation(&difference, factory);
        return false;
    }
    // An empty first difference proves only inclusion: [0,1] minus [0,2] is empty, but [0,2] minus
    // [0,1] leaves a piece.
    difference = dbmf_substractFederationFromFederation(fedF2, dim2, fedF1, dim1, &ok, factory);
    if (!ok) {
        *valid = 0;
        return false;
    }
    bool equal = difference.first == nullptr;
    emptyFederation(&difference, factory);
    return equal;
}

relation_t dbmf_relation(const int32_t* dbm, const fednode_t* list, uint32_t dim, int* valid,
                         fedfactory_t* factory)
{
    if (!list)
        return SUPERSET;
    if (dim <= 1)
        return EQUAL;
    // The two inclusions are separate bits: both together make EQUAL, neither makes DIFFERENT. For
    // [0,3] against {[0,1], [2,4]} both differences leave points, so the code stays 0.
    unsigned code = 0;
    int ok = 1;
    fednode_t* outside = dbmf_substractFederationFromDBM(dbm, list, dim, &ok, factory);
    if (!ok) {
        *valid = 0;
        return DIFFERENT;
    }
    if (!outside)
        code |= unsigned(SUBSET);
    dbmf_internDeallocateList(factory, outside);
    fed_t beyond = dbmf_substractDBMFromFederation(list, dim, dbm, &ok, factory);
    if (!ok) {
        *valid = 0;
        return DIFFERENT;
    }
    if (!beyond.first)
        code |= unsigned(SUPERSET);
    emptyFederation(&beyond, factory);
    return relation_t(code);
}

bool dbmf_areDBMsReallyIncludedIn(const fednode_t* list1, const fednode_t* list2, uint32_t dim,
                                  int* valid, fedfactory_t* factory)
{
    for (; list1; list1 = list1->next) {
        int ok = 1;
        relation_t relation = dbmf_relation(list1->dbm, list2, dim, &ok, factory);
        if (!ok) {
            *valid = 0;
            return false;
        }
        // Testing the bit lets EQUAL pass too. An empty list2 yields plain SUPERSET and so fails,
        // while an empty list1 is included in anything.
        if (!(unsigned(relation) & unsigned(SUBSET)))
            return false;
    }
    return true;
}
