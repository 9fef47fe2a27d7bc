// Relation (inclusion) of a closed zone to an encoded one.
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "dbm/mingraph_forms.h"

using namespace mingraph;

namespace {

// Like dbm_relation over the off-diagonal cells; without a scratch matrix
// only "every cell within the stored one" is asked (equality answers SUBSET).
relation_t relationWithCopy(const int32_t* dbm, uint32_t dim, const uint32_t* encoded,
                            bool exact, bool sixteen)
{
    uint32_t k = 0;
    bool subset = true, superset = exact;
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            if (i == j)
                continue;
            const int32_t stored = boundAt(encoded + 1, k++, sixteen);
            const int32_t cell = dbm[i * dim + j];
            if (cell > stored)
                subset = false;
            if (cell < stored)
                superset = false;
            if (!subset && !superset)
                return DIFFERENT;
        }
    }
    if (!exact)
        return subset ? SUBSET : DIFFERENT;
    return relation_t((superset ? uint32_t(SUPERSET) : 0u) | (subset ? uint32_t(SUBSET) : 0u));
}

// The zone lies in the encoded one when no stored bound is tighter.
relation_t inclusionInMinimal(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    const MinimalView view(encoded);
    const bool included = view.forEach(
        [&](uint32_t i, uint32_t j, int32_t raw) { return raw >= dbm[i * dim + j]; });
    return included ? SUBSET : DIFFERENT;
}

relation_t relationWithMinimal(const int32_t* dbm, uint32_t dim, const uint32_t* encoded,
                               int32_t* scratch)
{
    if (scratch == nullptr)
        return inclusionInMinimal(dbm, dim, encoded);
    readFromMinDBM[codeOf(encoded[0])](scratch, dim, encoded);
    return dbm_relation(dbm, scratch, dim);
}

const RelationForm relationWithMinDBM[8] = {
    mingraph_relationWithCopy32,         mingraph_relationWithCopy16,
    mingraph_relationError,              mingraph_relationError,
    mingraph_relationWithMinBitMatrix32, mingraph_relationWithMinBitMatrix16,
    mingraph_relationWithMinCouplesij32, mingraph_relationWithMinCouplesij16,
};

// The single word 1, or a dimension that differs: not a comparison of cells.
bool isSpecial(uint32_t header, uint32_t dim) { return header == 1 || dimOf(header) != dim; }

relation_t specialRelation(const int32_t* dbm, uint32_t dim, uint32_t header, bool exact)
{
    if (header == 1 && dim == 1 && dbm[0] == dbm_LE_ZERO)
        return exact ? EQUAL : SUBSET;
    return DIFFERENT;
}

} // namespace

relation_t mingraph_relationWithCopy32(const int32_t* dbm, uint32_t dim,
                                       const uint32_t* encoded, int32_t* scratch)
{
    return relationWithCopy(dbm, dim, encoded, scratch != nullptr, false);
}

relation_t mingraph_relationWithCopy16(const int32_t* dbm, uint32_t dim,
                                       const uint32_t* encoded, int32_t* scratch)
{
    return relationWithCopy(dbm, dim, encoded, scratch != nullptr, true);
}

relation_t mingraph_relationWithMinBitMatrix32(const int32_t* dbm, uint32_t dim,
                                               const uint32_t* encoded, int32_t* scratch)
{
    return relationWithMinimal(dbm, dim, encoded, scratch);
}

relation_t mingraph_relationWithMinBitMatrix16(const int32_t* dbm, uint32_t dim,
                                               const uint32_t* encoded, int32_t* scratch)
{
    return relationWithMinimal(dbm, dim, encoded, scratch);
}

relation_t mingraph_relationWithMinCouplesij32(const int32_t* dbm, uint32_t dim,
                                               const uint32_t* encoded, int32_t* scratch)
{
    return relationWithMinimal(dbm, dim, encoded, scratch);
}

relation_t mingraph_relationWithMinCouplesij16(const int32_t* dbm, uint32_t dim,
                                               const uint32_t* encoded, int32_t* scratch)
{
    return relationWithMinimal(dbm, dim, encoded, scratch);
}

relation_t mingraph_relationError(const int32_t*, uint32_t, const uint32_t*, int32_t*)
{
    fatalInvalid("to compute relation with");
}

relation_t dbm_relationWithMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM,
                                  int32_t* scratch)
{
    const uint32_t* encoded = reinterpret_cast<const uint32_t*>(minDBM);
    const uint32_t header = encoded[0];
    if (isSpecial(header, dim))
        return specialRelation(dbm, dim, header, scratch != nullptr);
    return relationWithMinDBM[codeOf(header)](dbm, dim, encoded, scratch);
}

relation_t dbm_approxRelationWithMinDBM(const int32_t* dbm, uint32_t dim,
                                        const int32_t* minDBM, int32_t* scratch)
{
    const uint32_t* encoded = reinterpret_cast<const uint32_t*>(minDBM);
    const uint32_t header = encoded[0];
    if (isSpecial(header, dim))
        return specialRelation(dbm, dim, header, scratch != nullptr);
    const uint32_t code = codeOf(header);
    if (code < 4)
        return relationWithMinDBM[code](dbm, dim, encoded, scratch);
    const relation_t cheap = inclusionInMinimal(dbm, dim, encoded);
    if (scratch == nullptr || cheap == SUBSET)
        return cheap;
    readFromMinDBM[code](scratch, dim, encoded);
    return dbm_relation(dbm, scratch, dim);
}

bool dbm_isUnpackedEqualToMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM,
                                 int32_t* scratch)
{
    const uint32_t* encoded = reinterpret_cast<const uint32_t*>(minDBM);
    const uint32_t header = encoded[0];
    if (dimOf(header) != dim)
        return false;
    const uint32_t code = codeOf(header);
    if (code == 2 || code == 3)
        fatalInvalid("to compare with");
    if (code < 2)
        return relationWithCopy(dbm, dim, encoded, true, is16(header)) == EQUAL;
    readFromMinDBM[code](scratch, dim, encoded);
    return dbm_relation(dbm, scratch, dim) == EQUAL;
}
