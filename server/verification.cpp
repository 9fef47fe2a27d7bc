#include "server/verification.h"

#include "server/job.h"
#include "server/protocolerror.h"
#include "server/serverstate.h"
#include "server/textio.h"
#include "server/wireformat.h"

#include "dbm/dbm.h"
#include "verifier/check/PropertyKind.h"
#include "verifier/check/replay/Path.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/UnpackedRegion.h"

#include <iostream>
#include <new>
#include <sstream>
#include <string>

namespace {

std::string receiveProperty()
{
    std::ostringstream body;
    if (!spoolToTemp(body))
        throw ProtocolError("Protocol violation when receiving property");
    return body.str();
}

const char* verdictLetter(AbstractJob::status_t status)
{
    switch (status) {
    case AbstractJob::SATISFIED: return "T";
    case AbstractJob::NOT_SATISFIED: return "F";
    case AbstractJob::MAYBE: return "M";
    default: throw Bug("Internal error");
    }
}

// The condition the search held at the end of the trace, judged as the
// search judged it (atoms that cannot be evaluated count as false in the
// property as written). For leads-to the job's condition is p || q, and the
// liveness part of the counterexample keeps not q throughout, while p may
// fail at its end: the goal is not q.
base::Pointer<TCTLExpression> replayGoal(Job* job)
{
    base::Pointer<TCTLExpression> property = job->getProperty();
    switch (job->getType()) {
    case E_DIAMOND:
    case E_BOX: return property;
    case A_BOX:
    case A_DIAMOND: return property->negate();
    case LEADS_TO:
        if (auto* sides = dynamic_cast<OrExpr*>(property.get()))
            return sides->getRight()->negate();
        break;
    default: break;
    }
    throw Bug("Internal error");
}

} // namespace

void serializeTrace(Job* job)
{
    base::Pointer<Trace> cycle = job->getCycle();
    if (!cycle)
        cycle = new NullTrace();
    base::Pointer<Trace> trace = concat(job->getTail(), cycle);
    const GlobalState* start = serverState.traceStart.get();
    const UnpackedRegion* zone = start->getZone();
    // Zone code needs a non-empty zone; nothing replays from an empty one.
    if (dbm_isEmpty(zone->getMatrix(), zone->getDimension()))
        throw TraceNotReplayed();
    base::Pointer<Path> leaf = serverState.checker->buildPath(start, trace, replayGoal(job));
    // A liveness trace must also prove its verdict from this start: a run
    // along it that keeps the condition for ever.
    const int type = job->getType();
    if ((type == E_BOX || type == A_DIAMOND || type == LEADS_TO) &&
        !serverState.checker->isWitness(start, job->getTail(), cycle, job))
        throw TraceNotReplayed();
    const Path* node = leaf->link();

    std::cout << trace->getLength() << ' ' << cycle->getLength() << '\n';
    node->state->serialize(std::cout, true);
    for (node = node->child; node != nullptr; node = node->child) {
        writeEdgeArray(node->edges);
        node->state->serialize(std::cout, true);
    }
    std::cout << ".\n";
}

void processModelCheck()
{
    try {
        serverState.initialise();
    } catch (const std::bad_alloc&) {
        // Read all the same, so that its lines are not taken for commands.
        std::ostream discard(nullptr);
        spoolToTemp(discard);
        throw;
    }
    const std::string text = receiveProperty();
    base::Pointer<PropertyBuilder> builder = serverState.checker->getPropertyBuilder();
    builder->parse(text.c_str());
    if (builder->hasErrors()) {
        throw InputError(builder->getErrors().getErrors().front().msg.c_str());
    }
    if (builder->getProperties().size() != 1) {
        throw ProtocolError("Can only handle one property at a time");
    }
    base::Pointer<Job> job =
        new Job(serverState.checker->getSystem(), builder->getProperties().front());
    serverState.checker->modelCheck(job.get());

    std::cout << "ok\n";
    std::cout << verdictLetter(job->getStatus()) << '\n';
    if (job->getTail()) {
        serializeTrace(job.get());
    } else {
        std::cout << "-1 0 \n";
    }
}
