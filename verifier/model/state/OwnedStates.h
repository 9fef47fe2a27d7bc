#pragma once
#include "verifier/model/state/OwnedState.h"

#include <cassert>
#include <cstddef>
#include <list>
#include <vector>

// Sole owner of the states in a container a callee fills (a split into
// pieces, a layer of successors): whatever is still in it when it goes is
// given back to its pool, also while an exception unwinds. A slot may hold
// null (a state already taken out); it is skipped.
template <class Container>
class OwnedStates
{
public:
    OwnedStates() = default;
    OwnedStates(const OwnedStates&) = delete;
    OwnedStates& operator=(const OwnedStates&) = delete;
    ~OwnedStates() { clear(); }

    // The container itself, for a callee that appends to it: every state
    // put in it is owned from then on.
    Container& items() { return states; }
    const Container& items() const { return states; }
    bool empty() const { return states.empty(); }
    size_t size() const { return states.size(); }

    // Appends the state (not null), owned from then on; it goes back to
    // its pool when the container cannot grow.
    void push(OwnedState state)
    {
        assert(state);
        // The slot first, so that the state is never held outside.
        states.push_back(nullptr);
        states.back() = state.release();
    }
    // Takes the state at position k out (leaving null in its slot).
    // Needs: k < size().
    OwnedState take(size_t k)
    {
        assert(k < states.size());
        auto at = states.begin();
        std::advance(at, k);
        OwnedState taken(*at);
        *at = nullptr;
        return taken;
    }
    // Takes the first state out and drops its slot. Needs: !empty().
    OwnedState takeFront()
    {
        assert(!states.empty());
        OwnedState taken(states.front());
        states.erase(states.begin());
        return taken;
    }
    // Gives every state back and empties the container.
    void clear()
    {
        for (GlobalState* state : states)
            if (state != nullptr)
                state->release();
        states.clear();
    }

private:
    Container states;
};

using OwnedStateList = OwnedStates<std::list<GlobalState*>>;
using OwnedStateVector = OwnedStates<std::vector<GlobalState*>>;
