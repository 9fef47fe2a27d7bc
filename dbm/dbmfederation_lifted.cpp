// Zone operations lifted to federations: each member in turn.
#include "dbm/dbmfederation.h"

#include <cassert>

#include "dbm/federation_support.h"

using namespace dbmf_detail;

// dbm is both the starting operand and the result, so the hull grows from the caller's zone and
// covers it as well as the members.
void dbmf_convexUnion(int32_t* dbm, uint32_t dim, const fednode_t* list)
{
    assert(list != nullptr);
    for (; list; list = list->next)
        dbm_convexUnion(dbm, list->dbm, dim);
}

void dbmf_convexUnionWithSelf(fed_t* fed, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    if (!fed->first)
        return;
    dbmf_convexUnion(fed->first->dbm, fed->dim, fed->first->next);
    keepFirst(fed, factory);
}

fednode_t* dbmf_intersection(const int32_t* dbm, uint32_t dim, const fednode_t* list, int* valid,
                             fedfactory_t* factory)
{
    if (!list)
        return nullptr;
    // In dimension 1 there is only the reference clock, so all members are the same zone and one
    // node stands for the whole result, however long the list is.
    if (dim == 1) {
        fednode_t* node = dbmf_internAllocate(factory);
        if (!node) {
            *valid = 0;
            return nullptr;
        }
        node->next = nullptr;
        node->dbm[0] = dbm_LE_ZERO;
        return node;
    }
    fednode_t* result = nullptr;
    for (; list; list = list->next) {
        fednode_t* node = dbmf_internAllocate(factory);
        if (!node) {
            dbmf_internDeallocateList(factory, result);
            *valid = 0;
            return nullptr;
        }
        // The intersection is computed in place, so it works on a fresh copy of dbm and leaves
        // both operands intact. An empty outcome only costs the node, which goes straight back for
        // the next round to reuse.
        copyMatrix(node->dbm, dbm, dim);
        if (dbm_intersection(node->dbm, list->dbm, dim)) {
            node->next = result;
            result = node;
        } else {
            giveBack(factory, node);
        }
    }
    return result;
}

fednode_t* dbmf_intersectionWithFederation(const fednode_t* fedF1, const fednode_t* fedF2,
                                           uint32_t dim, int* valid, fedfactory_t* factory)
{
    fednode_t* result = nullptr;
    fednode_t** tail = &result;
    for (; fedF2; fedF2 = fedF2->next) {
        // A null part can mean an empty intersection or a failed allocation; only the flag tells
        // them apart. It starts at 1 because dbmf_intersection clears it but does not set it.
        int ok = 1;
        fednode_t* part = dbmf_intersection(fedF2->dbm, dim, fedF1, &ok, factory);
        if (!ok) {
            dbmf_internDeallocateList(factory, result);
            *valid = 0;
            return nullptr;
        }
        if (part) {
            *tail = part;
            // The whole part is spliced on, and tail moves to the end of it, so the next part
            // follows in the order of F2. An empty part leaves tail where it is.
            tail = &lastNode(part)->next;
        }
    }
    return result;
}

// The test passed to removeMembers also does the work: it tightens the member in place and answers
// true, meaning remove, when nothing is left of it.
bool dbmf_intersectsDBM(fed_t* fed, const int32_t* dbm, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    uint32_t dim = fed->dim;
    removeMembers(fed, factory,
                  [&](int32_t* member) { return !dbm_intersection(member, dbm, dim); });
    return fed->first != nullptr;
}

int dbmf_intersectsFederation(fed_t* fed, const fednode_t* list, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    int ok = 1;
    fednode_t* result = dbmf_intersectionWithFederation(list, fed->first, fed->dim, &ok, factory);
    // G can only be emptied after the result is built, since its members are operands until then.
    // For a while the factory therefore has to supply nodes for both. Emptying comes before the
    // check so that a failure also leaves G empty.
    emptyFederation(fed, factory);
    if (!ok)
        return -1;
    fed->first = result;
    return 0;
}

bool dbmf_DBMsHaveIntersection(const fednode_t* list, const int32_t* dbm, uint32_t dim)
{
    for (; list; list = list->next)
        if (dbm_haveIntersection(list->dbm, dbm, dim))
            return true;
    return false;
}

bool dbmf_constrain1(fed_t* fed, uint32_t i, uint32_t j, int32_t raw, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    assert(i < fed->dim && j < fed->dim);
    uint32_t dim = fed->dim;
    // dbm_constrain1 changes the member and reports whether it is still non-empty, hence the
    // negation: members that became empty are the ones to remove.
    removeMembers(fed, factory, [&](int32_t* dbm) { return !dbm_constrain1(dbm, dim, i, j, raw); });
    return fed->first != nullptr;
}

bool dbmf_constrainN(fed_t* fed, const constraint_t* constraints, uint32_t n, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    uint32_t dim = fed->dim;
    // For dimension 0 or 1 the constraints are not looked at, and the answer only tells whether G
    // had a member.
    if (dim > 1)
        removeMembers(fed, factory,
                      [&](int32_t* dbm) { return !dbm_constrainN(dbm, dim, constraints, n); });
    return fed->first != nullptr;
}

bool dbmf_constrainIndexedN(fed_t* fed, const uint32_t* indexTable, const constraint_t* constraints,
                            uint32_t n, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    uint32_t dim = fed->dim;
    if (dim > 1)
        removeMembers(fed, factory, [&](int32_t* dbm) {
            return !dbm_constrainIndexedN(dbm, dim, indexTable, constraints, n);
        });
    return fed->first != nullptr;
}

// Dropping upper bounds cannot empty a member, so a plain list is enough and no factory is needed,
// unlike in the constrain functions. Members may overlap or include each other afterwards; they
// are not merged.
void dbmf_up(fednode_t* list, uint32_t dim)
{
    for (; list; list = list->next)
        dbm_up(list->dbm, dim);
}

void dbmf_down(fednode_t* list, uint32_t dim)
{
    for (; list; list = list->next)
        dbm_down(list->dbm, dim);
}

// Members that differed only in clock k become identical, for example x in [0, 1] and x in [2, 3]
// with the same y once x is freed. Both stay in the list; dbmf_reduce is there to drop such
// repeats.
void dbmf_freeClock(fednode_t* list, uint32_t dim, uint32_t k)
{
    for (; list; list = list->next)
        dbm_freeClock(list->dbm, dim, k);
}

void dbmf_updateValue(fednode_t* list, uint32_t dim, uint32_t k, int32_t value)
{
    for (; list; list = list->next)
        dbm_updateValue(list->dbm, dim, k, value);
}

void dbmf_updateClock(fednode_t* list, uint32_t dim, uint32_t x, uint32_t y)
{
    for (; list; list = list->next)
        dbm_updateClock(list->dbm, dim, x, y);
}

// A negative v has to suit every member: the smallest value of x in any of them must be at least
// -v.
void dbmf_updateIncrement(fednode_t* list, uint32_t dim, uint32_t x, int32_t v)
{
    for (; list; list = list->next)
        dbm_updateIncrement(list->dbm, dim, x, v);
}

void dbmf_update(fednode_t* list, uint32_t dim, uint32_t x, uint32_t y, int32_t v)
{
    for (; list; list = list->next)
        dbm_update(list->dbm, dim, x, y, v);
}

void dbmf_stretchUp(fednode_t* list, uint32_t dim)
{
    for (; list; list = list->next)
        dbm_stretchUp(list->dbm, dim);
}

void dbmf_stretchDown(fednode_t* list, uint32_t dim, uint32_t k)
{
    for (; list; list = list->next)
        dbm_stretchDown(list->dbm, dim, k);
}

void dbmf_microDelay(fednode_t* list, uint32_t dim)
{
    // Column 0 holds the upper bounds of the clocks, so relaxing clock 0 turns x < 5 (raw 10) into
    // x <= 5 (raw 11), unless a path through another clock still implies the strict bound.
    for (; list; list = list->next)
        dbm_relaxDownClock(list->dbm, dim, 0);
}

void dbmf_extrapolateMaxBounds(fednode_t* list, uint32_t dim, const int32_t* max)
{
    for (; list; list = list->next)
        dbm_extrapolateMaxBounds(list->dbm, dim, max);
}

void dbmf_diagonalExtrapolateMaxBounds(fednode_t* list, uint32_t dim, const int32_t* max)
{
    for (; list; list = list->next)
        dbm_diagonalExtrapolateMaxBounds(list->dbm, dim, max);
}

void dbmf_extrapolateLUBounds(fednode_t* list, uint32_t dim, const int32_t* lower,
                              const int32_t* upper)
{
    // The same two arrays are used for each member, so one set of bounds serves the whole
    // federation.
    for (; list; list = list->next)
        dbm_extrapolateLUBounds(list->dbm, dim, lower, upper);
}

void dbmf_diagonalExtrapolateLUBounds(fednode_t* list, uint32_t dim, const int32_t* lower,
                                      const int32_t* upper)
{
    for (; list; list = list->next)
        dbm_diagonalExtrapolateLUBounds(list->dbm, dim, lower, upper);
}

bool dbmf_satisfies(const fednode_t* list, uint32_t dim, uint32_t i, uint32_t j, int32_t raw)
{
    // The second test asks whether the opposite bound leaves room for the constraint. For a member
    // with x_1 >= 3 (M[0][1] = -5), x_1 <= 3 has raw 7 and -5 > -6 holds, while x_1 < 3 has raw 6
    // and -5 > -5 fails.
    for (; list; list = list->next)
        if (raw >= cell(list->dbm, dim, i, j) || cell(list->dbm, dim, j, i) > 1 - raw)
            return true;
    return false;
}

bool dbmf_isUnbounded(const fednode_t* list, uint32_t dim)
{
    for (; list; list = list->next)
        if (dbm_isUnbounded(list->dbm, dim))
            return true;
    return false;
}

relation_t dbmf_partialRelation(const int32_t* dbm, const fednode_t* list, uint32_t dim)
{
    if (!list)
        return SUPERSET;
    unsigned code = 0;
    // Bits from different members are mixed: a zone inside one member and around another collects
    // both SUBSET and SUPERSET. The result therefore does not describe the relation to the union
    // as a whole, for which dbmf_relation exists.
    for (; list; list = list->next)
        code |= unsigned(dbm_relation(dbm, list->dbm, dim));
    return relation_t(code);
}

// One member alone has to include dbm. The zone x in [0, 4] is not found in the members [0, 2] and
// [2, 4], although together they cover it, so false does not prove that dbm sticks out of the
// union.
bool dbmf_isIncludedIn(const int32_t* dbm, const fednode_t* list, uint32_t dim)
{
    for (; list; list = list->next)
        if (unsigned(dbm_relation(dbm, list->dbm, dim)) & unsigned(SUBSET))
            return true;
    return false;
}

// An empty list1 gives true, and an empty list2 gives false unless list1 is empty too.
bool dbmf_areDBMsIncludedIn(const fednode_t* list1, const fednode_t* list2, uint32_t dim)
{
    for (; list1; list1 = list1->next)
        if (!dbmf_isIncludedIn(list1->dbm, list2, dim))
            return false;
    return true;
}

// The list must not share nodes with G: each member includes itself, so it would be removed while
// the list is still being read.
bool dbmf_removePartialIncluded(fed_t* fed, const fednode_t* list, fedfactory_t* factory)
{
    assert(fed->dim == factory->dim);
    uint32_t dim = fed->dim;
    removeMembers(fed, factory, [&](int32_t* dbm) { return dbmf_isIncludedIn(dbm, list, dim); });
    return fed->first != nullptr;
}

// A point lies in the union exactly when it lies in some member, so testing members one by one is
// exact here, unlike the inclusion of zones in dbmf_isIncludedIn.
bool dbmf_isPointIncluded(const int32_t* point, const fednode_t* list, uint32_t dim)
{
    for (; list; list = list->next)
        if (dbm_isPointIncluded(point, list->dbm, dim))
            return true;
    return false;
}

bool dbmf_isRealPointIncluded(const double* point, const fednode_t* list, uint32_t dim)
{
    for (; list; list = list->next)
        if (dbm_isRealPointIncluded(point, list->dbm, dim))
            return true;
    return false;
}
