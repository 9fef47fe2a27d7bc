#pragma once

class System;
class Process;
class ControlState;
class Edge;

// Walks the parts of a compiled network. The elements' accept operations
// fix the order, post-order: a system visits its processes in index order,
// a process its locations, then its edges, then itself. Every operation
// does nothing by default, so an analysis overrides only what it needs.
// Conditions and expressions of locations and edges are not entered; a
// visitor that wants them calls their accept from visitControlState and
// visitEdge.
class ModelVisitor
{
public:
    virtual ~ModelVisitor() = default;
    virtual void visitSystem(System*) { }
    virtual void visitProcess(Process*) { }
    virtual void visitControlState(ControlState*) { }
    virtual void visitEdge(Edge*) { }
};

// A part of the network that a ModelVisitor can walk.
class ModelElement
{
public:
    virtual ~ModelElement() = default;
    virtual void accept(ModelVisitor& visitor) = 0;
};
