#include "verifier/check/deadlock/ZoneRemainder.h"

#include <cassert>

#include "cdd/cddop.h"
#include "verifier/check/deadlock/checkedDiagram.h"

void ZoneRemainder::start(const UnpackedRegion* started)
{
    assert(started != nullptr);
    zone = started;
    whole = true;
    rest = cddfalse;
}

void ZoneRemainder::clear()
{
    whole = false;
    rest = cddfalse;
}

bool ZoneRemainder::coveredBy(const UnpackedRegion* cut) const
{
    assert(zone != nullptr && cut->getDimension() == zone->getDimension());
    // Both closed: inclusion is the cell-wise order of the bounds.
    const int32_t* inner = zone->getMatrix();
    const int32_t* outer = cut->getMatrix();
    const uint32_t cells = zone->getDimension() * zone->getDimension();
    for (uint32_t k = 0; k < cells; ++k)
        if (inner[k] > outer[k])
            return false;
    return true;
}

void ZoneRemainder::build()
{
    if (whole) {
        rest = checkedDiagram(zone->asCDD());
        whole = false;
    }
}

void ZoneRemainder::cutOut(const UnpackedRegion* cut)
{
    if (empty())
        return;
    if (coveredBy(cut)) {
        clear();
        return;
    }
    build();
    cdd leading = checkedDiagram(cut->asCDD());
    rest = checkedDiagram(cdd_apply(rest, cdd_neg(leading), cddop_and));
}

bool ZoneRemainder::reduce()
{
    build();
    if (rest.handle() != cddfalse)
        rest = checkedDiagram(cdd_reduce(rest));
    return rest.handle() != cddfalse;
}

cdd ZoneRemainder::take()
{
    if (!reduce())
        return rest;
    cdd result = rest;
    rest = cddfalse;
    return result;
}
