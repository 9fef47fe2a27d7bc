/*
 * Subtracts cuts from a started zone and switches representation as it goes. start leaves the zone
 * whole; cutOut then empties it, splits it into disjoint zones, or falls back to a diagram when
 * the zones grow too many. The cuts are recorded beside the zones, so toDiagram can replay them.
 * The zone lists come from one factory of fixed dimension and return to it before it is cleared.
 */
#include "verifier/check/deadlock/ZoneRemainder.h"

#include <cassert>
#include <cstring>
#include <new>

#include "cdd/cddop.h"
#include "dbm/dbm.h"
#include "verifier/check/deadlock/checkedDiagram.h"
#include "verifier/check/deadlock/deadlockWorkBound.h"

ZoneRemainder::~ZoneRemainder()
{
    dropPieces();
    dbmf_clearFactory(&factory);
}

void ZoneRemainder::useDimension(uint32_t dim)
{
    // Keeping the factory when the dimension is unchanged also keeps the pieces, which
    // zoneMinusRest relies on while they are live.
    if (factory.dim == dim)
        return;
    dropPieces();
    dbmf_clearFactory(&factory);
    factory = {nullptr, dbmf_nodeSize(dim), dim};
}

void ZoneRemainder::dropPieces()
{
    if (pieces.first != nullptr)
        dbmf_internDeallocateList(&factory, pieces.first);
    pieces.first = nullptr;
}

void ZoneRemainder::start(const UnpackedRegion* started)
{
    assert(started != nullptr);
    dropPieces();
    zone = started;
    form = Form::whole;
    rest = cddfalse;
    cuts.clear();
}

void ZoneRemainder::clear()
{
    dropPieces();
    form = Form::nothing;
    rest = cddfalse;
    cuts.clear();
}

bool ZoneRemainder::empty() const
{
    return form == Form::nothing || (form == Form::diagram && rest.handle() == cddfalse);
}

bool ZoneRemainder::coveredBy(const UnpackedRegion* cut) const
{
    assert(zone != nullptr && cut->getDimension() == zone->getDimension());
    // Both closed: inclusion is the cell-wise order of the bounds.
    const int32_t* inner = zone->getMatrix();
    const int32_t* outer = cut->getMatrix();
    const uint32_t cells = zone->getDimension() * zone->getDimension();
    // One larger bound settles it: with dimension 3, nine cells are compared at most.
    for (uint32_t k = 0; k < cells; ++k)
        if (inner[k] > outer[k])
            return false;
    return true;
}

void ZoneRemainder::toDiagram()
{
    assert(form == Form::whole || form == Form::zones);
    const uint32_t dim = zone->getDimension();
    const size_t cells = size_t(dim) * dim;
    rest = checkedDiagram(zone->asCDD());
    // As the cuts came, so that the diagram is the one they always made.
    for (size_t k = 0; k < cuts.size(); k += cells) {
        cdd leading = checkedDiagram(cdd_from_dbm(&cuts[k], dim));
        rest = checkedDiagram(cdd_apply(rest, cdd_neg(leading), cddop_and));
    }
    // Given up only once the diagram is complete: if a diagram operation throws, form, pieces and
    // cuts still agree.
    dropPieces();
    cuts.clear();
    form = Form::diagram;
}

void ZoneRemainder::cutOut(const UnpackedRegion* cut)
{
    if (empty())
        return;
    if (coveredBy(cut)) {
        clear();
        return;
    }
    if (form == Form::diagram) {
        cdd leading = checkedDiagram(cut->asCDD());
        rest = checkedDiagram(cdd_apply(rest, cdd_neg(leading), cddop_and));
        return;
    }
    const uint32_t dim = zone->getDimension();
    useDimension(dim);
    if (form == Form::whole) {
        pieces = {dbmf_copyDBM2List(zone->getMatrix(), dim, &factory), dim};
        if (pieces.first == nullptr)
            throw std::bad_alloc();
        form = Form::zones;
    }
    // Recorded before the subtraction, because toDiagram below must replay this cut too.
    cuts.insert(cuts.end(), cut->getMatrix(), cut->getMatrix() + size_t(dim) * dim);
    // A nonzero result means memory ran out, whereas an empty list afterwards means nothing is
    // left.
    if (dbmf_substractDBM(&pieces, cut->getMatrix(), &factory) != 0) {
        clear();
        throw std::bad_alloc();
    }
    if (pieces.first == nullptr) {
        clear();
        return;
    }
    const size_t live = dbmf_getSize(pieces.first);
    if (BoundedDeadlockWork::active()) {
        try {
            BoundedDeadlockWork::charge(live);
        } catch (...) {
            // Leaves the remainder empty rather than half used when the bound throws.
            clear();
            throw;
        }
    } else if (live > BoundedDeadlockWork::LIVE_PIECES) {
        // 256 zones are still kept as zones; the 257th triggers the switch.
        toDiagram();
    }
}

bool ZoneRemainder::reduce()
{
    switch (form) {
    case Form::nothing: return false;
    case Form::whole:
    case Form::zones: return true;
    case Form::diagram: break;
    }
    // A diagram other than cddfalse may still hold no valuation, which shows only after reduction.
    if (rest.handle() != cddfalse)
        rest = checkedDiagram(cdd_reduce(rest));
    if (rest.handle() == cddfalse)
        form = Form::nothing;
    return rest.handle() != cddfalse;
}

cdd ZoneRemainder::take()
{
    if (form == Form::nothing)
        return cdd(cddfalse);
    if (form != Form::diagram)
        toDiagram();
    if (rest.handle() != cddfalse)
        rest = checkedDiagram(cdd_reduce(rest));
    // Copied out first, since clear resets rest to cddfalse.
    cdd result = rest;
    clear();
    return result;
}

bool ZoneRemainder::someCutMeetsZone() const
{
    assert(heldAsZones());
    // With nothing left the whole zone was cut away, so the answer is true; with the zone whole it
    // is false.
    if (form != Form::zones)
        return form == Form::nothing;
    // The pieces are the zone minus the cuts: something went where a cut
    // meets the zone.
    const uint32_t dim = zone->getDimension();
    const size_t cells = size_t(dim) * dim;
    scratch.resize(cells);
    for (size_t k = 0; k < cuts.size(); k += cells) {
        // The intersection overwrites its first argument, so each cut starts from a fresh copy of
        // the zone.
        std::memcpy(scratch.data(), zone->getMatrix(), cells * sizeof(int32_t));
        if (dbm_intersection(scratch.data(), &cuts[k], dim))
            return true;
    }
    return false;
}

fednode_t* ZoneRemainder::zoneMinusRest()
{
    assert(heldAsZones());
    const uint32_t dim = zone->getDimension();
    // Needed when the first cut covered the zone: cutOut then returned before preparing the
    // factory.
    useDimension(dim);
    switch (form) {
    // Null stands for the empty list, which giveBack accepts.
    case Form::whole: return nullptr;
    case Form::nothing: {
        fednode_t* all = dbmf_copyDBM2List(zone->getMatrix(), dim, &factory);
        if (all == nullptr)
            throw std::bad_alloc();
        return all;
    }
    default: break;
    }
    // Tells a failed subtraction from a null list that simply means no zones.
    int valid = 1;
    fednode_t* live =
        dbmf_substractFederationFromDBM(zone->getMatrix(), pieces.first, dim, &valid, &factory);
    if (!valid)
        throw std::bad_alloc();
    return live;
}

void ZoneRemainder::giveBack(fednode_t* list)
{
    if (list != nullptr)
        dbmf_internDeallocateList(&factory, list);
}
