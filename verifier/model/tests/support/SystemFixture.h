// A compiled System built from a NetworkSpec, for the tests of the compiled
// model and of the exploration engine.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/model/tests/support/TestNetwork.h"
#include "verifier/model/tests/support/TestNetworkExpressions.h"

#include <vector>

class GlobalState;

namespace fixture {

// Builds the system through SystemSketch, which uses the model's own
// constructors and setters and ends with System::construct():
//   registries: clock "t(0)", then the network's clocks (clock k is zone
//   clock k + 1); the int variables with their ranges and initial values
//   (variable k has index k; the initial value is registered directly, so
//   the system has no initialisation code); the channels (channel k has id
//   k + 1); no meta variables;
//   locations in process order (global index = running count; named
//   "<process>.<location>"), each with its invariant as clockCondition();
//   edges in the order of the network (edge index = position in its
//   process): integer guard an IntExprExpression (always set), clock guard
//   as clockCondition(), sync the constant +id / -id with the channel set
//   {+id} / {-id}, update an UpdateExpression (none without assignments and
//   resets), written clocks as zone clocks;
//   the guard, sync, assignment and invariant texts of the model document.
// Construction and destruction reset every process-wide value of the model
// layer and the parser (resetVerifierGlobals), so one fixture lives at a
// time, and every state taken from the system must be released before the
// fixture goes.
class SystemFixture
{
public:
    explicit SystemFixture(const NetworkSpec& network);
    ~SystemFixture();
    SystemFixture(const SystemFixture&) = delete;
    SystemFixture& operator=(const SystemFixture&) = delete;

    const NetworkSpec& network() const { return spec; }
    System* system() const { return compiled.get(); }
    const base::Pointer<System>& systemPointer() const { return compiled; }

    // Indices are those of the network.
    Process* process(int p) const { return compiled->processes.at(p).get(); }
    ControlState* location(int p, int local) const { return process(p)->locations.at(local); }
    Edge* edge(int p, int k) const { return process(p)->edges.at(k).get(); }
    // The integer guard of edge k of process p, with its evaluation count.
    const IntExprExpression* guard(int p, int k) const { return guards.at(p).at(k).get(); }

    static unsigned zoneClock(int clock) { return static_cast<unsigned>(clock + 1); }
    static int channelId(int channel) { return channel + 1; }

    // A new state block of the system (owned by the caller, to be released)
    // with process p at its local location locations[p], the integer values
    // given (missing ones at their initial values), the zero zone, saveFlag
    // 0 and traceIndex -1. One location per process.
    GlobalState* state(const std::vector<int>& locations,
                       const std::vector<int32_t>& values = {}) const;

private:
    NetworkSpec spec;
    base::Pointer<System> compiled;
    std::vector<std::vector<base::Pointer<IntExprExpression>>> guards;
};

} // namespace fixture
