// Relation (inclusion) of a closed zone to an encoded one.
#include "dbm/dbm.h"
#include "dbm/mingraph.h"
#include "dbm/mingraph_forms.h"

using namespace mingraph;

namespace {

// Compares n cells with the stored bounds from k on: above when a cell is
// looser than its stored bound, below when one is tighter.
template <bool sixteen>
inline void compareRun(const int32_t* cells, const uint32_t* bounds, uint32_t k, uint32_t n,
                       bool& above, bool& below)
{
    int looser = 0, tighter = 0;
    for (uint32_t t = 0; t < n; ++t) {
        const int32_t stored = copyBound<sixteen>(bounds, k + t);
        looser |= cells[t] > stored;
        tighter |= cells[t] < stored;
    }
    above |= looser != 0;
    below |= tighter != 0;
}

// Like dbm_relation over the off-diagonal cells; without a scratch matrix
// only "every cell within the stored one" is asked (equality answers SUBSET).
// The answer settles run by run.
template <bool sixteen>
relation_t relationWithCopy(const int32_t* dbm, uint32_t dim, const uint32_t* encoded, bool exact)
{
    const uint32_t* bounds = encoded + 1;
    bool above = false, below = !exact;
    for (uint32_t t = 0; t + 1 < dim; ++t) {
        compareRun<sixteen>(dbm + t * (dim + 1) + 1, bounds, t * dim, dim, above, below);
        if (above && below)
            return DIFFERENT;
    }
    if (!exact)
        return above ? DIFFERENT : SUBSET;
    return relation_t((below ? 0u : uint32_t(SUPERSET)) | (above ? 0u : uint32_t(SUBSET)));
}

// Calls visit(cell index i * dim + j, raw) for each stored bound in order
// while it answers true; answers whether the walk ran to the end. A bit
// matrix names the cell itself, couples give (i, j); bounds are read at
// their width without asking it per bound.
template <bool sixteen, bool couples, class Visit>
bool walkCells(uint32_t dim, const MinimalView& view, Visit visit)
{
    const uint32_t* bounds = view.bounds;
    if constexpr (couples) {
        const uint32_t width = view.width;
        const uint32_t perWord = 32 / (2 * width);
        const uint32_t mask = (1u << width) - 1;
        for (uint32_t k = 0; k < view.count; ++k) {
            const uint32_t couple = view.index[k / perWord] >> ((k % perWord) * 2 * width);
            if (!visit((couple & mask) * dim + ((couple >> width) & mask),
                       copyBound<sixteen>(bounds, k)))
                return false;
        }
    } else {
        uint32_t k = 0;
        const size_t words = bitMatrixWords(dim);
        for (size_t w = 0; w < words && k < view.count; ++w) {
            for (uint32_t bits = view.index[w]; bits != 0; bits &= bits - 1) {
                if (!visit(uint32_t(w * 32) + uint32_t(__builtin_ctz(bits)),
                           copyBound<sixteen>(bounds, k++)))
                    return false;
            }
        }
    }
    return true;
}

template <class Visit>
bool walkCells(uint32_t dim, const MinimalView& view, Visit visit)
{
    if (view.couples)
        return view.sixteen ? walkCells<true, true>(dim, view, visit)
                            : walkCells<false, true>(dim, view, visit);
    return view.sixteen ? walkCells<true, false>(dim, view, visit)
                        : walkCells<false, false>(dim, view, visit);
}

// The zone lies in the encoded one when no stored bound is tighter.
relation_t inclusionInMinimal(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    const MinimalView view(encoded);
    const bool included =
        walkCells(dim, view, [&](uint32_t cell, int32_t raw) { return raw >= dbm[cell]; });
    return included ? SUBSET : DIFFERENT;
}

// Whether some stored bound is tighter and some looser than the zone's cell;
// the walk stops once both are.
struct BoundSides
{
    bool tighter = false;
    bool looser = false;
};

BoundSides compareBounds(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    const MinimalView view(encoded);
    BoundSides sides;
    walkCells(dim, view, [&](uint32_t cell, int32_t raw) {
        sides.tighter |= raw < dbm[cell];
        sides.looser |= raw > dbm[cell];
        return !(sides.tighter && sides.looser);
    });
    return sides;
}

// Stored bounds are cells of the closed stored zone: one tighter and one
// looser than the zone's settle DIFFERENT without decoding (a closure).
bool boundsSettleDifferent(const int32_t* dbm, uint32_t dim, const uint32_t* encoded)
{
    const BoundSides sides = compareBounds(dbm, dim, encoded);
    return sides.tighter && sides.looser;
}

relation_t relationWithMinimal(const int32_t* dbm, uint32_t dim, const uint32_t* encoded,
                               int32_t* scratch)
{
    if (scratch == nullptr)
        return inclusionInMinimal(dbm, dim, encoded);
    if (boundsSettleDifferent(dbm, dim, encoded))
        return DIFFERENT;
    readFromMinDBM[codeOf(encoded[0])](scratch, dim, encoded);
    return dbm_relation(dbm, scratch, dim);
}

const RelationForm relationWithMinDBM[8] = {
    mingraph_relationWithCopy32,
    mingraph_relationWithCopy16,
    mingraph_relationError,
    mingraph_relationError,
    mingraph_relationWithMinBitMatrix32,
    mingraph_relationWithMinBitMatrix16,
    mingraph_relationWithMinCouplesij32,
    mingraph_relationWithMinCouplesij16,
};

// The single word 1, or a dimension that differs: not a comparison of cells.
bool isSpecial(uint32_t header, uint32_t dim)
{
    return header == 1 || dimOf(header) != dim;
}

relation_t specialRelation(const int32_t* dbm, uint32_t dim, uint32_t header, bool exact)
{
    if (header == 1 && dim == 1 && dbm[0] == dbm_LE_ZERO)
        return exact ? EQUAL : SUBSET;
    return DIFFERENT;
}

} // namespace

relation_t mingraph_relationWithCopy32(const int32_t* dbm, uint32_t dim, const uint32_t* encoded,
                                       int32_t* scratch)
{
    return relationWithCopy<false>(dbm, dim, encoded, scratch != nullptr);
}

relation_t mingraph_relationWithCopy16(const int32_t* dbm, uint32_t dim, const uint32_t* encoded,
                                       int32_t* scratch)
{
    return relationWithCopy<true>(dbm, dim, encoded, scratch != nullptr);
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

relation_t dbm_relationWithMinDBMClosedBy(const int32_t* dbm, uint32_t dim, const int32_t* minDBM,
                                          const int32_t* (*closedOf)(void* context), void* context)
{
    const uint32_t* encoded = reinterpret_cast<const uint32_t*>(minDBM);
    const uint32_t header = encoded[0];
    if (isSpecial(header, dim))
        return specialRelation(dbm, dim, header, true);
    const uint32_t code = codeOf(header);
    if (code == 2 || code == 3)
        fatalInvalid("to compute relation with");
    if (!(header & MINIMAL)) {
        return is16(header) ? relationWithCopy<true>(dbm, dim, encoded, true)
                            : relationWithCopy<false>(dbm, dim, encoded, true);
    }
    if (boundsSettleDifferent(dbm, dim, encoded))
        return DIFFERENT;
    return dbm_relation(dbm, closedOf(context), dim);
}

relation_t dbm_coverRelationWithMinDBMClosedBy(const int32_t* dbm, uint32_t dim,
                                               const int32_t* minDBM,
                                               const int32_t* (*closedOf)(void* context),
                                               void* context)
{
    const uint32_t* encoded = reinterpret_cast<const uint32_t*>(minDBM);
    const uint32_t header = encoded[0];
    if (!isSpecial(header, dim) && (header & MINIMAL)) {
        const BoundSides sides = compareBounds(dbm, dim, encoded);
        if (!sides.tighter)
            return SUBSET;
        if (sides.looser)
            return DIFFERENT;
        // A stored bound below the zone's cell keeps the zone out of the
        // stored one: only SUPERSET or DIFFERENT remain.
        return dbm_relation(dbm, closedOf(context), dim);
    }
    const relation_t exact = dbm_relationWithMinDBMClosedBy(dbm, dim, minDBM, closedOf, context);
    return exact == EQUAL ? SUBSET : exact;
}

relation_t dbm_approxRelationWithMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM,
                                        int32_t* scratch)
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
        return (is16(header) ? relationWithCopy<true>(dbm, dim, encoded, true)
                             : relationWithCopy<false>(dbm, dim, encoded, true)) == EQUAL;
    readFromMinDBM[code](scratch, dim, encoded);
    return dbm_relation(dbm, scratch, dim) == EQUAL;
}
