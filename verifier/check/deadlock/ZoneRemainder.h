#pragma once
#include <cstdint>
#include <vector>

#include "cdd/cdd.h"
#include "dbm/dbmfederation.h"
#include "verifier/model/state/UnpackedRegion.h"

// What is left of a zone while parts of it are cut away. Most zones are
// covered whole by their first cut, which a plain inclusion test settles.
// Otherwise what is left is kept as disjoint zones (zone subtraction, which
// never walks the paths of a diagram and knows at once when nothing is
// left); the cuts are kept too, so that the diagram, when asked for, is
// built from them cut by cut as it always was. Past
// BoundedDeadlockWork::LIVE_PIECES zones the zones are given up for the
// diagram, except under a BoundedDeadlockWork, which then throws: there
// every cut is charged and no diagram is built. A diagram the package
// cannot build throws RuntimeError. Every operation after start needs the
// started zone (closed) to be alive and unchanged.
class ZoneRemainder
{
public:
    ZoneRemainder() = default;
    ~ZoneRemainder();
    ZoneRemainder(const ZoneRemainder&) = delete;
    ZoneRemainder& operator=(const ZoneRemainder&) = delete;

    // Nothing cut yet from the zone.
    void start(const UnpackedRegion* zone);
    // Nothing left; no diagram is kept.
    void clear();
    // No valuation is left (exact while the zones are kept; as a diagram,
    // only an unreduced diagram that is cddfalse counts).
    bool empty() const;
    // Nothing has been cut from the zone.
    bool whole() const { return form == Form::whole; }
    // The cut (closed, of the zone's dimension) holds every valuation of
    // the started zone.
    bool coveredBy(const UnpackedRegion* cut) const;
    // Takes the valuations of the cut (closed, same dimension) away.
    void cutOut(const UnpackedRegion* cut);
    // Reduces what is left; true when some valuation is. No diagram is
    // built while the zones are kept.
    bool reduce();
    // What is left, reduced (cddfalse when nothing is); the remainder is
    // then empty, so the package may be stopped before the next start.
    cdd take();
    // Whether what is left is held as zones (or is the whole zone, or
    // nothing): then forEachPiece and someCutMeetsZone answer.
    bool heldAsZones() const { return form != Form::diagram; }
    // Calls visit with each disjoint zone left (a dim * dim matrix), the
    // started zone itself when nothing was cut. Needs heldAsZones.
    template <class Visit>
    void forEachPiece(Visit visit) const
    {
        if (form == Form::whole)
            visit(zone->getMatrix());
        else if (form == Form::zones)
            for (const fednode_t* node = pieces.first; node != nullptr; node = node->next)
                visit(node->dbm);
    }
    // Whether some valuation of the started zone was cut away. Needs
    // heldAsZones.
    bool someCutMeetsZone() const;
    // The zones of the started zone minus what is left (pairwise
    // disjoint, a list of the factory's that the caller hands back with
    // giveBack). Needs heldAsZones.
    fednode_t* zoneMinusRest();
    void giveBack(fednode_t* list);

private:
    enum class Form {
        nothing, // no valuation left
        whole,   // nothing cut yet
        zones,   // pieces holds what is left, not empty; cuts what was cut
        diagram, // rest holds what is left
    };

    // Turns the zones into the diagram of the zone and the cuts.
    void toDiagram();
    void dropPieces();
    void useDimension(uint32_t dim);

    const UnpackedRegion* zone = nullptr;
    Form form = Form::nothing;
    cdd rest = cdd(cddfalse);
    fed_t pieces = {nullptr, 0};
    fedfactory_t factory = {nullptr, 0, 0};
    std::vector<int32_t> cuts; // dim * dim per cut, in order
    mutable std::vector<int32_t> scratch;
};
