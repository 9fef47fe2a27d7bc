// The timed predecessor of a federation avoiding a bad federation.
#include "dbm/dbmfederation.h"

#include <cassert>

#include "dbm/federation_support.h"

using namespace dbmf_detail;

namespace {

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

} // namespace

bool simpleBad(const int32_t* dbmA, const int32_t* dbmB, uint32_t dim, fednode_t** list, int* valid,
               fedfactory_t* factory)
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
    assert(fedG->dim == factory->dim && fedH->dim == factory->dim);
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
        for (const fednode_t* member = fedG->first; member && status == 0; member = member->next) {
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
