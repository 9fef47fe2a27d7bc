#pragma once
#include "base/Object.h"
#include "base/Pointer.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/network/ModelVisitor.h"

#include <cstdint>
#include <string>
#include <vector>

class ControlState;

// One compiled process: its locations (in the system's location table),
// its edges, the edges from and to each location and its loop entries.
class Process : public base::Object, public ModelElement
{
public:
    // One (empty) entry per location; index -1.
    Process(unsigned locationCount, std::string name);

    // localIndex < locationCount.
    void setControlState(int localIndex, ControlState* location);
    void setEdges(const std::vector<base::Pointer<Edge>>& newEdges) { edges = newEdges; }
    const std::vector<base::Pointer<Edge>>& getEdges() const { return edges; }

    // Once, after the whole model is built and every channel registered:
    // sizes the channel sets of the locations, files every edge under its
    // source and target, fills the channel sets and urgent lists of the
    // sources, and marks the loop entries.
    void buildProcess();

    // Locations in local order, then edges in order, then the process.
    void accept(ModelVisitor& visitor) override;

    ControlState* initial = nullptr;
    std::vector<ControlState*> locations;
    std::vector<std::vector<base::Pointer<Edge>>> edgesFrom;
    std::vector<std::vector<base::Pointer<Edge>>> edgesTo;
    std::vector<base::Pointer<Edge>> edges;
    int32_t index = -1;
    // One bit per location: a successor entering it is stored under the
    // reduced storage levels.
    std::vector<bool> loopEntry;
    std::string name;
};
