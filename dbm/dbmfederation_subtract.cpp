// Federation subtraction: the difference of zones as disjoint pieces cut
// along a minimal constraint set.
#include "dbm/dbmfederation.h"

#include <cassert>
#include <cstdlib>

#include "base/bitstring.h"
#include "dbm/federation_support.h"
#include "dbm/mingraph.h"

using namespace dbmf_detail;

namespace {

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
        bits_ = words <= kLocalWords
            ? local_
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

bool isFinite(int32_t raw)
{
    return raw != dbm_INFINITY;
}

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

} // namespace

// ---- Subtraction ----

bool dbmf_isSubstractEqualToIdentity(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim,
                                     const uint32_t* minimalSetB, uint32_t count)
{
    return forEachConstraint(minimalSetB, dim, count, [&](uint32_t i, uint32_t j) {
        return cell(dbmA, dim, j, i) > 1 - cell(dbmB, dim, i, j);
    });
}

fednode_t* dbmf_internSubstractDBMFromDBM(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim,
                                          int* valid, fedfactory_t* factory,
                                          const uint32_t* minimalSetB, uint32_t count)
{
    assert(count >= 1);
    assert(dim == factory->dim);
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
            return true; // C lies inside the constraint already
        if (cell(current, dim, j, i) <= 1 - b) {
            restOutside = true; // C lies wholly outside B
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
    assert(fedG->dim == factory->dim);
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
    assert(fedG->dim == factory->dim);
    for (; fedF && fedG->first; fedF = fedF->next)
        if (dbmf_substractDBM(fedG, fedF->dbm, factory) < 0)
            return -1;
    return 0;
}

fednode_t* dbmf_substractFederationFromDBM(const int32_t* dbmA, const fednode_t* fedF, uint32_t dim,
                                           int* valid, fedfactory_t* factory)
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
                                             const fednode_t* fedF2, uint32_t /*dimF2*/, int* valid,
                                             fedfactory_t* factory)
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
