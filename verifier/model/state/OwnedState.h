#pragma once
#include "verifier/model/state/GlobalState.h"

#include <cassert>
#include <utility>

// Sole owner of a state taken from its system's pool (GlobalState::create,
// copy, discreteCopy): gives the block back when it goes, also while an
// exception unwinds. Just the pointer; the state knows its pool.
class OwnedState
{
public:
    OwnedState() = default;
    // Takes over state (null: owns nothing).
    explicit OwnedState(GlobalState* state) : state(state) { }
    OwnedState(OwnedState&& other) noexcept : state(other.state) { other.state = nullptr; }
    OwnedState& operator=(OwnedState&& other) noexcept
    {
        if (this != &other) {
            reset();
            state = other.state;
            other.state = nullptr;
        }
        return *this;
    }
    OwnedState(const OwnedState&) = delete;
    OwnedState& operator=(const OwnedState&) = delete;
    ~OwnedState() { reset(); }

    GlobalState* get() const { return state; }
    GlobalState* operator->() const
    {
        assert(state != nullptr);
        return state;
    }
    explicit operator bool() const { return state != nullptr; }

    // Hands the state on (to whoever takes ownership, such as a filter's
    // tryPut) and owns nothing afterwards.
    [[nodiscard]] GlobalState* release()
    {
        GlobalState* handed = state;
        state = nullptr;
        return handed;
    }
    // Gives the owned state back to its pool (if any), then owns next.
    void reset(GlobalState* next = nullptr)
    {
        assert(next == nullptr || next != state);
        if (state != nullptr)
            state->release();
        state = next;
    }

private:
    GlobalState* state = nullptr;
};
