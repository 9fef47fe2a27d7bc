#pragma once
#include "verifier/model/state/OwnedState.h"

#include <cassert>
#include <cstddef>
#include <iterator>
#include <list>
#include <type_traits>
#include <utility>
#include <vector>

// Sole owner of a sequence of states (a split into pieces, a layer of
// successors): whatever is still in it when it goes is given back to its
// pool, also while an exception unwinds. A slot may hold null (a state
// already taken out); it is skipped. States come in and go out only as
// OwnedState; the positions can be read, not changed.
template <class Container>
class OwnedStates
{
public:
    using const_iterator = typename Container::const_iterator;

    OwnedStates() = default;
    // Takes over every state of other, which is empty afterwards.
    OwnedStates(OwnedStates&& other) noexcept : states(std::move(other.states))
    {
        other.states.clear();
    }
    OwnedStates(const OwnedStates&) = delete;
    OwnedStates& operator=(const OwnedStates&) = delete;
    ~OwnedStates() { clear(); }

    // The states in order, still owned here (null for a slot taken out).
    const_iterator begin() const { return states.begin(); }
    const_iterator end() const { return states.end(); }
    bool empty() const { return states.empty(); }
    size_t size() const { return states.size(); }
    // The state at position k, still owned here. Needs: k < size().
    GlobalState* operator[](size_t k) const
    {
        assert(k < states.size());
        return *std::next(states.begin(), static_cast<std::ptrdiff_t>(k));
    }
    // Needs: !empty().
    GlobalState* front() const
    {
        assert(!states.empty());
        return states.front();
    }
    // Needs: !empty().
    GlobalState* back() const
    {
        assert(!states.empty());
        return states.back();
    }

    // Appends the state (not null), owned from then on; it goes back to
    // its pool when the container cannot grow.
    void push(OwnedState state)
    {
        assert(state);
        // The slot first, so that the state is never held outside.
        states.push_back(nullptr);
        states.back() = state.release();
    }
    // Puts the state (not null) before position at, owned from then on
    // (given back when the container cannot grow); its position.
    const_iterator insert(const_iterator at, OwnedState state)
    {
        assert(state);
        auto slot = states.insert(at, nullptr);
        *slot = state.release();
        return slot;
    }
    // Takes the state at position k out (leaving null in its slot).
    // Needs: k < size().
    OwnedState take(size_t k)
    {
        assert(k < states.size());
        auto at = std::next(states.begin(), static_cast<std::ptrdiff_t>(k));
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
    // Gives the state at position at back and drops its slot; the position
    // after it.
    const_iterator erase(const_iterator at)
    {
        assert(at != states.end());
        if (*at != nullptr)
            (*at)->release();
        return states.erase(at);
    }
    // Gives back, and drops the slots of, the states from position first
    // on that drop(GlobalState*) answers true for; the others keep their
    // order. A slot taken out is kept. When drop throws, the states not yet
    // dropped are all still here.
    template <class Drop>
    void dropIf(Drop drop, size_t first = 0)
    {
        assert(first <= states.size());
        if constexpr (std::is_same_v<Container, std::vector<GlobalState*>>) {
            size_t kept = first;
            for (size_t k = first; k < states.size(); ++k) {
                if (states[k] != nullptr && drop(states[k])) {
                    states[k]->release();
                    states[k] = nullptr;
                } else
                    std::swap(states[kept++], states[k]);
            }
            states.resize(kept); // only slots emptied above
        } else {
            for (const_iterator at = std::next(states.cbegin(), static_cast<std::ptrdiff_t>(first));
                 at != states.end();) {
                if (*at != nullptr && drop(*at))
                    at = erase(at);
                else
                    ++at;
            }
        }
    }
    // Moves every state of other to the end, in order; other is empty then.
    void splice(OwnedStates& other)
    {
        assert(&other != this);
        if constexpr (std::is_same_v<Container, std::list<GlobalState*>>)
            states.splice(states.end(), other.states);
        else {
            states.insert(states.end(), other.states.begin(), other.states.end());
            other.states.clear();
        }
    }
    // Gives back the states from position n on and drops their slots.
    // Needs: n <= size().
    void truncate(size_t n)
    {
        assert(n <= states.size());
        while (states.size() > n) {
            if (states.back() != nullptr)
                states.back()->release();
            states.pop_back();
        }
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
