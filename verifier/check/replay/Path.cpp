#include "verifier/check/replay/Path.h"

#include "verifier/model/state/GlobalState.h"

#include <cassert>

Path::Path(Path* parent, ConstEdgeArray edges, GlobalState* state)
    : parent(parent), edges(edges), state(state)
{
    assert(state != nullptr);
}

Path::~Path()
{
    state->release();
    // Dropping the parent the ordinary way would delete it from inside this
    // destructor, and its parent from inside that one: one stack frame per
    // node. Instead, detach each ancestor that only this chain holds before
    // it goes, so that every deletion here finds a node without a parent.
    base::Pointer<Path> up = parent;
    parent = nullptr;
    while (up && up->getReferenceCount() == 1) {
        base::Pointer<Path> next = up->parent;
        up->parent = nullptr;
        up = next; // deletes the detached node
    }
}

Path* Path::link()
{
    assert(child == nullptr);
    Path* node = this;
    while (node->parent) {
        node->parent->child = node;
        node = node->parent.get();
    }
    return node;
}
