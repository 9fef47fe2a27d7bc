#pragma once
#include <cstddef>
#include <cstdint>

#include "dbm/dbm.h"

// Federations: unions of zones of one dimension, held as singly linked lists
// of DBMs whose nodes come from a factory owned by the caller.
//
// Conventions for every function below:
// - A list is a pointer to its first node (null for the empty list); a
//   fed_t adds the dimension. Members are closed, non-empty DBMs of that
//   dimension unless a function says otherwise; they may overlap, except in
//   the results of subtraction, whose pieces are pairwise disjoint.
// - Nodes taken from a list go back to the factory's free list, never to
//   the heap (only dbmf_clearFactory frees them). One factory serves all
//   federations of one dimension.
// - Out flag: functions that may run out of memory take an int* flag. Those
//   documented "flag := 1" set it to 1 on entry; all of them set it to 0
//   when an allocation failed. A list function that fails has given every
//   node it took back to the factory, and the factory stays usable.

struct fednode_t
{
    fednode_t* next; // null at the end of the list
    int32_t dbm[];   // dim * dim raw bounds of the member
};

struct fed_t
{
    fednode_t* first; // null for the empty federation
    uint32_t dim;
};

struct fedfactory_t
{
    fednode_t* freeList; // linked through the nodes' own links
    size_t nodeSize;     // bytes of one node: dbmf_nodeSize(dim)
    uint32_t dim;
};

// Bytes of one node holding a DBM of dimension dim.
inline size_t dbmf_nodeSize(uint32_t dim)
{
    return offsetof(fednode_t, dbm) + sizeof(int32_t) * size_t(dim) * dim;
}

// ---- Factory and lists ----

// A node popped from the free list, or a new one of nodeSize bytes from the
// heap when the free list is empty; null when the heap is exhausted. The
// node's link and matrix are not initialised.
fednode_t* dbmf_internAllocate(fedfactory_t* factory);

// Gives the whole list back: the list becomes the front of the free list.
void dbmf_internDeallocateList(fedfactory_t* factory, fednode_t* list);

// Frees every node of the free list to the heap; the free list is empty.
void dbmf_clearFactory(fedfactory_t* factory);

// A one-node list holding a copy of dbm; null when allocation fails.
fednode_t* dbmf_copyDBM2List(const int32_t* dbm, uint32_t dim, fedfactory_t* factory);

// As dbmf_copyDBM2List, clearing *valid on failure.
fednode_t* dbmf_validCopyDBM2List(const int32_t* dbm, uint32_t dim, int* valid,
                                  fedfactory_t* factory);

// The federation {one-node copy of dbm (null on failure), dim}.
fed_t dbmf_copyDBM(const int32_t* dbm, uint32_t dim, fedfactory_t* factory);

// A copy of the list in the same order. Flag := 1; on failure null with the
// flag cleared.
fednode_t* dbmf_copyDBMList(const fednode_t* list, uint32_t dim, int* valid, fedfactory_t* factory);

// destination := copy of source with dimension dim, reusing destination's
// nodes in order, taking more from the factory and giving surplus ones back.
// source may be destination's own list, but must share no other node with
// it. 0, or -1 after an allocation failure, which leaves destination empty.
int dbmf_copy(fed_t* destination, const fednode_t* source, uint32_t dim, fedfactory_t* factory);

// Number of members.
uint32_t dbmf_getSize(const fednode_t* list);

// Whether some member equals dbm cell by cell.
bool dbmf_hasDBM(const fednode_t* list, const int32_t* dbm, uint32_t dim);

// ---- Subtraction ----
// Every result holds pairwise disjoint, closed, non-empty pieces covering
// exactly the difference; the empty list is the empty difference.

// A minus the union of F. Flag := 1. Dimension 1 always gives the empty list
// (whatever F holds); an empty F gives a copy of A. Null with the flag
// cleared on allocation failure.
fednode_t* dbmf_substractFederationFromDBM(const int32_t* dbmA, const fednode_t* fedF, uint32_t dim,
                                           int* valid, fedfactory_t* factory);

// A minus B. Flag := 1; dim <= 1 gives the empty list.
fednode_t* dbmf_substractDBMFromDBM(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim,
                                    int* valid, fedfactory_t* factory);

// G := G minus B in place. 0, or -1 after an allocation failure, which
// leaves G empty.
int dbmf_substractDBM(fed_t* fedG, const int32_t* dbmB, fedfactory_t* factory);

// G := G minus each member of F in turn, stopping once G is empty. 0, or -1
// after an allocation failure, which leaves G empty.
int dbmf_substractFederation(fed_t* fedG, const fednode_t* fedF, fedfactory_t* factory);

// The federation F minus B. Flag := 1; dim < 2 or an empty F gives the empty
// result; failure gives the empty result with the flag cleared.
fed_t dbmf_substractDBMFromFederation(const fednode_t* fedF, uint32_t dim, const int32_t* dbmB,
                                      int* valid, fedfactory_t* factory);

// The federation F1 minus the union of F2 (dimF2 is not read). Flag := 1;
// dim <= 1 or an empty F1 gives the empty result, an empty F2 a copy of F1;
// failure gives the empty result with the flag cleared.
fed_t dbmf_substractFederationFromFederation(const fednode_t* fedF1, uint32_t dim,
                                             const fednode_t* fedF2, uint32_t dimF2, int* valid,
                                             fedfactory_t* factory);

// minimalSetB and count: B's minimal constraint set from
// dbm_analyzeForMinDBM (not cleaned). True when some constraint of the set
// contradicts A, so that A minus B is A.
bool dbmf_isSubstractEqualToIdentity(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim,
                                     const uint32_t* minimalSetB, uint32_t count);

// The pieces of A minus B, newest first (reverse order of the constraints of
// B's minimal set that cut them off). Needs count >= 1 and A, B closed and
// non-empty. Clears *valid (never sets it) on allocation failure, with a
// null result.
fednode_t* dbmf_internSubstractDBMFromDBM(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim,
                                          int* valid, fedfactory_t* factory,
                                          const uint32_t* minimalSetB, uint32_t count);

// ---- Other operations ----
// G is taken by address; members are visited in list order; removed members
// go back to the factory.

// Removes the members for which dbm_isEmpty holds.
void dbmf_cleanUp(fed_t* fed, fedfactory_t* factory);

// Puts a new member written by dbm_zero(k) / dbm_init in front; 0, or -1
// when no node is available.
int dbmf_addZero(fed_t* fed, uint32_t k, fedfactory_t* factory);
int dbmf_addInit(fed_t* fed, fedfactory_t* factory);

// Takes over the list's nodes: an empty G just receives the list (true).
// Otherwise each node is compared with G's members (dbm_relation(node,
// member)): a member it includes is removed, and a node included in or
// equal to a member is dropped; a node that survives goes in front of G.
// True when some node was added.
bool dbmf_union(fed_t* fed, fednode_t* list, fedfactory_t* factory);

// As dbmf_union with copies of the list's members; the list is unchanged.
// An allocation failure clears *valid and stops, leaving G's union as it
// was before the member being copied.
bool dbmf_unionWithCopy(fed_t* fed, const fednode_t* list, fedfactory_t* factory, int* valid);

// dbm := convex hull of itself and every member; the list must not be empty.
void dbmf_convexUnion(int32_t* dbm, uint32_t dim, const fednode_t* list);

// The first member becomes the convex hull of all; the others are removed.
void dbmf_convexUnionWithSelf(fed_t* fed, fedfactory_t* factory);

// A new list of the non-empty intersections of dbm with each member, newest
// first; dimension 1 gives one member holding 1; an empty list gives the
// empty result. Null with *valid cleared on failure.
fednode_t* dbmf_intersection(const int32_t* dbm, uint32_t dim, const fednode_t* list, int* valid,
                             fedfactory_t* factory);

// The concatenation, over the members of F2 in order, of
// dbmf_intersection(member, F1). Null with *valid cleared on failure.
fednode_t* dbmf_intersectionWithFederation(const fednode_t* fedF1, const fednode_t* fedF2,
                                           uint32_t dim, int* valid, fedfactory_t* factory);

// Each member is intersected with dbm in place, empty ones removed; true
// when G is not empty.
bool dbmf_intersectsDBM(fed_t* fed, const int32_t* dbm, fedfactory_t* factory);

// G := G intersected with the union of the list (an empty list empties G).
// 0, or -1 on failure, which leaves G empty.
int dbmf_intersectsFederation(fed_t* fed, const fednode_t* list, fedfactory_t* factory);

// Whether dbm_haveIntersection holds for some member.
bool dbmf_DBMsHaveIntersection(const fednode_t* list, const int32_t* dbm, uint32_t dim);

// Each member is tightened (dbm_constrain1 / N / IndexedN) and removed when
// it becomes empty; the N forms do nothing for dim <= 1. True when G is not
// empty afterwards.
bool dbmf_constrain1(fed_t* fed, uint32_t i, uint32_t j, int32_t raw, fedfactory_t* factory);
bool dbmf_constrainN(fed_t* fed, const constraint_t* constraints, uint32_t n,
                     fedfactory_t* factory);
bool dbmf_constrainIndexedN(fed_t* fed, const uint32_t* indexTable, const constraint_t* constraints,
                            uint32_t n, fedfactory_t* factory);

// The DBM operation of the same name on each member (same preconditions).
void dbmf_up(fednode_t* list, uint32_t dim);
void dbmf_down(fednode_t* list, uint32_t dim);
void dbmf_freeClock(fednode_t* list, uint32_t dim, uint32_t k);
void dbmf_updateValue(fednode_t* list, uint32_t dim, uint32_t k, int32_t value);
void dbmf_updateClock(fednode_t* list, uint32_t dim, uint32_t x, uint32_t y);
void dbmf_updateIncrement(fednode_t* list, uint32_t dim, uint32_t x, int32_t v);
void dbmf_update(fednode_t* list, uint32_t dim, uint32_t x, uint32_t y, int32_t v);
void dbmf_stretchUp(fednode_t* list, uint32_t dim);
void dbmf_stretchDown(fednode_t* list, uint32_t dim, uint32_t k);

// dbm_relaxDownClock with clock 0 on each member.
void dbmf_microDelay(fednode_t* list, uint32_t dim);

// The extrapolation of the same name on each member.
void dbmf_extrapolateMaxBounds(fednode_t* list, uint32_t dim, const int32_t* max);
void dbmf_diagonalExtrapolateMaxBounds(fednode_t* list, uint32_t dim, const int32_t* max);
void dbmf_extrapolateLUBounds(fednode_t* list, uint32_t dim, const int32_t* lower,
                              const int32_t* upper);
void dbmf_diagonalExtrapolateLUBounds(fednode_t* list, uint32_t dim, const int32_t* lower,
                                      const int32_t* upper);

// Whether some member M meets x_i - x_j <= raw: raw >= M[i][j] or
// M[j][i] > 1 - raw.
bool dbmf_satisfies(const fednode_t* list, uint32_t dim, uint32_t i, uint32_t j, int32_t raw);

// Whether some member is unbounded.
bool dbmf_isUnbounded(const fednode_t* list, uint32_t dim);

// Bitwise OR of dbm_relation(dbm, member) over the members; SUPERSET for an
// empty list.
relation_t dbmf_partialRelation(const int32_t* dbm, const fednode_t* list, uint32_t dim);

// Whether some member includes dbm.
bool dbmf_isIncludedIn(const int32_t* dbm, const fednode_t* list, uint32_t dim);

// Whether every member of list1 is included in some member of list2.
bool dbmf_areDBMsIncludedIn(const fednode_t* list1, const fednode_t* list2, uint32_t dim);

// Removes the members of G that some member of the list includes; true when
// G is not empty afterwards.
bool dbmf_removePartialIncluded(fed_t* fed, const fednode_t* list, fedfactory_t* factory);

// Whether some member includes the point (dim entries, entry 0 being 0).
bool dbmf_isPointIncluded(const int32_t* point, const fednode_t* list, uint32_t dim);
bool dbmf_isRealPointIncluded(const double* point, const fednode_t* list, uint32_t dim);

// Removes every member that another member includes (each member against
// the later ones); with dim <= 1 only the first member stays.
void dbmf_reduce(fed_t* fed, fedfactory_t* factory);

// Removes every member that the union of the other remaining members
// covers; with dim <= 1 only the first member stays. 0, or -1 on allocation
// failure, after which the factory is cleared and G keeps a union equal to
// the one it had.
int dbmf_expensiveReduce(fed_t* fed, fedfactory_t* factory);

// True when both are the same list; false for different dimensions; true
// for dimension 1; else whether F1 minus F2 and F2 minus F1 are both empty.
// On failure *valid is cleared and the answer is false.
bool dbmf_areEqual(const fednode_t* fedF1, uint32_t dim1, const fednode_t* fedF2, uint32_t dim2,
                   int* valid, fedfactory_t* factory);

// Relation of dbm to the union of the list: SUPERSET for an empty list,
// EQUAL for dimension <= 1, else bit SUBSET when dbm minus the list is empty
// and bit SUPERSET when the list minus dbm is empty. On failure *valid is
// cleared and the answer is DIFFERENT.
relation_t dbmf_relation(const int32_t* dbm, const fednode_t* list, uint32_t dim, int* valid,
                         fedfactory_t* factory);

// Whether each member of list1 is included in the union of list2. On
// failure *valid is cleared and the answer is false.
bool dbmf_areDBMsReallyIncludedIn(const fednode_t* list1, const fednode_t* list2, uint32_t dim,
                                  int* valid, fedfactory_t* factory);

// False unless B[0][i] < A[0][i] for every clock i >= 1; then true, after
// putting a copy of B in front of *list when dbm_haveIntersection(A, B)
// (a failed copy clears *valid).
bool simpleBad(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim, fednode_t** list, int* valid,
               fedfactory_t* factory);

// G := the timed predecessor of G avoiding H: the valuations from which
// some delay reaches G without passing through H on the way. With G empty
// nothing happens (H untouched); with H empty G := past of G; otherwise
// H's nodes go back to the factory and H becomes empty. 0, or -1 on
// allocation failure, which leaves G and H empty.
int dbmf_predt(fed_t* fedG, fed_t* fedH, fedfactory_t* factory);

// Moves every member to the clock set destinationBits (from sourceBits,
// nWords words each) with dbm_computeTables and dbm_updateDBM, fills
// clockTable (32 * nWords entries) and sets G's dimension; the members end
// in reverse order. A destination dimension <= 1 keeps only the first
// member. The factory's nodes must hold both dimensions. 0, or -1 when the
// destination is larger than the factory's dimension or no node is
// available, leaving G unchanged.
int dbmf_shrinkExpand(fed_t* fed, const uint32_t* sourceBits, const uint32_t* destinationBits,
                      uint32_t nWords, uint32_t* clockTable, fedfactory_t* factory);
