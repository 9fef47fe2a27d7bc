// Receiving side of a pipeline component.
#pragma once
#include "verifier/pipeline/Connectable.h"

class GlobalState;
class OwnedState; // verifier/model/state/OwnedState.h, for the owning state sinks

namespace pipeline {

// Accepts items of type T, passed by pointer. A successor pair is the
// caller's, valid during the call only; the state inside it is handed over
// as the pair's stages document.
template <class T>
class Sink : public virtual Connectable
{
public:
    // How an item travels to tryPut.
    using Item = T*;
    // Returns only when the item and everything made of it downstream has
    // been handled. True: accepted; what that means is the component's own
    // (for a passed-and-waiting list: the state was new).
    virtual bool tryPut(T* item) = 0;
};

// A stage that takes states: the state is the receiver's whatever it
// answers. It hands it on by moving the handle, or leaves it there, and
// then it goes back to the pool of its system with the caller's handle,
// which the caller does not use again. By reference, so that a state
// passes a chain of stages as one pointer, with no handle per stage.
template <>
class Sink<GlobalState> : public virtual Connectable
{
public:
    using Item = OwnedState&&;
    // As Sink<T>::tryPut; state is not empty.
    virtual bool tryPut(OwnedState&& state) = 0;
};

// A stage that only borrows its items: the caller keeps each one, the
// reference is good during the call only and is not kept. For states: the
// passed lists and the passed-and-waiting lists, the sinks behind the query
// filter, the enumerating transition filter.
template <class T>
class Sink<T&> : public virtual Connectable
{
public:
    using Item = T&;
    // As Sink<T>::tryPut; the item may be changed where the receiver says
    // so (a list over a convex-hull set widens the zone).
    virtual bool tryPut(T& item) = 0;
};

// The item type that a tryPut parameter of type P carries.
template <class P>
struct ItemOf;
template <class T>
struct ItemOf<T*>
{
    using type = T;
};
template <class T>
struct ItemOf<T&>
{
    using type = T&;
};
template <>
struct ItemOf<OwnedState>
{
    using type = GlobalState;
};
template <>
struct ItemOf<OwnedState&&>
{
    using type = GlobalState;
};

} // namespace pipeline
