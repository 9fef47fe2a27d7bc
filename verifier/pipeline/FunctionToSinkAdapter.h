// A sink that hands each item to a function object.
#pragma once
#include "verifier/pipeline/Sink.h"

#include <cassert>
#include <utility>

namespace pipeline {

// F: callable with a Sink<T>::Item and returning bool; its answer is the
// sink's.
template <class F, class T>
class FunctionToSinkAdapter : public Sink<T>
{
public:
    using Item = typename Sink<T>::Item;

    explicit FunctionToSinkAdapter(F function) : function(std::move(function)) { }

    bool tryPut(Item item) override { return function(std::forward<Item>(item)); }

private:
    F function;
};

// A member function bound to one object (not owned), as F above. P: the
// parameter, as Sink<T>::Item of the items.
template <class C, class P>
class MemberFunction
{
public:
    MemberFunction(C* object, bool (C::*member)(P)) : object(object), member(member)
    {
        assert(object != nullptr && member != nullptr);
    }
    bool operator()(P item) const { return (object->*member)(std::forward<P>(item)); }

private:
    C* object;
    bool (C::*member)(P);
};

// A new sink that calls object->member(item); owned by the caller. The
// sink's item type follows from the member's parameter (T* for T, OwnedState
// for GlobalState, T& for T&).
template <class C, class P>
FunctionToSinkAdapter<MemberFunction<C, P>, typename ItemOf<P>::type>*
newMemberSink(C* object, bool (C::*member)(P))
{
    return new FunctionToSinkAdapter<MemberFunction<C, P>, typename ItemOf<P>::type>(
        MemberFunction<C, P>(object, member));
}

} // namespace pipeline
