/*
 * Indexes a process's edges by source and target, gathers the synchronisation data of the source
 * locations and computes the loop entries that System::noSave reads. buildProcess drives this in
 * one pass that appends to the lists, so a second call would file every edge twice. The sign of a
 * channel id gives its direction: positive is output, negative is input.
 */
#include "verifier/model/network/Process.h"

#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/LoopEntries.h"
#include "verifier/model/registries/ChannelInfo.h"

#include <cassert>
#include <cstdlib>

Process::Process(unsigned locationCount, std::string name)
    : locations(locationCount, nullptr), edgesFrom(locationCount), edgesTo(locationCount),
      loopEntry(locationCount, false), name(std::move(name))
{ }

// Slots start null, and buildProcess and accept dereference each one, so all must be set before
// either runs.
void Process::setControlState(int localIndex, ControlState* location)
{
    assert(localIndex >= 0 && static_cast<size_t>(localIndex) < locations.size());
    locations[localIndex] = location;
}

namespace {

CellKind cellKindOf(const Edge& edge)
{
    const std::set<int>& channels = edge.getChannels();
    if (channels.empty())
        return CellKind::internal;
    // A std::set is ascending, so a positive first id means that all are positive: {2, 5} is
    // sending, {-5, -2} receiving.
    return *channels.begin() > 0 ? CellKind::sending : CellKind::receiving;
}

// Channel sets and urgent lists of the edge's source.
void fileSynchronisation(const base::Pointer<Edge>& edge)
{
    ControlState* source = edge->source;
    const std::set<int>& ids = edge->getChannels();
    bool urgent = false, broadcast = false;
    for (const int id : ids) {
        if (id == 0)
            continue;
        // Ids 3 and -3 both map to bit 2; an id of 0 would give -1, hence the skip above.
        const int bit = std::abs(id) - 1;
        assert(static_cast<size_t>(bit) < ChannelInfo::channelInfo.size());
        const ChannelInfo& channel = ChannelInfo::channelInfo[bit];
        urgent = urgent || channel.urgent;
        broadcast = broadcast || channel.broadcast;
        // Broadcast channels stay out of the sets but have already counted towards the two flags.
        if (channel.broadcast)
            continue;
        if (id < 0) {
            source->channels.addInputChannel(bit);
            if (channel.urgent)
                source->urgentChannels.addInputChannel(bit);
        } else {
            source->channels.addOutputChannel(bit);
            if (channel.urgent)
                source->urgentChannels.addOutputChannel(bit);
        }
    }
    if (!urgent)
        return;
    // The urgent flag implies a non-empty id set, so begin() can be read. Urgent broadcast
    // receivers enter neither list.
    if (!broadcast)
        source->urgentEdges.push_back(edge);
    else if (*ids.begin() > 0)
        source->urgentBroadcastEdges.push_back(edge);
}

} // namespace

void Process::buildProcess()
{
    // Must come before the edges: fileSynchronisation sets bits in channel sets that are sized
    // here.
    for (ControlState* location : locations)
        location->buildState();
    std::vector<EdgeCell> cells;
    cells.reserve(edges.size());
    for (const base::Pointer<Edge>& edge : edges) {
        edge->setProcessObject(this);
        const unsigned from = edge->source->localIndex;
        const unsigned to = edge->target->localIndex;
        edgesFrom[from].push_back(edge);
        edgesTo[to].push_back(edge);
        cells.push_back(EdgeCell{from, to, cellKindOf(*edge)});
        fileSynchronisation(edge);
    }
    const CellRows rows = buildCellRows(static_cast<uint32_t>(locations.size()), std::move(cells));
    loopEntry = initial != nullptr ? findLoopEntries(rows, initial->localIndex)
                                   : std::vector<bool>(locations.size(), false);
}

void Process::accept(ModelVisitor& visitor)
{
    for (ControlState* location : locations)
        location->accept(visitor);
    for (const base::Pointer<Edge>& edge : edges)
        edge->accept(visitor);
    visitor.visitProcess(this);
}
