/*
 * Joins a borrowed reachability filter to a liveness search that it creates and keeps in parts.
 * Because reach is not one of the parts, properties, prepare and unprepare are passed to it by
 * hand beside them. The link from reach to the liveness search exists only between prepare and
 * unprepare, so tryPut and resume belong in between.
 */
#include "verifier/check/liveness/LeadsToChecker.h"

#include <cassert>

#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

LeadsToChecker::LeadsToChecker(ReachabilityFilter* reach, const FilterConfiguration& configuration)
    : reach(reach)
{
    assert(reach != nullptr);
    liveness = createLivenessChecker(configuration);
    parts.add(liveness);
}

void LeadsToChecker::setProperty(const int* key, const void* value)
{
    // Returns before the forwarding below, which would hand the whole disjunction to both searches
    // in place of their own halves.
    if (key == pipeline::EXPRESSION_KEY) {
        auto* both = dynamic_cast<const OrExpr*>(pipeline::EXPRESSION_KEY.read(value));
        if (both == nullptr || !both->getLeft() || !both->getRight())
            throw Bug("Leads-to condition is not a disjunction");
        pipeline::EXPRESSION_KEY.send(reach, both->getLeft().get());
        base::Pointer<TCTLExpression> notQ = both->getRight()->negate();
        pipeline::EXPRESSION_KEY.send(parts, notQ.get());
        return;
    }
    reach->setProperty(key, value);
    parts.setProperty(key, value);
}

void LeadsToChecker::prepare()
{
    assert(sink != nullptr);
    reach->setSink(liveness);
    liveness->setSink(sink);
    reach->prepare();
    parts.prepare();
}

void LeadsToChecker::unprepare()
{
    reach->unprepare();
    parts.unprepare();
    reach->setSink(nullptr);
}

bool LeadsToChecker::tryPut(GlobalState& root)
{
    return reach->tryPut(root);
}

bool LeadsToChecker::resume()
{
    return reach->resume();
}

LeadsToChecker* createLeadsToChecker(ReachabilityFilter* reach,
                                     const FilterConfiguration& configuration)
{
    return new LeadsToChecker(reach, configuration);
}
