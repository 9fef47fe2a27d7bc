/*
 * Collects processes, locations and edges as plain records and turns them into a constructed
 * System, with helpers that wrap lambdas and constants as expressions. Clocks, integers, meta
 * variables and channels behave differently: they enter the process-wide registries at the moment
 * of the call. The expected order is registrations, then processes, their locations and the edges
 * between them, and finally build(). Edges are described by chained setters, and whatever is left
 * unset gets a neutral default in build(), except the update, which stays null.
 */
#include "verifier/model/tests/support/SystemSketch.h"

#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/PublicState.h"

#include <cassert>
#include <cstdlib>

namespace sketch {

base::Pointer<Expression> constant(int value)
{
    return new Constant(value);
}

base::Pointer<Expression> function(std::function<int(PublicState*)> f)
{
    return new FunctionExpression(std::move(f));
}

base::Pointer<Expression> integerEquals(int index, int value)
{
    // Captures by copy, as the expression outlives this call.
    return function(
        [=](PublicState* s) { return s->getIntegerReference()[index] == value ? 1 : 0; });
}

base::Pointer<Expression> assign(int index, int value)
{
    return function([=](PublicState* s) { return s->getIntegerReference()[index] = value; });
}

base::Pointer<Expression> clockReset(int clock, int value)
{
    return function([=](PublicState* s) {
        s->reset(static_cast<unsigned>(clock), value);
        return 0;
    });
}

base::Pointer<Expression> failing(const std::string& message)
{
    // Passed through "%s" so that a percent sign in the message is not read as a format.
    return function(
        [=](PublicState*) -> int { throw CannotEvaluateExpression("%s", message.c_str()); });
}

base::Pointer<TCTLExpression> clockBound(uint32_t i, uint32_t j, int c, bool strict)
{
    // Index 0 is the reference clock and is left out of the clock sets. For example, clockBound(1,
    // 0, 5, false) says x1 <= 5 with sets {1} and {}, and clockBound(0, 1, -3, false) says x1 >= 3
    // with sets {} and {1}.
    const std::set<unsigned> iClocks = i == 0 ? std::set<unsigned>{} : std::set<unsigned>{i};
    const std::set<unsigned> jClocks = j == 0 ? std::set<unsigned>{} : std::set<unsigned>{j};
    return new ClockExpr(Constraint(constant(static_cast<int>(i)), constant(static_cast<int>(j)),
                                    constant(c), strict, iClocks, jClocks, {c, c}));
}

base::Pointer<TCTLExpression> condition(const base::Pointer<Expression>& expression)
{
    return new TCTLExpressionAdaptor(expression);
}

base::Pointer<TCTLExpression> alwaysTrue()
{
    return condition(constant(1));
}

} // namespace sketch

using EdgeSketch = SystemSketch::EdgeSketch;

EdgeSketch& EdgeSketch::guard(const base::Pointer<Expression>& g)
{
    integerGuard = g;
    return *this;
}

EdgeSketch& EdgeSketch::clockGuard(const base::Pointer<TCTLExpression>& g)
{
    clockGuardExpression = g;
    return *this;
}

EdgeSketch& EdgeSketch::send(int channel)
{
    // The sign carries the direction: send(3) yields the constant 3 with the set {3}, and
    // receive(3) yields -3 with {-3}. Both go through sync(), so a second call replaces the first.
    return sync(sketch::constant(channel), {channel});
}

EdgeSketch& EdgeSketch::receive(int channel)
{
    return sync(sketch::constant(-channel), {-channel});
}

EdgeSketch& EdgeSketch::sync(const base::Pointer<Expression>& expression, std::set<int> ids)
{
    // The id set is taken as given and not derived from the expression, so the caller must keep
    // the two in agreement.
    syncExpression = expression;
    channels = std::move(ids);
    return *this;
}

EdgeSketch& EdgeSketch::update(const base::Pointer<Expression>& expression,
                               std::set<unsigned> clocks)
{
    updateExpression = expression;
    // As with the channel ids, the clocks are not read off the expression: a clock it resets must
    // be listed here for build() to pass it on.
    writtenClocks = std::move(clocks);
    return *this;
}

SystemSketch::SystemSketch()
{
    // Comes before any other clock, so that index 0 means the reference clock.
    ClockInfo::addClock("t(0)");
}

int SystemSketch::clock(const std::string& name)
{
    return ClockInfo::addClock(name);
}

int SystemSketch::integer(const std::string& name, int min, int max, int init)
{
    return integerInfo.add(name, min, max, init);
}

int SystemSketch::meta(const std::string& name, int min, int max, int init)
{
    return metaInfo.add(name, min, max, init);
}

int SystemSketch::channel(const std::string& name, bool urgent, bool broadcast)
{
    return ChannelInfo::addChannel(urgent, broadcast, name, 0);
}

int SystemSketch::process(const std::string& name)
{
    processes.push_back(ProcessSketch{name, {}, 0, 0});
    // The position in the list serves as the process index, here and in the built system.
    return static_cast<int>(processes.size()) - 1;
}

int SystemSketch::location(int process, const std::string& name, bool committed, bool urgent,
                           const base::Pointer<TCTLExpression>& invariant)
{
    std::vector<LocationSketch>& list = processes.at(process).locations;
    list.push_back(LocationSketch{name, committed, urgent, invariant});
    return static_cast<int>(list.size()) - 1;
}

void SystemSketch::initial(int process, int location)
{
    processes.at(process).initial = location;
}

EdgeSketch& SystemSketch::edge(int process, int from, int to)
{
    ProcessSketch& owner = processes.at(process);
    // Both end locations must have been added before the edge.
    assert(from < static_cast<int>(owner.locations.size()));
    assert(to < static_cast<int>(owner.locations.size()));
    // Numbers edges within their process: edges added to processes 0, 1 and 0 get the indices 0, 0
    // and 1.
    edges.push_back(EdgeSketch{process, from, to, owner.edgeCount++, {}, {}, {}, {}, {}, {}});
    return edges.back();
}

void SystemSketch::initialisation(const base::Pointer<Expression>& expression)
{
    initialiser = expression;
}

// Works in three passes: processes with their locations, then edges, which need the location
// objects of the first pass, then the hand-over to the system. The sketch itself is not changed.
base::Pointer<System> SystemSketch::build() const
{
    // The System constructor needs the total over all processes before any location is added.
    unsigned locationCount = 0;
    for (const ProcessSketch& p : processes)
        locationCount += static_cast<unsigned>(p.locations.size());
    base::Pointer<System> system =
        new System(static_cast<unsigned>(processes.size()), locationCount);
    std::vector<base::Pointer<Process>> built;
    for (size_t p = 0; p < processes.size(); ++p) {
        const ProcessSketch& sketch = processes[p];
        base::Pointer<Process> process =
            new Process(static_cast<unsigned>(sketch.locations.size()), sketch.name);
        process->index = static_cast<int32_t>(p);
        for (size_t l = 0; l < sketch.locations.size(); ++l) {
            const LocationSketch& location = sketch.locations[l];
            ControlState* state = system->locations.add(
                static_cast<unsigned>(p), static_cast<unsigned>(l),
                sketch.name + "." + location.name, location.committed, location.urgent);
            // The local variable named sketch does not hide the namespace here, because a name
            // before "::" is looked up only among namespaces, types and templates.
            state->setInvariant(location.invariant ? location.invariant : sketch::alwaysTrue(), "");
            process->setControlState(static_cast<int>(l), state);
        }
        // The initial location is a local index, so it is resolved once the locations of the
        // process are in place.
        process->initial = process->locations.at(sketch.initial);
        built.push_back(process);
    }
    std::vector<std::vector<base::Pointer<Edge>>> edgesOf(processes.size());
    // Goes through the edges in the order they were added, so each one lands in its process's list
    // at the position its edgeIndex names.
    for (const EdgeSketch& sketch : edges) {
        base::Pointer<Edge> edge = new Edge;
        edge->processIndex = sketch.process;
        edge->edgeIndex = sketch.edgeIndex;
        edge->source = built[sketch.process]->locations[sketch.from];
        edge->target = built[sketch.process]->locations[sketch.to];
        // A missing guard becomes the constant 1 and a missing clock guard one that always holds,
        // so neither restricts the edge.
        edge->setGuard(
            sketch.integerGuard ? sketch.integerGuard : sketch::constant(1),
            sketch.clockGuardExpression ? sketch.clockGuardExpression : sketch::alwaysTrue(), "");
        edge->setSync(sketch.syncExpression ? sketch.syncExpression : sketch::constant(0),
                      sketch.channels, "");
        edge->setAssignment(sketch.updateExpression, "");
        edge->setClockUsage({}, sketch.writtenClocks);
        edgesOf[sketch.process].push_back(edge);
    }
    for (size_t p = 0; p < processes.size(); ++p) {
        built[p]->setEdges(edgesOf[p]);
        system->setProcess(static_cast<int>(p), built[p]);
    }
    if (initialiser)
        system->setInitialisationExpression(initialiser);
    // Comes last, after the processes have their edges and the system has its processes and any
    // initialisation expression.
    system->construct();
    return system;
}
