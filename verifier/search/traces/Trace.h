// Diagnostic traces: cursors over the steps (edge arrays) from one state to
// another.
#pragma once
#include "base/Object.h"
#include "base/Pointer.h"
#include "verifier/model/network/ConstEdgeArray.h"

#include <deque>

// Read by reset, then getCurrent and next while atEnd is false. A trace
// holds edge-array handles, not copies: the arrays outlive it (interned).
class Trace : public base::Object
{
public:
    // Moves the cursor to the first step.
    virtual void reset() = 0;
    // Moves the cursor one step on; nothing at the end.
    virtual void next() = 0;
    // Number of steps.
    virtual int getLength() const = 0;
    // The step under the cursor; !atEnd().
    virtual ConstEdgeArray getCurrent() const = 0;
    // The cursor has passed the last step; always true for length 0.
    virtual bool atEnd() const = 0;
};

// The empty trace.
class NullTrace : public Trace
{
public:
    void reset() override { }
    void next() override { }
    int getLength() const override { return 0; }
    // ConstEdgeArray::null, the empty array.
    ConstEdgeArray getCurrent() const override { return ConstEdgeArray::empty(); }
    bool atEnd() const override { return true; }
};

// The steps of a queue, first step at the front.
class MTSTrace : public Trace
{
public:
    void reset() override { cursor = 0; }
    void next() override
    {
        if (cursor < steps.size())
            ++cursor;
    }
    int getLength() const override { return static_cast<int>(steps.size()); }
    ConstEdgeArray getCurrent() const override;
    bool atEnd() const override { return cursor >= steps.size(); }

    // Filling, before the trace is handed out (then reset).
    void pushFront(ConstEdgeArray step) { steps.push_front(step); }

private:
    std::deque<ConstEdgeArray> steps;
    size_t cursor = 0;
};

// The steps of the first trace, then those of the second. Both are
// referenced, not copied, and the cursor moves them.
class ConcatTrace : public Trace
{
public:
    // Both not null. The first becomes current; neither is reset.
    ConcatTrace(const base::Pointer<Trace>& first, const base::Pointer<Trace>& second);
    // Resets both and makes the first current.
    void reset() override;
    // Moves the current trace on; at its end the second becomes current
    // after the first, and nothing after the second.
    void next() override;
    int getLength() const override { return first->getLength() + second->getLength(); }
    ConstEdgeArray getCurrent() const override;
    bool atEnd() const override { return !current; }

private:
    base::Pointer<Trace> first;
    base::Pointer<Trace> second;
    base::Pointer<Trace> current; // empty once the end has been passed
};

// Both not null. The second itself when the first is empty, else the first
// itself when the second is empty, else a new ConcatTrace of both.
base::Pointer<Trace> concat(const base::Pointer<Trace>& first, const base::Pointer<Trace>& second);
