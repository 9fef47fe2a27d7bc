#include "server/wireformat.h"

#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/textio.h"

#include "dbm/constraints.h"
#include "dbm/dbm.h"
#include "modellang/clockbounds.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/network/System.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/ZoneBounds.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <string>

void writeGlobalState(const GlobalState* state)
{
    const int format = serverState.zoneFormat;
    if (format != 0 && format != 1)
        throw Bug("Invalid zone format");
    state->serialize(std::cout, format == 1);
}

void writeEdgeArray(ConstEdgeArray edges)
{
    assert(!edges.isNull());
    std::cout << edges.length() - 1 << '\n';
    for (const Edge* const* edge = edges.get(); *edge != nullptr; ++edge) {
        (*edge)->serialize(std::cout);
    }
    std::cout << ".\n";
}

namespace {

// The wire's infinity (the raw infinity with its lowest bit inverted)
// means no bound; every other bound must be a clock constant.
constexpr int32_t wireInfinity = dbm_INFINITY ^ 1;

std::string readItem()
{
    std::string line;
    readLimitedLine(line, maxRequestLine); // end of input: an empty line
    return line;
}

int readInteger()
{
    return getInteger(readItem().c_str());
}

void expectFullStop(const char* message)
{
    if (readItem() != ".")
        throw ProtocolError("%s", message);
}

void readLocations(GlobalState* state, const System& system)
{
    for (unsigned p = 0; p < system.getProcessCount(); ++p) {
        const Process& process = *system.processes[p];
        int local = getInteger(readItem().c_str());
        if (local < 0)
            throw ProtocolError("Bad control state");
        if (static_cast<size_t>(local) >= process.locations.size()) {
            throw ProtocolError("State inconsistent with current system");
        }
        state->setLocation(p, process.locations[local]);
    }
}

void readConstraints(UnpackedRegion& zone)
{
    const int d = static_cast<int>(zone.getDimension());
    for (;;) {
        std::string item = readItem();
        if (item == ".")
            return;
        int i = getInteger(item.c_str());
        int j = readInteger();
        int wire = readInteger();
        if (i < 0 || j < 0)
            throw ProtocolError("Bad constraint");
        if (i >= d || j >= d)
            throw ProtocolError("State inconsistent with current system");
        if (wire != wireInfinity && !isClockConstant(dbm_raw2bound(wire))) {
            throw ProtocolError("Bad constraint");
        }
        zone.at(i, j) = wire ^ 1;
        expectFullStop("No terminating . after constraint");
    }
}

// The zone library relies on every clock being at least 0 and on diagonals
// of at most 0; a client's bounds may only tighten those. The closure sums
// the client's bounds in 64 bits: false when a sum leaves the clock
// constants, which no zone can hold (the matrix is then not to be read).
// An empty result is kept as it is: the callers decide.
bool tightenAndClose(UnpackedRegion& zone)
{
    const uint32_t d = zone.getDimension();
    for (uint32_t k = 0; k < d; ++k) {
        zone.at(0, k) = std::min(zone.at(0, k), dbm_LE_ZERO);
        zone.at(k, k) = std::min(zone.at(k, k), dbm_LE_ZERO);
    }
    return closeWithinClockConstants(zone.getMatrix(), d) != BoundedClosure::outOfRange;
}

void readValues(int32_t* values, unsigned count)
{
    for (unsigned k = 0; k < count; ++k)
        values[k] = readInteger();
}

} // namespace

GlobalState* read()
{
    assert(serverState.checker);
    OwnedState state(serverState.checker->allocate());
    // Recycled blocks keep the fields of their last user.
    state->traceIndex = -1;
    state->saveFlag = 0;
    UnpackedRegion& zone = *state->getZone();
    assert(zone.getDimension() == ClockInfo::clocks.size());
    dbm_init(zone.getMatrix(), zone.getDimension());

    readLocations(state.get(), *serverState.checker->getSystem());
    expectFullStop("No terminating . after control state");
    readConstraints(zone);
    const bool representable = tightenAndClose(zone);
    readValues(state->getIntegerReference(), integerInfo.getCount());
    readValues(state->getMetaReference(), metaInfo.getCount());
    expectFullStop("No terminating . after integer assignment");
    // Refused once the state's text is complete, so that none of it is
    // left to be read as commands.
    if (!representable)
        throw ProtocolError("Bad constraint");
    return state.release();
}
