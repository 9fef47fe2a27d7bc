// Relation, convex union, predicates and point inclusion.
#include "dbm/contracts.h"
#include "dbm/dbm.h"

namespace {

inline bool isFinite(int32_t raw)
{
    return raw < dbm_INFINITY;
}

} // namespace

relation_t dbm_relation(const int32_t* a, const int32_t* b, uint32_t dim)
{
    assert(
        dim <= 1 || a == b ||
        (dbm_contract::closedInnerDiagonal(a, dim) && dbm_contract::closedInnerDiagonal(b, dim)));
    if (dim <= 1 || a == b)
        return EQUAL;
    // [0][0] and the last diagonal cell are left out: 1 in closed zones.
    const uint32_t last = dim * dim - 1;
    uint32_t k = 1;
    while (k < last && a[k] == b[k])
        ++k;
    if (k == last)
        return EQUAL;
    if (a[k] > b[k]) {
        for (++k; k < last; ++k) {
            if (a[k] < b[k])
                return DIFFERENT;
        }
        return SUPERSET;
    }
    for (++k; k < last; ++k) {
        if (a[k] > b[k])
            return DIFFERENT;
    }
    return SUBSET;
}

const char* dbm_relation2string(uint32_t code)
{
    switch (code) {
    case DIFFERENT: return "Different";
    case SUPERSET: return "Superset";
    case SUBSET: return "Subset";
    case EQUAL: return "Equal";
    default: return "Error";
    }
}

void dbm_convexUnion(int32_t* dst, const int32_t* src, uint32_t dim)
{
    assert(dbm_contract::closedInnerDiagonal(dst, dim) &&
           dbm_contract::closedInnerDiagonal(src, dim));
    if (dim <= 1)
        return;
    const uint32_t last = dim * dim - 1;
    for (uint32_t k = 1; k < last; ++k) {
        if (src[k] > dst[k])
            dst[k] = src[k];
    }
}

bool dbm_isUnbounded(const int32_t* dbm, uint32_t dim)
{
    if (dim == 0)
        return false;
    for (uint32_t i = 1; i < dim; ++i) {
        if (isFinite(dbm[i * dim]))
            return false;
    }
    return true;
}

bool dbm_isEmpty(const int32_t* dbm, uint32_t dim)
{
    if (dim == 0)
        return true;
    for (uint32_t i = 0; i < dim; ++i) {
        if (dbm[i * dim + i] < dbm_LE_ZERO)
            return true;
    }
    return false;
}

bool dbm_isClosed(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t k = 0; k < dim; ++k) {
        for (uint32_t i = 0; i < dim; ++i) {
            const int32_t ik = dbm[i * dim + k];
            if (!isFinite(ik))
                continue;
            for (uint32_t j = 0; j < dim; ++j) {
                const int32_t kj = dbm[k * dim + j];
                if (isFinite(kj) && dbm_addFiniteFinite(ik, kj) < dbm[i * dim + j])
                    return false;
            }
        }
    }
    return true;
}

bool dbm_isDiagonalOK(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i) {
        if (dbm[i * dim + i] > dbm_LE_ZERO)
            return false;
    }
    return true;
}

bool dbm_isValid(const int32_t* dbm, uint32_t dim)
{
    if (dim == 0)
        return dbm_isClosed(dbm, dim);
    if (!dbm_isClosed(dbm, dim) || dbm_isEmpty(dbm, dim))
        return false;
    for (uint32_t j = 0; j < dim; ++j) {
        if (dbm[j] > dbm_LE_ZERO)
            return false;
    }
    return true;
}

bool dbm_isEqualToInit(const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t expected = (i == 0 || i == j) ? dbm_LE_ZERO : dbm_INFINITY;
            if (dbm[i * dim + j] != expected)
                return false;
        }
    }
    return true;
}

bool dbm_isEqualToZero(const int32_t* dbm, uint32_t dim, uint32_t k)
{
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t expected = (i == k && j != k) ? dbm_INFINITY : dbm_LE_ZERO;
            if (dbm[i * dim + j] != expected)
                return false;
        }
    }
    return true;
}

bool dbm_isPointIncluded(const int32_t* point, const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            if (dbm_bound2raw(point[i] - point[j], false) > dbm[i * dim + j])
                return false;
        }
    }
    return true;
}

bool dbm_isRealPointIncluded(const double* point, const int32_t* dbm, uint32_t dim)
{
    for (uint32_t i = 0; i < dim; ++i) {
        for (uint32_t j = 0; j < dim; ++j) {
            const int32_t raw = dbm[i * dim + j];
            const double d = point[i] - point[j] - dbm_raw2bound(raw);
            if (dbm_rawIsStrict(raw) ? d > -1e-100 : d > 1e-100)
                return false;
        }
    }
    return true;
}

uint32_t dbm_getMaxRange(const int32_t* dbm, uint32_t dim)
{
    uint32_t range = 0;
    const uint32_t cells = 2 * (dim * dim / 2);
    for (uint32_t k = 0; k < cells; ++k) {
        const int32_t raw = dbm[k];
        if (isFinite(raw))
            range |= static_cast<uint32_t>(raw >= 0 ? raw : ~raw);
    }
    return range;
}
