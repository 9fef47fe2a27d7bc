/*
 * Translates a network description into a compiled System and creates states of it. The
 * constructor registers clocks, integers and channels, feeds processes and edges to a
 * SystemSketch, builds it, and then fills in the texts on the finished objects. The registries are
 * process-wide, so the constructor resets them first and the destructor resets them last. state()
 * reads the same registries for initial values.
 */
#include "verifier/model/tests/support/SystemFixture.h"

#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemSketch.h"

#include <cassert>

namespace fixture {

namespace {

// Null when the edge changes nothing. Otherwise each store carries the range and name of its
// variable, so the expression can check and report without the network; an unknown variable index
// makes at() throw.
base::Pointer<Expression> updateOf(const EdgeSpec& e, const NetworkSpec& network)
{
    if (e.assignments.empty() && e.resets.empty())
        return nullptr;
    std::vector<UpdateExpression::Store> stores;
    for (const Assignment& a : e.assignments) {
        const IntVariableSpec& v = network.ints.at(a.variable);
        stores.push_back({a.variable, a.value, v.min, v.max, v.name});
    }
    std::vector<UpdateExpression::Reset> resets;
    for (const ClockReset& r : e.resets)
        resets.push_back({SystemFixture::zoneClock(r.clock), r.value});
    return new UpdateExpression(std::move(stores), std::move(resets));
}

} // namespace

SystemFixture::SystemFixture(const NetworkSpec& network) : spec(network)
{
    resetVerifierGlobals();
    SystemSketch sketch; // registers "t(0)"
    for (const std::string& c : spec.clocks)
        sketch.clock(c);
    for (const IntVariableSpec& v : spec.ints)
        sketch.integer(v.name, v.min, v.max, v.init);
    for (const ChannelSpec& c : spec.channels)
        sketch.channel(c.name, c.urgent, c.broadcast);

    guards.resize(spec.processes.size());
    for (size_t p = 0; p < spec.processes.size(); ++p) {
        const ProcessSpec& ps = spec.processes[p];
        int process = sketch.process(ps.name);
        for (const LocationSpec& l : ps.locations)
            sketch.location(process, l.name, l.committed, l.urgent, clockCondition(l.invariant));
        sketch.initial(process, ps.initial);
        for (const EdgeSpec& e : ps.edges) {
            SystemSketch::EdgeSketch& edge = sketch.edge(process, e.source, e.target);
            base::Pointer<IntExprExpression> guard(new IntExprExpression(e.guard));
            // The edge and the fixture share one guard object, so guard() shows the evaluations
            // made through the compiled system.
            guards[p].push_back(guard);
            edge.guard(guard).clockGuard(clockCondition(e.clockGuard));
            // A negative channel means no synchronisation; build() then supplies the constant 0.
            if (e.channel >= 0) {
                if (e.send)
                    edge.send(channelId(e.channel));
                else
                    edge.receive(channelId(e.channel));
            }
            std::set<unsigned> written;
            for (int c : e.writtenClocks())
                written.insert(zoneClock(c));
            edge.update(updateOf(e, spec), written);
        }
    }
    compiled = sketch.build();

    // The texts of the model document, which the sketch leaves empty.
    for (size_t p = 0; p < spec.processes.size(); ++p) {
        // Only possible after build(), since location() and edge() look inside the compiled
        // system.
        const ProcessSpec& ps = spec.processes[p];
        for (size_t k = 0; k < ps.locations.size(); ++k)
            location(static_cast<int>(p), static_cast<int>(k))->invariantText =
                invariantText(ps.locations[k], spec);
        for (size_t k = 0; k < ps.edges.size(); ++k) {
            Edge* e = edge(static_cast<int>(p), static_cast<int>(k));
            e->guardText = guardText(ps.edges[k], spec);
            e->syncText = syncText(ps.edges[k], spec);
            e->assignmentText = assignmentText(ps.edges[k], spec);
        }
    }
}

SystemFixture::~SystemFixture()
{
    // The expressions and the system are let go while the registries they were built with still
    // stand.
    guards.clear();
    compiled = nullptr;
    resetVerifierGlobals();
}

GlobalState* SystemFixture::state(const std::vector<int>& locations,
                                  const std::vector<int32_t>& values) const
{
    assert(locations.size() == spec.processes.size());
    assert(values.size() <= spec.ints.size());
    GlobalState* s = GlobalState::create(compiled.get());
    for (size_t p = 0; p < locations.size(); ++p)
        s->setLocation(static_cast<unsigned>(p), location(static_cast<int>(p), locations[p]));
    // The registered initial values go in first, then the given ones overwrite the front: with
    // three integers and values {7}, only variable 0 changes.
    s->getIntegerTable()->init(integerInfo);
    s->getMetaTable()->init(metaInfo);
    int32_t* v = s->getIntegerReference();
    for (size_t k = 0; k < values.size(); ++k)
        v[k] = values[k];
    s->getZone()->zeroRegion();
    s->saveFlag = 0;
    s->traceIndex = -1;
    return s;
}

} // namespace fixture
