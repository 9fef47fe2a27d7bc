#pragma once
#include "cdd/cddop.h"
#include "cdd/kernel.h"
#include "verifier/check/deadlock/checkedDiagram.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/UnpackedRegion.h"

#include <utility>

// Hands take one discrete copy of the state for each zone of `part` (a
// reduced diagram within the state's zone), in extraction order, as an
// OwnedState: take(OwnedState) owns the piece. A diagram the
// package cannot build raises RuntimeError (checkedDiagram); the pieces
// taken so far stay with take.
template <class Take>
void forEachDiagramPiece(const GlobalState* state, cdd part, Take take)
{
    const unsigned dim = static_cast<unsigned>(ClockInfo::clocks.size());
    while (part.handle() != cddfalse) {
        OwnedState piece(state->discreteCopy());
        node_* rest = cdd_extract_dbm(part, piece->getZone()->getMatrix(), dim);
        checkedDiagram(rest);
        if (rest == part.handle())
            break; // an inconsistent path: cannot happen on a reduced diagram
        take(std::move(piece));
        part = checkedDiagram(cdd_reduce(cdd(rest)));
    }
}
