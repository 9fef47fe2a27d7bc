// Wiring a chain of stages in one call.
#pragma once

#include <cassert>

namespace pipeline {

namespace wiring {

template <class Tail>
void from(Tail* tail);
template <class Tail, class Next, class... Rest>
void from(Tail* tail, Next* next, Rest*... rest);

// The last stage is left out: a chain cannot end there.
template <class Tail>
void skip(Tail* tail)
{
    static_cast<void>(tail);
    assert(!"the last stage of a chain is missing");
}

// next stands where a stage was left out; tail goes on to it.
template <class Tail, class Next, class... Rest>
void skip(Tail* tail, Next* next, Rest*... rest)
{
    if constexpr (requires { tail->setSink(next); })
        from(tail, next, rest...);
    else {
        static_cast<void>(tail);
        static_cast<void>(next);
        (static_cast<void>(rest), ...);
        assert(!"only a stage that hands on the items it takes may be left out");
    }
}

template <class Tail>
void from(Tail* tail)
{
    static_cast<void>(tail);
    assert(tail != nullptr);
}

template <class Tail, class Next, class... Rest>
void from(Tail* tail, Next* next, Rest*... rest)
{
    assert(tail != nullptr);
    if (next == nullptr) {
        skip(tail, rest...);
        return;
    }
    tail->setSink(next);
    from(next, rest...);
}

} // namespace wiring

// Connects each stage to the next: first->setSink(second),
// second->setSink(third), and so on. A stage given as null is left out and
// its neighbours are connected to each other; only a stage that hands on
// the item type it takes may be left out (an optional filter), the first
// and the last must be there. Nothing is owned.
template <class First, class... Rest>
void wire(First* first, Rest*... rest)
{
    wiring::from(first, rest...);
}

} // namespace pipeline
