#pragma once
#include "cdd/cdd.h"
#include "verifier/model/state/UnpackedRegion.h"

// What is left of a zone while parts of it are cut away. The diagram is
// built only once a cut leaves part of the zone: most zones are covered
// whole by their first cut, which a plain inclusion test settles. A
// diagram the package cannot build throws RuntimeError. Every operation
// after start needs the started zone (closed) to be alive and unchanged.
class ZoneRemainder
{
public:
    // Nothing cut yet from the zone.
    void start(const UnpackedRegion* zone);
    // Nothing left; no diagram is kept.
    void clear();
    // No valuation is left.
    bool empty() const { return !whole && rest.handle() == cddfalse; }
    // The cut (closed, of the zone's dimension) holds every valuation of
    // the started zone.
    bool coveredBy(const UnpackedRegion* cut) const;
    // Takes the valuations of the cut (closed, same dimension) away.
    void cutOut(const UnpackedRegion* cut);
    // Reduces what is left; true when some valuation is.
    bool reduce();
    // What is left, reduced (cddfalse when nothing is); the remainder is
    // then empty, so the package may be stopped before the next start.
    cdd take();

private:
    // Turns "the whole zone" into its diagram.
    void build();

    const UnpackedRegion* zone = nullptr;
    bool whole = false; // nothing cut yet: rest is cddfalse and stands for the zone
    cdd rest = cdd(cddfalse);
};
