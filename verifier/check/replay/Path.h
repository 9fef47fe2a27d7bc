// One node of a trace replayed into symbolic states.
#pragma once
#include "base/Object.h"
#include "base/Pointer.h"
#include "verifier/model/network/ConstEdgeArray.h"

class GlobalState;

// Counted links run from the leaf towards the root only, so holding the
// leaf keeps the whole path alive and no cycle of counts arises; the child
// links are plain pointers, set by link().
class Path : public base::Object
{
public:
    // Takes a counted reference to parent (null for a root) and takes the
    // state over (not null). No child.
    Path(Path* parent, ConstEdgeArray edges, GlobalState* state);
    // Releases the state, then the parent. A chain of ancestors that only
    // this node held is freed in a loop, not by one nested call per node.
    ~Path() override;
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Called on a leaf: sets the child link of every node from here to the
    // root and returns the root. Iterative.
    Path* link();

    base::Pointer<Path> parent; // null for the root
    Path* child = nullptr;      // not counted; null until link()
    ConstEdgeArray edges;       // the step into this node; empty for the root
    GlobalState* state;         // after the step and the delay; owned
};
