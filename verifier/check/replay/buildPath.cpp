#include "verifier/check/replay/buildPath.h"

#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/search/ZoneGraph.h"

#include <cassert>

namespace {

// The branches of a replay, one layer at a time: each piece that the
// start's delay or a step yields becomes a node under the branch it came
// from, recording the trace's own edge array.
class Branches : public ZoneGraph::Visitor
{
public:
    // The roots: the pieces of the start after its delay.
    Branches(ZoneGraph& graph, const GlobalState& start) : graph(graph)
    {
        graph.delay(start, *this);
    }

    // Every branch through the step; a branch the step is no transition
    // of ends. Each state goes through the transition stage, so that a
    // step is taken only where the searches themselves would find it
    // enabled.
    void step(ConstEdgeArray edges)
    {
        wanted = edges;
        std::list<base::Pointer<Path>> from;
        from.swap(layer);
        for (const base::Pointer<Path>& branch : from) {
            parent = branch.get();
            graph.next(*branch->state, *this);
        }
        parent = nullptr;
    }

    // The last node of every branch alive, in the order of production.
    std::list<base::Pointer<Path>> layer;

private:
    bool follows(ConstEdgeArray edges) override { return edges.equals(wanted); }

    void reached(const GlobalState&, ConstEdgeArray, OwnedState target) override
    {
        // Released only once the node's memory is had.
        base::Pointer<Path> node = new Path(parent, wanted, target.release());
        layer.push_back(node);
    }

    ZoneGraph& graph;
    Path* parent = nullptr;
    ConstEdgeArray wanted = ConstEdgeArray::empty();
};

} // namespace

void buildPath(FilterConfiguration& configuration, const GlobalState* start,
               base::Pointer<Trace> trace, std::list<base::Pointer<Path>>& leaves)
{
    assert(start != nullptr && trace && leaves.empty());
    ZoneGraph graph(configuration, start->getSystem());
    Branches branches(graph, *start);
    for (trace->reset(); !trace->atEnd(); trace->next())
        branches.step(trace->getCurrent());
    leaves.splice(leaves.end(), branches.layer);
}

base::Pointer<Path> buildPath(FilterConfiguration& configuration, const GlobalState* start,
                              base::Pointer<Trace> trace, base::Pointer<TCTLExpression> goal)
{
    assert(goal);
    std::list<base::Pointer<Path>> leaves;
    buildPath(configuration, start, trace, leaves);
    for (const base::Pointer<Path>& leaf : leaves) {
        OwnedStateList test;
        test.push(OwnedState(leaf->state->copy()));
        goal->evaluateMulti(test);
        if (!test.empty())
            return leaf;
    }
    throw Bug("Goal state does not satisfy property");
}
