#include "verifier/model/tests/support/SystemFixture.h"

#include "verifier/model/ChannelInfo.h"
#include "verifier/model/ClockInfo.h"
#include "verifier/model/ControlState.h"
#include "verifier/model/Edge.h"
#include "verifier/model/GlobalState.h"
#include "verifier/model/Process.h"
#include "verifier/model/VariableInfo.h"
#include "verifier/model/testreset.h"

#include <cassert>

namespace fixture {

namespace {

void registerNames(const NetworkSpec& network)
{
    ClockInfo::addClock("t(0)");
    for (const std::string& c : network.clocks)
        ClockInfo::addClock(c);
    for (const IntVariableSpec& v : network.ints)
        integerInfo.add(v.name, v.min, v.max, v.init);
    for (const ChannelSpec& c : network.channels)
        ChannelInfo::addChannel(c.urgent, c.broadcast, c.name, 0);
}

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
    registerNames(spec);

    compiled = new System(static_cast<unsigned>(spec.processes.size()),
                          static_cast<unsigned>(spec.locationCount()));
    guards.resize(spec.processes.size());
    for (size_t p = 0; p < spec.processes.size(); ++p) {
        const ProcessSpec& ps = spec.processes[p];
        base::Pointer<Process> process(new Process(static_cast<unsigned>(ps.locations.size()), ps.name));
        process->index = static_cast<int32_t>(p);
        for (size_t k = 0; k < ps.locations.size(); ++k) {
            const LocationSpec& l = ps.locations[k];
            ControlState* location = compiled->locations.add(static_cast<unsigned>(p), static_cast<unsigned>(k),
                                                             l.name, l.committed, l.urgent);
            assert(location != nullptr);
            location->setInvariant(clockCondition(l.invariant), invariantText(l, spec));
            process->setControlState(static_cast<int>(k), location);
        }

        std::vector<base::Pointer<Edge>> edges;
        for (size_t k = 0; k < ps.edges.size(); ++k) {
            const EdgeSpec& e = ps.edges[k];
            base::Pointer<Edge> edge(new Edge);
            edge->source = process->locations.at(e.source);
            edge->target = process->locations.at(e.target);
            edge->processIndex = static_cast<int32_t>(p);
            edge->edgeIndex = static_cast<int32_t>(k);

            base::Pointer<IntExprExpression> guard(new IntExprExpression(e.guard));
            guards[p].push_back(guard);
            edge->setGuard(guard, clockCondition(e.clockGuard), guardText(e, spec));
            if (e.channel >= 0) {
                int id = e.send ? channelId(e.channel) : -channelId(e.channel);
                edge->setSync(new Constant(id), {id}, syncText(e, spec));
            }
            edge->setAssignment(updateOf(e, spec), assignmentText(e, spec));
            std::set<unsigned> written;
            for (int c : e.writtenClocks())
                written.insert(zoneClock(c));
            edge->setClockUsage({}, written);
            edges.push_back(edge);
        }
        process->setEdges(edges);
        process->initial = process->locations.at(ps.initial);
        compiled->setProcess(static_cast<int>(p), process);
    }
    compiled->construct();
}

SystemFixture::~SystemFixture()
{
    guards.clear();
    compiled = nullptr;
    resetVerifierGlobals();
}

GlobalState* SystemFixture::state(const std::vector<int>& locations, const std::vector<int32_t>& values) const
{
    assert(locations.size() == spec.processes.size());
    assert(values.size() <= spec.ints.size());
    GlobalState* s = GlobalState::create(compiled.get());
    for (size_t p = 0; p < locations.size(); ++p)
        s->setLocation(static_cast<unsigned>(p), location(static_cast<int>(p), locations[p]));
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
