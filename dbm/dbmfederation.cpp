#include "dbm/dbmfederation.h"

#include <cstdlib>
#include <cstring>

#include "base/bitstring.h"
#include "base/intutils.h"
#include "dbm/mingraph.h"

namespace {

int32_t& cell(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j) { return dbm[i * dim + j]; }
int32_t cell(const int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j) { return dbm[i * dim + j]; }

void copyMatrix(int32_t* destination, const int32_t* source, uint32_t dim)
{
    std::memcpy(destination, source, sizeof(int32_t) * size_t(dim) * dim);
}

void giveBack(fedfactory_t* factory, fednode_t* node)
{
    node->next = factory->freeList;
    factory->freeList = node;
}

fednode_t* lastNode(fednode_t* list)
{
    while (list->next)
        list = list->next;
    return list;
}

// Puts the (possibly empty) list of pieces in front of *list.
void prepend(fednode_t** list, fednode_t* pieces)
{
    if (!pieces)
        return;
    lastNode(pieces)->next = *list;
    *list = pieces;
}

void emptyFederation(fed_t* fed, fedfactory_t* factory)
{
    dbmf_internDeallocateList(factory, fed->first);
    fed->first = nullptr;
}

// Removes, in list order, the members for which drop(member) holds.
template <typename Drop>
void removeMembers(fed_t* fed, fedfactory_t* factory, Drop drop)
{
    fednode_t** link = &fed->first;
    while (fednode_t* node = *link) {
        if (drop(node->dbm)) {
            *link = node->next;
            giveBack(factory, node);
        } else {
            link = &node->next;
        }
    }
}

// Keeps only the first member.
void keepFirst(fed_t* fed, fedfactory_t* factory)
{
    if (!fed->first)
        return;
    dbmf_internDeallocateList(factory, fed->first->next);
    fed->first->next = nullptr;
}

// The minimal constraint set of a zone, kept on the stack for the
// dimensions of the system (up to 256 clocks) and on the heap beyond.
class MinimalSet
{
public:
    MinimalSet(const int32_t* dbm, uint32_t dim)
    {
        size_t words = base_bitWords(size_t(dim) * dim);
        if (words == 0)
            words = 1;
        bits_ = words <= kLocalWords ? local_
                                     : static_cast<uint32_t*>(std::malloc(words * sizeof(uint32_t)));
        if (bits_)
            count_ = dbm_analyzeForMinDBM(dbm, dim, bits_);
    }
    ~MinimalSet()
    {
        if (bits_ != local_)
            std::free(bits_);
    }
    MinimalSet(const MinimalSet&) = delete;
    MinimalSet& operator=(const MinimalSet&) = delete;

    bool ok() const { return bits_ != nullptr; }
    const uint32_t* bits() const { return bits_; }
    uint32_t count() const { return count_; }

private:
    static constexpr size_t kLocalWords = 2048;
    uint32_t local_[kLocalWords];
    uint32_t* bits_ = nullptr;
    uint32_t count_ = 0;
};

// Calls visit(i, j) for the first count set bits of the bit matrix in
// increasing bit order, until visit answers false. Answers whether the walk
// was stopped.
template <typename Visit>
bool forEachConstraint(const uint32_t* bits, uint32_t dim, uint32_t count, Visit visit)
{
    uint32_t seen = 0;
    for (size_t word = 0; seen < count; ++word) {
        for (uint32_t pending = bits[word]; pending && seen < count; pending &= pending - 1) {
            size_t p = word * 32 + size_t(__builtin_ctz(pending));
            ++seen;
            if (!visit(uint32_t(p / dim), uint32_t(p % dim)))
                return true;
        }
    }
    return false;
}

bool isFinite(int32_t raw) { return raw != dbm_INFINITY; }

// The cut of C along x_i - x_j <= b may be left out when every point of C
// that violates it also violates a constraint of B's minimal set that comes
// later in the walk: that later constraint (or one before it) then takes
// the point into its piece. The proof of violation is C[i][k] + B[k][j] <= b
// (or B[i][k] + C[k][j] <= b), and only a later member of the set may serve
// as B[k][j] (or B[i][k]); one that was itself passed over would leave the
// point in no piece.
bool cutIsCoveredLater(const int32_t* C, const int32_t* B, uint32_t dim, const uint32_t* bits,
                       uint32_t i, uint32_t j, int32_t b)
{
    for (uint32_t k = 0; k < dim; ++k) {
        if (k == i || k == j)
            continue;
        if (k > i && base_readOneBit(bits, size_t(k) * dim + j)) {
            int32_t bkj = cell(B, dim, k, j);
            int32_t cik = cell(C, dim, i, k);
            int32_t bki = cell(B, dim, k, i);
            int32_t d = b - bkj;
            if (isFinite(cik)) {
                if (isFinite(bki) && cik + bki <= 1) {
                    if (d >= cik)
                        return true;
                } else if (d + ((cik | bkj) & 1) >= cik) {
                    return true;
                }
            }
        }
        if (k > j && base_readOneBit(bits, size_t(i) * dim + k)) {
            int32_t bik = cell(B, dim, i, k);
            int32_t ckj = cell(C, dim, k, j);
            int32_t bjk = cell(B, dim, j, k);
            int32_t e = b - bik;
            if (isFinite(ckj)) {
                if (isFinite(bjk) && ckj + bjk <= 1) {
                    if (e >= ckj)
                        return true;
                } else if (e + ((ckj | bik) & 1) >= ckj) {
                    return true;
                }
            }
        }
    }
    return false;
}

// The timed predecessor of G avoiding one bad zone:
// G := (past(G) - past(bad)) joined with past((G & past(bad)) - bad).
// 0, or -1 after an allocation failure, which leaves G empty.
int predtAvoidingZone(fed_t* fedG, const int32_t* bad, fedfactory_t* factory)
{
    uint32_t dim = fedG->dim;
    int valid = 1;
    fed_t gPast = {dbmf_copyDBMList(fedG->first, dim, &valid, factory), dim};
    fed_t badPast = dbmf_copyDBM(bad, dim, factory);
    bool failed = !valid || !badPast.first;
    if (!failed) {
        dbmf_down(gPast.first, dim);
        dbmf_down(badPast.first, dim);
        failed = dbmf_substractDBM(&gPast, badPast.first->dbm, factory) < 0;
    }
    if (!failed) {
        dbmf_intersectsDBM(fedG, badPast.first->dbm, factory);
        failed = dbmf_substractDBM(fedG, bad, factory) < 0;
    }
    emptyFederation(&badPast, factory);
    if (failed) {
        emptyFederation(&gPast, factory);
        emptyFederation(fedG, factory);
        return -1;
    }
    dbmf_down(fedG->first, dim);
    if (fedG->first)
        dbmf_union(fedG, gPast.first, factory);
    else
        fedG->first = gPast.first;
    return 0;
}

}  // namespace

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
    lastNode(list)->next = factory->freeList;
    factory->freeList = list;
}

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
    if (!node)
        *valid = 0;
    return node;
}

fed_t dbmf_copyDBM(const int32_t* dbm, uint32_t dim, fedfactory_t* factory)
{
    return fed_t{dbmf_copyDBM2List(dbm, dim, factory), dim};
}

fednode_t* dbmf_copyDBMList(const fednode_t* list, uint32_t dim, int* valid,
                            fedfactory_t* factory)
{
    *valid = 1;
    fednode_t* copy = nullptr;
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
        if (node != source)
            copyMatrix(node->dbm, source->dbm, dim);
        link = &node->next;
    }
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
    for (; list; list = list->next)
        if (std::memcmp(list->dbm, dbm, sizeof(int32_t) * size_t(dim) * dim) == 0)
            return true;
    return false;
}

// ---- Subtraction ----

bool dbmf_isSubstractEqualToIdentity(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim,
                                     const uint32_t* minimalSetB, uint32_t count)
{
    return forEachConstraint(minimalSetB, dim, count, [&](uint32_t i, uint32_t j) {
        return cell(dbmA, dim, j, i) > 1 - cell(dbmB, dim, i, j);
    });
}

fednode_t* dbmf_internSubstractDBMFromDBM(const int32_t* dbmA, const int32_t* dbmB,
                                          uint32_t dim, int* valid, fedfactory_t* factory,
                                          const uint32_t* minimalSetB, uint32_t count)
{
    // With several constraints the current zone C is a working copy of A
    // that moves inside each constraint in turn; with one, C is A itself.
    fednode_t* work = nullptr;
    const int32_t* current = dbmA;
    if (count > 1) {
        work = dbmf_internAllocate(factory);
        if (!work) {
            *valid = 0;
            return nullptr;
        }
        copyMatrix(work->dbm, dbmA, dim);
        current = work->dbm;
    }
    fednode_t* result = nullptr;
    bool failed = false;
    bool restOutside = false;
    forEachConstraint(minimalSetB, dim, count, [&](uint32_t i, uint32_t j) {
        int32_t b = cell(dbmB, dim, i, j);
        if (b >= cell(current, dim, i, j))
            return true;  // C lies inside the constraint already
        if (cell(current, dim, j, i) <= 1 - b) {
            restOutside = true;  // C lies wholly outside B
            return false;
        }
        if (cutIsCoveredLater(current, dbmB, dim, minimalSetB, i, j, b))
            return true;
        fednode_t* piece = dbmf_internAllocate(factory);
        if (!piece) {
            failed = true;
            return false;
        }
        piece->next = result;
        copyMatrix(piece->dbm, current, dim);
        cell(piece->dbm, dim, j, i) = 1 - b;
        dbm_closeij(piece->dbm, dim, j, i);
        result = piece;
        if (work) {
            cell(work->dbm, dim, i, j) = b;
            dbm_closeij(work->dbm, dim, i, j);
        }
        return true;
    });
    if (restOutside && !work && !failed) {
        // A single constraint that contradicts A: the callers test this
        // first, but the difference is then A itself.
        work = dbmf_copyDBM2List(dbmA, dim, factory);
        failed = !work;
    }
    if (failed) {
        if (work)
            giveBack(factory, work);
        dbmf_internDeallocateList(factory, result);
        *valid = 0;
        return nullptr;
    }
    if (restOutside) {
        work->next = result;
        return work;
    }
    if (work)
        giveBack(factory, work);
    return result;
}

fednode_t* dbmf_substractDBMFromDBM(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim,
                                    int* valid, fedfactory_t* factory)
{
    *valid = 1;
    if (dim <= 1)
        return nullptr;
    if (!dbm_haveIntersection(dbmA, dbmB, dim))
        return dbmf_validCopyDBM2List(dbmA, dim, valid, factory);
    MinimalSet minimal(dbmB, dim);
    if (!minimal.ok()) {
        *valid = 0;
        return nullptr;
    }
    if (minimal.count() == 0)
        return dbmf_validCopyDBM2List(dbmA, dim, valid, factory);
    return dbmf_internSubstractDBMFromDBM(dbmA, dbmB, dim, valid, factory, minimal.bits(),
                                          minimal.count());
}

int dbmf_substractDBM(fed_t* fedG, const int32_t* dbmB, fedfactory_t* factory)
{
    if (!fedG->first)
        return 0;
    uint32_t dim = fedG->dim;
    if (dim <= 1) {
        emptyFederation(fedG, factory);
        return 0;
    }
    MinimalSet minimal(dbmB, dim);
    if (!minimal.ok()) {
        emptyFederation(fedG, factory);
        return -1;
    }
    if (minimal.count() == 0)
        return 0;
    fednode_t* rest = fedG->first;
    fedG->first = nullptr;
    while (rest) {
        fednode_t* member = rest;
        rest = member->next;
        if (dbmf_isSubstractEqualToIdentity(member->dbm, dbmB, dim, minimal.bits(),
                                            minimal.count())) {
            member->next = fedG->first;
            fedG->first = member;
            continue;
        }
        int valid = 1;
        fednode_t* pieces = dbmf_internSubstractDBMFromDBM(member->dbm, dbmB, dim, &valid, factory,
                                                           minimal.bits(), minimal.count());
        giveBack(factory, member);
        if (!valid) {
            dbmf_internDeallocateList(factory, rest);
            emptyFederation(fedG, factory);
            return -1;
        }
        prepend(&fedG->first, pieces);
    }
    return 0;
}

int dbmf_substractFederation(fed_t* fedG, const fednode_t* fedF, fedfactory_t* factory)
{
    for (; fedF && fedG->first; fedF = fedF->next)
        if (dbmf_substractDBM(fedG, fedF->dbm, factory) < 0)
            return -1;
    return 0;
}

fednode_t* dbmf_substractFederationFromDBM(const int32_t* dbmA, const fednode_t* fedF,
                                           uint32_t dim, int* valid, fedfactory_t* factory)
{
    *valid = 1;
    if (dim == 1)
        return nullptr;
    if (!fedF)
        return dbmf_validCopyDBM2List(dbmA, dim, valid, factory);
    fednode_t* result = dbmf_substractDBMFromDBM(dbmA, fedF->dbm, dim, valid, factory);
    if (!*valid)
        return nullptr;
    if (result && fedF->next) {
        fed_t rest = {result, dim};
        if (dbmf_substractFederation(&rest, fedF->next, factory) < 0) {
            *valid = 0;
            return nullptr;
        }
        result = rest.first;
    }
    return result;
}

fed_t dbmf_substractDBMFromFederation(const fednode_t* fedF, uint32_t dim, const int32_t* dbmB,
                                      int* valid, fedfactory_t* factory)
{
    *valid = 1;
    fed_t result = {nullptr, dim};
    if (dim < 2 || !fedF)
        return result;
    MinimalSet minimal(dbmB, dim);
    if (!minimal.ok()) {
        *valid = 0;
        return result;
    }
    if (minimal.count() == 0) {
        if (dbmf_copy(&result, fedF, dim, factory) < 0)
            *valid = 0;
        return result;
    }
    for (; fedF; fedF = fedF->next) {
        fednode_t* pieces;
        if (dbmf_isSubstractEqualToIdentity(fedF->dbm, dbmB, dim, minimal.bits(),
                                            minimal.count())) {
            pieces = dbmf_validCopyDBM2List(fedF->dbm, dim, valid, factory);
        } else {
            pieces = dbmf_internSubstractDBMFromDBM(fedF->dbm, dbmB, dim, valid, factory,
                                                    minimal.bits(), minimal.count());
        }
        if (!*valid) {
            emptyFederation(&result, factory);
            return result;
        }
        prepend(&result.first, pieces);
    }
    return result;
}

fed_t dbmf_substractFederationFromFederation(const fednode_t* fedF1, uint32_t dim,
                                             const fednode_t* fedF2, uint32_t /*dimF2*/,
                                             int* valid, fedfactory_t* factory)
{
    *valid = 1;
    if (dim <= 1 || !fedF1)
        return fed_t{nullptr, dim};
    if (!fedF2)
        return fed_t{dbmf_copyDBMList(fedF1, dim, valid, factory), dim};
    fed_t result = dbmf_substractDBMFromFederation(fedF1, dim, fedF2->dbm, valid, factory);
    if (!*valid)
        return result;
    if (dbmf_substractFederation(&result, fedF2->next, factory) < 0)
        *valid = 0;
    return result;
}

// ---- Other operations ----

void dbmf_cleanUp(fed_t* fed, fedfactory_t* factory)
{
    uint32_t dim = fed->dim;
    removeMembers(fed, factory, [dim](int32_t* dbm) { return dbm_isEmpty(dbm, dim); });
}

int dbmf_addZero(fed_t* fed, uint32_t k, fedfactory_t* factory)
{
    fednode_t* node = dbmf_internAllocate(factory);
    if (!node)
        return -1;
    dbm_zero(node->dbm, fed->dim, k);
    node->next = fed->first;
    fed->first = node;
    return 0;
}

int dbmf_addInit(fed_t* fed, fedfactory_t* factory)
{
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
            giveBack(factory, member);
        } else if (relation == DIFFERENT) {
            link = &member->next;
        } else {
            giveBack(factory, node);
            return false;
        }
    }
    node->next = fed->first;
    fed->first = node;
    return true;
}

}  // namespace

bool dbmf_union(fed_t* fed, fednode_t* list, fedfactory_t* factory)
{
    if (!fed->first) {
        fed->first = list;
        return true;
    }
    bool added = false;
    while (list) {
        fednode_t* node = list;
        list = list->next;
        added |= unionAdd(fed, node, factory);
    }
    return added;
}

bool dbmf_unionWithCopy(fed_t* fed, const fednode_t* list, fedfactory_t* factory, int* valid)
{
    if (!fed->first) {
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

void dbmf_convexUnion(int32_t* dbm, uint32_t dim, const fednode_t* list)
{
    for (; list; list = list->next)
        dbm_convexUnion(dbm, list->dbm, dim);
}

void dbmf_convexUnionWithSelf(fed_t* fed, fedfactory_t* factory)
{
    if (!fed->first)
        return;
    dbmf_convexUnion(fed->first->dbm, fed->dim, fed->first->next);
    keepFirst(fed, factory);
}

fednode_t* dbmf_intersection(const int32_t* dbm, uint32_t dim, const fednode_t* list,
                             int* valid, fedfactory_t* factory)
{
    if (!list)
        return nullptr;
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
        int ok = 1;
        fednode_t* part = dbmf_intersection(fedF2->dbm, dim, fedF1, &ok, factory);
        if (!ok) {
            dbmf_internDeallocateList(factory, result);
            *valid = 0;
            return nullptr;
        }
        if (part) {
            *tail = part;
            tail = &lastNode(part)->next;
        }
    }
    return result;
}

bool dbmf_intersectsDBM(fed_t* fed, const int32_t* dbm, fedfactory_t* factory)
{
    uint32_t dim = fed->dim;
    removeMembers(fed, factory,
                  [&](int32_t* member) { return !dbm_intersection(member, dbm, dim); });
    return fed->first != nullptr;
}

int dbmf_intersectsFederation(fed_t* fed, const fednode_t* list, fedfactory_t* factory)
{
    int ok = 1;
    fednode_t* result = dbmf_intersectionWithFederation(list, fed->first, fed->dim, &ok, factory);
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
    uint32_t dim = fed->dim;
    removeMembers(fed, factory,
                  [&](int32_t* dbm) { return !dbm_constrain1(dbm, dim, i, j, raw); });
    return fed->first != nullptr;
}

bool dbmf_constrainN(fed_t* fed, const constraint_t* constraints, uint32_t n,
                     fedfactory_t* factory)
{
    uint32_t dim = fed->dim;
    if (dim > 1)
        removeMembers(fed, factory,
                      [&](int32_t* dbm) { return !dbm_constrainN(dbm, dim, constraints, n); });
    return fed->first != nullptr;
}

bool dbmf_constrainIndexedN(fed_t* fed, const uint32_t* indexTable,
                            const constraint_t* constraints, uint32_t n, fedfactory_t* factory)
{
    uint32_t dim = fed->dim;
    if (dim > 1)
        removeMembers(fed, factory, [&](int32_t* dbm) {
            return !dbm_constrainIndexedN(dbm, dim, indexTable, constraints, n);
        });
    return fed->first != nullptr;
}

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
    for (; list; list = list->next)
        code |= unsigned(dbm_relation(dbm, list->dbm, dim));
    return relation_t(code);
}

bool dbmf_isIncludedIn(const int32_t* dbm, const fednode_t* list, uint32_t dim)
{
    for (; list; list = list->next)
        if (unsigned(dbm_relation(dbm, list->dbm, dim)) & unsigned(SUBSET))
            return true;
    return false;
}

bool dbmf_areDBMsIncludedIn(const fednode_t* list1, const fednode_t* list2, uint32_t dim)
{
    for (; list1; list1 = list1->next)
        if (!dbmf_isIncludedIn(list1->dbm, list2, dim))
            return false;
    return true;
}

bool dbmf_removePartialIncluded(fed_t* fed, const fednode_t* list, fedfactory_t* factory)
{
    uint32_t dim = fed->dim;
    removeMembers(fed, factory,
                  [&](int32_t* dbm) { return dbmf_isIncludedIn(dbm, list, dim); });
    return fed->first != nullptr;
}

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

void dbmf_reduce(fed_t* fed, fedfactory_t* factory)
{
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

int dbmf_expensiveReduce(fed_t* fed, fedfactory_t* factory)
{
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
    int ok = 1;
    fed_t difference = dbmf_substractFederationFromFederation(fedF1, dim1, fedF2, dim2, &ok, factory);
    if (!ok) {
        *valid = 0;
        return false;
    }
    if (difference.first) {
        emptyFederation(&difference, factory);
        return false;
    }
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
        if (!(unsigned(relation) & unsigned(SUBSET)))
            return false;
    }
    return true;
}

bool simpleBad(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim, fednode_t** list,
               int* valid, fedfactory_t* factory)
{
    for (uint32_t i = 1; i < dim; ++i)
        if (!(cell(dbmB, dim, 0, i) < cell(dbmA, dim, 0, i)))
            return false;
    if (dbm_haveIntersection(dbmA, dbmB, dim)) {
        fednode_t* copy = dbmf_validCopyDBM2List(dbmB, dim, valid, factory);
        if (copy) {
            copy->next = *list;
            *list = copy;
        }
    }
    return true;
}

int dbmf_predt(fed_t* fedG, fed_t* fedH, fedfactory_t* factory)
{
    if (!fedG->first)
        return 0;
    uint32_t dim = fedG->dim;
    if (!fedH->first) {
        dbmf_down(fedG->first, dim);
        return 0;
    }
    int status = 0;
    if (!fedH->first->next) {
        status = predtAvoidingZone(fedG, fedH->first->dbm, factory);
    } else {
        // Several bad zones: for one convex member g of G the delays that
        // reach g form an interval, so avoiding every bad zone on the way
        // is avoiding each of them; predt(g, H) is the intersection of the
        // predt(g, h). The one-zone formula applied to the whole of H
        // would keep points that lie inside H.
        fed_t result = {nullptr, dim};
        for (const fednode_t* member = fedG->first; member && status == 0;
             member = member->next) {
            fed_t part = {nullptr, dim};
            for (const fednode_t* bad = fedH->first; bad; bad = bad->next) {
                fed_t single = dbmf_copyDBM(member->dbm, dim, factory);
                if (!single.first || predtAvoidingZone(&single, bad->dbm, factory) < 0) {
                    status = -1;
                    break;
                }
                if (bad == fedH->first) {
                    part = single;
                } else {
                    int intersected = dbmf_intersectsFederation(&part, single.first, factory);
                    emptyFederation(&single, factory);
                    if (intersected < 0) {
                        status = -1;
                        break;
                    }
                }
                if (!part.first)
                    break;
            }
            if (status < 0)
                emptyFederation(&part, factory);
            else if (part.first)
                dbmf_union(&result, part.first, factory);
        }
        emptyFederation(fedG, factory);
        if (status < 0)
            emptyFederation(&result, factory);
        else
            fedG->first = result.first;
    }
    emptyFederation(fedH, factory);
    return status;
}

int dbmf_shrinkExpand(fed_t* fed, const uint32_t* sourceBits, const uint32_t* destinationBits,
                      uint32_t nWords, uint32_t* clockTable, fedfactory_t* factory)
{
    if (!fed->first) {
        fed->dim = base_bits2indexTable(destinationBits, nWords, clockTable);
        return 0;
    }
    uint32_t destinationDim = 0;
    for (uint32_t w = 0; w < nWords; ++w)
        destinationDim += uint32_t(__builtin_popcount(destinationBits[w]));
    if (destinationDim > factory->dim)
        return -1;  // the index table and the nodes could not hold it
    // dbm_updateDBM needs a separate destination: one spare node takes each
    // member's new matrix in turn, and the member's old node becomes the
    // next spare.
    fednode_t* spare = nullptr;
    if (destinationDim > 1) {
        spare = dbmf_internAllocate(factory);
        if (!spare)
            return -1;
    }
    constexpr uint32_t kLocalEntries = 256;
    int32_t localTable[kLocalEntries];
    int32_t* indexTable = localTable;
    if (factory->dim > kLocalEntries) {
        indexTable = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * factory->dim));
        if (!indexTable) {
            if (spare)
                giveBack(factory, spare);
            return -1;
        }
    }
    dbm_computeTables(sourceBits, destinationBits, nWords, clockTable, indexTable);
    if (destinationDim <= 1) {
        keepFirst(fed, factory);
        fed->first->dbm[0] = dbm_LE_ZERO;
    } else {
        fednode_t* moved = nullptr;
        for (fednode_t* member = fed->first; member;) {
            fednode_t* next = member->next;
            dbm_updateDBM(spare->dbm, member->dbm, destinationDim, fed->dim, indexTable);
            spare->next = moved;
            moved = spare;
            spare = member;
            member = next;
        }
        giveBack(factory, spare);
        fed->first = moved;
    }
    fed->dim = destinationDim;
    if (indexTable != localTable)
        std::free(indexTable);
    return 0;
}
